/*
 * Keeps copies of the attached files in the instance's temporary folder under their bare names,
 * along with a list file naming them. Later deletion removes only the names on that list, and only
 * inside that folder. A file or list that could not be written is recorded with the system's
 * reason. TAttachedCopies either returns these pairs or throws them together as one EWriteError.
 * The preview page is written to and deleted from the same folder.
 */
#include "app/TempFiles.h"

#include "app/BareNames.h"
#include "app/LanguageFile.h"
#include "platform/core/Classes.h"
#include "platform/core/CodePages.h"
#include "platform/core/FileUtils.h"
#include "platform/core/SysUtils.h"

namespace {

AnsiString listFileName(const AnsiString& TempDir) {
    return TempDir + AttachedListFile;
}

// Taken at once: the system's last error holds the reason only until the next call.
TNotWritten notWritten(const AnsiString& File) {
    return {File, SysErrorMessage(GetLastOSError())};
}

// A missing file is simply not shown; one the folder would not take is named.
void copyAttachedFile(const AnsiString& Source, const AnsiString& Target,
                      std::vector<TNotWritten>& NotCopied) {
    // The reason is taken before FileExists runs, since that call may replace the last error. A
    // source that no longer exists is skipped without a report.
    if (CopyAsOwnFile(Source, Target)) return;
    const TNotWritten failure = notWritten(Target);
    if (FileExists(Source)) NotCopied.push_back(failure);
}

// The list's lines, CR LF after each; a list the folder would not take whole is named.
void saveAttachedList(const AnsiString& FileName, const TStrings& List,
                      std::vector<TNotWritten>& NotWritten) {
    const AnsiString text = List.Text();
    const THandle file = FileCreate(FileName);
    if (file == InvalidHandle) {
        NotWritten.push_back(notWritten(FileName));
        return;
    }
    // A short write is reported like a failed create, and the file is closed either way.
    if (FileWrite(file, text.data(), static_cast<Cardinal>(text.size())) != static_cast<Integer>(text.size()))
        NotWritten.push_back(notWritten(FileName));
    FileClose(file);
}

} // namespace

AnsiString TAttachedCopies::NotWrittenText() const {
    // Yields the message, followed by one "file: reason" line for each file not written.
    AnsiString text = WideToAnsi(MessNotCopied);
    for (const TNotWritten& file : NotWritten)
        text += "\n" + file.File + ": " + file.Reason;
    return text;
}

void TAttachedCopies::TellNotWritten() const {
    if (!NotWritten.empty()) throw EWriteError(NotWrittenText());
}

AnsiString TemporaryFolder() {
    return GetInstanceTempFolder().Folder;
}

bool HasTemporaryFolder(const AnsiString& TempDir) {
    return IsInstanceTempFolder(TempDir);
}

// Yields the message, a blank line, one "place: reason" line for each refused place, then a blank
// line and the outcome.
WideString NoTemporaryFolderText(const std::vector<TRefusedPlace>& Refused) {
    WideString text = MessNoTempFolder + u"\n\n";
    for (const TRefusedPlace& refused : Refused)
        text += AnsiToWide(refused.Place + ": " + refused.Reason) + u"\n";
    return text + u"\n" + MessNoTempFolderOutcome;
}

bool CopyAsOwnFile(const AnsiString& Source, const AnsiString& Target) {
    // The read-only attribute is cleared only when the copy succeeded. The result is true only
    // when both steps succeed.
    return CopyFile(Source, Target, false) && FileSetAttr(Target, FileGetAttr(Target) & ~faReadOnly);
}

TAttachedCopies CopyAttachedFiles(const AnsiString& AppDir, const AnsiString& TempDir,
                                  const TStrings& Entries) {
    // Without the instance folder nothing is copied, but the names are still gathered for the
    // caller.
    const bool copying = HasTemporaryFolder(TempDir);
    TAttachedCopies copies;
    TStringList list;
    for (Integer i = 0; i < Entries.Count(); ++i) {
        const AnsiString entry = Entries[i];
        const AnsiString source = AttachedFilePath(AppDir, entry);
        // An entry whose file path comes back empty is left out of both the names and the list.
        if (source.empty()) continue;
        const AnsiString name = BareName(entry);
        copies.Names.push_back(name);
        list.Add(name);
        if (copying) copyAttachedFile(source, TempDir + name, copies.NotWritten);
    }
    // The list names every entry kept, including one whose copy failed. With no entries, no list
    // is written, and any list already there stays.
    if (copying && Entries.Count() > 0) saveAttachedList(listFileName(TempDir), list, copies.NotWritten);
    return copies;
}

void CopyChosenFile(const AnsiString& Source, const AnsiString& TempDir, const AnsiString& OldName) {
    const AnsiString name = BareName(Source);
    TAttachedCopies copies;
    if (!name.empty()) copyAttachedFile(Source, TempDir + name, copies.NotWritten);
    const AnsiString listName = listFileName(TempDir);
    TStringList list;
    if (FileExists(listName)) list.LoadFromFile(listName);
    // Walking backwards keeps Delete from shifting the lines still to be checked. Both the old
    // name and the new one are dropped, so the new name appears once, at the end.
    for (Integer i = list.Count() - 1; i >= 0; --i)
        if (list[i] == OldName || list[i] == name) list.Delete(i);
    const AnsiString oldCopy = BareName(OldName);
    // With OldName "a.txt" and a source ending in "b.txt", the copy "a.txt" is deleted, and the
    // list ends with "b.txt". An old copy with the new name was just overwritten, so it is kept.
    if (!oldCopy.empty() && oldCopy != name && FileExists(TempDir + oldCopy)) DeleteFile(TempDir + oldCopy);
    if (!name.empty()) list.Add(name);
    saveAttachedList(listName, list, copies.NotWritten);
    // The list is saved before throwing, so it matches the folder even when the copy failed.
    copies.TellNotWritten();
}

void DeleteAttachedFiles(const AnsiString& TempDir) {
    // Only names on the list are deleted, then the list itself.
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
    // A complete write returns. On a short write, the system's reason goes into the message along
    // with the page's path.
    if (file.Write(Text.data(), static_cast<Integer>(Text.size())) == static_cast<Integer>(Text.size()))
        return;
    // Taken at once: the system's last error holds the reason only until the next call.
    const AnsiString reason = SysErrorMessage(GetLastOSError());
    throw EWriteError(WideToAnsi(MessPageNotWritten) + " \"" + page + "\". " + reason);
}

void DeletePreviewPage(const AnsiString& TempDir) {
    // The page is removed only from the instance's own folder.
    if (HasTemporaryFolder(TempDir) && FileExists(TempDir + PreviewPageFile))
        DeleteFile(TempDir + PreviewPageFile);
}
