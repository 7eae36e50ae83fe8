/*
 * Runs the word-wrap plug-in over an editor on a form, where each test sets the window's width in
 * character columns and the text first, then builds the plug-in so its constructor wraps that
 * state. Its rows are then read back in three ways: row lengths, the first row of each line, and
 * each row mapped back to a buffer position. The step tests compare a plug-in that has been told
 * of every change with one built afresh from the same buffer. They first drive the plug-in by
 * hand, then through the editor's own paste, undo and delete commands.
 */
#include <gtest/gtest.h>
// The word-wrap plug-in on a headless editor: how lines break into rows, how
// positions map between buffer and display, and that keeping the rows in step
// with line changes gives what wrapping everything afresh gives.
#include "editor/SynEditKeyCmds.h"
#include "editor/SynEditWordWrap.h"
#include "editor/tests/SynEditTestSupport.h"
#include "highlighters/SynHighlighterJScript.h"
#include "platform/core/Exceptions.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/tests/VisualTestSupport.h"

#include <random>
#include <string>
#include <vector>

namespace {

// Bytes from 0x81 on lead a double-byte character, as in a far-eastern code page.
class TDoubleByteWordWrapPlugin : public TSynWordWrapPlugin {
public:
    // Reset runs again once the base is built: a virtual call made inside the base constructor
    // reaches the base's IsLeadByte, not the override below, so the rows are worked out anew with
    // double-byte characters in effect.
    explicit TDoubleByteWordWrapPlugin(TCustomSynEdit* AOwner) : TSynWordWrapPlugin(AOwner) { Reset(); }

protected:
    // The cast keeps bytes above 0x7F as 129 to 255 rather than negative values where char is
    // signed.
    bool IsLeadByte(char C) const override { return static_cast<unsigned char>(C) >= 0x81; }
};

class SynWordWrapTest : public SynEditOnFormTest {
protected:
    // Changes the width by the missing columns times the character width, e.g. from 80 columns to
    // 10 it shrinks by 70 character widths. The assertion stops the test if the editor's width
    // does not give exactly Count columns.
    void setCharsInWindow(Integer Count) {
        edit->SetWidth(edit->Width() + (Count - edit->CharsInWindow()) * edit->CharWidth());
        ASSERT_EQ(edit->CharsInWindow(), Count);
    }

    // Clearing first makes an empty vector leave an empty buffer.
    void setLines(const std::vector<AnsiString>& Lines) {
        edit->Lines()->Clear();
        for (const AnsiString& line : Lines)
            edit->Lines()->Add(line);
    }

    // Rows are numbered from 1, so a plug-in with no rows gives an empty vector.
    static std::vector<Integer> rowLengths(ISynEditBufferPlugin& Plugin) {
        std::vector<Integer> lengths;
        for (Integer row = 1; row <= Plugin.RowCount(); ++row)
            lengths.push_back(Plugin.GetRowLength(row));
        return lengths;
    }

    // The rows of a one-line text at a given width.
    std::vector<Integer> rowsOf(const AnsiString& Line, Integer Width) {
        setCharsInWindow(Width);
        setLines({Line});
        // Built after the width and the text are set, so its constructor wraps exactly this line.
        TSynWordWrapPlugin plugin(edit);
        return rowLengths(plugin);
    }

    // Everything the plug-in holds: the row lengths and the first row of every line.
    std::vector<Integer> layoutOf(ISynEditBufferPlugin& Plugin) {
        // For the text of the mapping test this gives row lengths 9, 10, 3 followed by the lines'
        // first rows 1 and 3.
        std::vector<Integer> layout = rowLengths(Plugin);
        for (Integer line = 1; line <= edit->Lines()->Count(); ++line)
            layout.push_back(Plugin.BufferToDisplayPos(BufferCoord(1, line)).Row);
        return layout;
    }
    // The line and character each row starts at, as the plug-in maps the row back.
    std::vector<TBufferCoord> rowStartsOf(ISynEditBufferPlugin& Plugin) {
        std::vector<TBufferCoord> starts;
        for (Integer row = 1; row <= Plugin.RowCount(); ++row)
            starts.push_back(Plugin.DisplayToBufferPos(TDisplayCoord{1, row}));
        return starts;
    }
};

TEST_F(SynWordWrapTest, MissingOwnerIsRefused) {
    try {
        TSynWordWrapPlugin plugin(nullptr);
        FAIL() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message, "TSynWordWrapPlugin must be owned by TCustomSynEdit");
    }
}

struct BreakCase {
    const char* name;
    AnsiString line;
    Integer width;
    std::vector<Integer> rows;
};

TEST_F(SynWordWrapTest, BreaksLinesIntoRows) {
    const AnsiString letters = "abcdefghijklmnopqrstuvwxyz";
    // Row lengths count display columns, and tab stops every 8 columns fit these numbers. For
    // instance "ab\tcd\tef" is 2 + 6 + 2 + 6 = 16 columns before "ef". A break counts only in the
    // last two columns: the blank at column 9 gives 9 and 10, while the one at column 8 is passed
    // over for a hard cut. No row exceeds 255 columns, so 10 letters and 40 tabs reach column 328
    // and are cut at the stop 248, leaving 80.
    const std::vector<BreakCase> cases = {
        {"empty line", "", 10, {0}},
        {"exactly the width", letters.substr(0, 10), 10, {10}},
        {"twice the width, no empty row after", letters.substr(0, 20), 10, {10, 10}},
        {"break in the last two places", "abcdefgh abcdefghij", 10, {9, 10}},
        {"break before the ninth character is not used", "abcdefg hijklmnop", 10, {10, 7}},
        {"hard cut of a long word", letters.substr(0, 25), 10, {10, 10, 5}},
        {"identifier characters are no breaks", "abcdefgh.ijklmnop", 10, {10, 7}},
        {"blanks at a cut end the row", letters.substr(0, 10) + "     klm", 10, {15, 3}},
        {"tab padding at a cut ends the row", "abcdefgh\tijklm", 10, {16, 5}},
        {"tabs widen a short line past the width", "ab\tcd\tef", 10, {16, 2}},
        {"width one", "abc", 1, {1, 1, 1}},
        {"row length limit", std::string(600, 'x'), 300, {255, 255, 90}},
        {"blanks stop at the limit", letters.substr(0, 10) + std::string(300, ' ') + "z", 10, {255, 55, 1}},
        {"tab runs are cut at a tab stop",
         letters.substr(0, 10) + std::string(40, '\t') + "z",
         10,
         {248, 80, 1}},
    };
    // One editor serves every case, since rowsOf sets the width and the text anew each time.
    for (const BreakCase& c : cases)
        EXPECT_EQ(rowsOf(c.line, c.width), c.rows) << c.name;
}

// With the JScript highlighter the dot becomes a break, so "abcdefgh." fills the first row with 9
// and the rest takes 8.
TEST_F(SynWordWrapTest, HighlighterDecidesTheBreakCharacters) {
    TSynJScriptSyn highlighter(nullptr);
    edit->SetHighlighter(&highlighter);
    EXPECT_EQ(rowsOf("abcdefgh.ijklmnop", 10), (std::vector<Integer>{9, 8}));
    // The highlighter is a local, so the editor is detached from it before it goes out of scope.
    edit->SetHighlighter(nullptr);
}

TEST_F(SynWordWrapTest, DoubleByteCharactersStayWhole) {
    const AnsiString pair = "\x82\xA0";
    setCharsInWindow(4);
    // The bytes are a b c, the pair, d e. A 4-column row would end on the lead byte, so the row
    // stops at 3 and the pair and "de" take the next 4.
    setLines({"abc" + pair + "de"});
    TDoubleByteWordWrapPlugin beforeTheCharacter(edit);
    EXPECT_EQ(rowLengths(beforeTheCharacter), (std::vector<Integer>{3, 4}));

    // One column cannot hold a double-byte character; its row takes it whole and wrapping goes on.
    setCharsInWindow(1);
    // At width 1 each pair is a row of 2 and the final "a" a row of 1.
    setLines({pair + pair + "a"});
    TDoubleByteWordWrapPlugin narrow(edit);
    EXPECT_EQ(rowLengths(narrow), (std::vector<Integer>{2, 2, 1}));
}

TEST_F(SynWordWrapTest, MapsPositionsBetweenBufferAndDisplay) {
    setCharsInWindow(10);
    setLines({"abcdefgh abcdefghij", "xyz"});
    TSynWordWrapPlugin plugin(edit);
    ASSERT_EQ(layoutOf(plugin), (std::vector<Integer>{9, 10, 3, 1, 3}));

    const std::vector<std::pair<TBufferCoord, TDisplayCoord>> toDisplay = {
        {{1, 1}, {1, 1}},   {{9, 1}, {9, 1}}, {{10, 1}, {1, 2}}, {{19, 1}, {10, 2}},
        {{25, 1}, {16, 2}}, {{1, 2}, {1, 3}}, {{8, 2}, {8, 3}},  {{5, 4}, {5, 5}},
    };
    for (const auto& [buffer, display] : toDisplay)
        EXPECT_EQ(plugin.BufferToDisplayPos(buffer), display) << buffer.Char << "," << buffer.Line;

    // A column past the end of row 1 gives char 10, the start of the next row. On a line's last
    // row the column stops at 11, so (15, 2) gives 9 + 11 = 20 and (30, 3) gives 11.
    const std::vector<std::pair<TDisplayCoord, TBufferCoord>> toBuffer = {
        {{1, 2}, {10, 1}},  {{15, 1}, {10, 1}}, {{15, 2}, {20, 1}},
        {{30, 3}, {11, 2}}, {{2, 3}, {2, 2}},   {{7, 5}, {7, 4}},
    };
    for (const auto& [display, buffer] : toBuffer)
        EXPECT_EQ(plugin.DisplayToBufferPos(display), buffer) << display.Column << "," << display.Row;

    for (Integer character = 1; character <= 20; ++character)
        EXPECT_EQ(plugin.DisplayToBufferPos(plugin.BufferToDisplayPos({character, 1})),
                  BufferCoord(character, 1));
}

TEST_F(SynWordWrapTest, ZeroWidthWrapsNothing) {
    setCharsInWindow(0);
    setLines({"abcdefgh abcdefghij", "xyz"});
    TSynWordWrapPlugin plugin(edit);
    // With no width there are no rows, positions pass through unchanged and each notification
    // reports 0 rows.
    EXPECT_EQ(plugin.RowCount(), 0);
    EXPECT_EQ(plugin.BufferToDisplayPos({7, 2}), DisplayCoord(7, 2));
    EXPECT_EQ(plugin.DisplayToBufferPos({7, 2}), BufferCoord(7, 2));
    EXPECT_EQ(plugin.LinesInserted(0, 1), 0);
    EXPECT_EQ(plugin.LinesPutted(0, 1), 0);
    EXPECT_EQ(plugin.LinesDeleted(0, 1), 0);
    EXPECT_EQ(plugin.RowCount(), 0);
}

TEST_F(SynWordWrapTest, RowOutsideTheRowsIsAListIndexError) {
    setCharsInWindow(10);
    setLines({"abc"});
    TSynWordWrapPlugin plugin(edit);
    // With one row, both row 0 and row 2 are outside it; the message carries the index asked for.
    for (Integer row : {0, 2}) {
        try {
            plugin.GetRowLength(row);
            FAIL() << "no exception for row " << row;
        } catch (const EListError& error) {
            EXPECT_EQ(error.Message, "List index out of bounds (" + std::to_string(row) + ")");
        }
    }
}

TEST_F(SynWordWrapTest, NotificationBeyondTheLinesFailsAnAssertion) {
    setCharsInWindow(10);
    setLines({"abc"});
    TSynWordWrapPlugin plugin(edit);
    try {
        // The buffer has only index 0, so deleting at index 1 lies beyond its lines.
        plugin.LinesDeleted(1, 1);
        FAIL() << "no exception";
    } catch (const EAssertionFailed& error) {
        EXPECT_NE(error.Message.find("SynEditWordWrap"), AnsiString::npos) << error.Message;
    }
}

TEST_F(SynWordWrapTest, DisplayChangedRewrapsOnlyForANewWidth) {
    setCharsInWindow(10);
    setLines({std::string(25, 'x')});
    TSynWordWrapPlugin plugin(edit);
    edit->Lines()->Put(0, std::string(5, 'x')); // not reported to the plug-in

    // The width has not changed, so the rows stay those of the 25-character line although the line
    // now has 5.
    plugin.DisplayChanged();
    EXPECT_EQ(rowLengths(plugin), (std::vector<Integer>{10, 10, 5}));

    setCharsInWindow(4);
    // A new width rewraps from the current text: 5 characters at width 4 give 4 and 1.
    plugin.DisplayChanged();
    EXPECT_EQ(rowLengths(plugin), (std::vector<Integer>{4, 1}));
}

// Random texts of letters, blanks, tabs and break characters, changed at random;
// after each change the plug-in must hold what a fresh wrap gives.
class SynWordWrapStepTest : public SynWordWrapTest {
protected:
    // A fixed seed makes every run draw the same changes, so a failing step can be replayed.
    std::mt19937 random{20261210};

    // Draws from 0 to Bound - 1; Bound must be at least 1.
    Integer below(Integer Bound) { return std::uniform_int_distribution<Integer>(0, Bound - 1)(random); }

    AnsiString randomLine() {
        // Letters, six blanks, a tab and three punctuation characters.
        static const AnsiString alphabet = "abcdefghij      \t,;(";
        AnsiString line;
        // The length runs from 0 to 69, so empty lines occur.
        for (Integer length = below(70); length > 0; --length)
            line += alphabet[below(static_cast<Integer>(alphabet.size()))];
        return line;
    }

    // Applies one random change to the buffer, reports it, and returns the rows it says it added.
    Integer changeAtRandom(TSynWordWrapPlugin& Plugin) {
        TSynEditStringList* lines = edit->Lines();
        const Integer count = lines->Count();
        // An empty buffer always takes case 0, since deleting or replacing would call below(0).
        switch (count == 0 ? 0 : below(4)) {
        case 0: {
            const Integer index = below(count + 1);
            const Integer added = 1 + below(3);
            lines->InsertLines(index, added);
            // Inserted lines start empty and each is then filled and reported on its own, so the
            // result is the sum of every reported change.
            Integer rows = Plugin.LinesInserted(index, added);
            for (Integer line = index; line < index + added; ++line) {
                lines->Put(line, randomLine());
                rows += Plugin.LinesPutted(line, 1);
            }
            return rows;
        }
        case 1: {
            const Integer index = below(count + 1);
            lines->Insert(index, randomLine());
            return Plugin.LinesInserted(index, 1);
        }
        case 2: {
            const Integer index = below(count);
            // At most 3 lines and never past the end of the buffer.
            const Integer removed = 1 + below(std::min(3, count - index));
            lines->DeleteLines(index, removed);
            // LinesDeleted reports removed rows as a positive count, so it is negated to match the
            // other cases.
            return -Plugin.LinesDeleted(index, removed);
        }
        default: {
            const Integer index = below(count);
            lines->Put(index, randomLine());
            return Plugin.LinesPutted(index, 1);
        }
        }
    }
};

// Width 1 forces a row break between every pair of columns, while 33 gives long rows with breaks.
TEST_F(SynWordWrapStepTest, ChangesKeepTheRowsOfAFreshWrap) {
    edit->SetTabWidth(4);
    for (Integer width : {1, 7, 10, 33}) {
        setCharsInWindow(width);
        setLines({});
        TSynWordWrapPlugin plugin(edit);
        for (Integer step = 0; step < 300; ++step) {
            const Integer rowsBefore = plugin.RowCount();
            const Integer rowsAdded = changeAtRandom(plugin);
            TSynWordWrapPlugin fresh(edit);
            ASSERT_EQ(layoutOf(plugin), layoutOf(fresh)) << "width " << width << ", step " << step;
            ASSERT_EQ(rowStartsOf(plugin), rowStartsOf(fresh)) << "width " << width << ", step " << step;
            // Checks that the counts the notifications returned add up to the real change in rows.
            ASSERT_EQ(plugin.RowCount(), rowsBefore + rowsAdded) << "width " << width << ", step " << step;
        }
    }
}

// Blocks of thousands of lines pasted into the editor and taken out again,
// in the middle of its text and at its ends.
TEST_F(SynWordWrapStepTest, BigBlocksKeepTheRowsOfAFreshWrap) {
    edit->SetTabWidth(4);
    setCharsInWindow(33);
    // The text holds 2000 random lines.
    std::vector<AnsiString> text(2000);
    for (AnsiString& line : text)
        line = randomLine();
    setLines(text);
    AnsiString block;
    for (Integer line = 0; line < 5000; ++line)
        block += randomLine() + "\r\n";
    Clipboard()->SetAsText(block);
    // From here on the editor's own plug-in is used, and the editor's commands report the changes
    // to it.
    edit->SetWordWrap(true);
    auto expectAFreshWrap = [&](const char* Step) {
        TSynWordWrapPlugin fresh(edit);
        EXPECT_EQ(layoutOf(*edit->WordWrapPlugin()), layoutOf(fresh)) << Step;
        EXPECT_EQ(rowStartsOf(*edit->WordWrapPlugin()), rowStartsOf(fresh)) << Step;
    };

    edit->SetCaretXY(BufferCoord(5, 1000));
    edit->ExecuteCommand(ecPaste, '\0', nullptr);
    ASSERT_EQ(edit->Lines()->Count(), 7000);
    expectAFreshWrap("pasted in the middle");
    edit->ExecuteCommand(ecUndo, '\0', nullptr);
    ASSERT_EQ(edit->Lines()->Count(), 2000);
    expectAFreshWrap("paste undone");
    edit->ExecuteCommand(ecEditorBottom, '\0', nullptr);
    edit->ExecuteCommand(ecPaste, '\0', nullptr);
    expectAFreshWrap("pasted at the end");
    edit->SetCaretAndSelection(BufferCoord(3, 300), BufferCoord(3, 300), BufferCoord(1, 6500));
    edit->ExecuteCommand(ecDeleteChar, '\0', nullptr);
    ASSERT_EQ(edit->Lines()->Count(), 7000 - 6200);
    expectAFreshWrap("block deleted from the middle");
    edit->ExecuteCommand(ecSelectAll, '\0', nullptr);
    edit->ExecuteCommand(ecDeleteChar, '\0', nullptr);
    expectAFreshWrap("everything deleted");
    edit->ExecuteCommand(ecPaste, '\0', nullptr);
    expectAFreshWrap("pasted into the empty editor");
    // Empties the clipboard so the 5000-line block does not reach other tests.
    emptyClipboard();
}

} // namespace
