#include "platform/core/RewriteCopy.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

using rewrite_copy::CopyHead;
using rewrite_copy::decode;
using rewrite_copy::encodeHead;
using rewrite_copy::holdsAnUnfinishedRewrite;
using rewrite_copy::Rewrite;

namespace {

const std::string Target = "/home/user/.config/Quorvane.ini";
const std::string Old = "[Form]\r\nTop=100\r\n";
const std::string New = "[Form]\r\nTop=5\r\nLeft=7\r\n";

std::string copyOf(const std::string& oldBytes, const std::string& newBytes, Int64 newSize) {
    return encodeHead({Target, 2049, 1234567, static_cast<Int64>(oldBytes.size()), newSize}) + oldBytes +
           newBytes;
}

} // namespace

// A copy holds the file it names, the old bytes and the new ones, whatever
// bytes they are: a name or old bytes with line breaks, blanks or zeros.
TEST(RewriteCopy, ACopyGivesBackWhatItRecords) {
    const std::string oldBytes = "line\nwith zero \0 and blanks"s;
    const std::string copy =
        encodeHead({"/a folder/with\nbreak", 7, 42, static_cast<Int64>(oldBytes.size()), 3}) + oldBytes +
        "new";
    const auto rewrite = decode(copy);
    ASSERT_TRUE(rewrite);
    EXPECT_EQ(rewrite->target, "/a folder/with\nbreak");
    EXPECT_EQ(rewrite->device, 7u);
    EXPECT_EQ(rewrite->inode, 42u);
    EXPECT_EQ(rewrite->newSize, 3);
    EXPECT_EQ(rewrite->oldBytes, oldBytes);
    ASSERT_TRUE(rewrite->newBytes);
    EXPECT_EQ(*rewrite->newBytes, "new");
}

// Copies of earlier versions record no new bytes: all that follows the
// target is the old bytes.
TEST(RewriteCopy, ACopyOfAnEarlierVersionRecordsNoNewBytes) {
    const auto rewrite = decode("2049 1234567 22 " + std::to_string(Target.size()) + "\n" + Target + Old);
    ASSERT_TRUE(rewrite);
    EXPECT_EQ(rewrite->target, Target);
    EXPECT_EQ(rewrite->newSize, 22);
    EXPECT_EQ(rewrite->oldBytes, Old);
    EXPECT_FALSE(rewrite->newBytes);
}

// A copy cut short, or bytes that are no copy, give nothing to apply.
TEST(RewriteCopy, BytesThatAreNoWholeCopyGiveNothing) {
    const std::string copy = copyOf(Old, New, static_cast<Int64>(New.size()));
    const std::size_t oldStart = copy.size() - New.size() - Old.size();
    EXPECT_FALSE(decode(copy.substr(0, oldStart + Old.size() - 1)));
    EXPECT_FALSE(decode("recording 1 2 3\n"));
    EXPECT_FALSE(decode("no copy at all"));
    EXPECT_FALSE(decode(""));
}

// A file that holds at each place the old byte, the new one or the zero of
// the room reserved is what the writer can have left, unless it holds all
// of the new contents; any other byte is an edit made since.
TEST(RewriteCopy, OnlyWhatTheWriterCanHaveLeftIsAnUnfinishedRewrite) {
    const Int64 newSize = static_cast<Int64>(New.size());
    const auto rewrite = decode(copyOf(Old, New, newSize));
    ASSERT_TRUE(rewrite);
    std::string halfWritten = New.substr(0, 10) + Old.substr(10) + std::string(New.size() - Old.size(), '\0');
    EXPECT_TRUE(holdsAnUnfinishedRewrite(halfWritten, *rewrite));
    EXPECT_TRUE(holdsAnUnfinishedRewrite(Old + std::string(New.size() - Old.size(), '\0'), *rewrite));
    EXPECT_FALSE(holdsAnUnfinishedRewrite(New, *rewrite));
    halfWritten[12] = '9';
    EXPECT_FALSE(holdsAnUnfinishedRewrite(halfWritten, *rewrite));
}

// A copy of the version before this one got the new bytes piece by piece, as
// the file did: the bytes past those it recorded can only be old ones.
TEST(RewriteCopy, ACopyHoldingTheNewBytesInPartStillTellsTheWritersLeftovers) {
    const auto rewrite = decode(copyOf(Old, New.substr(0, 10), static_cast<Int64>(New.size())));
    ASSERT_TRUE(rewrite);
    const std::string reserved(New.size() - Old.size(), '\0');
    EXPECT_TRUE(holdsAnUnfinishedRewrite(New.substr(0, 10) + Old.substr(10) + reserved, *rewrite));
    EXPECT_FALSE(holdsAnUnfinishedRewrite(New.substr(0, 14) + Old.substr(14) + reserved, *rewrite));
}
