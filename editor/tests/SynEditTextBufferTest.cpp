/*
 * Tests for TSynEditStringList, the editor's line buffer, covering loading, saving, events, index
 * checks, capacity, tab expansion and file replacement. Loading splits bytes at CR, LF and CRLF
 * and records a file format; saving writes that format's break between lines. Helpers in the
 * anonymous namespace read the list back (linesOf, savedText), record every event into one string
 * (EventLog), and give each test a fresh folder named after the process and the test (TempFolder).
 * Most tests build a list, act on it, and compare lines, events or bytes on disk with literal
 * expectations. The two model tests apply random edits both to the buffer and to a plain string or
 * vector, compare them as they go, and finish with a save and reload round trip.
 */
#include "editor/SynEditTextBuffer.h"

#include "platform/core/SysUtils.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::string_literals;

namespace {

// Copies each line through operator[] into a vector, so a single EXPECT_EQ compares the whole list
// and gtest prints both sides on failure.
std::vector<AnsiString> linesOf(const TSynEditStringList& list) {
    std::vector<AnsiString> lines;
    for (Integer i = 0; i < list.Count(); ++i)
        lines.push_back(list[i]);
    return lines;
}

// Appends through Add, so it fires the list's events; tests that log events create their EventLog
// after filling so the fill is not recorded.
void fill(TSynEditStringList& list, std::initializer_list<const char*> lines) {
    for (const char* line : lines)
        list.Add(line);
}

// Saves into a memory stream and returns its bytes, so tests see the exact line breaks the list
// writes.
AnsiString savedText(TSynEditStringList& list) {
    TStringStream stream;
    list.SaveToStream(&stream);
    return stream.DataString();
}

// Writes every event of the list into one log, e.g. "changing inserted(0,1) change".
struct EventLog : TObject {
    // Replaces all six handlers of the list with methods bound to this object, dropping any set
    // before; the log must stay alive as long as the list may fire.
    explicit EventLog(TSynEditStringList& list) {
        list.OnChanging = TNotifyEvent(this, &EventLog::Changing);
        list.OnChange = TNotifyEvent(this, &EventLog::Change);
        list.OnCleared = TNotifyEvent(this, &EventLog::Cleared);
        list.OnInserted = TStringListChangeEvent(this, &EventLog::Inserted);
        list.OnDeleted = TStringListChangeEvent(this, &EventLog::Deleted);
        list.OnPutted = TStringListChangeEvent(this, &EventLog::Putted);
    }
    void Changing(TObject*) { write("changing"); }
    void Change(TObject*) { write("change"); }
    void Cleared(TObject*) { write("cleared"); }
    void Inserted(TObject*, Integer index, Integer count) { write("inserted", index, count); }
    void Deleted(TObject*, Integer index, Integer count) { write("deleted", index, count); }
    void Putted(TObject*, Integer index, Integer count) { write("putted", index, count); }

    // A space goes only between entries, so the log reads "changing inserted(0,1) change" with no
    // leading space.
    void write(const std::string& event) { text += (text.empty() ? "" : " ") + event; }
    void write(const std::string& event, Integer index, Integer count) {
        write(event + "(" + std::to_string(index) + "," + std::to_string(count) + ")");
    }
    // Hands back the log and leaves it empty, so each case checks only the events of its own
    // action.
    std::string take() { return std::exchange(text, std::string()); }

    std::string text;
};

// A stream that promises more bytes than it delivers.
class ShortStream : public TStringStream {
public:
    using TStringStream::TStringStream;
    // Reports 100 bytes more than the stream holds, so a load that reads Size bytes runs out of
    // data; the failed-load test expects EReadError from it.
    Int64 Size() override { return TStringStream::Size() + 100; }
};

// A folder of its own for each test, removed afterwards.
struct TempFolder {
    // The folder is base/editor-buffer-<pid>-<test name>: the pid keeps concurrent test processes
    // apart, the test name keeps tests apart, and remove_all first clears anything already under
    // that name.
    explicit TempFolder(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        path = base / ("editor-buffer-" + std::to_string(::getpid()) + "-" +
                       testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    // Runs even when an ASSERT returns early from the test, so the folder goes in every case its
    // permissions allow.
    ~TempFolder() { std::filesystem::remove_all(path); }
    AnsiString file(const std::string& name) const { return (path / name).string(); }
    // Sorted because directory_iterator gives no fixed order, which lets tests compare with a
    // literal vector such as {"page.htm"}.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }
    std::filesystem::path path;
};

// Binary mode keeps CR bytes as they are, so CRLF output can be checked byte for byte.
std::string readFile(const AnsiString& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream creates or truncates the file and is flushed and closed at the end of the
// statement.
void writeFile(const AnsiString& name, const std::string& content) {
    std::ofstream(name, std::ios::binary) << content;
}

// Whether a user who is neither the owner nor in the group may walk down to folder.
bool othersMayWalkTo(const std::filesystem::path& folder) {
    // Walks from the folder up through each parent, e.g. /tmp/x, then /tmp, then /; a stat failure
    // or a missing search bit for others at any step gives false, and reaching the root, whose
    // parent is itself, gives true.
    for (std::filesystem::path step = std::filesystem::absolute(folder);; step = step.parent_path()) {
        struct stat info {};
        if (::stat(step.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return false;
        if (step == step.parent_path()) return true;
    }
}

// A folder under which any user reaches a folder left open to others: the
// temporary folder, or else the system's, when it is root's and open to all
// with only owners removing what they made.
std::optional<std::filesystem::path> folderOthersReach() {
    // 01777 is read, write and search for everyone plus the sticky bit; masking with 07777 keeps
    // the permission and special bits, so the check at 173 requires exactly that mode.
    constexpr mode_t openToAllStickyMode = 01777;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path();
    // The configured temporary folder is preferred whenever others can walk down to it.
    if (othersMayWalkTo(temporary)) return temporary;
    // The fallback also requires root ownership and the sticky bit, so other users cannot remove
    // or rename what the test makes there.
    const std::filesystem::path system = "/tmp";
    struct stat info {};
    if (::stat(system.c_str(), &info) == 0 && info.st_uid == 0 &&
        (info.st_mode & 07777) == openToAllStickyMode && othersMayWalkTo(system))
        return system;
    return std::nullopt;
}

} // namespace

// Each case loads bytes into a fresh list and checks the lines and the format the load detected.
TEST(LineBuffer, LoadSplitsAtEveryLineBreakConventionAndKeepsNul) {
    struct Case {
        std::string bytes;
        bool trailingLineBreak;
        std::vector<AnsiString> lines;
        TSynEditFileFormat format;
    };
    // Fields: the bytes loaded, the trailing-line-break setting, the expected lines and the
    // expected format. "a\nb\n" gives a final empty line unless the trailing setting is on, ""
    // gives no lines at all, and the s literals keep NUL bytes inside lines.
    const Case cases[] = {
        {"a\r\nb", false, {"a", "b"}, sffDos},
        {"a\nb\n", false, {"a", "b", ""}, sffUnix},
        {"a\nb\n", true, {"a", "b"}, sffUnix},
        {"a\rb", false, {"a", "b"}, sffMac},
        {"a\rb\r", false, {"a", "b", ""}, sffMac},
        {"a\n\rb", false, {"a", "", "b"}, sffDos},
        {"a\r\r\nb", false, {"a", "", "b"}, sffDos},
        {"abc", false, {"abc"}, sffDos},
        {"", false, {}, sffDos},
        {"\r\n", false, {"", ""}, sffDos},
        {"\n\n", false, {"", "", ""}, sffUnix},
        {"a\0b\nc\0"s, false, {"a\0b"s, "c\0"s}, sffUnix},
    };
    for (const Case& c : cases) {
        // Prints the bytes with escapes, so a failing case can be told apart.
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        TSynEditStringList list;
        // Starting from sffMac means every other expected format, including sffDos for text with
        // no break, shows that the load set the format rather than keeping the old one.
        list.SetFileFormat(sffMac);
        list.SetTrailingLineBreak(c.trailingLineBreak);
        TStringStream stream(c.bytes);
        list.LoadFromStream(&stream);
        EXPECT_EQ(linesOf(list), c.lines);
        EXPECT_EQ(list.FileFormat(), c.format);
    }
}

// `line` again and again, cut at `size` bytes.
std::string repeated(const std::string& line, std::size_t size) {
    // Reserving one extra line covers the overshoot of the last append before the cut, e.g. line
    // "ab\n" and size 7 build "ab\nab\nab\n" (9 bytes) and resize to "ab\nab\na".
    std::string text;
    text.reserve(size + line.size());
    while (text.size() < size)
        text += line;
    text.resize(size);
    return text;
}

// Lines as the load splits them, found a byte at a time.
std::vector<AnsiString> linesByByte(const std::string& bytes) {
    // A reference splitter: CR directly followed by LF is one break, and any other CR or LF ends a
    // line on its own, so "\n\r" makes two breaks. A final break leaves an empty last line, as the
    // load does by default.
    std::vector<AnsiString> lines(1);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (c != '\r' && c != '\n') {
            lines.back() += c;
            continue;
        }
        if (c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++at;
        lines.emplace_back();
    }
    return lines;
}

// A big file is split into lines while the rest of it is read, in pieces of
// some megabytes: line breaks of every kind lie astride each megabyte's end.
TEST(LineBuffer, BigLoadSplitsLikeASmallOneWhereverThePiecesEnd) {
    // 17 megabytes plus 5 bytes, so the data ends part way into a megabyte.
    constexpr std::size_t megabyte = 1u << 20;
    constexpr std::size_t size = 17 * megabyte + 5;
    std::string lines;
    for (int line = 0; lines.size() < size; ++line)
        lines += "var line" + std::to_string(line) + " = 'some text for the line';\n";
    lines.resize(size);
    // Five kinds, so that the ends of pieces of 2 or 4 megabytes meet each of them.
    const char* astride[] = {"x\n", "\r\n", "\n\r", "\rx", "\r\r"};
    // At each megabyte boundary the last byte before it and the first byte after it are replaced
    // by a pair chosen by end / megabyte % 5: 1 MB gets "\r\n" with CR and LF on either side, 2 MB
    // "\n\r", 3 MB "\rx", 4 MB "\r\r", 5 MB "x\n". Replacing two bytes with two bytes keeps the
    // size.
    for (std::size_t end = megabyte; end < size; end += megabyte)
        lines.replace(end - 1, 2, astride[end / megabyte % std::size(astride)]);
    struct Case {
        const char* what;
        std::string bytes;
        TSynEditFileFormat format;
    };
    // CR-only text is expected to be detected as sffMac, and text with no break at all as sffDos.
    const Case cases[] = {
        {"breaks of every kind", lines, sffDos},
        {"CR alone", repeated("a line that ends at CR\r", size), sffMac},
        {"one line", std::string(size, 'a'), sffDos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSynEditStringList list;
        TStringStream stream(c.bytes);
        list.LoadFromStream(&stream);
        // The byte-at-a-time splitter is the reference, so any piece boundary that splits a CRLF
        // or drops a byte shows up as a difference.
        EXPECT_EQ(linesOf(list), linesByByte(c.bytes));
        EXPECT_EQ(list.FileFormat(), c.format);
    }
}

// The stream is set to position 5 and the list already holds "old"; the expected lines show that
// the load reads from the first byte and replaces the old contents.
TEST(LineBuffer, LoadReadsTheWholeStreamWhereverItIsPositioned) {
    TSynEditStringList list;
    fill(list, {"old"});
    TStringStream stream("one\ntwo");
    stream.SetPosition(5);
    list.LoadFromStream(&stream);
    EXPECT_EQ(linesOf(list), (std::vector<AnsiString>{"one", "two"}));
}

// A break is written between lines, so {"a","b",""} yields two breaks and the empty last line adds
// no bytes; with the trailing setting on, one more break follows the last line. This mirrors the
// load, where "a\nb\n" gives a final empty line.
TEST(LineBuffer, SaveWritesTheFileFormatsBreakBetweenLines) {
    struct Case {
        TSynEditFileFormat format;
        bool trailingLineBreak;
        std::string bytes;
    };
    const Case cases[] = {
        {sffUnix, false, "a\nb\n"}, {sffUnix, true, "a\nb\n\n"},      {sffDos, false, "a\r\nb\r\n"},
        {sffMac, false, "a\rb\r"},  {sffDos, true, "a\r\nb\r\n\r\n"},
    };
    for (const Case& c : cases) {
        TSynEditStringList list;
        fill(list, {"a", "b", ""});
        list.SetFileFormat(c.format);
        list.SetTrailingLineBreak(c.trailingLineBreak);
        EXPECT_EQ(savedText(list), c.bytes) << c.format << " " << c.trailingLineBreak;
    }
    // An empty list saves no bytes, whatever the trailing setting.
    TSynEditStringList empty;
    EXPECT_EQ(savedText(empty), "");
    empty.SetTrailingLineBreak(true);
    EXPECT_EQ(savedText(empty), "");
}

// GetTextStr puts CRLF between lines and none after the last, so one empty line gives "" and {"",
// "b"} gives "\r\nb".
TEST(LineBuffer, TextIsJoinedWithCrLfAndSplitByTheFrameworkRules) {
    TSynEditStringList list;
    EXPECT_EQ(list.GetTextStr(), "");
    list.Add("");
    EXPECT_EQ(list.GetTextStr(), "");
    list.Add("b");
    EXPECT_EQ(list.GetTextStr(), "\r\nb");

    // SetTextStr stops at the first NUL and treats a final CRLF as ending the last line, so
    // "z\r\n" adds no empty line; LoadFromStream keeps NUL bytes and does add that line.
    list.SetTextStr("x\r\ny\nz\r\n\0ignored"s);
    EXPECT_EQ(linesOf(list), (std::vector<AnsiString>{"x", "y", "z"}));
}

// GetView returns a view of the stored line, and an index outside the list gives an empty view
// instead of raising.
TEST(LineBuffer, ALineIsSeenWhereItLies) {
    TSynEditStringList list;
    list.Add("first");
    list.Add(std::string(100000, 'x'));
    EXPECT_EQ(list.GetView(0), "first");
    EXPECT_EQ(list.GetView(1), list.Get(1));
    // Equal data pointers from two calls show the view refers to the stored line, not to a fresh
    // string.
    EXPECT_EQ(list.GetView(1).data(), list.GetView(1).data()) << "no copy is made";
    EXPECT_EQ(list.GetView(-1), "");
    EXPECT_EQ(list.GetView(2), "");
}

TEST(LineBuffer, EventsFireInsideTheUpdateBracket) {
    TSynEditStringList list;
    EventLog log(list);
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string events;
    };
    // The cases run in order on one list, so each index follows from earlier cases: Put on an
    // empty list appends, the list reaches 5 lines after InsertText, 8 after InsertLines, then 7,
    // 5 and 3 after the deletes. DeleteLines at the end asks for 5 lines from index 3, reports
    // only the 2 that exist, and fires no changing/change pair.
    const Case cases[] = {
        {"Put on an empty list", [&] { list.Put(0, "first"); }, "changing inserted(0,1) change"},
        {"Add", [&] { list.Add("second"); }, "changing inserted(1,1) change"},
        {"Put", [&] { list.Put(1, "2nd"); }, "changing putted(1,1) change"},
        {"Insert", [&] { list.Insert(0, "zero"); }, "changing inserted(0,1) change"},
        {"InsertText", [&] { list.InsertText(0, "x\r\ny"); },
         "changing inserted(0,2) putted(0,1) putted(1,1) change"},
        {"InsertLines", [&] { list.InsertLines(2, 3); }, "changing inserted(2,3) change"},
        {"PutObject", [&] { list.PutObject(0, &list); }, "changing change"},
        {"PutRange", [&] { list.PutRange(0, 7); }, "changing change"},
        {"Exchange", [&] { list.Exchange(0, 1); }, "changing change"},
        {"Delete", [&] { list.Delete(0); }, "changing deleted(0,1) change"},
        {"DeleteLines in the middle", [&] { list.DeleteLines(1, 2); }, "changing change deleted(1,2)"},
        {"DeleteLines at the end", [&] { list.DeleteLines(list.Count() - 2, 5); }, "deleted(3,2)"},
        {"SetTabWidth", [&] { list.SetTabWidth(3); }, ""},
        {"AddStrings",
         [&] {
             // Two lines appended from a TStringList are reported as one insertion of 2 at the old
             // count.
             TStringList more;
             more.Add("m1");
             more.Add("m2");
             list.AddStrings(&more);
         },
         "changing inserted(3,2) change"},
        {"nested updates",
         [&] {
             // The outer update bracket absorbs the one Add opens, so only one changing/change
             // pair is logged around the insertion.
             list.BeginUpdate();
             list.Add("n");
             list.EndUpdate();
         },
         "changing inserted(5,1) change"},
        {"Clear", [&] { list.Clear(); }, "changing cleared change"},
        {"Clear of an empty list", [&] { list.Clear(); }, ""},
    };
    // take() empties the log after each case, so cases with "" expect no event at all.
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(log.take(), c.events) << c.what;
    }
}

// The load logs the clear, then one insertion per line, three here because the final LF of
// "a\nb\n" leaves an empty third line.
TEST(LineBuffer, LoadReportsEachLineAfterClearing) {
    TSynEditStringList list;
    fill(list, {"old"});
    EventLog log(list);
    TStringStream stream("a\nb\n");
    list.LoadFromStream(&stream);
    EXPECT_EQ(log.take(), "changing cleared inserted(0,1) inserted(1,1) inserted(2,1) change");
}

// Insert accepts an index equal to Count, so 3 is out of range for two lines and 2 is not.
TEST(LineBuffer, BadIndexesRaiseAndLeaveTheListAlone) {
    TSynEditStringList list;
    fill(list, {"a", "b"});
    EventLog log(list);
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"Insert", [&] { list.Insert(3, "x"); }},
        {"Insert", [&] { list.Insert(-1, "x"); }},
        {"Put", [&] { list.Put(3, "x"); }},
        {"Delete", [&] { list.Delete(2); }},
        {"Exchange", [&] { list.Exchange(0, 2); }},
        {"PutObject", [&] { list.PutObject(2, nullptr); }},
        {"PutRange", [&] { list.PutRange(-1, 0); }},
        {"InsertLines", [&] { list.InsertLines(3, 1); }},
        {"DeleteLines", [&] { list.DeleteLines(3, 1); }},
    };
    // Every case must raise ESynEditStringList whose message starts with the shown prefix; a case
    // that returns normally is reported by name.
    for (const auto& [what, act] : cases) {
        try {
            act();
            ADD_FAILURE() << what << " accepted a bad index";
        } catch (const ESynEditStringList& e) {
            EXPECT_TRUE(e.Message.starts_with("Invalid stringlist index ")) << e.Message;
        }
    }
    // The full message ends with the rejected index, here "Invalid stringlist index 7".
    try {
        list.Delete(7);
        ADD_FAILURE() << "Delete accepted a bad index";
    } catch (const ESynEditStringList& e) {
        EXPECT_EQ(e.Message, "Invalid stringlist index 7");
    }
    // The list and the log are unchanged, so each index check happens before any line is touched
    // and before the changing event.
    EXPECT_EQ(linesOf(list), (std::vector<AnsiString>{"a", "b"}));
    EXPECT_EQ(log.take(), "");

    // InsertLines checks the index first, DeleteLines the number of lines.
    EXPECT_THROW(list.InsertLines(5, 0), ESynEditStringList);
    // Nine is past the end, yet with zero lines nothing is raised; an exception here would fail
    // the test.
    list.DeleteLines(9, 0);
    try {
        // A capacity below the current count of 2 raises EListError with its own message, not
        // ESynEditStringList.
        list.SetCapacity(1);
        FAIL() << "capacity below count accepted";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message, "Stringlist capacity cannot be smaller than count");
    }
}

// Reading out of range raises nothing: each getter gives an empty string, a null object, a range
// of 0 or a length of 0, at -1, just past the end and far past it.
TEST(LineBuffer, ReadingOutsideTheListGivesEmptyValues) {
    TSynEditStringList list;
    fill(list, {"a\tb"});
    for (Integer index : {-1, 1, 100}) {
        EXPECT_EQ(list.Get(index), "");
        EXPECT_EQ(list.GetObject(index), nullptr);
        EXPECT_EQ(list.GetRange(index), 0);
        EXPECT_EQ(list.GetExpandedString(index), "");
        EXPECT_EQ(list.GetExpandedStringLength(index), 0);
    }
}

TEST(LineBuffer, RangesStartUnscannedSurviveAPutAndFollowTheirLines) {
    TSynEditStringList list;
    fill(list, {"a", "b"});
    EXPECT_EQ(list.GetRange(0), NullRange);
    list.PutRange(0, 5);
    list.Put(0, "changed");
    EXPECT_EQ(list.GetRange(0), 5);
    list.InsertLines(0, 2);
    EXPECT_EQ(list.GetRange(0), NullRange);
    EXPECT_EQ(list.GetRange(1), NullRange);
    EXPECT_EQ(list.GetRange(2), 5);
    list.Exchange(2, 3);
    EXPECT_EQ(list.GetRange(2), NullRange);
    EXPECT_EQ(list.GetRange(3), 5);
}

TEST(LineBuffer, ObjectsFollowAddStringsButNotInsertStrings) {
    TSynEditStringList list;
    TStringList source;
    TObject marker;
    source.AddObject("x", &marker);
    list.AddStrings(&source);
    list.InsertStrings(0, &source);
    EXPECT_EQ(linesOf(list), (std::vector<AnsiString>{"x", "x"}));
    EXPECT_EQ(list.GetObject(0), nullptr);
    EXPECT_EQ(list.GetObject(1), &marker);
    list.AddObject("y", &marker);
    EXPECT_EQ(list.GetObject(2), &marker);
}

// The capacity is a figure callers read: it follows the list's growth rules,
// whatever room the lines' storage holds.
TEST(LineBuffer, CapacityFollowsTheGrowthRulesOfTheList) {
    // Grows the list one Add at a time, so each growth step is taken in turn.
    auto addLines = [](TSynEditStringList& list, int lines) {
        for (int i = 0; i < lines; ++i)
            list.Add("");
    };
    // Adds all lines in one AddStrings call, which sizes the capacity once.
    auto addStrings = [](TSynEditStringList& list, int lines) {
        TStringList source;
        for (int i = 0; i < lines; ++i)
            source.Add("");
        list.AddStrings(&source);
    };
    struct Case {
        const char* what;
        std::function<void(TSynEditStringList&)> act;
        Integer capacity;
    };
    // The Add figures follow growth by 16 up to 64 and then by a quarter: 16, 32, 48, 64, 80, 100,
    // 125, 156, 195, 243, 303. So 65 Adds give 80, 300 give 303, and 101 Adds past a set 100 give
    // 125. InsertLines sets Count plus the new lines, even below the capacity (20 lines in 32
    // become 25), and an Add after 3 lines gives 19. AddStrings of 20 rounds up to 32.
    const Case cases[] = {
        {"nothing", [](TSynEditStringList&) {}, 0},
        {"one Add", [&](TSynEditStringList& list) { addLines(list, 1); }, 16},
        {"64 Adds", [&](TSynEditStringList& list) { addLines(list, 64); }, 64},
        {"65 Adds", [&](TSynEditStringList& list) { addLines(list, 65); }, 80},
        {"300 Adds", [&](TSynEditStringList& list) { addLines(list, 300); }, 303},
        {"300 Inserts at the top",
         [](TSynEditStringList& list) {
             for (int i = 0; i < 300; ++i)
                 list.Insert(0, "");
         },
         303},
        {"InsertLines sets Count + NumLines, also below the capacity",
         [&](TSynEditStringList& list) {
             addLines(list, 20);
             list.InsertLines(10, 5);
         },
         25},
        {"InsertLines into an empty list", [](TSynEditStringList& list) { list.InsertLines(0, 3); }, 3},
        {"an Add after InsertLines grows from there",
         [&](TSynEditStringList& list) {
             list.InsertLines(0, 3);
             addLines(list, 1);
         },
         19},
        {"InsertStrings", [&](TSynEditStringList& list) { list.InsertText(0, "a\nb\nc"); }, 3},
        {"AddStrings rounds up to 16", [&](TSynEditStringList& list) { addStrings(list, 20); }, 32},
        {"AddStrings within the capacity",
         [&](TSynEditStringList& list) {
             list.SetCapacity(50);
             addStrings(list, 20);
         },
         50},
        {"setting the capacity", [](TSynEditStringList& list) { list.SetCapacity(1000); }, 1000},
        {"an Add past a set capacity",
         [&](TSynEditStringList& list) {
             list.SetCapacity(100);
             addLines(list, 101);
         },
         125},
        {"Delete keeps the capacity",
         [&](TSynEditStringList& list) {
             addLines(list, 300);
             list.DeleteLines(0, 290);
             list.Delete(0);
         },
         303},
        {"Clear",
         [&](TSynEditStringList& list) {
             addLines(list, 300);
             list.Clear();
         },
         0},
        {"Clear of an empty list keeps the capacity",
         [](TSynEditStringList& list) {
             list.SetCapacity(40);
             list.Clear();
         },
         40},
        {"a load adds line by line",
         [](TSynEditStringList& list) {
             // 300 LF bytes load as 301 lines added one at a time, so the capacity reaches 303 as
             // with 300 Adds.
             TStringStream stream(std::string(300, '\n'));
             list.LoadFromStream(&stream);
         },
         303},
    };
    // Each case starts from a fresh list, so no capacity carries over between cases.
    for (const Case& c : cases) {
        TSynEditStringList list;
        c.act(list);
        EXPECT_EQ(list.Capacity(), c.capacity) << c.what;
    }
}

// With width 8, the tab in "ab\tc" at column 2 is filled with tab characters up to column 8,
// giving 9; "\t\tx" gives 17, the longest line.
TEST(LineBuffer, ExpandedLinesAreCachedPerTabWidth) {
    TSynEditStringList list;
    fill(list, {"ab\tc", "", "\t\tx", "plain"});
    EXPECT_EQ(list.TabWidth(), 8);
    EXPECT_EQ(list.GetExpandedString(0), "ab\t\t\t\t\t\tc");
    EXPECT_EQ(list.GetExpandedStringLength(0), 9);
    EXPECT_EQ(list.GetExpandedString(1), "");
    EXPECT_EQ(list.GetExpandedString(3), "plain");
    EXPECT_EQ(list.GetLengthOfLongestLine(), 17);

    // With width 4, "ab\tc" becomes 2 + 2 + 1 = 5 and "\t\tx" 4 + 4 + 1 = 9, so the longest length
    // is recomputed for the new width.
    list.SetTabWidth(4);
    EXPECT_EQ(list.GetExpandedStringLength(0), 5);
    EXPECT_EQ(list.GetExpandedString(2), "\t\t\t\t\t\t\t\tx");
    EXPECT_EQ(list.GetLengthOfLongestLine(), 9);

    // Exchange keeps the longest length; Put of an 18-character line raises it, and deleting that
    // line brings it back to 9.
    list.Exchange(2, 3);
    EXPECT_EQ(list.GetLengthOfLongestLine(), 9);
    list.Put(1, "a much longer line");
    EXPECT_EQ(list.GetLengthOfLongestLine(), 18);
    list.Delete(1);
    EXPECT_EQ(list.GetLengthOfLongestLine(), 9);

    // With width 1 each tab takes one column; the expected text shows it as a space.
    list.SetTabWidth(1);
    EXPECT_EQ(list.GetExpandedString(0), "ab c");
    EXPECT_EQ(list.GetExpandedStringLength(2), 3);

    // Lines that are all empty give a longest length of 0.
    TSynEditStringList blank;
    fill(blank, {"", ""});
    EXPECT_EQ(blank.GetLengthOfLongestLine(), 0);
}

// The short stream fails during the read: the list is left empty, and the log shows the clear but
// no inserted line.
TEST(LineBuffer, FailedLoadEmptiesTheListAndPassesTheErrorOn) {
    TSynEditStringList list;
    fill(list, {"kept?"});
    EventLog log(list);
    ShortStream stream("a\nb");
    EXPECT_THROW(list.LoadFromStream(&stream), EReadError);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(log.take(), "changing cleared change");

    // A big one fails while its first lines are split.
    ShortStream big(repeated("a line\n", 20u << 20));
    // The big load fails as well and still leaves no partly loaded lines behind.
    EXPECT_THROW(list.LoadFromStream(&big), EReadError);
    EXPECT_EQ(list.Count(), 0);

    // A file that cannot be opened raises EFOpenError and leaves the list as it was, so the list
    // is cleared only once the file is open.
    fill(list, {"still here"});
    EXPECT_THROW(list.LoadFromFile("/nonexistent-folder/missing.txt"), EFOpenError);
    EXPECT_EQ(linesOf(list), (std::vector<AnsiString>{"still here"}));
}

// The listener raises on the second insertion, after one line is in; the load ends with an empty
// list, not with that one line.
TEST(LineBuffer, ListenerFailureDuringLoadEmptiesTheList) {
    struct Failing : TObject {
        int calls = 0;
        void Inserted(TObject*, Integer, Integer) {
            if (++calls == 2) throw EAbort("stop");
        }
    } failing;
    TSynEditStringList list;
    list.OnInserted = TStringListChangeEvent(&failing, &Failing::Inserted);
    TStringStream stream("a\nb\nc");
    EXPECT_THROW(list.LoadFromStream(&stream), EAbort);
    EXPECT_EQ(list.Count(), 0);
}

// LF breaks are detected as sffUnix and written back, and since the last line had no break none is
// added; the folder then holds only the file, with no helper file left.
TEST(LineBufferFiles, SaveAndLoadKeepTextAndLineBreaks) {
    TempFolder folder;
    const AnsiString name = folder.file("script.js");
    writeFile(name, "var a;\nvar b;\n\talert(a);");
    TSynEditStringList list;
    list.LoadFromFile(name);
    EXPECT_EQ(list.FileFormat(), sffUnix);
    EXPECT_EQ(list.Count(), 3);
    list.Put(1, "var b = 2;");
    list.SaveToFile(name);
    EXPECT_EQ(readFile(name), "var a;\nvar b = 2;\n\talert(a);");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"script.js"});
}

// After the file is replaced it keeps mode 0750, compared under the 07777 mask that keeps only
// permission and special bits.
TEST(LineBufferFiles, SaveKeepsThePermissionsOfTheReplacedFile) {
    TempFolder folder;
    const AnsiString name = folder.file("run.sh");
    writeFile(name, "old");
    ::chmod(name.c_str(), 0750);
    TSynEditStringList list;
    fill(list, {"new"});
    list.SaveToFile(name);
    struct stat info {};
    ASSERT_EQ(::stat(name.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0750u);
    EXPECT_EQ(readFile(name), "new");
}

// A 0444 file is expected to make the save raise EFCreateError whose message includes "Access is
// denied.", with the old bytes kept and no extra file in the folder.
TEST(LineBufferFiles, AReadOnlyFileIsNotReplaced) {
    TempFolder folder;
    const AnsiString name = folder.file("page.htm");
    writeFile(name, "kept");
    ::chmod(name.c_str(), 0444);
    TSynEditStringList list;
    fill(list, {"new"});
    try {
        list.SaveToFile(name);
        ADD_FAILURE() << "the read-only file was replaced";
    } catch (const EFCreateError& Failure) {
        EXPECT_NE(Failure.Message.find("Access is denied."), AnsiString::npos) << Failure.Message;
    }
    EXPECT_EQ(readFile(name), "kept");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"page.htm"});
}

// The link stays a link and its target receives the new text.
TEST(LineBufferFiles, SaveThroughASymbolicLinkReplacesItsTarget) {
    TempFolder folder;
    const AnsiString target = folder.file("real.txt");
    const AnsiString link = folder.file("link.txt");
    writeFile(target, "old");
    std::filesystem::create_symlink(target, link);
    TSynEditStringList list;
    fill(list, {"new"});
    list.SaveToFile(link);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readFile(target), "new");
}

// 10000 lines of about 50 bytes come to roughly 500 KB, far past the 4096-byte limit set below.
TEST(LineBufferFiles, FailedWriteLeavesTheOldFileWhole) {
    TempFolder folder;
    const AnsiString name = folder.file("page.htm");
    writeFile(name, "the old page");
    TSynEditStringList list;
    for (int i = 0; i < 10000; ++i)
        list.Add("a line that makes the file too big to be written");

    // A file-size limit makes the write fail part way, as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, exceeding the limit fails the write instead of ending the process, so
    // the save can raise EWriteError.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // EXPECT_THROW does not return on failure, so the limit is restored on the next line before
    // any file is read.
    EXPECT_THROW(list.SaveToFile(name), EWriteError);
    ::setrlimit(RLIMIT_FSIZE, &old);

    // The old content is whole and no helper file remains, so the save wrote elsewhere and
    // replaced the file only after a complete write.
    EXPECT_EQ(readFile(name), "the old page");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"page.htm"});
}

// The target name is taken by a folder: the save raises EFCreateError, the folder survives and
// nothing else is created.
TEST(LineBufferFiles, SaveThatCannotReplaceTheTargetRaisesAndLeavesNothingBehind) {
    TempFolder folder;
    std::filesystem::create_directory(folder.path / "taken");
    TSynEditStringList list;
    fill(list, {"text"});
    EXPECT_THROW(list.SaveToFile(folder.file("taken")), EFCreateError);
    EXPECT_TRUE(std::filesystem::is_directory(folder.path / "taken"));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"taken"});
    // A missing parent folder raises the same error.
    EXPECT_THROW(list.SaveToFile(folder.file("missing/file.txt")), EFCreateError);
}

// A file the user may write in a folder that takes no new file: the save
// rewrites it in place. Root passes every folder permission, so the save runs
// in a child process given up to "nobody", which must be able to reach the folder.
TEST(LineBufferFiles, SaveInAFolderThatTakesNoNewFileRewritesTheFile) {
    // The process switches to this user id only when it runs as root.
    constexpr uid_t nobody = 65534;
    const bool becomesNobody = ::geteuid() == 0;
    // As root, the folder must be one that nobody can reach; otherwise the temporary folder is
    // used as is.
    const std::optional<std::filesystem::path> base =
        becomesNobody ? folderOthersReach() : std::filesystem::temp_directory_path();
    if (!base)
        GTEST_SKIP() << "nobody could not reach the test's folder: the temporary folder "
                     << std::filesystem::temp_directory_path()
                     << " is closed to others, and /tmp is not root's with mode 1777";
    TempFolder folder(*base);
    const AnsiString name = folder.file("page.htm");
    // The old content is longer than the new, so a rewrite in place must cut the file to the new
    // length, as the check at 749 shows.
    writeFile(name, "the old page, longer than the new one");
    ::chmod(name.c_str(), 0666);
    ::chmod(folder.path.c_str(), 0555);
    // The child does the save so that the parent keeps its own user; the child leaves through
    // _exit, which skips exit handlers and stdio flushing in the forked copy.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // setgid comes first because after setuid to a non-root user the group can no longer be
        // changed.
        if (becomesNobody && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(2);
        try {
            TSynEditStringList list;
            fill(list, {"new", "page"});
            list.SaveToFile(name);
        } catch (const Exception&) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    // The parent waits for the child before it restores the folder or reads the file.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(folder.path.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save failed, 2: could not become nobody";
    // A new list uses the DOS format by default, hence the CRLF.
    EXPECT_EQ(readFile(name), "new\r\npage");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"page.htm"});
}

// A backslash in the name is expected to act as a folder separator, so the file lands inside the
// test folder.
TEST(LineBufferFiles, BackslashesSeparateFoldersToo) {
    TempFolder folder;
    const AnsiString name = folder.path.string() + "\\sub.txt";
    TSynEditStringList list;
    fill(list, {"x"});
    list.SaveToFile(name);
    EXPECT_EQ(readFile(folder.file("sub.txt")), "x");
}

// Random typing, deleting and line breaking done on the buffer the way the
// editor does it, and on a plain string; both must always hold the same text.
TEST(LineBufferModel, RandomEditsMatchAPlainString) {
    TSynEditStringList list;
    std::string model;
    std::mt19937 random(20240611);
    const std::string alphabet = "abc \t;{}";

    auto startOfLine = [&](Integer line) {
        std::size_t position = 0;
        for (Integer i = 0; i < line; ++i)
            position = model.find('\n', position) + 1;
        return position;
    };
    // Joins with LF and none after the last line, matching how the model stores text.
    auto textOfList = [&] {
        std::string text;
        for (Integer i = 0; i < list.Count(); ++i)
            text += (i > 0 ? "\n" : "") + list[i];
        return text;
    };

    // One empty line stands for the empty model, as the editor holds one empty line for empty
    // text.
    list.Add("");
    Integer line = 0;
    std::size_t lineStart = 0; // where `line` starts in the model
    for (int step = 0; step < 100000; ++step) {
        // One step in eight moves the caret to another line, and its start in the model is found
        // again.
        if (random() % 8 == 0) {
            line = static_cast<Integer>(random() % list.Count());
            lineStart = startOfLine(line);
        }
        const AnsiString current = list[line];
        // The column may equal the line's length, which puts the caret at the end of the line.
        const std::size_t column = random() % (current.size() + 1);
        const std::size_t at = lineStart + column;
        // Cases 0 and 1 both type, so typing is twice as likely as a delete or a break.
        switch (random() % 4) {
        case 0:
        case 1: { // type a character
            const char typed = alphabet[random() % alphabet.size()];
            list.Put(line, current.substr(0, column) + typed + current.substr(column));
            model.insert(at, 1, typed);
            break;
        }
        case 2: // delete the character after the caret, joining lines at the end
            if (column < current.size()) {
                list.Put(line, current.substr(0, column) + current.substr(column + 1));
                model.erase(at, 1);
            } else if (line + 1 < list.Count()) {
                list.Put(line, current + list[line + 1]);
                list.Delete(line + 1);
                model.erase(at, 1);
            }
            break;
        // The line is cut at the caret, the rest becomes a new line below, and the caret moves to
        // the start of that line, just past the new LF in the model.
        case 3: // line break
            list.Put(line, current.substr(0, column));
            list.Insert(line + 1, current.substr(column));
            model.insert(at, 1, '\n');
            ++line;
            lineStart = at + 1;
            break;
        }
        // On the last line find returns npos, and substr clamps the huge length to the rest of the
        // model.
        const std::size_t lineEnd = model.find('\n', lineStart);
        ASSERT_EQ(list[line], model.substr(lineStart, lineEnd - lineStart)) << "step " << step;
        // The whole-text comparison costs time proportional to the text, so it runs every 5000
        // steps while the caret line is checked every step.
        if (step % 5000 == 0) {
            ASSERT_EQ(textOfList(), model) << "step " << step;
        }
    }
    ASSERT_EQ(textOfList(), model);

    // The alphabet has no CR or LF, so saving with LF breaks and loading again must give back the
    // same lines.
    list.SetFileFormat(sffUnix);
    TSynEditStringList reloaded;
    TStringStream stream(savedText(list));
    reloaded.LoadFromStream(&stream);
    EXPECT_EQ(linesOf(reloaded), linesOf(list));
}

// Every operation that moves lines, on a buffer loaded with enough lines to
// be stored in many pieces, against a plain vector of (text, object, range)
// lines: blocks inserted and deleted across the pieces' borders, exchanges
// far apart, objects and ranges that must travel with their lines, and room
// reserved and given back.
TEST(LineBufferModel, BlockEditsOnALoadedFileMatchAPlainVector) {
    struct Line {
        AnsiString text;
        TObject* object = nullptr;
        TSynRangeValue range = NullRange;
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> model;
    TSynEditStringList list;
    {
        // 30000 lines each ending in LF load as 30001 lines, the last one empty, which the model
        // adds at 855.
        AnsiString text;
        for (int i = 0; i < 30000; ++i) {
            text += "line " + std::to_string(i) + "\n";
            model.push_back({"line " + std::to_string(i)});
        }
        model.push_back({""});
        TStringStream stream(text);
        list.LoadFromStream(&stream);
    }
    // Four objects give four distinct addresses for lines to carry.
    std::vector<TObject> objects(4);
    std::mt19937 random(49);
    // With extra = 1 the index may equal the size, so inserts can also land after the last line.
    auto anywhere = [&](std::size_t extra = 0) {
        return static_cast<Integer>(random() % (model.size() + extra));
    };
    // Usually 1 to 20 lines; one time in four up to 6000, for blocks large enough to span many
    // storage pieces.
    auto lineCount = [&] { return static_cast<Integer>(1 + random() % (random() % 4 == 0 ? 6000 : 20)); };
    auto contentsOf = [&] {
        std::vector<Line> lines;
        for (Integer i = 0; i < list.Count(); ++i)
            lines.push_back({list[i], list.GetObject(i), list.GetRange(i)});
        return lines;
    };
    for (int step = 0; step < 2000; ++step) {
        const AnsiString text = "step " + std::to_string(step);
        switch (random() % 9) {
        case 0: { // a line typed in
            const Integer at = anywhere(1);
            list.Insert(at, text);
            model.insert(model.begin() + at, {text});
            break;
        }
        case 1: { // a block pasted
            const Integer at = anywhere(1);
            TStringList block;
            for (Integer i = lineCount(); i > 0; --i)
                block.Add(text + "/" + std::to_string(i));
            list.InsertStrings(at, &block);
            std::vector<Line> pasted;
            for (Integer i = 0; i < block.Count(); ++i)
                pasted.push_back({block[i]});
            model.insert(model.begin() + at, pasted.begin(), pasted.end());
            break;
        }
        // DeleteLines may be asked for more lines than remain after `at`; the model clamps with
        // std::min, so only the lines up to the end are expected to go.
        case 2: { // a block cut, sometimes reaching past the end
            if (model.empty()) break;
            const Integer at = anywhere();
            const Integer lines = lineCount();
            list.DeleteLines(at, lines);
            model.erase(model.begin() + at, model.begin() + std::min<std::size_t>(model.size(), at + lines));
            break;
        }
        case 3:
            if (!model.empty()) {
                const Integer at = anywhere();
                list.Delete(at);
                model.erase(model.begin() + at);
            }
            break;
        case 4:
            if (!model.empty()) {
                const Integer first = anywhere();
                const Integer second = anywhere();
                // first and second may be equal, which must leave the list unchanged.
                list.Exchange(first, second);
                std::swap(model[first], model[second]);
            }
            break;
        case 5:
            if (!model.empty()) {
                const Integer at = anywhere();
                // One time in three the object is null, so clearing an object is covered too.
                TObject* object = random() % 3 == 0 ? nullptr : &objects[random() % objects.size()];
                list.PutObject(at, object);
                model[at].object = object;
                list.PutRange(at, step);
                model[at].range = step;
            }
            break;
        case 6:
            if (!model.empty()) {
                const Integer at = anywhere();
                list.Put(at, text);
                model[at].text = text;
            }
            break;
        case 7: { // lines added with their objects
            TStringList added;
            for (Integer i = lineCount(); i > 0; --i)
                added.AddObject(text, &objects[i % objects.size()]);
            list.AddStrings(&added);
            for (Integer i = 0; i < added.Count(); ++i)
                model.push_back({text, added.GetObject(i)});
            break;
        }
        case 8: { // room reserved, then given back down to the lines
            // Room is reserved above Count and then set back to Count exactly, so the stored lines
            // must survive both changes.
            list.SetCapacity(list.Count() + lineCount());
            EXPECT_GE(list.Capacity(), list.Count());
            list.SetCapacity(list.Count());
            EXPECT_EQ(list.Capacity(), list.Count()) << "step " << step;
            break;
        }
        }
        // The count is checked every step; full contents, with objects and ranges, every 100 steps
        // and at the end, using Line's defaulted ==.
        ASSERT_EQ(list.Count(), static_cast<Integer>(model.size())) << "step " << step;
        if (step % 100 == 0) {
            ASSERT_TRUE(contentsOf() == model) << "step " << step;
        }
    }
    ASSERT_TRUE(contentsOf() == model);
    // Lines here contain no break bytes, so saving with LF and reloading must give the same lines.
    list.SetFileFormat(sffUnix);
    TSynEditStringList reloaded;
    TStringStream stream(savedText(list));
    reloaded.LoadFromStream(&stream);
    EXPECT_EQ(linesOf(reloaded), linesOf(list));
}
