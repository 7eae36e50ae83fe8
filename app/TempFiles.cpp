#include "app/TempFiles.h"

#include "app/BareNames.h"
#include "app/LanguageFile.h"
#include "platform/core/Classes.h"
#include "platform/core/CodePages.h"
#include "platform/core/FileUtils.h"
#include "platform/core/SysUtils.h"

#include <optional>

namespace {

AnsiString listFileName(const AnsiString& TempDir) {
    return TempDir + AttachedListFile;
}

// A file that could not be written into the temporary folder, and why.
struct TNotWritten {
    AnsiString File;
    AnsiString Reason;
};

// Taken at once: the system's last error holds the reason only until the next call.
TNotWritten notWritten(const AnsiString& File) {
    return {File, SysErrorMessage(GetLastOSError())};
}

// A missing file is simply not shown; one the folder would not take is
// named should the list not be written either.
void copyAttachedFile(const AnsiString& Source, const AnsiString& Target,
                      std::vector<TNotWritten>& NotCopied) {
    if (CopyAsOwnFile(Source, Target)) return;
    const TNotWritten failure = notWritten(Target);
    if (FileExists(Source)) NotCopied.push_back(failure);
}

// The names one a line, CR LF after each; empty when the whole list was written.
std::optional<TNotWritten> saveAttachedList(const AnsiString& FileName,
                                            const std::vector<AnsiString>& Names) {
    TStringList list;
    for (const AnsiString& name : Names)
        list.Add(name);
    const AnsiString text = list.Text();
    const THandle file = FileCreate(FileName);
    if (file == InvalidHandle) return notWritten(FileName);
    std::optional<TNotWritten> failure;
    if (FileWrite(file, text.data(), static_cast<Cardinal>(text.size())) != static_cast<Integer>(text.size()))
        failure = notWritten(FileName);
    FileClose(file);
    return failure;
}

[[noreturn]] void raiseNotWritten(const std::vector<TNotWritten>& Files) {
    AnsiString text = WideToAnsi(MessNotCopied);
    for (const TNotWritten& file : Files)
        text += "\n" + file.File + ": " + file.Reason;
    throw EWriteError(text);
}

} // namespace

AnsiString TemporaryFolder() {
    return GetInstanceTempFolder().Folder;
}

bool HasTemporaryFolder(const AnsiString& TempDir) {
    return IsInstanceTempFolder(TempDir);
}

WideString NoTemporaryFolderText(const std::vector<TRefusedPlace>& Refused) {
    WideString text = MessNoTempFolder + u"\n\n";
    for (const TRefusedPlace& refused : Refused)
        text += AnsiToWide(refused.Place + ": " + refused.Reason) + u"\n";
    return text + u"\n" + MessNoTempFolderOutcome;
}

bool CopyAsOwnFile(const AnsiString& Source, const AnsiString& Target) {
    return CopyFile(Source, Target, false) && FileSetAttr(Target, FileGetAttr(Target) & ~faReadOnly);
}

std::vector<AnsiString> CopyAttachedFiles(const AnsiString& AppDir, const AnsiString& TempDir,
                                          const TStrings& Entries) {
    const bool copying = HasTemporaryFolder(TempDir);
    std::vector<AnsiString> names;
    std::vector<TNotWritten> notCopied;
    for (Integer i = 0; i < Entries.Count(); ++i) {
        const AnsiString entry = Entries[i];
        const AnsiString source = AttachedFilePath(AppDir, entry);
        if (source.empty()) continue;
        const AnsiString name = BareName(entry);
        names.push_back(name);
        if (copying) copyAttachedFile(source, TempDir + name, notCopied);
    }
    if (!copying || Entries.Count() == 0) return names;
    if (std::optional<TNotWritten> failure = saveAttachedList(listFileName(TempDir), names)) {
        notCopied.push_back(*failure);
        raiseNotWritten(notCopied);
    }
    return names;
}

void DeleteAttachedFiles(const AnsiString& TempDir) {
    if (!HasTemporaryFolder(TempDir)) return;
    const AnsiString listName = listFileName(TempDir);
    if (!FileExists(listName)) return;
    TStringList list;
    list.LoadFromFile(listName);
    for (Integer i = 0; i < list.Count(); ++i) {
        const AnsiString name = BareName(list[i]);
        if (!name.empty() && FileExists(TempDir + name)) DeleteFile(TempDir + name);
    }
    DeleteFile(listName);
}

void WritePreviewPage(const AnsiString& TempDir, const AnsiString& Text) {
    const AnsiString page = TempDir + PreviewPageFile;
    TFileStream file(page, fmCreate);
    if (file.Write(Text.data(), static_cast<Integer>(Text.size())) == static_cast<Integer>(Text.size())) return;
    // Taken at once: the system's last error holds the reason only until the next call.
    const AnsiString reason = SysErrorMessage(GetLastOSError());
    throw EWriteError(WideToAnsi(MessPageNotWritten) + " \"" + page + "\". " + reason);
}

void DeletePreviewPage(const AnsiString& TempDir) {
    if (HasTemporaryFolder(TempDir) && FileExists(TempDir + PreviewPageFile))
        DeleteFile(TempDir + PreviewPageFile);
}
