// The temporary folder of one running process: a folder of its own inside
// a folder private to the user, so that two running copies of a program
// never share their temporary files.
#pragma once

#include "platform/core/Types.h"

#include <vector>

// A place where no folder could be made, and the system's reason.
struct TRefusedPlace {
    AnsiString Place;
    AnsiString Reason;
};

struct TInstanceTempFolder {
    // With a trailing "/"; empty when no place would take one.
    AnsiString Folder;
    // The places tried in vain before, in the order tried.
    std::vector<TRefusedPlace> Refused;
};

// Where a process's folder may go, in the order they are tried: $TMPDIR
// (when set), the system's temporary folder, $XDG_RUNTIME_DIR (when set), and
// the user's cache folder ($XDG_CACHE_HOME, else ~/.cache).
std::vector<AnsiString> TemporaryPlaces();

// This process's folder in the user's private folder of the first of Places
// that takes one. It is made once per process and set of places (again only
// when it is gone) and held with a lock while the process runs; an empty one
// is removed when the process ends. Making it removes what ended processes
// left in that private folder, the folders of crashed ones and of starts
// killed half-way included, and never the folder of a process still running.
TInstanceTempFolder GetInstanceTempFolder(const std::vector<AnsiString>& Places = TemporaryPlaces());

// Whether Folder is one GetInstanceTempFolder() made for this process.
bool IsInstanceTempFolder(const AnsiString& Folder);
