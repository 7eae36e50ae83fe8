// Synchronised wide strings, the wide form-resource properties, component side
// objects, wide-named streams, character buffers and the wide string lists.
#include "unicode/TntClasses.h"

#include "platform/core/QuickSort.h"

#include "platform/core/CodePages.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Filers.h"
#include "platform/vcl/Resources.h"
#include "platform/win/SystemInfo.h"
#include "unicode/TntSysUtils.h"
#include "unicode/TntWindows.h"

#include <algorithm>
#include <cstring>

// Global switch read by appliesWideValues. When false, wide values from the extra "W" and "_UTF7"
// properties are still read from the stream but are applied only while the owner is being
// designed.
bool RuntimeUTFStreaming = false;

namespace {

// The ANSI view is published for the class library's editors, never stored:
// the wide strings themselves are.
const TClass describedTntStrings =
    DescribeClass<TTntStrings, TWideStrings>([](TClassBuilder<TTntStrings>& c) {
        // SetAnsiStrings assigns through the adapter, so anything written to this view converts
        // each line into the wide list using the adapter's code page.
        c.Property("AnsiStrings", &TTntStrings::AnsiStrings, &TTntStrings::SetAnsiStrings).Stored(false);
    });
// Describes the string list with TTntStrings as its parent, so the list has the AnsiStrings
// property and adds none of its own.
const TClass describedTntStringList = DescribeClass<TTntStringList, TTntStrings>();

// Thrown by the one-argument helper constructor. Helpers have to be built with the two-argument
// constructor, which registers them in a helper list.
constexpr const char* SHelperCreateError =
    "TNT Internal Error: TWideComponentHelper.Create should never be encountered.";
// Assert message for the case where FindWideComponentHelper lands on a helper whose component is
// not the one it searched for.
constexpr const char* SHelperIndexError = "TNT Internal Error: FindWideComponentHelperIndex failed.";
constexpr const char* SCannotCreateFile = "Cannot create file %s";
constexpr const char* SCannotOpenFile = "Cannot open file %s";
constexpr const char* SResourceNotFound = "Resource %s not found";
constexpr const char* SCantWriteResourceStream = "Can't write to a read-only resource stream";
constexpr const char* SCannotWrite = "Internal Error: class can not write.";
constexpr const char* SInvalidPropertyValue = "Invalid property value";

// The UTF-8 byte order mark. AutoDetectCharacterSet compares a stream's first three bytes with it,
// and SaveToFileEx writes it before text saved in code page 65001.
constexpr const char* Utf8Mark = "\xEF\xBB\xBF";
constexpr Byte Utf16LittleEndianMark[] = {0xFF, 0xFE};
// The first two stream bytes are combined as a little-endian word, so the bytes FF FE give 0xFEFF
// (csUnicode) and the bytes FE FF give 0xFFFE (csUnicodeSwapped).
constexpr Word Utf16Mark = 0xFEFF;
constexpr Word Utf16SwappedMark = 0xFFFE;
// The Windows code page number for UTF-8.
constexpr Cardinal Utf8CodePage = 65001;
// The wide and ANSI AddChar grow by the current size, kept within 32..256. An empty buffer grows
// by 32, a buffer of 100 by 100, and a buffer of 1000 by 256.
constexpr Integer WideBufferGrowthMinimum = 32;
constexpr Integer WideBufferGrowthMaximum = 256;
// The smallest step TBufferedAnsiString::AddString grows by.
constexpr Integer AnsiBufferGrowthMinimum = 8;

// Brackets a block of changes with BeginUpdate/EndUpdate, also when it throws.
class Update {
public:
    explicit Update(TWideStrings& strings) : strings_(strings) { strings_.BeginUpdate(); }
    ~Update() { strings_.EndUpdate(); }
    // Copying is forbidden, so a block never gets a second EndUpdate for its single BeginUpdate.
    Update(const Update&) = delete;
    Update& operator=(const Update&) = delete;

private:
    TWideStrings& strings_;
};

// Whether text is read back as it was when written as UTF-8 and read as
// ANSI: true exactly for text of ASCII characters, which needs no UTF-7 copy.
bool survivesUtf8AsAnsi(const WideString& text) {
    // Compares the whole round-tripped string with the original. Any character encoded as more
    // than one UTF-8 byte comes back as different characters, so the strings differ.
    return AnsiToWide(WideStringToUTF8(text)) == text;
}

// Round-trips the text through the system ANSI code page. The result is compared with
// CompareStringW under the user locale rather than with ==, so a round trip the locale judges
// equal counts as surviving.
bool survivesAnsi(const WideString& text) {
    const WideString back = AnsiToWide(WideToAnsi(text));
    return Tnt_CompareStringW(LOCALE_USER_DEFAULT, 0, text.data(), static_cast<int>(text.size()), back.data(),
                              static_cast<int>(back.size())) == kernel32::CSTR_EQUAL;
}

// Wide values read from the extra properties count only while the owner is
// designed or when run-time streaming is on.
bool appliesWideValues(TReader* reader) {
    // Without an owner, no wide value is applied.
    TComponent* owner = reader->Owner();
    return owner && (owner->ComponentState().Contains(csDesigning) || RuntimeUTFStreaming);
}

// Takes the bytes from the current position to the end. A position past the end reads nothing, and
// a short or failed Read shrinks the result to the bytes actually read, never below zero.
AnsiString remainingBytesOf(TStream* stream) {
    const Int64 remaining = std::max<Int64>(stream->Size() - stream->Position(), 0);
    AnsiString bytes(static_cast<std::size_t>(remaining), '\0');
    bytes.resize(
        static_cast<std::size_t>(std::max(stream->Read(bytes.data(), static_cast<Integer>(remaining)), 0)));
    return bytes;
}

// ---- Property filers ------------------------------------------------------------------

// The property of the same name in the filer's ancestor, when it has one.
const TPropInfo* ancestorProperty(TFiler* filer, const TPropInfo* property) {
    // There is no ancestor when a filer does not write inherited differences. An ancestor whose
    // class is not described has no property information to look up.
    TObject* ancestor = filer->Ancestor();
    if (!ancestor || !FindClassOfType(typeid(*ancestor))) return nullptr;
    return GetPropInfo(ancestor, property->Name);
}

// Adds two properties beside each wide string property: Name+"W", read as UTF-8 and never written,
// and Name+"_UTF7", both read and written. One object is reused across properties, so instance_
// and propInfo_ hold the property of the latest DefineProperties call.
class TTntWideStringPropertyFiler : public TObject {
public:
    void DefineProperties(TFiler* Filer, TPersistent* Instance, const TPropInfo* PropInfo) {
        instance_ = Instance;
        propInfo_ = PropInfo;
        Filer->DefineProperty(PropInfo->Name + "W",
                              TReaderProc(this, &TTntWideStringPropertyFiler::ReadDataUTF8), nullptr, false);
        // The UTF-7 copy is written only when hasData says the ordinary property cannot carry the
        // value.
        Filer->DefineProperty(PropInfo->Name + "_UTF7",
                              TReaderProc(this, &TTntWideStringPropertyFiler::ReadDataUTF7),
                              TWriterProc(this, &TTntWideStringPropertyFiler::WriteDataUTF7), hasData(Filer));
    }

private:
    bool hasData(TFiler* filer) const {
        // Values that are not stored, that equal the ancestor's, that are empty or that are ASCII
        // get no UTF-7 copy; for example "abc" writes none while "ü" writes one.
        if (!IsStoredProp(instance_, propInfo_)) return false;
        const WideString value = GetWideStrProp(instance_, propInfo_);
        if (const TPropInfo* inAncestor = ancestorProperty(filer, propInfo_))
            if (GetWideStrProp(filer->Ancestor(), inAncestor) == value) return false;
        return !value.empty() && !survivesUtf8AsAnsi(value);
    }

    void ReadDataUTF8(TReader* Reader) {
        // The value is read even when it is not applied, so the reader moves past it to the next
        // property.
        const AnsiString bytes = Reader->ReadString();
        if (appliesWideValues(Reader)) SetWideStrProp(instance_, propInfo_, UTF8ToWideString(bytes));
    }

    void ReadDataUTF7(TReader* Reader) {
        const AnsiString bytes = Reader->ReadString();
        if (appliesWideValues(Reader)) SetWideStrProp(instance_, propInfo_, UTF7ToWideString(bytes));
    }

    void WriteDataUTF7(TWriter* Writer) {
        Writer->WriteString(WideStringToUTF7(GetWideStrProp(instance_, propInfo_)));
    }

    TPersistent* instance_ = nullptr;
    const TPropInfo* propInfo_ = nullptr;
};

// For wide char properties the roles are swapped: Name+"W" is read and written as a one-character
// wide string, while Name+"_UTF7" is only read.
class TTntWideCharPropertyFiler : public TObject {
public:
    void DefineProperties(TFiler* Filer, TPersistent* Instance, const TPropInfo* PropInfo) {
        instance_ = Instance;
        propInfo_ = PropInfo;
        // Null when the filer is a reader. hasData then skips the default check.
        writer_ = dynamic_cast<TWriter*>(Filer);
        Filer->DefineProperty(PropInfo->Name + "W", TReaderProc(this, &TTntWideCharPropertyFiler::ReadData_W),
                              TWriterProc(this, &TTntWideCharPropertyFiler::WriteData_W), hasData(Filer));
        Filer->DefineProperty(PropInfo->Name + "_UTF7",
                              TReaderProc(this, &TTntWideCharPropertyFiler::ReadDataUTF7), nullptr, false);
    }

private:
    WideChar value() const { return static_cast<WideChar>(GetOrdProp(instance_, propInfo_)); }

    bool isDefault(TFiler* filer) const {
        // A property that lacks a getter or a setter counts as default, so nothing is written for
        // it.
        if (!propInfo_->Getter || !propInfo_->Setter) return true;
        if (const TPropInfo* inAncestor = ancestorProperty(filer, propInfo_))
            return GetOrdProp(filer->Ancestor(), inAncestor) == value();
        // Without a declared default the value never counts as default and is written unless the
        // ancestor has the same value.
        return propInfo_->Default && *propInfo_->Default == value();
    }

    bool hasData(TFiler* filer) const {
        if (!IsStoredProp(instance_, propInfo_)) return false;
        if (const TPropInfo* inAncestor = ancestorProperty(filer, propInfo_))
            if (GetOrdProp(filer->Ancestor(), inAncestor) == value()) return false;
        // While reading, this is true whenever the property is stored and differs from any
        // ancestor value.
        return !writer_ || !isDefault(filer);
    }

    // Empty text sets character 0. Otherwise the first character is set; ReadData_W guarantees
    // there is at most one.
    void setValue(const WideString& text) { SetOrdProp(instance_, propInfo_, text.empty() ? 0 : text[0]); }

    void ReadData_W(TReader* Reader) {
        WideString text;
        // Accepts an ANSI string, converted through the system code page, or a wide string. Any
        // other value kind is rejected.
        switch (Reader->NextValue()) {
        case vaString:
            text = AnsiToWide(Reader->ReadString());
            break;
        case vaWString:
            text = Reader->ReadWideString();
            break;
        default:
            throw EReadError(SInvalidPropertyValue);
        }
        // Values of more than one character are refused, so "" stores 0 and "x" stores 'x'.
        if (text.size() > 1) throw EReadError(SInvalidPropertyValue);
        setValue(text);
    }

    void WriteData_W(TWriter* Writer) { Writer->WriteWideString(WideString(1, value())); }

    void ReadDataUTF7(TReader* Reader) { setValue(UTF7ToWideString(Reader->ReadString())); }

    TPersistent* instance_ = nullptr;
    const TPropInfo* propInfo_ = nullptr;
    TWriter* writer_ = nullptr;
};

// ---- Component side objects -------------------------------------------------------------

Integer compareListStrings(TTntStringList* list, Integer index1, Integer index2) {
    // Goes through CompareStrings, so Sort follows the list's case sensitivity.
    return list->CompareStrings(list->Get(index1), list->Get(index2));
}

// Orders helpers by the numeric address of their component. For a helper list kept in address
// order, this lets FindSortedListByTarget binary-search it. For example, a component at 0x2000
// sorts before one at 0x3000.
Integer compareComponentAddress(TObject* item, const void* target) {
    const auto* component = static_cast<const TWideComponentHelper*>(item)->Component();
    const auto address = reinterpret_cast<UINT_PTR>(component), wanted = reinterpret_cast<UINT_PTR>(target);
    return address < wanted ? -1 : address > wanted ? 1 : 0;
}

} // namespace

// ---- Synchronised wide strings -----------------------------------------------------------

WideString GetSyncedWideString(WideString& WideStr, const AnsiString& AnsiStr) {
    // If the ANSI text no longer matches the ANSI form of the wide copy, it was changed through
    // the ANSI side, so the wide copy is rebuilt from it. Otherwise the wide copy is kept with any
    // characters ANSI cannot hold. For example, a wide "αβ" stays as it is while its ANSI form is
    // unchanged.
    if (WideToAnsi(WideStr) != AnsiStr) WideStr = AnsiToWide(AnsiStr);
    return WideStr;
}

void SetSyncedWideString(const WideString& Value, WideString& WideStr, const AnsiString& AnsiStr,
                         TSetAnsiStrEvent SetAnsiStr) {
    // Reads through GetSyncedWideString first, so the comparison is made against the wide text as
    // currently synced with the ANSI text.
    const WideString old = GetSyncedWideString(WideStr, AnsiStr);
    if (Value == old) return;
    const AnsiString ansi = WideToAnsi(Value);
    // When Value cannot survive ANSI but has the same ANSI form as the current text, the setter
    // first receives an empty string. The following set is then a real change, and the controls
    // get the new wide text.
    if (!survivesAnsi(Value) && ansi == AnsiStr) SetAnsiStr(AnsiString());
    // WideStr is updated before the final ANSI set. Anything that reads through
    // GetSyncedWideString during that set then finds matching ANSI forms and sees the new wide
    // value.
    WideStr = Value;
    SetAnsiStr(ansi);
}

// ---- Form-resource additions ------------------------------------------------------------------

void TntPersistent_AfterInherited_DefineProperties(TFiler* Filer, TPersistent* Instance) {
    // One filer of each kind serves every property in turn. Only wide string and wide char
    // properties get extra properties; all other kinds are left to the framework.
    TTntWideStringPropertyFiler wideStringFiler;
    TTntWideCharPropertyFiler wideCharFiler;
    for (const TPropInfo* property : GetPropList(Instance)) {
        if (property->PropType->Kind == tkWString)
            wideStringFiler.DefineProperties(Filer, Instance, property);
        else if (property->PropType->Kind == tkWChar)
            wideCharFiler.DefineProperties(Filer, Instance, property);
    }
}

// ---- Component side objects ----------------------------------------------------------------------

TWideComponentHelper::TWideComponentHelper(TComponent* AOwner) : TComponent(AOwner) {
    // Always throws, so a helper can never be made without a helper list.
    throw ETntInternalError(SHelperCreateError);
}

TWideComponentHelper::TWideComponentHelper(TComponent* AOwner, TComponentList* ComponentHelperList)
    : TComponent(nullptr), component_(AOwner) {
    AOwner->FreeNotification(this);
    Integer index = 0;
    // The insertion point comes from the address search, keeping the list in address order for
    // FindWideComponentHelper. For an address already present, the index is the matching position,
    // and the new helper goes in front of it.
    FindSortedListByTarget(ComponentHelperList, &compareComponentAddress, AOwner, index);
    ComponentHelperList->Insert(index, this);
}

void TWideComponentHelper::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (AComponent == component_ && Operation == opRemove) {
        // The component pointer is cleared before delete this. The object must not be touched
        // after the delete.
        component_ = nullptr;
        delete this;
    }
}

TWideComponentHelper* FindWideComponentHelper(TComponentList* ComponentHelperList, TComponent* Component) {
    Integer index = 0;
    if (!FindSortedListByTarget(ComponentHelperList, &compareComponentAddress, Component, index))
        return nullptr;
    auto* helper = static_cast<TWideComponentHelper*>(ComponentHelperList->Items(index));
    Assert(helper->Component() == Component, SHelperIndexError);
    return helper;
}

// Binary search whose Index is the match when found, or otherwise the position where Target would
// keep the list sorted. With addresses [10,20,30] and target 25, the probes set low to 2 then high
// to 1, giving Index 2 and false.
bool FindSortedListByTarget(TComponentList* List, TListTargetCompare TargetCompare, const void* Target,
                            Integer& Index) {
    bool found = false;
    Integer low = 0, high = List->Count() - 1;
    while (low <= high) {
        const Integer probe = (low + high) / 2;
        const Integer order = TargetCompare(List->Items(probe), Target);
        if (order < 0) {
            low = probe + 1;
        } else {
            high = probe - 1;
            if (order == 0) {
                found = true;
                // On a match, high = probe-1 and low = probe end the loop at once. The search
                // stops at the first equal probe, which with repeated keys need not be the
                // leftmost.
                low = probe;
            }
        }
    }
    Index = low;
    return found;
}

// ---- Streams --------------------------------------------------------------------------------------

namespace {

THandle openFileHandle(const WideString& fileName, Word mode) {
    // fmCreate goes through WideFileCreate; every other mode opens an existing file. On failure,
    // the error names the expanded path in ANSI.
    if (mode == fmCreate) {
        const THandle handle = WideFileCreate(fileName);
        if (handle == InvalidHandle)
            throw EFCreateError(Format(SCannotCreateFile, {WideToAnsi(WideExpandFileName(fileName))}));
        return handle;
    }
    const THandle handle = WideFileOpen(fileName, mode);
    if (handle == InvalidHandle)
        throw EFOpenError(Format(SCannotOpenFile, {WideToAnsi(WideExpandFileName(fileName))}));
    return handle;
}

// The standard Windows numeric resource type IDs for cursors, bitmaps, icons and their group
// forms.
constexpr UINT_PTR RT_CURSOR = 1;
constexpr UINT_PTR RT_BITMAP = 2;
constexpr UINT_PTR RT_ICON = 3;
constexpr UINT_PTR RT_GROUP_CURSOR = 12;
constexpr UINT_PTR RT_GROUP_ICON = 14;

const TResourceFile* findResourceOfType(const AnsiString& name, LPCWSTR resType) {
    // Integer types map to one resource kind, with the group form sharing the kind of its single
    // form. Unlisted integer types and named types fall through to the data and form lookup.
    if (Tnt_Is_IntResource(resType)) {
        switch (reinterpret_cast<UINT_PTR>(resType)) {
        case RT_CURSOR:
        case RT_GROUP_CURSOR:
            return FindResource(name, rkCursor);
        case RT_BITMAP:
            return FindResource(name, rkBitmap);
        case RT_ICON:
        case RT_GROUP_ICON:
            return FindResource(name, rkIcon);
        default:
            break;
        }
    }
    // Form resources are data resources too, as the class library stores them.
    const TResourceFile* data = FindResource(name, rkData);
    return data ? data : FindResource(name, rkForm);
}

} // namespace

TTntFileStream::TTntFileStream(const WideString& FileName, Word Mode)
    : THandleStream(openFileHandle(FileName, Mode)) {}

TTntFileStream::~TTntFileStream() {
    // The stream closes only a valid handle.
    if (handle_ != InvalidHandle) FileClose(handle_);
}

void TTntMemoryStream::LoadFromFile(const WideString& FileName) {
    // Other processes may read the file during the load but may not write it.
    TTntFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TTntMemoryStream::SaveToFile(const WideString& FileName) {
    TTntFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
}

// The module handle is ignored. The name is converted to ANSI for the lookup.
TTntResourceStream::TTntResourceStream(HINSTANCE, const WideString& ResName, LPCWSTR ResType) {
    initialize(WideToAnsi(ResName), ResType);
}

TTntResourceStream::TTntResourceStream(HINSTANCE, Integer ResID, LPCWSTR ResType) {
    // A numeric ID is looked up by the name "#" followed by its decimal value, so ID 101 becomes
    // "#101".
    initialize("#" + IntToStr(ResID), ResType);
}

void TTntResourceStream::initialize(const AnsiString& Name, LPCWSTR ResType) {
    const TResourceFile* resource = findResourceOfType(Name, ResType);
    if (!resource) throw EResNotFound(Format(SResourceNotFound, {Name}));
    // Resources are part of the program and never written.
    SetPointer(const_cast<Byte*>(resource->Data.data()), static_cast<Int64>(resource->Data.size()));
}

Integer TTntResourceStream::Write(const void*, Integer) {
    // Every write is refused with an error.
    throw EStreamError(SCantWriteResourceStream);
}

void TTntResourceStream::SaveToFile(const WideString& FileName) {
    TTntFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
}

// The source size is taken once, and the buffer holds at least one byte. bufferStart_ starts one
// buffer length below zero, so the first window covers no valid position and the first Read always
// misses it.
TBufferedStreamReader::TBufferedStreamReader(TStream* Stream, Integer BufferSize)
    : source_(Stream), sourceSize_(Stream->Size()),
      buffer_(static_cast<std::size_t>(std::max(BufferSize, 1))),
      bufferStart_(-static_cast<Int64>(buffer_.size())) {}

Integer TBufferedStreamReader::Read(void* Buffer, Integer Count) {
    // A position out of range or a negative Count reads nothing. Seek never clamps, so this is
    // where the range is kept.
    if (position_ < 0 || Count < 0 || position_ >= sourceSize_) return 0;
    auto* out = static_cast<Byte*>(Buffer);
    const auto bufferSize = static_cast<Int64>(buffer_.size());
    // The request is clipped to the bytes left, and the return value is this clipped count.
    Int64 remaining = std::min<Int64>(Count, sourceSize_ - position_);
    const Int64 total = remaining;
    const Int64 windowEnd = std::min(bufferStart_ + bufferSize, sourceSize_);
    // The read runs in three phases: bytes already in the window, then whole buffer lengths
    // straight from the source, then a refill for the tail. With a 4096-byte buffer at 0, a
    // 10000-byte source and a read of 5000 at 4000, this copies 96 bytes, reads 4096 directly,
    // then refills at 8192 and copies 808.
    if (position_ >= bufferStart_ && position_ < windowEnd) {
        const Int64 fromWindow = std::min(remaining, windowEnd - position_);
        std::memcpy(out, buffer_.data() + (position_ - bufferStart_), static_cast<std::size_t>(fromWindow));
        out += fromWindow;
        position_ += fromWindow;
        remaining -= fromWindow;
    }
    const Int64 direct = remaining / bufferSize * bufferSize;
    if (direct > 0) {
        // The source is seeked before each read because this reader keeps its own position,
        // independent of the source's.
        source_->Seek(position_, soFromBeginning);
        source_->ReadBuffer(out, static_cast<Integer>(direct));
        out += direct;
        position_ += direct;
        remaining -= direct;
    }
    if (remaining > 0) {
        fillBufferAt(position_);
        std::memcpy(out, buffer_.data(), static_cast<std::size_t>(remaining));
        position_ += remaining;
    }
    return static_cast<Integer>(total);
}

void TBufferedStreamReader::fillBufferAt(Int64 Position) {
    // Near the end of the source, fewer bytes than the buffer size are read. Bytes past
    // sourceSize_ are never copied out because Read clips its count.
    bufferStart_ = Position;
    source_->Seek(Position, soFromBeginning);
    source_->ReadBuffer(buffer_.data(), static_cast<Integer>(std::min<Int64>(
                                            static_cast<Int64>(buffer_.size()), sourceSize_ - Position)));
}

Integer TBufferedStreamReader::Write(const void*, Integer) {
    throw ETntInternalError(SCannotWrite);
}

Int64 TBufferedStreamReader::Seek(Int64 Offset, Word Origin) {
    switch (Origin) {
    case soFromBeginning:
        position_ = Offset;
        break;
    case soFromCurrent:
        position_ += Offset;
        break;
    default:
        // Any origin other than beginning or current counts from the end of the source.
        position_ = sourceSize_ + Offset;
        break;
    }
    return position_;
}

// ---- Growable character buffers -------------------------------------------------------------------

void TBufferedWideString::Clear() {
    // The allocation is kept. Zero-filling matters because Value stops at the first NUL.
    count_ = 0;
    std::fill(buffer_.begin(), buffer_.end(), u'\0');
}

void TBufferedWideString::AddChar(WideChar C) {
    ++count_;
    // count_ is raised first; the buffer grows only once count_ exceeds its size, adding zeros
    // that keep Value terminated.
    if (static_cast<Integer>(buffer_.size()) < count_) {
        const Integer size = static_cast<Integer>(buffer_.size());
        buffer_.resize(buffer_.size() +
                           static_cast<std::size_t>(
                               std::min(std::max(WideBufferGrowthMinimum, size), WideBufferGrowthMaximum)),
                       u'\0');
    }
    buffer_[static_cast<std::size_t>(count_ - 1)] = C;
}

void TBufferedWideString::AddString(const WideString& S) {
    for (const WideChar c : S)
        AddChar(c);
}

void TBufferedWideString::AddBuffer(const WideChar* Buff, Cardinal MaxLen) {
    // Stops at MaxLen characters or at the first NUL, whichever comes first.
    for (Cardinal i = 0; i < MaxLen && Buff[i]; ++i)
        AddChar(Buff[i]);
}

WideString TBufferedWideString::Value() const {
    // Reads up to the first NUL, so only the count_ characters added count, as long as none of
    // them is NUL.
    return WideString(buffer_.c_str());
}

void TBufferedAnsiString::Clear() {
    count_ = 0;
    std::fill(buffer_.begin(), buffer_.end(), '\0');
}

void TBufferedAnsiString::AddChar(AnsiChar C) {
    ++count_;
    if (static_cast<Integer>(buffer_.size()) < count_) {
        const Integer size = static_cast<Integer>(buffer_.size());
        // The ANSI buffer grows by the same rule as the wide one when a single character is added.
        buffer_.resize(buffer_.size() +
                           static_cast<std::size_t>(
                               std::min(std::max(WideBufferGrowthMinimum, size), WideBufferGrowthMaximum)),
                       '\0');
    }
    buffer_[static_cast<std::size_t>(count_ - 1)] = C;
}

void TBufferedAnsiString::AddString(const AnsiString& S) {
    const auto needed = static_cast<std::size_t>(count_) + S.size();
    if (buffer_.size() < needed) {
        // Growth is a whole number of steps of max(8, size/2). For example, a buffer of 20 holding
        // 18 that receives 10 more needs 28, and so grows by one step of 10 to 30.
        const std::size_t step = std::max<std::size_t>(AnsiBufferGrowthMinimum, buffer_.size() / 2);
        buffer_.resize(buffer_.size() + (needed - buffer_.size() + step - 1) / step * step, '\0');
    }
    // The copy starts at count_ and overwrites the zero padding; later zeros still terminate the
    // value.
    std::copy(S.begin(), S.end(), buffer_.begin() + count_);
    count_ += static_cast<Integer>(S.size());
}

void TBufferedAnsiString::AddBuffer(const AnsiChar* Buff, Cardinal MaxLen) {
    for (Cardinal i = 0; i < MaxLen && Buff[i]; ++i)
        AddChar(Buff[i]);
}

AnsiString TBufferedAnsiString::Value() const {
    return AnsiString(buffer_.c_str());
}

// ---- Character-set detection ------------------------------------------------------------------------

TTntStreamCharSet AutoDetectCharacterSet(TStream* Stream) {
    auto remaining = [&] { return Stream->Size() - Stream->Position(); };
    // With fewer than two bytes left, there is no mark and the result is ANSI.
    if (remaining() >= 2) {
        Byte mark[2] = {};
        const Integer read = Stream->Read(mark, 2);
        const Word value = static_cast<Word>(mark[0] | (mark[1] << 8));
        if (read == 2 && value == Utf16Mark) return csUnicode;
        if (read == 2 && value == Utf16SwappedMark) return csUnicodeSwapped;
        // After a miss, the stream goes back by the bytes actually read. A found mark is left
        // consumed, so the text follows it.
        Stream->Seek(-read, soFromCurrent);
    }
    // The UTF-8 check runs only after the UTF-16 check has failed. For example, EF BB BF first
    // reads as the word 0xBBEF, misses, and then matches here.
    if (remaining() >= 3) {
        char mark[3] = {};
        const Integer read = Stream->Read(mark, 3);
        if (read == 3 && std::memcmp(mark, Utf8Mark, 3) == 0) return csUtf8;
        Stream->Seek(-read, soFromCurrent);
    }
    return csAnsi;
}

// ---- ANSI views ----------------------------------------------------------------------------------------

void TAnsiStrings::LoadFromFile(const WideString& FileName) {
    TTntFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TAnsiStrings::SaveToFile(const WideString& FileName) {
    TTntFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
}

void TAnsiStrings::LoadFromFileEx(const WideString& FileName, Cardinal CodePage) {
    TTntFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStreamEx(&stream, CodePage);
}

void TAnsiStrings::SaveToFileEx(const WideString& FileName, Cardinal CodePage) {
    TTntFileStream stream(FileName, fmCreate);
    // A mark is written only for code page 65001; other code pages get bare text.
    if (CodePage == Utf8CodePage) stream.WriteBuffer(Utf8Mark, 3);
    SaveToStreamEx(&stream, CodePage);
}

TAnsiStringsForWideStringsAdapter::TAnsiStringsForWideStringsAdapter(TTntStrings* WideStrings,
                                                                     Cardinal AdapterCodePage)
    : wideStrings_(WideStrings), codePage_(AdapterCodePage) {}

Cardinal TAnsiStringsForWideStringsAdapter::AdapterCodePage() const {
    // Zero means the system default code page, resolved on every call.
    return codePage_ == 0 ? DefaultSystemCodePage() : codePage_;
}

AnsiString TAnsiStringsForWideStringsAdapter::Get(Integer Index) const {
    // Text is converted in both directions with the adapter's code page. Objects pass through
    // unchanged.
    return WideStringToStringEx(wideStrings_->Get(Index), AdapterCodePage());
}

Integer TAnsiStringsForWideStringsAdapter::GetCount() const {
    return wideStrings_->GetCount();
}

TObject* TAnsiStringsForWideStringsAdapter::GetObject(Integer Index) const {
    return wideStrings_->GetObject(Index);
}

void TAnsiStringsForWideStringsAdapter::Put(Integer Index, const AnsiString& S) {
    wideStrings_->Put(Index, StringToWideStringEx(S, AdapterCodePage()));
}

void TAnsiStringsForWideStringsAdapter::PutObject(Integer Index, TObject* AObject) {
    wideStrings_->PutObject(Index, AObject);
}

void TAnsiStringsForWideStringsAdapter::Clear() {
    wideStrings_->Clear();
}

void TAnsiStringsForWideStringsAdapter::Delete(Integer Index) {
    wideStrings_->Delete(Index);
}

void TAnsiStringsForWideStringsAdapter::Insert(Integer Index, const AnsiString& S) {
    wideStrings_->Insert(Index, StringToWideStringEx(S, AdapterCodePage()));
}

void TAnsiStringsForWideStringsAdapter::SetUpdateState(bool Updating) {
    // Maps onto the wide list's BeginUpdate and EndUpdate, so update nesting is counted there.
    if (Updating)
        wideStrings_->BeginUpdate();
    else
        wideStrings_->EndUpdate();
}

void TAnsiStringsForWideStringsAdapter::LoadFromStreamEx(TStream* Stream, Cardinal CodePage) {
    Update update(*wideStrings_);
    // Reads every remaining byte and converts it with the given code page, not the adapter's. The
    // whole text is replaced within one update.
    wideStrings_->SetTextStr(StringToWideStringEx(remainingBytesOf(Stream), CodePage));
}

void TAnsiStringsForWideStringsAdapter::SaveToStreamEx(TStream* Stream, Cardinal CodePage) {
    const AnsiString bytes = WideStringToStringEx(wideStrings_->GetTextStr(), CodePage);
    // No byte order mark is written here. SaveToFileEx adds one for UTF-8.
    Stream->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
}

// ---- TTntStrings
// -------------------------------------------------------------------------------------------

TTntStrings::TTntStrings() : ansiStrings_(std::make_unique<TAnsiStringsForWideStringsAdapter>(this)) {}

// The adapter holds a raw pointer back to this list and is owned by it, so it is destroyed with
// the list.
TTntStrings::~TTntStrings() = default;

void TTntStrings::LoadFromStream_BOM(TStream* Stream, bool WithBOM) {
    Update update(*this);
    // Without mark detection, the stream is read as UTF-16 with no swap.
    const TTntStreamCharSet charSet = WithBOM ? AutoDetectCharacterSet(Stream) : csUnicode;
    switch (charSet) {
    case csUnicode:
    case csUnicodeSwapped:
        LoadUtf16FromStream(Stream, charSet == csUnicodeSwapped);
        break;
    case csAnsi:
        // A stream without a mark is decoded with the system ANSI code page.
        SetTextStr(StringToWideStringEx(remainingBytesOf(Stream), DefaultSystemCodePage()));
        break;
    case csUtf8:
        // One bad byte becomes U+FFFD; the strict decoder would drop every line.
        SetTextStr(UTF8Decode(remainingBytesOf(Stream)));
        break;
    }
}

void TTntStrings::SaveToStream_BOM(TStream* Stream, bool WithBOM) {
    // The little-endian UTF-16 mark comes before the inherited text only when WithBOM is set.
    if (WithBOM) Stream->WriteBuffer(Utf16LittleEndianMark, sizeof Utf16LittleEndianMark);
    TWideStrings::SaveToStream(Stream);
}

void TTntStrings::LoadFromFile(const WideString& FileName) {
    TTntFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    // The detected set is kept for the caller. Detection consumed any mark, so the stream is
    // rewound and LoadFromStream detects again; without the rewind, the text after the mark would
    // load as ANSI.
    detectedFileCharSet_ = AutoDetectCharacterSet(&stream);
    stream.SetPosition(0);
    LoadFromStream(&stream);
}

void TTntStrings::LoadFromStream(TStream* Stream) {
    // Loading always detects the mark, so a stream without one loads as ANSI.
    LoadFromStream_BOM(Stream, true);
}

void TTntStrings::SaveToFile(const WideString& FileName) {
    TTntFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
}

void TTntStrings::SaveToStream(TStream* Stream) {
    // Saving always writes the UTF-16 mark.
    SaveToStream_BOM(Stream, true);
}

void TTntStrings::SetAnsiStrings(TAnsiStrings* Value) {
    ansiStrings_->Assign(Value);
}

void TTntStrings::DefineProperties(TFiler* Filer) {
    TWideStrings::DefineProperties(Filer);
    // Three extra list properties: "WideStrings" read through ReadData, "WideStringsW" read as
    // UTF-8, and "WideStrings_UTF7", which is also written when utf7ToBeWritten holds. The first
    // two are never written.
    Filer->DefineProperty("WideStrings", TReaderProc(this, &TTntStrings::ReadData), nullptr, false);
    Filer->DefineProperty("WideStringsW", TReaderProc(this, &TTntStrings::readUtf8Strings), nullptr, false);
    Filer->DefineProperty("WideStrings_UTF7", TReaderProc(this, &TTntStrings::readUtf7Strings),
                          TWriterProc(this, &TTntStrings::writeUtf7Strings), utf7ToBeWritten(Filer));
}

bool TTntStrings::utf7ToBeWritten(TFiler* Filer) const {
    // The UTF-7 copy is written only when the strings are written at all and at least one line is
    // not ASCII; an all-ASCII list relies on the ordinary property.
    if (!StringsToBeWritten(Filer)) return false;
    for (Integer i = 0; i < GetCount(); ++i) {
        const WideString s = Get(i);
        if (!s.empty() && !survivesUtf8AsAnsi(s)) return true;
    }
    return false;
}

void TTntStrings::readUtf8Strings(TReader* Reader) {
    // The UTF-8 form is also applied to an empty list, even when appliesWideValues is false.
    readEncodedStrings(Reader, true, &UTF8ToWideString);
}

void TTntStrings::readUtf7Strings(TReader* Reader) {
    readEncodedStrings(Reader, false, &UTF7ToWideString);
}

void TTntStrings::readEncodedStrings(TReader* Reader, bool AlsoWhenEmpty,
                                     WideString (*Decode)(const AnsiString&)) {
    Reader->ReadListBegin();
    // Applying a list clears the current lines and adds the decoded ones within one update, so
    // listeners see one change.
    if (appliesWideValues(Reader) || (AlsoWhenEmpty && GetCount() == 0)) {
        Update update(*this);
        Clear();
        while (!Reader->EndOfList())
            Add(Decode(Reader->ReadString()));
    } else {
        // A skipped list is still read line by line, so the reader stays aligned with the next
        // property.
        while (!Reader->EndOfList())
            Reader->ReadString();
    }
    Reader->ReadListEnd();
}

void TTntStrings::writeUtf7Strings(TWriter* Writer) {
    Writer->WriteListBegin();
    // Each line is written as its own UTF-7 string, in list order.
    for (Integer i = 0; i < GetCount(); ++i)
        Writer->WriteString(WideStringToUTF7(Get(i)));
    Writer->WriteListEnd();
}

// ---- TTntStringList
// ------------------------------------------------------------------------------------------

TTntStringList::~TTntStringList() {
    // The handlers are dropped first, so no change event runs during the rest of destruction.
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TTntStringList::checkIndex(Integer Index) const {
    // Accepts only indexes 0 to Count-1.
    if (Index < 0 || Index >= GetCount()) Error(SListIndexError, Index);
}

WideString TTntStringList::Get(Integer Index) const {
    checkIndex(Index);
    return items_[static_cast<std::size_t>(Index)].FString;
}

Integer TTntStringList::GetCapacity() const {
    // Capacity is counted separately from the vector's, and grow and InsertItem rely on this
    // count.
    return capacity_;
}

Integer TTntStringList::GetCount() const {
    return static_cast<Integer>(items_.size());
}

TObject* TTntStringList::GetObject(Integer Index) const {
    checkIndex(Index);
    return items_[static_cast<std::size_t>(Index)].FObject;
}

void TTntStringList::Put(Integer Index, const WideString& S) {
    // A sorted list refuses Put, since replacing a line could break its order.
    if (sorted_) Error(SSortedListError, 0);
    checkIndex(Index);
    Changing();
    items_[static_cast<std::size_t>(Index)].FString = S;
    Changed();
}

void TTntStringList::PutObject(Integer Index, TObject* AObject) {
    checkIndex(Index);
    Changing();
    items_[static_cast<std::size_t>(Index)].FObject = AObject;
    Changed();
}

void TTntStringList::SetCapacity(Integer NewCapacity) {
    // A capacity below the count is refused. reserve only ever enlarges the vector's storage.
    if (NewCapacity < GetCount()) Error(SListCapacityError, NewCapacity);
    capacity_ = NewCapacity;
    items_.reserve(static_cast<std::size_t>(capacity_));
}

void TTntStringList::grow() {
    // The growth steps are 4 up to 8, 16 up to 64, then a quarter. So a capacity of 0 becomes 4,
    // 12 becomes 28, and 100 becomes 125.
    const Integer delta = capacity_ > 64 ? capacity_ / 4 : capacity_ > 8 ? 16 : 4;
    SetCapacity(capacity_ + delta);
}

Integer TTntStringList::CompareStrings(const WideString& S1, const WideString& S2) const {
    if (!caseSensitive_) return TTntStrings::CompareStrings(S1, S2);
    // CompareStringW returns 1, 2 or 3 for less, equal or greater. Subtracting CSTR_EQUAL (2)
    // turns this into -1, 0 or 1.
    return Tnt_CompareStringW(LOCALE_USER_DEFAULT, 0, S1.data(), static_cast<int>(S1.size()), S2.data(),
                              static_cast<int>(S2.size())) -
           kernel32::CSTR_EQUAL;
}

Integer TTntStringList::Add(const WideString& S) {
    return AddObject(S, nullptr);
}

Integer TTntStringList::AddObject(const WideString& S, TObject* AObject) {
    Integer index = GetCount();
    // An unsorted list appends at Count. A sorted list inserts at the Find position: dupIgnore
    // returns the existing index without adding, dupError raises, and dupAccept inserts beside the
    // match.
    if (sorted_ && Find(S, index)) {
        if (duplicates_ == dupIgnore) return index;
        if (duplicates_ == dupError) Error(SDuplicateString, 0);
    }
    InsertItem(index, S, AObject);
    return index;
}

void TTntStringList::Clear() {
    // Clearing an empty list fires no events. Otherwise the storage is released and the capacity
    // returns to 0.
    if (items_.empty()) return;
    Changing();
    items_.clear();
    items_.shrink_to_fit();
    capacity_ = 0;
    Changed();
}

void TTntStringList::Delete(Integer Index) {
    checkIndex(Index);
    Changing();
    items_.erase(items_.begin() + Index);
    Changed();
}

void TTntStringList::Exchange(Integer Index1, Integer Index2) {
    checkIndex(Index1);
    checkIndex(Index2);
    Changing();
    // Each swap exchanges the string and its object together.
    std::swap(items_[static_cast<std::size_t>(Index1)], items_[static_cast<std::size_t>(Index2)]);
    Changed();
}

// Meaningful only on a sorted list. With dupAccept, the loop keeps narrowing after a match and
// ends on the leftmost equal line; otherwise it stops at the first equal probe.
bool TTntStringList::Find(const WideString& S, Integer& Index) const {
    bool found = false;
    Integer low = 0, high = GetCount() - 1;
    while (low <= high) {
        const Integer probe = (low + high) / 2;
        const Integer order = CompareStrings(items_[static_cast<std::size_t>(probe)].FString, S);
        if (order < 0) {
            low = probe + 1;
        } else {
            high = probe - 1;
            if (order == 0) {
                found = true;
                if (duplicates_ != dupAccept) low = probe;
            }
        }
    }
    Index = low;
    return found;
}

Integer TTntStringList::IndexOf(const WideString& S) const {
    // An unsorted list falls back to the inherited search.
    if (!sorted_) return TTntStrings::IndexOf(S);
    Integer index = 0;
    return Find(S, index) ? index : -1;
}

Integer TTntStringList::IndexOfName(const WideString& Name) const {
    if (!sorted_) return TTntStrings::IndexOfName(Name);
    // Finds where "Name=" would sort. Any line beginning with it sorts at or after that point, so
    // only the line there needs its prefix checked. For example, in ["a=1","b=2"] the name "b"
    // finds index 1, which matches.
    const WideString key = Name + NameValueSeparator();
    Integer index = 0;
    Find(key, index);
    // The check handles a key that sorts after every line.
    if (index < 0 || index >= GetCount()) return -1;
    const WideString& candidate = items_[static_cast<std::size_t>(index)].FString;
    return CompareStrings(key, candidate.substr(0, key.size())) == 0 ? index : -1;
}

void TTntStringList::Insert(Integer Index, const WideString& S) {
    InsertObject(Index, S, nullptr);
}

void TTntStringList::InsertObject(Integer Index, const WideString& S, TObject* AObject) {
    if (sorted_) Error(SSortedListError, 0);
    // Index may equal Count, which appends.
    if (Index < 0 || Index > GetCount()) Error(SListIndexError, Index);
    InsertItem(Index, S, AObject);
}

void TTntStringList::InsertItem(Integer Index, const WideString& S, TObject* AObject) {
    Changing();
    // The capacity is raised before the insert whenever the count has reached it, keeping
    // capacity_ at least the count.
    if (GetCount() == capacity_) grow();
    items_.insert(items_.begin() + Index, TWideStringItem{S, AObject});
    Changed();
}

void TTntStringList::Move(Integer CurIndex, Integer NewIndex) {
    // Moving deletes and inserts again; on a sorted list the insertion would
    // fail after the deletion and lose the item.
    if (sorted_ && CurIndex != NewIndex) Error(SSortedListError, 0);
    TTntStrings::Move(CurIndex, NewIndex);
}

void TTntStringList::Sort() {
    // Sorts with CompareStrings through compareListStrings.
    CustomSort(&compareListStrings);
}

void TTntStringList::CustomSort(TWideStringListSortCompare Compare) {
    // Does nothing on a sorted list or on one with fewer than two lines.
    if (!sorted_ && GetCount() > 1) sortItems(Compare);
}

void TTntStringList::sortItems(TWideStringListSortCompare Compare) {
    Changing();
    // The quicksort compares by index and swaps whole items, so objects move with their strings.
    FrameworkQuickSort(
        0, GetCount() - 1, [&](Integer A, Integer B) { return Compare(this, A, B); },
        [&](Integer A, Integer B) {
            std::swap(items_[static_cast<std::size_t>(A)], items_[static_cast<std::size_t>(B)]);
        });
    Changed();
}

void TTntStringList::SetSorted(bool Value) {
    if (Value == sorted_) return;
    // Sort runs before sorted_ is set because CustomSort skips sorted lists. Setting the flag
    // first would leave the lines unsorted.
    if (Value) Sort();
    // Turning sorting off keeps the current order.
    sorted_ = Value;
}

void TTntStringList::SetCaseSensitive(bool Value) {
    if (Value == caseSensitive_) return;
    caseSensitive_ = Value;
    // Re-sorts under the new comparison so Find stays valid. sortItems is called directly because
    // CustomSort skips sorted lists.
    if (sorted_ && GetCount() > 1) sortItems(&compareListStrings);
}

void TTntStringList::Changed() {
    // Change events are held back while an update is in progress.
    if (!updating_ && OnChange) OnChange(this);
}

void TTntStringList::Changing() {
    if (!updating_ && OnChanging) OnChanging(this);
}

void TTntStringList::SetUpdateState(bool Updating) {
    // With the flag cleared at the end of an update, Changed fires once for the whole batch.
    updating_ = Updating;
    if (Updating)
        Changing();
    else
        Changed();
}

// A sorted list refuses Put, so the line is added whole and filed in its place.
void TTntStringList::AddNameValue(const WideString& Line) {
    if (sorted_)
        Add(Line);
    else
        TTntStrings::AddNameValue(Line);
}
