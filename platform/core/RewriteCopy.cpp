// A copy of what a rewrite in place overwrites is a header line, the name of
// the file rewritten, its old bytes and its new bytes. Copies of earlier
// versions hold no new bytes and no old size; those of the versions before
// this one got the new bytes piece by piece as the file did.
#include "platform/core/RewriteCopy.h"

#include <sstream>
#include <string_view>

namespace rewrite_copy {

namespace {

// What starts a copy that records the new bytes as well as the old ones.
constexpr std::string_view RecordingCopyMark = "recording ";

} // namespace

std::string encodeHead(const CopyHead& head) {
    return std::string(RecordingCopyMark) + std::to_string(head.device) + " " + std::to_string(head.inode) +
           " " + std::to_string(head.oldSize) + " " + std::to_string(head.newSize) + " " +
           std::to_string(head.target.size()) + "\n" + head.target;
}

std::optional<Rewrite> decode(const std::string& bytes) {
    const std::size_t headerEnd = bytes.find('\n');
    if (headerEnd == std::string::npos) return std::nullopt;
    const bool recording = bytes.starts_with(RecordingCopyMark);
    const std::size_t headerStart = recording ? RecordingCopyMark.size() : 0;
    std::istringstream header(bytes.substr(headerStart, headerEnd - headerStart));
    Rewrite rewrite;
    std::size_t oldSize = 0;
    std::size_t targetLength = 0;
    if (!(header >> rewrite.device >> rewrite.inode) || (recording && !(header >> oldSize)) ||
        !(header >> rewrite.newSize >> targetLength))
        return std::nullopt;
    const std::size_t targetStart = headerEnd + 1;
    const std::size_t oldStart = targetStart + targetLength;
    if (bytes.size() < oldStart || (recording && bytes.size() - oldStart < oldSize)) return std::nullopt;
    rewrite.target = bytes.substr(targetStart, targetLength);
    if (!recording) {
        rewrite.oldBytes = bytes.substr(oldStart);
        return rewrite;
    }
    rewrite.oldBytes = bytes.substr(oldStart, oldSize);
    rewrite.newBytes = bytes.substr(oldStart + oldSize);
    return rewrite;
}

bool holdsAnUnfinishedRewrite(const std::string& file, const Rewrite& rewrite) {
    const std::string& oldBytes = rewrite.oldBytes;
    const std::string& newBytes = *rewrite.newBytes;
    if (file == newBytes && static_cast<Int64>(newBytes.size()) == rewrite.newSize) return false;
    for (std::size_t place = 0; place < file.size(); ++place) {
        const char byte = file[place];
        const bool old = place < oldBytes.size() && byte == oldBytes[place];
        const bool written = place < newBytes.size() && byte == newBytes[place];
        const bool reserved = place >= oldBytes.size() && byte == '\0';
        if (!old && !written && !reserved) return false;
    }
    return true;
}

} // namespace rewrite_copy
