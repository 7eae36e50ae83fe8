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

// Copies the file each entry names below AppDir (AttachedFilePath) to
// TempDir + its bare name for every entry that may be attached (a failed copy
// is ignored, the name is still listed) and returns the bare names in entry
// order; saves them as "Att.lst" (CR LF after each line) when Entries is not
// empty. Without the temporary folder only the names are returned. A list
// that cannot be written raises EWriteError with MessNotCopied and a line
// "file: reason" for each copy the folder would not take and for the list.
std::vector<AnsiString> CopyAttachedFiles(const AnsiString& AppDir, const AnsiString& TempDir,
                                          const TStrings& Entries);

// Deletes the files "Att.lst" names (by their bare names) and the list
// itself; nothing happens without a list or without the temporary folder.
void DeleteAttachedFiles(const AnsiString& TempDir);

// Writes Text as TempDir + "marrowind.htm"; a failure raises the stream
// error naming the file and the system's reason.
void WritePreviewPage(const AnsiString& TempDir, const AnsiString& Text);
// Deletes that page, in the temporary folder only.
void DeletePreviewPage(const AnsiString& TempDir);
