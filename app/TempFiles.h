// The files a shown script puts into the temporary folder: copies of its
// attached files under their bare names, listed one a line in "Att.lst", and
// the composed page "marrowind.htm". Only bare names are ever joined to the
// folder, so nothing outside it is written or deleted.
#pragma once

#include "platform/core/InstanceFolder.h"
#include "platform/core/Types.h"

#include <vector>

class TStrings;

inline constexpr const char* AttachedListFile = "Att.lst";
inline constexpr const char* PreviewPageFile = "marrowind.htm";

// This running program's own folder inside the user's private temporary
// folder, with a trailing separator: another copy of the program running
// beside it never sees or removes its files.
AnsiString TemporaryFolder();

// Whether TempDir is that folder: no temporary file is written or deleted
// anywhere else, the program folder least of all.
bool HasTemporaryFolder(const AnsiString& TempDir);

// What the user is told when no place would take the folder: the places
// tried, each with the system's reason, and what the program does without.
WideString NoTemporaryFolderText(const std::vector<TRefusedPlace>& Refused);

// Copies Source to Target as a file of the user's own, with the mode of a new
// file: the program folder's files may be read-only, and a read-only copy
// would refuse the next copy of the same name. A read-only Target is not
// replaced; the reason of a failure is left in GetLastOSError().
bool CopyAsOwnFile(const AnsiString& Source, const AnsiString& Target);

// A file that could not be written into the temporary folder, and why.
struct TNotWritten {
    AnsiString File;
    AnsiString Reason;
};

// What copying a script's attached files came to.
struct TAttachedCopies {
    // The bare names, in entry order, of the files that may be attached.
    std::vector<AnsiString> Names;
    // The copies and the list the folder would not take.
    std::vector<TNotWritten> NotWritten;

    // MessNotCopied and a line "file: reason" for each file not written.
    AnsiString NotWrittenText() const;
    // Raises EWriteError with that text; nothing when every file was written.
    void TellNotWritten() const;
};

// Copies the file each entry names below AppDir (AttachedFilePath) to
// TempDir + its bare name for every entry that may be attached (a failed copy
// is still listed) and saves the bare names as "Att.lst" (CR LF after each
// line) when Entries is not empty. Without the temporary folder only the
// names are given. A file that does not exist is simply not shown; a copy or
// a list the folder would not take is kept, with its reason, to be told.
TAttachedCopies CopyAttachedFiles(const AnsiString& AppDir, const AnsiString& TempDir,
                                  const TStrings& Entries);

// The choice of the wizard's file row: Source copied to TempDir under its
// bare name, and "Att.lst" naming that copy once, and no longer the row's
// previous one (OldName, as listed), whose copy goes unless it is the same
// file. A row left empty names no copy: an empty line would name the
// temporary folder itself. A copy or a list the folder would not take
// raises EWriteError as TAttachedCopies::TellNotWritten does, once the list
// is written as far as it can be.
void CopyChosenFile(const AnsiString& Source, const AnsiString& TempDir, const AnsiString& OldName);

// Deletes the files "Att.lst" names (by their bare names) and the list
// itself; nothing happens without a list or without the temporary folder.
void DeleteAttachedFiles(const AnsiString& TempDir);

// Writes Text as TempDir + "marrowind.htm"; a failure raises the stream
// error naming the file and the system's reason.
void WritePreviewPage(const AnsiString& TempDir, const AnsiString& Text);
// Deletes that page, in the temporary folder only.
void DeletePreviewPage(const AnsiString& TempDir);
