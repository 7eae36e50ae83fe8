// The copy a rewrite in place keeps of what it overwrites, and what the copy
// tells of the file a killed writer left: the copy's format.
#pragma once

#include "platform/core/Types.h"

#include <optional>
#include <string>
#include <sys/types.h>

namespace rewrite_copy {

// What a copy records before the old bytes: the file rewritten, and the
// lengths of its old and new contents.
struct CopyHead {
    std::string target; // absolute: a later process may start elsewhere
    dev_t device = 0;
    ino_t inode = 0;
    Int64 oldSize = 0;
    Int64 newSize = 0;
};

// "recording <device> <inode> <old size> <new size> <target length>\n" and
// the target; the old bytes follow, then the new ones.
std::string encodeHead(const CopyHead& head);

// What a rewrite in place overwrites, and how to tell the file it left.
struct Rewrite {
    std::string target;
    dev_t device = 0;
    ino_t inode = 0;
    Int64 newSize = 0;
    std::string oldBytes;
    // The new bytes at their places, as far as the copy holds them; none in a
    // copy that an earlier version of the program left.
    std::optional<std::string> newBytes;
};

// What the copy records, or none for bytes that are no copy. Also takes the
// copies of earlier versions, which record no new bytes: "<device> <inode>
// <new size> <target length>\n", the target, the old bytes.
std::optional<Rewrite> decode(const std::string& bytes);

// Whether the file holds what the killed writer can have left: at each place
// the old byte, the new byte it recorded, or past the old end the zero of the
// room it reserved; and not all of the new contents, a rewrite that was done.
// Anything else was written since: an edit of the user's, which stays.
bool holdsAnUnfinishedRewrite(const std::string& file, const Rewrite& rewrite);

} // namespace rewrite_copy
