// Names from the script table and from "Att.lst" become bare file names
// inside the temporary folder, so that no database or list content makes the
// program write or delete anywhere else.
#pragma once

#include "platform/core/Types.h"

// The text after the last "\" or "/" (all of it when there is none).
AnsiString AfterLastSeparator(const AnsiString& Path);

// The bare name of an "Att.lst" line, a Files entry or a chosen file; empty
// when nothing usable is left ("", "." or "..") or when it is the name of
// one of the program's own files in the temporary folder ("Att.lst",
// "marrowind.htm", in any letter case), which no copy may replace.
AnsiString BareName(const AnsiString& Entry);

// Whether a Files entry (a path below the program folder starting with "\")
// may be copied: not empty, no ".." part, not an absolute path of another
// drive or host, no NUL byte, a usable bare name, and no device's name
// ("CON", "NUL", "COM1", "LPT1.txt" ...).
bool IsAttachableEntry(const AnsiString& Entry);

// What file row 1 shows of its default, and puts into the page: the text
// after the default's last "\"; empty for a device's name or the name of
// one of the program's own files, which the row may not copy.
AnsiString OfferedFileName(const AnsiString& Default);

// The file of the program folder (AppDir, no trailing separator) that an
// offered name copies; empty for a name that holds a folder or a NUL byte,
// so that no default reaches outside the folder.
AnsiString ProgramFolderFile(const AnsiString& AppDir, const AnsiString& Name);

// The file an attachable Files entry names below AppDir (the program folder,
// no trailing separator): its parts joined to the folder with "/", whether
// or not the entry starts with a separator, so that no entry reaches a
// neighbour whose name merely begins with the folder's. Empty for an entry
// that may not be attached.
AnsiString AttachedFilePath(const AnsiString& AppDir, const AnsiString& Entry);
