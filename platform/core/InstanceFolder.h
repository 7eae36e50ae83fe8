// The temporary folder of one running process: a folder of its own inside
// the user's private temporary folder, so that two running copies of a
// program never share their temporary files.
#pragma once

#include "platform/core/Types.h"

// This process's folder inside GetTempFolder(), with a trailing "/". It is
// made once per process (again only when the temporary folder moved or the
// folder is gone) and held with a lock while the process runs; an empty one
// is removed when the process ends. Making it removes the folders whose
// process has ended, crashed ones included, and never one whose process
// still runs. Empty when no folder could be made.
AnsiString GetInstanceTempFolder();
