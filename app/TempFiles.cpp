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

void saveAttachedList(const AnsiString& TempDir, const std::vector<AnsiString>& Names) {
    TStringList list;
    for (const AnsiString& name : Names)
        list.Add(name);
    list.SaveToFile(listFileName(TempDir));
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
    for (Integer i = 0; i < Entries.Count(); ++i) {
        const AnsiString entry = Entries[i];
        const AnsiString source = AttachedFilePath(AppDir, entry);
        if (source.empty()) continue;
        const AnsiString name = BareName(entry);
        names.push_back(name);
        // A missing file is simply not shown.
        if (copying) CopyAsOwnFile(source, TempDir + name);
    }
    if (copying && Entries.Count() > 0) saveAttachedList(TempDir, names);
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
