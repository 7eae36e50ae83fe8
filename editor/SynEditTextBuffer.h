// The editor's text: the line buffer with a highlighter range and a cached
// tab-expanded length per line, loaded from and saved to text files with any
// line-break convention.
#pragma once

#include "editor/SynEditMiscProcs.h"
#include "editor/SynEditTypes.h"
#include "platform/core/Classes.h"
#include "platform/core/Exceptions.h"

#include <memory>
#include <string_view>

class ESynEditStringList : public Exception {
public:
    using Exception::Exception;
};

// The line-break convention of a text file.
enum TSynEditFileFormat : Byte { sffDos, sffUnix, sffMac };

// Reports the first line concerned and the number of lines.
using TStringListChangeEvent = Closure<void(TObject* Sender, Integer Index, Integer Count)>;

class TSynEditStringRecList;

// Events fire inside an update bracket, so a listener sees OnChanging, the
// specific event (OnInserted, OnDeleted, OnPutted, OnCleared), then OnChange.
// Reading operations accept any index and give an empty result outside the
// list; writing operations raise ESynEditStringList for a bad index.
class TSynEditStringList : public TStrings {
public:
    TSynEditStringList();
    ~TSynEditStringList() override;

    AnsiString Get(Integer Index) const override;
    // The line where the list keeps it, valid until the list changes; empty
    // outside the list.
    std::string_view GetView(Integer Index) const;
    Integer GetCount() const override;
    TObject* GetObject(Integer Index) const override;
    Integer GetCapacity() const override;
    void SetCapacity(Integer NewCapacity) override;
    // The lines separated by CR LF, with no break after the last one.
    AnsiString GetTextStr() const override;

    Integer Add(const AnsiString& S) override;
    void AddStrings(TStrings* Strings) override;
    void Clear() override;
    void Delete(Integer Index) override;
    void Exchange(Integer Index1, Integer Index2) override;
    void Insert(Integer Index, const AnsiString& S) override;
    // Index Count appends.
    void Put(Integer Index, const AnsiString& S) override;
    void PutObject(Integer Index, TObject* AObject) override;

    // Splits at CR LF, LF CR (two breaks), lone CR and lone LF and remembers
    // the convention; NUL characters stay in the text. A load that fails
    // leaves the list empty and passes the exception on.
    void LoadFromFile(const AnsiString& FileName) override;
    void LoadFromStream(TStream* Stream) override;
    // Replaces the file as a whole, so that a failure leaves the old file as
    // it was (see ReplaceFileContents).
    void SaveToFile(const AnsiString& FileName) override;
    void SaveToStream(TStream* Stream) override;

    // The highlighter state at the end of a line; 0 outside the list.
    TSynRangeValue GetRange(Integer Index) const;
    void PutRange(Integer Index, TSynRangeValue Range);
    // The line with its tabs expanded, and the length of that.
    AnsiString GetExpandedString(Integer Index);
    Integer GetExpandedStringLength(Integer Index);
    Integer GetLengthOfLongestLine();

    // Removes up to NumLines lines from Index (fewer when the list ends first).
    void DeleteLines(Integer Index, Integer NumLines);
    // Inserts NumLines empty lines at Index.
    void InsertLines(Integer Index, Integer NumLines);
    // Inserts the lines (not the objects) of Strings at Index.
    void InsertStrings(Integer Index, TStrings* Strings);
    // Inserts the lines of Text, split at CR, LF and CR LF, at Index.
    void InsertText(Integer Index, const AnsiString& Text);

    TSynEditFileFormat FileFormat() const { return fileFormat_; }
    void SetFileFormat(TSynEditFileFormat Value) { fileFormat_ = Value; }
    // False: breaks separate lines. True: every line, the last included, ends in a break.
    bool TrailingLineBreak() const { return trailingLineBreak_; }
    void SetTrailingLineBreak(bool Value) { trailingLineBreak_ = Value; }
    Integer TabWidth() const { return tabWidth_; }
    void SetTabWidth(Integer Value);

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;
    TNotifyEvent OnCleared;
    TStringListChangeEvent OnDeleted;
    TStringListChangeEvent OnInserted;
    TStringListChangeEvent OnPutted;

protected:
    // Fires OnChanging when the outermost update opens and OnChange when it closes.
    void SetUpdateState(bool Updating) override;

private:
    void checkIndex(Integer Index, Integer Last) const;
    // Grows the capacity as the list must before one more line.
    void growIfFull();
    void insertItem(Integer Index, const AnsiString& S);
    AnsiString expandString(Integer Index);
    void fireListChange(const TStringListChangeEvent& Event, Integer Index, Integer Count);
    // Takes the lines of Text, of which bytesBeyond(n) waits until more than
    // n bytes are there (or all Size) and tells how many.
    template <typename BytesBeyond>
    void loadText(std::unique_ptr<char[]> Text, std::size_t Size, BytesBeyond&& bytesBeyond);
    AnsiString lineBreak() const;
    // The bytes the lines take in a file with this size of line break.
    std::size_t savedSize(std::size_t lineBreakSize) const;

    std::unique_ptr<TSynEditStringRecList> lines_;
    // The capacity callers read; the chunks keep room of their own.
    Integer capacity_ = 0;
    TSynEditFileFormat fileFormat_ = sffDos;
    bool trailingLineBreak_ = false;
    TConvertTabsProcEx convertTabsProc_ = nullptr;
    Integer indexOfLongestLine_ = -1;
    Integer tabWidth_ = 0;
};
