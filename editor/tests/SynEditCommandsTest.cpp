// The editor's commands: what each does to text, caret and selection, which
// undo records it leaves, what read-only refuses, and a long random run of
// editing, undo and redo checked against a plain model of the text.
#include "editor/SynEdit.h"
#include "editor/tests/SynEditTestSupport.h"
#include "highlighters/SynHighlighterJScript.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/tests/VisualTestSupport.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Cursors.h"

#include <random>
#include <string>
#include <vector>

// Failure messages show positions as (character, line) and reasons as numbers.
static std::ostream& operator<<(std::ostream& Out, const TBufferCoord& P) {
    // Lets EXPECT_EQ print a mismatched coordinate readably, so {3, 1} appears as "(3, 1)" in the
    // failure message.
    return Out << "(" << P.Char << ", " << P.Line << ")";
}

// googletest calls PrintTo for a value it has to show, so a mismatched undo list prints each
// change reason as its underlying integer rather than as raw bytes.
static void PrintTo(TSynChangeReason Reason, std::ostream* Out) {
    *Out << "reason " << static_cast<int>(Reason);
}

namespace {

using SynEditKeyCmds::ecLowerCase;
using SynEditKeyCmds::ecUpperCase;

// Lines separated by "\n" in the tables; the editor joins them with CR LF.
AnsiString crlf(const char* Text) {
    // Each "\n" becomes CR LF and every other character is copied unchanged, so "ab\ncd" becomes
    // the six characters "ab\r\ncd". An empty table text stays empty.
    AnsiString result;
    for (const char* p = Text; *p; ++p) {
        if (*p == '\n')
            result += "\r\n";
        else
            result += *p;
    }
    return result;
}

constexpr TBufferCoord NoSelection{0, 0};

// One row of a command table: the situation, the command, and what it must leave.
struct CommandCase {
    // Only the situation, the command and its expected text and caret are required. Every other
    // field keeps its default: no selection, no undo records, default options, normal selection
    // mode, insert mode, no wrapping, writable.
    CommandCase(const char* AName, const char* AText, TBufferCoord ACaret, TSynEditorCommand ACommand,
                const char* AExpectedText, TBufferCoord AExpectedCaret)
        : Name(AName), Text(AText), Caret(ACaret), Command(ACommand), ExpectedText(AExpectedText),
          ExpectedCaret(AExpectedCaret) {}

    // Each builder copies the case and changes one field, so rows chain as
    // C(...).from(...).undo(...). Reasons are the expected records in undo-list order, with group
    // breaks left out. An empty list means the command must leave no record, and check then skips
    // the undo and redo round trip.
    CommandCase undo(std::vector<TSynChangeReason> Reasons) const {
        CommandCase c = *this;
        c.Undo = std::move(Reasons);
        return c;
    }
    // The anchor and the caret together give the selection before the command. An anchor after the
    // caret makes a backwards selection, as in the "backspace deletes a backwards selection" row.
    CommandCase from(TBufferCoord AAnchor) const {
        CommandCase c = *this;
        c.Anchor = AAnchor;
        return c;
    }
    // These are the expected block begin and end after the command. A case that never calls this
    // requires that no selection is left at all.
    CommandCase selects(TBufferCoord Begin, TBufferCoord End) const {
        CommandCase c = *this;
        c.SelBegin = Begin;
        c.SelEnd = End;
        return c;
    }
    // The character is passed with the command. The tables use it for ecChar, and check passes
    // '\0' when it is not set.
    CommandCase typing(char AChar) const {
        CommandCase c = *this;
        c.Char = AChar;
        return c;
    }
    // The option sets are applied on top of SYNEDIT_DEFAULT_OPTIONS in prepare. A second with() or
    // without() on the same row replaces the first rather than adding to it.
    CommandCase with(TSynEditorOptions Options) const {
        CommandCase c = *this;
        c.Add = Options;
        return c;
    }
    CommandCase without(TSynEditorOptions Options) const {
        CommandCase c = *this;
        c.Remove = Options;
        return c;
    }
    // The mode is set before the caret and anchor are placed, so the starting selection is built
    // in this mode.
    CommandCase inMode(TSynSelectionMode AMode) const {
        CommandCase c = *this;
        c.Mode = AMode;
        return c;
    }
    // prepare applies read-only last, after the text, options and caret have been set.
    CommandCase readOnly() const {
        CommandCase c = *this;
        c.ReadOnly = true;
        return c;
    }
    // Wrapping is switched on only after the text is loaded.
    CommandCase wrapped() const {
        CommandCase c = *this;
        c.WordWrap = true;
        return c;
    }
    // Overwrite turns insert mode off before the command runs.
    CommandCase overwriting() const {
        CommandCase c = *this;
        c.Overwrite = true;
        return c;
    }

    // Becomes the SCOPED_TRACE label, so each failure names its row.
    const char* Name;
    // Lines are separated by "\n" and joined with CR LF before they are loaded or compared.
    const char* Text;
    TBufferCoord Caret;
    TSynEditorCommand Command;
    const char* ExpectedText;
    TBufferCoord ExpectedCaret;
    std::vector<TSynChangeReason> Undo;
    // With the default NoSelection, prepare only places the caret.
    TBufferCoord Anchor = NoSelection;
    TBufferCoord SelBegin = NoSelection;
    TBufferCoord SelEnd = NoSelection;
    char Char = '\0';
    // Both sets default to empty, which leaves the default options unchanged.
    TSynEditorOptions Add;
    TSynEditorOptions Remove;
    TSynSelectionMode Mode = smNormal;
    bool ReadOnly = false;
    bool WordWrap = false;
    bool Overwrite = false;
};

// Every case runs on the same form-hosted editor, so prepare resets each setting a case can change
// before loading the next case.
class SynEditCommandsTest : public SynEditOnFormTest {
protected:
    void SetUp() override {
        SynEditOnFormTest::SetUp();
        // The table expectations assume tab stops every four columns. For example, a tab from
        // column 6 reaches column 9.
        edit->SetTabWidth(4);
    }

    // The event handlers point at listener objects that live inside individual tests, so they are
    // cleared before those objects go away. Emptying the clipboard keeps a later test from pasting
    // text left behind by this one.
    void TearDown() override {
        edit->OnContextHelp = nullptr;
        edit->OnStatusChange = nullptr;
        emptyClipboard();
        VisualTest::TearDown();
    }

    // Clearing the undo list makes undoReasons count only what the command under test records.
    void setText(const char* Text) {
        edit->Lines()->SetText(crlf(Text));
        edit->ClearUndo();
        edit->SetCaretXY(BufferCoord(1, 1));
    }

    // The options are rebuilt from the defaults each time, so options from an earlier case never
    // carry over into a later one.
    void setOptions(TSynEditorOptions Add, TSynEditorOptions Remove = {}) {
        edit->SetOptions((SYNEDIT_DEFAULT_OPTIONS + Add) - Remove);
    }

    // Data carries a pointer for commands that need one: a TBufferCoord for goto and markers, or a
    // character buffer for ecImeStr.
    void run(TSynEditorCommand Command, char AChar = '\0', void* Data = nullptr) {
        edit->ExecuteCommand(Command, AChar, Data);
    }

    // Walks the undo list in order and skips crGroupBreak entries, so the expected lists name only
    // real changes.
    std::vector<TSynChangeReason> undoReasons() const {
        std::vector<TSynChangeReason> result;
        TSynEditUndoList* list = edit->UndoList();
        for (Integer i = 0; i < list->GetItemCount(); ++i)
            if (list->GetItems(i)->Reason != crGroupBreak) result.push_back(list->GetItems(i)->Reason);
        return result;
    }

    // Read-only and wrapping are cleared first so that loading the text and options is neither
    // refused nor laid out under the previous case's wrap. Wrapping is restored only after the
    // text is in.
    void prepare(const CommandCase& Case) {
        edit->SetReadOnly(false);
        edit->SetWordWrap(false);
        setOptions(Case.Add, Case.Remove);
        setText(Case.Text);
        edit->SetWordWrap(Case.WordWrap);
        edit->SetInsertMode(!Case.Overwrite);
        edit->SetSelectionMode(Case.Mode);
        // SetCaretAndSelection with (caret, anchor, caret) selects from the anchor to the caret
        // and leaves the caret at the caret end.
        if (Case.Anchor == NoSelection)
            edit->SetCaretXY(Case.Caret);
        else
            edit->SetCaretAndSelection(Case.Caret, Case.Anchor, Case.Caret);
        // Applied last so the setup above is never refused as an edit.
        edit->SetReadOnly(Case.ReadOnly);
    }

    // After text, caret, selection and records are checked, one undo must restore the original
    // text and one redo must bring the result back. This shows that the listed records cover the
    // whole change.
    void check(const CommandCase& Case) {
        SCOPED_TRACE(Case.Name);
        prepare(Case);
        run(Case.Command, Case.Char);
        EXPECT_EQ(edit->Text(), crlf(Case.ExpectedText));
        EXPECT_EQ(edit->CaretXY(), Case.ExpectedCaret);
        if (Case.SelBegin == NoSelection) {
            EXPECT_FALSE(edit->SelAvail());
        } else {
            EXPECT_EQ(edit->GetBlockBegin(), Case.SelBegin);
            EXPECT_EQ(edit->GetBlockEnd(), Case.SelEnd);
        }
        EXPECT_EQ(undoReasons(), Case.Undo);
        // With no records there is nothing to undo, so the round trip is skipped.
        if (Case.Undo.empty()) return;
        run(ecUndo);
        EXPECT_EQ(edit->Text(), crlf(Case.Text)) << "after undo";
        run(ecRedo);
        EXPECT_EQ(edit->Text(), crlf(Case.ExpectedText)) << "after redo";
    }

    // Cases run in table order on the same editor. Only prepare separates them.
    void checkAll(const std::vector<CommandCase>& Cases) {
        for (const CommandCase& c : Cases)
            check(c);
    }
};

using C = CommandCase;
// This is the set taken away with without(). Rows that keep the defaults scroll past line ends, so
// "right at the line end goes beyond it" moves from (3, 1) to (4, 1). Without eoScrollPastEol the
// same step wraps to (1, 2).
const TSynEditorOptions NoPastEol{eoScrollPastEol};

// None of the movement rows lists undo records, so each also checks that moving, selecting and
// bracket matching leave the undo list empty, even in read-only mode.
TEST_F(SynEditCommandsTest, MovementCommands) {
    checkAll({
        C("left at the start stays", "ab", {1, 1}, ecLeft, "ab", {1, 1}),
        C("left at column 1 goes up", "ab\ncd", {1, 2}, ecLeft, "ab\ncd", {3, 1}).without(NoPastEol),
        C("left at column 1 stays past the line end", "ab\ncd", {1, 2}, ecLeft, "ab\ncd", {1, 2}),
        C("right at the line end goes down", "ab\ncd", {3, 1}, ecRight, "ab\ncd", {1, 2}).without(NoPastEol),
        C("right at the line end goes beyond it", "ab\ncd", {3, 1}, ecRight, "ab\ncd", {4, 1}),
        C("right at the end of the text stays", "ab\ncd", {3, 2}, ecRight, "ab\ncd", {3, 2})
            .without(NoPastEol),
        C("selecting right", "abc", {1, 1}, ecSelRight, "abc", {2, 1}).selects({1, 1}, {2, 1}),
        C("selecting left extends from the anchor", "abcd", {3, 1}, ecSelLeft, "abcd", {2, 1})
            .from({4, 1})
            .selects({2, 1}, {4, 1}),
        C("plain move collapses the selection", "abcd", {3, 1}, ecRight, "abcd", {4, 1}).from({1, 1}),
        C("down onto a shorter line", "abcdef\nab", {5, 1}, ecDown, "abcdef\nab", {3, 2}).without(NoPastEol),
        C("up on the first line stays", "abc\ndef", {2, 1}, ecUp, "abc\ndef", {2, 1}),
        C("word right stops after the dot", "abc.def", {1, 1}, ecWordRight, "abc.def", {5, 1}),
        C("word right from the last character", "ab cd\nef", {5, 1}, ecWordRight, "ab cd\nef", {1, 2}),
        C("word left from column 1", "ab cd\nef", {1, 2}, ecWordLeft, "ab cd\nef", {6, 1}),
        C("word left to the word start", "ab cd", {6, 1}, ecWordLeft, "ab cd", {4, 1}),
        C("selecting word right", "ab cd", {1, 1}, ecSelWordRight, "ab cd", {4, 1}).selects({1, 1}, {4, 1}),
        C("home goes to the first non-blank", "    abcdef", {10, 1}, ecLineStart, "    abcdef", {5, 1})
            .with({eoEnhanceHomeKey}),
        C("home again goes to column 1", "    abcdef", {5, 1}, ecLineStart, "    abcdef", {1, 1})
            .with({eoEnhanceHomeKey}),
        C("home from column 1 goes to the text", "    abcdef", {1, 1}, ecLineStart, "    abcdef", {5, 1})
            .with({eoEnhanceHomeKey}),
        C("plain home", "    abcdef", {10, 1}, ecLineStart, "    abcdef", {1, 1}),
        C("end stops after the last non-blank", "ab  ", {1, 1}, ecLineEnd, "ab  ", {3, 1}),
        C("end again goes to the line end", "ab  ", {3, 1}, ecLineEnd, "ab  ", {5, 1}),
        C("plain end", "ab  ", {1, 1}, ecLineEnd, "ab  ", {5, 1}).without({eoEnhanceEndKey}),
        C("selecting end", "abc", {1, 1}, ecSelLineEnd, "abc", {4, 1}).selects({1, 1}, {4, 1}),
        C("editor top", "ab\ncd", {2, 2}, ecEditorTop, "ab\ncd", {1, 1}),
        C("editor bottom", "ab\ncde", {1, 1}, ecEditorBottom, "ab\ncde", {4, 2}),
        C("selecting editor bottom", "ab\ncde", {2, 1}, ecSelEditorBottom, "ab\ncde", {4, 2})
            .selects({2, 1}, {4, 2}),
        C("editor bottom of an empty text", "", {1, 1}, ecEditorBottom, "", {1, 1}).without(NoPastEol),
        C("matching bracket forwards", "f(a, (b))", {2, 1}, ecMatchBracket, "f(a, (b))", {9, 1}),
        C("matching bracket backwards", "f(a, (b))", {9, 1}, ecMatchBracket, "f(a, (b))", {2, 1}),
        C("unmatched bracket keeps the caret", "x\nf(a", {2, 2}, ecMatchBracket, "x\nf(a", {2, 2}),
        C("select word", "abc def", {5, 1}, ecSelWord, "abc def", {8, 1}).selects({5, 1}, {8, 1}),
        C("select all", "ab\ncde", {1, 1}, ecSelectAll, "ab\ncde", {4, 2}).selects({1, 1}, {4, 2}),
        C("word right under word wrap", "abc def", {1, 1}, ecWordRight, "abc def", {5, 1}).wrapped(),
        C("home under word wrap in an empty text", "", {1, 1}, ecLineStart, "", {1, 1})
            .with({eoEnhanceHomeKey})
            .wrapped(),
        C("end under word wrap in an empty text", "", {1, 1}, ecLineEnd, "", {1, 1}).wrapped(),
        C("read-only still moves", "abc", {1, 1}, ecRight, "abc", {2, 1}).readOnly(),
    });
}

// Worked example for the tab-padding row: the caret is at column 30 of an empty line with tab
// width 4. Seven tabs reach display column 29 and one blank reaches 30, so 'z' is the ninth
// character and the caret ends at character 10.
TEST_F(SynEditCommandsTest, TypingAndLineBreaks) {
    checkAll({
        C("typing inserts", "abc", {2, 1}, ecChar, "axbc", {3, 1}).typing('x').undo({crInsert}),
        C("typing over a selection", "abcdef", {4, 1}, ecChar, "aXdef", {3, 1})
            .from({2, 1})
            .typing('X')
            .undo({crDelete, crInsert}),
        C("typing over a column", "abc\ndef", {3, 2}, ecChar, "ac\ndXf", {3, 2})
            .from({2, 1})
            .inMode(smColumn)
            .typing('X')
            .undo({crDelete, crInsert}),
        C("read-only refuses typing", "abc", {2, 1}, ecChar, "abc", {2, 1}).typing('x').readOnly(),
        C("control characters are not typed", "abc", {2, 1}, ecChar, "abc", {2, 1}).typing('\t'),
        C("the delete character is not typed", "abc", {2, 1}, ecChar, "abc", {2, 1}).typing('\x7f'),
        C("typing past the line end pads", "abc", {6, 1}, ecChar, "abc  x", {7, 1})
            .typing('x')
            .undo({crWhiteSpaceAdd, crInsert}),
        C("typing into an empty line pads with tabs", "ab\n\ncd", {30, 2}, ecChar, "ab\n\t\t\t\t\t\t\t z\ncd",
          {10, 2})
            .typing('z')
            .without({eoTabsToSpaces})
            .undo({crWhiteSpaceAdd, crInsert}),
        C("overwrite replaces", "abc", {2, 1}, ecChar, "aXc", {3, 1})
            .typing('X')
            .overwriting()
            .undo({crDelete, crInsert}),
        C("overwrite at the line end appends", "abc", {4, 1}, ecChar, "abcX", {5, 1})
            .typing('X')
            .overwriting()
            .undo({crInsert}),
        C("typing under word wrap", "abc", {2, 1}, ecChar, "axbc", {3, 1})
            .typing('x')
            .wrapped()
            .undo({crInsert}),
        C("line break keeps the indent", "    abc", {7, 1}, ecLineBreak, "    ab\n    c", {5, 2})
            .undo({crLineBreak}),
        C("line break at the end copies a tab", "\tab", {4, 1}, ecLineBreak, "\tab\n\t", {2, 2})
            .undo({crLineBreak}),
        C("line break without auto indent", "    abc", {7, 1}, ecLineBreak, "    ab\nc", {1, 2})
            .without({eoAutoIndent})
            .undo({crLineBreak}),
        C("line break past the line end", "  ab", {7, 1}, ecLineBreak, "  ab\n  ", {3, 2})
            .undo({crLineBreak}),
        C("line break at column 1", "abc", {1, 1}, ecLineBreak, "\nabc", {1, 2}).undo({crLineBreak}),
        C("line break in an empty text", "", {1, 1}, ecLineBreak, "\n", {1, 2}).undo({crLineBreak}),
        C("line break in an empty line indents as above", "  ab\n\ncd", {1, 2}, ecLineBreak, "  ab\n\n\ncd",
          {3, 3})
            .undo({crLineBreak}),
        C("insert line leaves the caret", "abcd", {3, 1}, ecInsertLine, "ab\ncd", {3, 1}).undo({crLineBreak}),
        C("insert line at the end adds an empty line", "  ab", {5, 1}, ecInsertLine, "  ab\n", {5, 1})
            .undo({crLineBreak}),
        C("line break over a selection", "abcdef", {4, 1}, ecLineBreak, "a\ndef", {1, 2})
            .from({2, 1})
            .undo({crDelete, crLineBreak}),
        C("read-only refuses line breaks", "abc", {2, 1}, ecLineBreak, "abc", {2, 1}).readOnly(),
    });
}

// Worked example for the tab-stop row: eight leading blanks with the caret at column 9 lose four
// blanks, leaving the caret at the stop at column 5. The reasons show which deletes record as
// silent and which record as after-cursor.
TEST_F(SynEditCommandsTest, DeletingCommands) {
    checkAll({
        C("backspace at the start does nothing", "abc", {1, 1}, ecDeleteLastChar, "abc", {1, 1}),
        C("backspace", "abc", {3, 1}, ecDeleteLastChar, "ac", {2, 1}).undo({crSilentDelete}),
        C("backspace joins lines", "ab\ncd", {1, 2}, ecDeleteLastChar, "abcd", {3, 1}).undo({crSilentDelete}),
        C("backspace unindents to the line above", "  x\n    y", {5, 2}, ecDeleteLastChar, "  x\n  y", {3, 2})
            .undo({crSilentDelete}),
        C("backspace unindents to the tab stop", "        x", {9, 1}, ecDeleteLastChar, "    x", {5, 1})
            .without({eoSmartTabDelete})
            .undo({crSilentDelete}),
        C("backspace past the line end jumps to it", "abc", {7, 1}, ecDeleteLastChar, "abc", {4, 1})
            .undo({crSilentDelete}),
        C("backspace past the line end steps left", "abc", {7, 1}, ecDeleteLastChar, "abc", {6, 1})
            .without({eoSmartTabDelete})
            .undo({crSilentDelete}),
        C("backspace deletes the selection", "abcdef", {4, 1}, ecDeleteLastChar, "adef", {2, 1})
            .from({2, 1})
            .undo({crDelete}),
        C("backspace deletes a backwards selection", "abcdef", {2, 1}, ecDeleteLastChar, "adef", {2, 1})
            .from({4, 1})
            .undo({crDeleteAfterCursor}),
        C("read-only refuses backspace", "abc", {3, 1}, ecDeleteLastChar, "abc", {3, 1}).readOnly(),
        C("delete", "abc", {2, 1}, ecDeleteChar, "ac", {2, 1}).undo({crSilentDeleteAfterCursor}),
        C("delete at the end of the text does nothing", "ab", {3, 1}, ecDeleteChar, "ab", {3, 1}),
        C("delete at the line end joins", "ab\ncd", {3, 1}, ecDeleteChar, "abcd", {3, 1})
            .undo({crSilentDeleteAfterCursor}),
        C("delete past the line end pads first", "ab\ncd", {5, 1}, ecDeleteChar, "ab  cd", {5, 1})
            .undo({crWhiteSpaceAdd, crSilentDeleteAfterCursor}),
        C("delete word past the line end pads first", "ab\n  cd", {5, 1}, ecDeleteWord, "ab  cd", {5, 1})
            .undo({crWhiteSpaceAdd, crSilentDeleteAfterCursor}),
        C("delete word and the blanks after it", "abc def", {1, 1}, ecDeleteWord, "def", {1, 1})
            .undo({crSilentDeleteAfterCursor}),
        C("delete word on punctuation in the last line", "a.b", {2, 1}, ecDeleteWord, "ab", {2, 1})
            .undo({crSilentDeleteAfterCursor}),
        C("delete word at the line end joins", "ab\n  cd", {3, 1}, ecDeleteWord, "abcd", {3, 1})
            .undo({crSilentDeleteAfterCursor}),
        C("delete to the line end", "abcdef", {3, 1}, ecDeleteEOL, "ab", {3, 1})
            .undo({crSilentDeleteAfterCursor}),
        C("delete to the end past the end does nothing", "ab", {5, 1}, ecDeleteEOL, "ab", {5, 1}),
        C("delete last word", "abc def", {8, 1}, ecDeleteLastWord, "abc ", {5, 1}).undo({crSilentDelete}),
        C("delete to the line start", "abcdef", {4, 1}, ecDeleteBOL, "def", {1, 1}).undo({crSilentDelete}),
        C("delete line", "a\nb\nc", {1, 2}, ecDeleteLine, "a\nc", {1, 2}).undo({crSilentDeleteAfterCursor}),
        C("delete the last line empties it", "a\nb", {2, 2}, ecDeleteLine, "a\n", {1, 2})
            .undo({crSilentDeleteAfterCursor}),
        C("delete the only empty line does nothing", "", {1, 1}, ecDeleteLine, "", {1, 1}),
        C("clear all leaves nothing to undo", "abc\ndef", {2, 2}, ecClearAll, "", {1, 1}),
        C("read-only refuses delete line", "a\nb", {1, 1}, ecDeleteLine, "a\nb", {1, 1}).readOnly(),
    });
}

TEST_F(SynEditCommandsTest, TabIndentAndCaseCommands) {
    // Removing eoSmartTabs makes a tab go to the next tab stop instead of lining up with the line
    // above.
    const TSynEditorOptions noSmart{eoSmartTabs};
    // Removing both options makes ecTab insert a real tab character.
    const TSynEditorOptions realTabs{eoSmartTabs, eoTabsToSpaces};
    // Every case command leaves these four records, in this order, for one change.
    const std::vector<TSynChangeReason> caseRecords{crSelection, crCaret, crDelete, crInsert};
    // Worked example for the smart-tab row: under "abcdefgh  xyz", a tab on the empty line goes to
    // column 11, where "xyz" starts above. With tab characters the same spot is reached by two
    // tabs (column 9) and two blanks, so the caret is at character 5.
    checkAll({
        C("tab on a tab stop", "abcd", {5, 1}, ecTab, "abcd    ", {9, 1}).without(noSmart).undo({crInsert}),
        C("tab to the next stop", "abcde", {6, 1}, ecTab, "abcde   ", {9, 1})
            .without(noSmart)
            .undo({crInsert}),
        C("smart tab reaches the word above", "abcdefgh  xyz\n\nq", {1, 2}, ecTab,
          "abcdefgh  xyz\n          \nq", {11, 2})
            .undo({crInsert}),
        C("tab past the line end", "ab", {6, 1}, ecTab, "ab      ", {9, 1})
            .without(noSmart)
            .undo({crWhiteSpaceAdd, crInsert}),
        C("tab as a tab character", "ab", {3, 1}, ecTab, "ab\t", {4, 1}).without(realTabs).undo({crInsert}),
        C("tab in line mode goes in at the caret", "abcd", {3, 1}, ecTab, "ab  cd", {5, 1})
            .inMode(smLine)
            .without(noSmart)
            .undo({crInsert}),
        C("tab replaces a line selection", "ab\ncd\nef", {2, 2}, ecTab, "ab\n    ef", {5, 2})
            .from({1, 2})
            .inMode(smLine)
            .without(noSmart)
            .undo({crDelete, crInsert}),
        C("tab replaces the selection", "abcdef", {4, 1}, ecTab, "a   def", {5, 1})
            .from({2, 1})
            .without(noSmart)
            .undo({crDelete, crInsert}),
        C("tab indents a block", "ab\ncd\nef", {2, 2}, ecTab, "    ab\n    cd\nef", {6, 2})
            .from({1, 1})
            .with({eoTabIndent})
            .selects({5, 1}, {6, 2})
            .undo({crInsert, crInsert, crIndent, crIndent}),
        C("tab keeps whole selected lines whole", "ab\ncd\nef", {3, 2}, ecTab, "    ab\n    cd\nef", {7, 2})
            .from({1, 1})
            .with({eoTabIndent})
            .selects({1, 1}, {7, 2})
            .undo({crInsert, crInsert, crIndent, crIndent}),
        C("smart tab with tab characters", "abcdefgh  xyz\n\nq", {1, 2}, ecTab, "abcdefgh  xyz\n\t\t  \nq",
          {5, 2})
            .without({eoTabsToSpaces})
            .undo({crInsert}),
        C("shift tab back to the tab stop", "        x", {9, 1}, ecShiftTab, "    x", {5, 1})
            .without(noSmart)
            .undo({crSilentDelete}),
        C("shift tab at the line end removes back to the tab stop", "    abc", {8, 1}, ecShiftTab, "    ",
          {5, 1})
            .without(noSmart)
            .undo({crSilentDelete}),
        C("shift tab removes trailing blanks", "ab      ", {9, 1}, ecShiftTab, "ab  ", {5, 1})
            .without(noSmart)
            .undo({crSilentDelete}),
        C("shift tab goes to the word above", "abc def\nabc    x", {8, 2}, ecShiftTab, "abc def\nabc x",
          {5, 2})
            .undo({crSilentDelete}),
        C("shift tab removes text back to the word above", "abc def\nabcdefgx", {8, 2}, ecShiftTab,
          "abc def\nabcdx", {5, 2})
            .undo({crSilentDelete}),
        C("block indent of whole lines", "a\nb\nc\nd", {1, 4}, ecBlockIndent, "\ta\n\tb\n\tc\nd", {1, 4})
            .from({1, 1})
            .without(realTabs)
            .selects({2, 1}, {1, 4})
            .undo({crInsert, crInsert, crInsert, crIndent, crIndent}),
        C("block indent without a selection does nothing", "a", {1, 1}, ecBlockIndent, "a", {1, 1}),
        C("block unindent of blanks and a tab", "  \ta\n  \tb", {5, 2}, ecBlockUnindent, "a\nb", {2, 2})
            .from({1, 1})
            .selects({1, 1}, {2, 2})
            .undo({crUnindent}),
        C("shift tab unindents a block", "    ab\n    cd", {7, 2}, ecShiftTab, "ab\ncd", {3, 2})
            .from({1, 1})
            .with({eoTabIndent})
            .selects({1, 1}, {3, 2})
            .undo({crUnindent}),
        C("title case", "hELLO", {2, 1}, ecTitleCase, "Hello", {2, 1}).undo(caseRecords),
        C("toggle case", "aBc", {1, 1}, ecToggleCase, "AbC", {1, 1}).undo(caseRecords),
        C("upper case of the word at the caret", "ab cd", {5, 1}, ecUpperCase, "ab CD", {5, 1})
            .undo(caseRecords),
        C("lower case block keeps the selection", "ABCDEF", {4, 1}, ecLowerCaseBlock, "AbcDEF", {4, 1})
            .from({2, 1})
            .selects({2, 1}, {4, 1})
            .undo(caseRecords),
        C("upper case block takes one character", "abc", {1, 1}, ecUpperCaseBlock, "Abc", {2, 1})
            .undo(caseRecords),
        C("block indent of a column", "abc\ndef", {3, 2}, ecBlockIndent, "a    bc\nd    ef", {7, 2})
            .from({2, 1})
            .inMode(smColumn)
            .selects({6, 1}, {7, 2})
            .undo({crInsert, crInsert, crIndent, crIndent}),
        C("block unindent of a column", "a    bc\nd    ef", {6, 2}, ecBlockUnindent, "abc\ndef", {6, 2})
            .from({2, 1})
            .inMode(smColumn)
            .selects({2, 1}, {6, 2})
            .undo({crUnindent}),
        C("read-only refuses case changes", "abc", {1, 1}, ecUpperCase, "abc", {1, 1}).readOnly(),
        C("read-only refuses tabs", "abc", {1, 1}, ecTab, "abc", {1, 1}).readOnly(),
    });
}

// A column block takes nothing from a line shorter than the block, and the text that
// replaces it goes in at its left edge on the line where the selection was ended.
TEST_F(SynEditCommandsTest, ColumnSelectionsReplacedByCommands) {
    // Every line is long enough to supply each column of the block.
    const char* longLines = "abcdefgh\nabcdefgh\nabcdefgh";
    // The middle line "d" ends before column 2, so a column block over columns 2 to 3 takes
    // nothing from it.
    const char* shortMiddle = "abc\nd\nefgh";
    checkAll({
        C("typing over a column made right to left", longLines, {2, 3}, ecChar, "afgh\nafgh\naXfgh", {3, 3})
            .from({6, 1})
            .inMode(smColumn)
            .typing('X')
            .undo({crDelete, crInsert}),
        C("typing over a column ended on its first line", longLines, {2, 1}, ecChar, "aXfgh\nafgh\nafgh",
          {3, 1})
            .from({6, 3})
            .inMode(smColumn)
            .typing('X')
            .undo({crDelete, crInsert}),
        C("typing over a short line", shortMiddle, {4, 3}, ecChar, "a\nd\neXh", {3, 3})
            .from({2, 1})
            .inMode(smColumn)
            .typing('X')
            .undo({crDelete, crInsert}),
        C("deleting over a short line", shortMiddle, {4, 3}, ecDeleteChar, "a\nd\neh", {2, 3})
            .from({2, 1})
            .inMode(smColumn)
            .undo({crDelete}),
        C("tab over a short line", shortMiddle, {4, 3}, ecTab, "a\nd\ne   h", {5, 3})
            .from({2, 1})
            .inMode(smColumn)
            .without({eoSmartTabs})
            .undo({crDelete, crInsert}),
        C("line break over a short line", shortMiddle, {4, 3}, ecLineBreak, "a\nd\ne\nh", {1, 4})
            .from({2, 1})
            .inMode(smColumn)
            .without({eoAutoIndent})
            .undo({crDelete, crLineBreak}),
        C("upper case over a short line", shortMiddle, {4, 3}, ecUpperCaseBlock, "aBC\nd\neFGh", {4, 3})
            .from({2, 1})
            .inMode(smColumn)
            .selects({2, 1}, {4, 3})
            .undo({crSelection, crCaret, crDelete, crInsert, crInsert}),
        // The padding that carries the tab out to the caret goes in first and comes out last.
        C("tab past the line end after a column", "abcdefgh\nab", {6, 2}, ecTab, "abcfgh\nab \t", {5, 2})
            .from({4, 1})
            .inMode(smColumn)
            .without({eoSmartTabs, eoTabsToSpaces})
            .undo({crDelete, crWhiteSpaceAdd, crInsert}),
    });
}

// A line-mode replacement puts its text in front of the next line; undo takes out only that text.
TEST_F(SynEditCommandsTest, CaseChangesInLineModeAreUndoneWithoutTheNextLine) {
    // The line-mode rows expect the same four records as a normal-mode case change.
    const std::vector<TSynChangeReason> caseRecords{crSelection, crCaret, crDelete, crInsert};
    checkAll({
        C("upper case of the first word", "ab cd\nef", {1, 1}, ecUpperCase, "AB CD\nef", {1, 1})
            .inMode(smLine)
            .undo(caseRecords),
        C("upper case of a later word", "ab cd\nef", {4, 1}, ecUpperCase, "AB CD\nef", {4, 1})
            .inMode(smLine)
            .undo(caseRecords),
    });
}

// The step is the window height, half of it rounded down, or that half less one. For a 21-line
// window this gives 21, 10 and 9. Requiring more than four lines keeps the smallest step at one
// line or more.
TEST_F(SynEditCommandsTest, PageStepsFollowTheHalfPageAndOneLessOptions) {
    AnsiString text;
    for (int i = 1; i <= 200; ++i)
        text += "line\r\n";
    struct Step {
        TSynEditorOptions Options;
        Integer Lines;
    };
    // The step sizes are derived from this window height, so the test follows whatever size the
    // form gives the editor.
    const Integer page = edit->LinesInWindow();
    ASSERT_GT(page, 4);
    for (const Step& step : {Step{{}, page}, Step{{eoHalfPageScroll}, page >> 1},
                             Step{{eoHalfPageScroll, eoScrollByOneLess}, (page >> 1) - 1}}) {
        setOptions(step.Options);
        edit->Lines()->SetText(text);
        edit->SetTopLine(1);
        edit->SetCaretXY(BufferCoord(1, 1));
        // A page down moves the top line and the caret by the same step.
        run(ecPageDown);
        EXPECT_EQ(edit->CaretY(), 1 + step.Lines);
        EXPECT_EQ(edit->TopLine(), 1 + step.Lines);
        run(ecSelPageUp);
        EXPECT_EQ(edit->CaretY(), 1);
        EXPECT_EQ(edit->GetBlockEnd(), BufferCoord(1, 1 + step.Lines));
    }
}

TEST_F(SynEditCommandsTest, PageBottomInAWindowLowerThanALineStaysOnTheTopRow) {
    setText("one\ntwo\nthree");
    // Two pixels is less than a line height, so the window shows zero whole lines.
    edit->SetBounds(0, 0, 400, 2);
    ASSERT_EQ(edit->LinesInWindow(), 0);
    // Both the plain and the wrapped layout must leave the caret where it was.
    for (const bool wrapped : {false, true}) {
        edit->SetWordWrap(wrapped);
        edit->SetCaretXY(BufferCoord(2, 1));
        run(ecSelPageBottom);
        EXPECT_EQ(edit->CaretXY(), BufferCoord(2, 1)) << wrapped;
    }
}

// With a tab width of 1 there is no earlier stop to unindent to, and the line text must stay
// unchanged.
TEST_F(SynEditCommandsTest, ShiftTabAtTheLineStartWithTabWidthOneStaysThere) {
    setText("x");
    edit->SetTabWidth(1);
    edit->SetCaretXY(BufferCoord(1, 1));
    run(ecShiftTab);
    EXPECT_EQ(edit->CaretXY(), BufferCoord(1, 1));
    EXPECT_EQ(edit->Lines()->Get(0), "x");
}

TEST_F(SynEditCommandsTest, EnhancedHomeUnderWordWrapInAWindowNarrowerThanACharacter) {
    setText("  word");
    setOptions({eoEnhanceHomeKey});
    edit->SetWordWrap(true);
    edit->SetBounds(0, 0, 0, 300);
    ASSERT_EQ(edit->CharsInWindow(), 0);
    edit->SetCaretXY(BufferCoord(1, 1));
    run(ecSelLineStart);
    EXPECT_GE(edit->CaretX(), 1);
    EXPECT_EQ(edit->CaretY(), 1);
}

// With eoKeepCaretX the editor remembers column 7. On "ab" the caret stops at column 3, the line
// end, because scrolling past the end is off. The next line down is long enough to use column 7
// again.
TEST_F(SynEditCommandsTest, VerticalMovesKeepTheRememberedColumn) {
    setOptions({eoKeepCaretX}, NoPastEol);
    setText("abcdefgh\nab\nabcdefgh");
    edit->SetCaretXY(BufferCoord(7, 1));
    run(ecDown);
    EXPECT_EQ(edit->CaretXY(), BufferCoord(3, 2));
    run(ecDown);
    EXPECT_EQ(edit->CaretXY(), BufferCoord(7, 3));
    run(ecDown);
    run(ecUp);
    run(ecUp);
    EXPECT_EQ(edit->CaretXY(), BufferCoord(7, 1));
}

// Scrolling down by one line pushes the caret from the old top line to the new one, 11. Scrolling
// back up leaves the caret on 11, which is still in view.
TEST_F(SynEditCommandsTest, ScrollingKeepsTheCaretInView) {
    AnsiString text;
    for (int i = 1; i <= 200; ++i)
        text += "line\r\n";
    edit->Lines()->SetText(text);
    edit->SetTopLine(10);
    edit->SetCaretXY(BufferCoord(1, 10));
    run(ecScrollDown);
    EXPECT_EQ(edit->TopLine(), 11);
    EXPECT_EQ(edit->CaretY(), 11);
    run(ecScrollUp);
    EXPECT_EQ(edit->TopLine(), 10);
    EXPECT_EQ(edit->CaretY(), 11);
    run(ecScrollRight);
    EXPECT_EQ(edit->LeftChar(), 2);
    run(ecScrollLeft);
    EXPECT_EQ(edit->LeftChar(), 1);
}

// Typing visible - 1 characters on an empty line puts the caret in the last visible column, so the
// view stays put. The next character takes the caret past the edge, and the view jumps 25 columns.
TEST_F(SynEditCommandsTest, TypingPastTheRightEdgeScrollsTheView) {
    setText("");
    const Integer visible = edit->CharsInWindow();
    ASSERT_GT(visible, 26);
    for (Integer i = 1; i < visible; ++i)
        run(ecChar, 'a');
    EXPECT_EQ(edit->LeftChar(), 1);
    run(ecChar, 'a');
    EXPECT_EQ(edit->LeftChar(), 1 + 25);
}

// ecSelGotoXY selects from the earlier caret at (3, 2) to the target. The final goto passes no
// data, and the caret is expected to stay at (2, 1).
TEST_F(SynEditCommandsTest, GotoMovesOrSelectsToTheGivenPosition) {
    setText("abc\ndefg");
    TBufferCoord target{3, 2};
    run(ecGotoXY, '\0', &target);
    EXPECT_EQ(edit->CaretXY(), target);
    target = BufferCoord(2, 1);
    run(ecSelGotoXY, '\0', &target);
    EXPECT_EQ(edit->GetBlockBegin(), BufferCoord(2, 1));
    EXPECT_EQ(edit->GetBlockEnd(), BufferCoord(3, 2));
    run(ecGotoXY);
    EXPECT_EQ(edit->CaretXY(), target);
}

TEST_F(SynEditCommandsTest, SetMarkerTogglesOnItsLineAndMovesElsewhere) {
    setText("a\nb\nc");
    Integer x = 0;
    Integer y = 0;
    edit->SetCaretXY(BufferCoord(1, 2));
    run(ecSetMarker3);
    ASSERT_TRUE(edit->GetBookMark(3, x, y));
    EXPECT_EQ(y, 2);
    edit->SetCaretXY(BufferCoord(1, 3));
    run(ecSetMarker3);
    ASSERT_TRUE(edit->GetBookMark(3, x, y));
    EXPECT_EQ(y, 3);
    run(ecSetMarker3);
    EXPECT_FALSE(edit->GetBookMark(3, x, y));
    TBufferCoord given{1, 1};
    run(ecSetMarker3, '\0', &given);
    ASSERT_TRUE(edit->GetBookMark(3, x, y));
    EXPECT_EQ(y, 1);
    run(ecGotoMarker3);
    EXPECT_EQ(edit->CaretXY(), BufferCoord(1, 1));
    edit->BookMarkOptions()->SetEnableKeys(false);
    run(ecSetMarker3);
    EXPECT_TRUE(edit->GetBookMark(3, x, y));
}

// The insert and selection mode commands only switch state. The last three commands must leave
// both the text and the undo list untouched.
TEST_F(SynEditCommandsTest, ModeCommandsAndUserCommands) {
    setText("abc");
    run(ecToggleMode);
    EXPECT_FALSE(edit->InsertMode());
    run(ecToggleMode);
    EXPECT_TRUE(edit->InsertMode());
    run(ecOverwriteMode);
    EXPECT_FALSE(edit->InsertMode());
    run(ecInsertMode);
    EXPECT_TRUE(edit->InsertMode());
    run(ecColumnSelect);
    EXPECT_EQ(edit->SelectionMode(), smColumn);
    run(ecLineSelect);
    EXPECT_EQ(edit->SelectionMode(), smLine);
    run(ecNormalSelect);
    EXPECT_EQ(edit->SelectionMode(), smNormal);
    run(ecUserFirst, 'x');
    run(ecString, 'x');
    run(ecCommentBlock, 'x');
    EXPECT_EQ(edit->Text(), "abc");
    EXPECT_EQ(edit->UndoList()->GetItemCount(), 0);
}

TEST_F(SynEditCommandsTest, ContextHelpReceivesTheWordAtTheCaret) {
    // The handler is a member function bound to an object, so the listener derives from TObject to
    // be bound in TContextHelpEvent.
    struct Listener : TObject {
        AnsiString Word;
        int Calls = 0;
        void help(TObject*, AnsiString AWord) {
            Word = AWord;
            ++Calls;
        }
    } listener;
    setText("alpha beta");
    // Column 8 lies inside "beta", which starts at column 7.
    edit->SetCaretXY(BufferCoord(8, 1));
    // Without a handler the command has no one to call.
    run(ecContextHelp);
    EXPECT_EQ(listener.Calls, 0);
    edit->OnContextHelp = TCustomSynEdit::TContextHelpEvent(&listener, &Listener::help);
    run(ecContextHelp);
    EXPECT_EQ(listener.Calls, 1);
    EXPECT_EQ(listener.Word, "beta");
}

// Worked trace: inserting "XY" at column 2 gives "aXYbcdef". In overwrite mode the next "XY"
// replaces "bc". Replacing the selection "aX" gives "XYYXYdef". Inserting at column 11 pads two
// blanks after the eight characters and leaves the caret at 13.
TEST_F(SynEditCommandsTest, InputMethodStringsInsertOverwriteAndReplace) {
    setText("abcdef");
    edit->SetCaretXY(BufferCoord(2, 1));
    char text[] = "XY";
    run(ecImeStr, '\0', text);
    EXPECT_EQ(edit->Text(), "aXYbcdef");
    EXPECT_EQ(edit->CaretXY(), BufferCoord(4, 1));
    edit->SetInsertMode(false);
    run(ecImeStr, '\0', text);
    EXPECT_EQ(edit->Text(), "aXYXYdef");
    edit->SetCaretAndSelection(BufferCoord(3, 1), BufferCoord(1, 1), BufferCoord(3, 1));
    run(ecImeStr, '\0', text);
    EXPECT_EQ(edit->Text(), "XYYXYdef");
    EXPECT_EQ(edit->CaretXY(), BufferCoord(3, 1));
    edit->SetInsertMode(true);
    edit->SetCaretXY(BufferCoord(11, 1));
    run(ecImeStr, '\0', text);
    EXPECT_EQ(edit->Text(), "XYYXYdef  XY");
    EXPECT_EQ(edit->CaretXY(), BufferCoord(13, 1));
    // Each of the four IME inputs, including the one that padded, comes back with a single undo.
    for (int i = 0; i < 4; ++i)
        run(ecUndo);
    EXPECT_EQ(edit->Text(), "abcdef");
    for (int i = 0; i < 4; ++i)
        run(ecRedo);
    EXPECT_EQ(edit->Text(), "XYYXYdef  XY");
    // A read-only editor refuses IME input as well.
    edit->SetReadOnly(true);
    run(ecImeStr, '\0', text);
    EXPECT_EQ(edit->Text(), "XYYXYdef  XY");
}

// Typing at column 6 of "abc" records the two padding blanks from column 4 to 6, and then the 'x'
// from column 6 to 7.
TEST_F(SynEditCommandsTest, RecordsHoldTheChangedRanges) {
    setText("abc");
    edit->SetCaretXY(BufferCoord(6, 1));
    run(ecChar, 'x');
    const TSynEditUndoItem* padding = edit->UndoList()->GetItems(0);
    const TSynEditUndoItem* typed = edit->UndoList()->GetItems(1);
    EXPECT_EQ(padding->Reason, crWhiteSpaceAdd);
    EXPECT_EQ(padding->StartPos, BufferCoord(4, 1));
    EXPECT_EQ(padding->EndPos, BufferCoord(6, 1));
    EXPECT_EQ(typed->Reason, crInsert);
    EXPECT_EQ(typed->StartPos, BufferCoord(6, 1));
    EXPECT_EQ(typed->EndPos, BufferCoord(7, 1));
    // The shared change number ties the padding and the typed character into one undo step.
    EXPECT_EQ(padding->ChangeNumber, typed->ChangeNumber);

    setText("ab\ncd");
    edit->SetCaretXY(BufferCoord(2, 1));
    // A line break records an empty range at the break point, and its text is what moved to the
    // new line, here "b".
    run(ecLineBreak);
    const TSynEditUndoItem* lineBreak = edit->UndoList()->GetItems(0);
    EXPECT_EQ(lineBreak->StartPos, BufferCoord(2, 1));
    EXPECT_EQ(lineBreak->EndPos, BufferCoord(2, 1));
    EXPECT_EQ(lineBreak->ChangeText(), "b");

    setText("a\nb\nc");
    edit->SetCaretXY(BufferCoord(1, 2));
    run(ecDeleteLine);
    const TSynEditUndoItem* deletedLine = edit->UndoList()->GetItems(0);
    EXPECT_EQ(deletedLine->StartPos, BufferCoord(1, 2));
    EXPECT_EQ(deletedLine->EndPos, BufferCoord(1, 3));
    EXPECT_EQ(deletedLine->ChangeText(), "b\r\n");
}

TEST_F(SynEditCommandsTest, LineBreaksMoveTheMarksBelow) {
    setText("a\nbc\nd");
    edit->SetBookMark(1, 1, 2);
    edit->SetBookMark(2, 1, 3);
    edit->SetCaretXY(BufferCoord(2, 2));
    run(ecLineBreak);
    Integer x = 0;
    Integer y = 0;
    ASSERT_TRUE(edit->GetBookMark(1, x, y));
    EXPECT_EQ(y, 2);
    ASSERT_TRUE(edit->GetBookMark(2, x, y));
    EXPECT_EQ(y, 4);
    // Insert line leaves the caret on its line, whose marks therefore move.
    edit->SetCaretXY(BufferCoord(2, 2));
    run(ecInsertLine);
    ASSERT_TRUE(edit->GetBookMark(1, x, y));
    EXPECT_EQ(y, 3);
    // A break at column 1 pushes the whole line down, so the mark on it moves from 3 to 4.
    edit->SetCaretXY(BufferCoord(1, 3));
    run(ecLineBreak);
    ASSERT_TRUE(edit->GetBookMark(1, x, y));
    EXPECT_EQ(y, 4);
}

TEST_F(SynEditCommandsTest, WordsFollowTheHighlighterCharacterSets) {
    // Adding '.' to the identifier characters, and later clearing the word-break set, makes
    // "abc.def" a single word.
    class DottedNames : public TSynJScriptSyn {
    public:
        using TSynJScriptSyn::TSynJScriptSyn;
        TSynIdentChars GetIdentChars() const override {
            TSynIdentChars chars = TSynJScriptSyn::GetIdentChars();
            chars.Include('.');
            return chars;
        }
    } highlighter(nullptr);
    // Without a highlighter the dot separates words, so the next word after "abc" starts at column
    // 5.
    setText("abc.def x");
    EXPECT_EQ(edit->NextWordPosEx(BufferCoord(1, 1)), BufferCoord(5, 1));
    EXPECT_EQ(edit->GetWordAtRowCol(BufferCoord(6, 1)), "def");
    highlighter.SetWordBreakChars(TSynIdentChars());
    edit->SetHighlighter(&highlighter);
    // With the highlighter set, the next word is "x" at column 9. Column 8 is the blank, so no
    // word is found there.
    EXPECT_EQ(edit->NextWordPosEx(BufferCoord(1, 1)), BufferCoord(9, 1));
    EXPECT_EQ(edit->GetWordAtRowCol(BufferCoord(6, 1)), "abc.def");
    EXPECT_EQ(edit->WordStartEx(BufferCoord(6, 1)), BufferCoord(1, 1));
    EXPECT_EQ(edit->WordEndEx(BufferCoord(2, 1)), BufferCoord(8, 1));
    EXPECT_EQ(edit->GetWordAtRowCol(BufferCoord(8, 1)), "");
    // A line beyond the one-line text leaves the position unchanged.
    EXPECT_EQ(edit->NextWordPosEx(BufferCoord(1, 5)), BufferCoord(1, 5));
    // The highlighter is a local object, so the editor is detached from it before the test ends.
    edit->SetHighlighter(nullptr);
}

TEST_F(SynEditCommandsTest, BracketsInStringsAndCommentsDoNotCount) {
    TSynJScriptSyn highlighter(nullptr);
    edit->SetHighlighter(&highlighter);
    // Columns: '(' is at 2, the quoted ")" sits at 6 to 8, the commented ")" is at 14, and the
    // closing ')' is at 20. The two inner brackets are skipped because the highlighter marks them
    // as string and comment.
    setText("f(a, \")\", /* ) */ b)\n");
    EXPECT_EQ(edit->GetMatchingBracketEx(BufferCoord(2, 1)), BufferCoord(20, 1));
    EXPECT_EQ(edit->GetMatchingBracketEx(BufferCoord(20, 1)), BufferCoord(2, 1));
    // Column 1 holds 'f', not a bracket, so the result is (0, 0).
    EXPECT_EQ(edit->GetMatchingBracketEx(BufferCoord(1, 1)), BufferCoord(0, 0));
    AnsiString token;
    Integer kind = 0;
    Integer start = 0;
    TSynHighlighterAttributes* attri = nullptr;
    // The string token is reported with its start column 6, the opening quote, even though the
    // asked-for column is 7.
    ASSERT_TRUE(edit->GetHighlighterAttriAtRowColEx(BufferCoord(7, 1), token, kind, start, attri));
    EXPECT_EQ(token, "\")\"");
    EXPECT_EQ(start, 6);
    EXPECT_EQ(attri, highlighter.GetDefaultAttribute(SYN_ATTR_STRING));
    // A column past the line end and a line past the text both find no token.
    EXPECT_FALSE(edit->GetHighlighterAttriAtRowColEx(BufferCoord(30, 1), token, kind, start, attri));
    EXPECT_FALSE(edit->GetHighlighterAttriAtRowColEx(BufferCoord(1, 9), token, kind, start, attri));
    setText("{\n  x[1]\n}");
    EXPECT_EQ(edit->GetMatchingBracketEx(BufferCoord(1, 1)), BufferCoord(1, 3));
    EXPECT_EQ(edit->GetMatchingBracketEx(BufferCoord(1, 3)), BufferCoord(1, 1));
    // Column 5 of "  x[1]" holds the digit '1', so there is no bracket to match.
    EXPECT_EQ(edit->GetMatchingBracketEx(BufferCoord(5, 2)), BufferCoord(0, 0));
    edit->SetHighlighter(nullptr);
}

TEST_F(SynEditCommandsTest, LineEndUnderWordWrapStopsAtTheRowEnd) {
    AnsiString text;
    // The text is at least three window widths of "word ", so wrapping splits it into three or
    // more rows.
    while (static_cast<Integer>(text.size()) < 3 * edit->CharsInWindow())
        text += "word ";
    edit->Lines()->SetText(text);
    edit->SetWordWrap(true);
    edit->SetCaretXY(BufferCoord(1, 1));
    // The end key stops at the end of the first display row, not at the end of the buffer line.
    run(ecLineEnd);
    EXPECT_EQ(edit->CaretY(), 1);
    EXPECT_GT(edit->CaretX(), 1);
    EXPECT_EQ(edit->GetDisplayXY().Row, 1);
    // Moving right from a row end goes to column 1 of the next display row, and moving left comes
    // back.
    run(ecRight);
    EXPECT_EQ(edit->GetDisplayXY(), DisplayCoord(1, 2));
    run(ecLeft);
    EXPECT_EQ(edit->GetDisplayXY().Row, 1);
    run(ecDown);
    EXPECT_EQ(edit->GetDisplayXY().Row, 2);
    run(ecLineStart);
    EXPECT_EQ(edit->GetDisplayXY(), DisplayCoord(1, 2));
}

TEST_F(SynEditCommandsTest, ClipboardCommandsAndReadOnly) {
    setText("abcdef");
    edit->SetCaretAndSelection(BufferCoord(4, 1), BufferCoord(2, 1), BufferCoord(4, 1));
    edit->SetReadOnly(true);
    // A cut in read-only mode leaves the text alone, while the copy that follows still fills the
    // clipboard with "bc".
    run(ecCut);
    EXPECT_EQ(edit->Text(), "abcdef");
    run(ecCopy);
    edit->SetReadOnly(false);
    edit->SetCaretXY(BufferCoord(7, 1));
    run(ecPaste);
    EXPECT_EQ(edit->Text(), "abcdefbc");
    edit->SetReadOnly(true);
    // A read-only editor refuses both the paste and the undo.
    run(ecPaste);
    run(ecUndo);
    EXPECT_EQ(edit->Text(), "abcdefbc");
    edit->SetReadOnly(false);
    edit->SetCaretAndSelection(BufferCoord(1, 1), BufferCoord(1, 1), BufferCoord(4, 1));
    run(ecCut);
    EXPECT_EQ(edit->Text(), "defbc");
    // With the selection gone, a second cut changes nothing. The single undo then restores the
    // text as it was before the first cut.
    run(ecCut);
    EXPECT_EQ(edit->Text(), "defbc");
    run(ecUndo);
    EXPECT_EQ(edit->Text(), "abcdefbc");
}

TEST_F(SynEditCommandsTest, OneCommandReportsItsStatusChangesOnce) {
    struct Recorder : TObject {
        std::vector<TSynStatusChanges> Calls;
        void changed(TObject*, TSynStatusChanges Changes) { Calls.push_back(Changes); }
    } recorder;
    setText("abc\ndef");
    // TStatusChangeEvent binds the recorder's member function, in the same way as the context-help
    // listener.
    edit->OnStatusChange = TStatusChangeEvent(&recorder, &Recorder::changed);
    // One command changes the caret column, the caret line and the selection, and must report all
    // three in a single notification.
    run(ecSelEditorBottom);
    ASSERT_EQ(recorder.Calls.size(), 1u);
    EXPECT_TRUE(recorder.Calls[0].Contains(scCaretX));
    EXPECT_TRUE(recorder.Calls[0].Contains(scCaretY));
    EXPECT_TRUE(recorder.Calls[0].Contains(scSelection));
}

TEST_F(SynEditCommandsTest, CaseChangeRejectsOtherCommands) {
    setText("abc");
    // Non-case commands are rejected with an assertion exception before the text is touched.
    EXPECT_THROW(edit->DoCaseChange(ecChar), EAssertionFailed);
    EXPECT_THROW(edit->DoCaseChange(ecString), EAssertionFailed);
    EXPECT_EQ(edit->Text(), "abc");
}

TEST_F(SynEditCommandsTest, WordUnderTheMouse) {
    setText("alpha beta");
    const TPoint inBeta =
        edit->ClientToScreen(TPoint{edit->TextOffset() + 7 * edit->CharWidth() + 1, edit->LineHeight() / 2});
    // This moves the real system cursor, because GetPositionOfMouse reads the cursor position
    // rather than a parameter.
    SetCursorPos(inBeta.x, inBeta.y);
    TBufferCoord position;
    ASSERT_TRUE(edit->GetPositionOfMouse(position));
    EXPECT_EQ(position, BufferCoord(8, 1));
    EXPECT_EQ(edit->GetWordAtMouse(), "beta");
    // A point left of the client area is outside the text, so no position and no word are found.
    const TPoint outside = edit->ClientToScreen(TPoint{-5, 5});
    SetCursorPos(outside.x, outside.y);
    EXPECT_FALSE(edit->GetPositionOfMouse(position));
    EXPECT_EQ(edit->GetWordAtMouse(), "");
}

// ---- Random commands against a plain text model ------------------------------------------------

// The text as plain lines, with the edits whose outcome is simple to state.
class TextModel {
public:
    // The text is split on CR LF. Text without CR LF gives one line, a trailing CR LF gives a
    // final empty line ("s\r\n" becomes "s" and ""), and empty text gives one empty line, so there
    // is always at least one line.
    explicit TextModel(const AnsiString& Text) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = Text.find("\r\n", start);
            lines_.push_back(Text.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start));
            if (end == AnsiString::npos) break;
            start = end + 2;
        }
    }

    // Joins the lines with CR LF, the inverse of the constructor, so a model built from editor
    // text returns that same text.
    AnsiString text() const {
        AnsiString result;
        for (std::size_t i = 0; i < lines_.size(); ++i)
            result += (i > 0 ? "\r\n" : "") + lines_[i];
        return result;
    }
    Integer count() const { return static_cast<Integer>(lines_.size()); }
    Integer length(Integer Line) const { return static_cast<Integer>(line(Line).size()); }

    // To is exclusive and may lie on a later line. The lines from From.Line + 1 through To.Line
    // are removed after their tail is joined on. Example: erasing (2, 1) to (2, 3) in "abc", "d",
    // "efgh" gives "afgh". Both positions must be at most one past their line's end, which is why
    // callers pad first.
    void erase(TBufferCoord From, TBufferCoord To) {
        line(From.Line) = line(From.Line).substr(0, static_cast<std::size_t>(From.Char - 1)) +
                          line(To.Line).substr(static_cast<std::size_t>(To.Char - 1));
        lines_.erase(lines_.begin() + From.Line, lines_.begin() + To.Line);
    }
    // Fills the line with blanks up to a position past its end, as typing there does.
    TextModel& pad(TBufferCoord At) {
        AnsiString& target = line(At.Line);
        if (static_cast<Integer>(target.size()) < At.Char - 1)
            target.resize(static_cast<std::size_t>(At.Char - 1), ' ');
        return *this;
    }
    // Text containing CR LF is placed inside one model line. Since text() joins with the same CR
    // LF, the whole text still compares correctly. The model is rebuilt from the editor after
    // every command, so the unsplit line never lasts into the next step.
    void insert(TBufferCoord At, const AnsiString& Text) {
        AnsiString& target = line(At.Line);
        const AnsiString rest = target.substr(static_cast<std::size_t>(At.Char - 1));
        target.erase(static_cast<std::size_t>(At.Char - 1));
        target += Text;
        target += rest;
    }
    // Splitting "ab" at column 2 leaves "a" and inserts "b" as the next line. No indentation is
    // added, which is why predict gives up on line breaks in indenting sessions.
    void split(TBufferCoord At) {
        const AnsiString rest = line(At.Line).substr(static_cast<std::size_t>(At.Char - 1));
        line(At.Line).erase(static_cast<std::size_t>(At.Char - 1));
        lines_.insert(lines_.begin() + At.Line, rest);
    }
    // The last line is emptied rather than removed, matching the "delete the last line empties it"
    // table row. Line numbers are 1-based.
    void deleteLine(Integer Line) {
        if (Line == count())
            line(Line).clear();
        else
            lines_.erase(lines_.begin() + (Line - 1));
    }

private:
    // Converts the 1-based line numbers used by the editor to vector indexes.
    AnsiString& line(Integer Line) { return lines_[static_cast<std::size_t>(Line - 1)]; }
    const AnsiString& line(Integer Line) const { return lines_[static_cast<std::size_t>(Line - 1)]; }

    std::vector<AnsiString> lines_;
};

class SynEditCommandsModelTest : public SynEditCommandsTest {
protected:
    // Each session runs 1000 commands, and a failure stops the whole run.
    static constexpr Integer Sessions = 100;
    static constexpr Integer CommandsPerSession = 1000;
    static constexpr const char* ImeText = "xy";
    // The texts cover a line break inside the text, a bare line break, leading blanks and a
    // trailing line break.
    static constexpr const char* PlainTexts[] = {"pq", "p\r\nq", "\r\n", "  r", "s\r\n"};

    // A fixed seed gives the same command sequence on every run, so a failure reproduces.
    std::mt19937 random{20261210};
    // The undone stack holds the text before each change that added undo records; the redone stack
    // holds the text before each undo. Their tops are what the next undo and redo must produce.
    std::vector<AnsiString> undone;
    std::vector<AnsiString> redone;
    // One description per command. After a failure, the last twelve are reported.
    std::vector<std::string> history;
    // True in sessions with auto indent, smart tabs and smart backspace, where predict leaves line
    // breaks, tabs and backspace to the undo check.
    bool indenting = false;
    // Copies and cuts in these sessions take the selection as a column block.
    bool columnCopies = false;
    // What a paste inserts, when the model can tell: plain text or a normal block.
    AnsiString clipboardText;
    // False until the model knows the clipboard content. Pastes are predicted only when it is
    // true.
    bool clipboardPredictable = false;

    // Uniform over 0 to Count - 1. Count must be at least 1.
    Integer pick(Integer Count) { return std::uniform_int_distribution<Integer>(0, Count - 1)(random); }

    // Six of the entries are ecChar, so a character is typed far more often than any single
    // movement.
    TSynEditorCommand randomCommand() {
        // Weighted by repetition: typing and undo come up most often.
        // clang-format off
        static const std::vector<TSynEditorCommand> commands = {
            ecLeft, ecRight, ecUp, ecDown, ecWordLeft, ecWordRight, ecLineStart, ecLineEnd,
            ecSelLeft, ecSelRight, ecSelUp, ecSelDown, ecSelWordLeft, ecSelWordRight, ecSelLineStart,
            ecSelLineEnd, ecEditorTop, ecSelEditorBottom, ecPageDown, ecSelPageUp,
            ecChar, ecChar, ecChar, ecChar, ecChar, ecChar, ecLineBreak, ecLineBreak, ecInsertLine,
            ecDeleteLastChar, ecDeleteLastChar, ecDeleteChar, ecDeleteChar, ecDeleteWord, ecDeleteLastWord,
            ecDeleteEOL, ecDeleteBOL, ecDeleteLine, ecTab, ecShiftTab, ecBlockIndent, ecBlockUnindent,
            ecUpperCaseBlock, ecToggleCaseBlock, ecTitleCase, ecLowerCase, ecSelWord,
            ecToggleMode, ecImeStr, ecCut, ecCopy, ecCopy, ecPaste, ecPaste, ecUndo, ecUndo, ecUndo, ecRedo, ecRedo};
        // clang-format on
        return commands[static_cast<std::size_t>(pick(static_cast<Integer>(commands.size())))];
    }

    // sizeof - 1 leaves out the terminating NUL. The doubled blank makes a blank twice as likely
    // as any other character, and '.' and '(' bring in word breaks and brackets.
    char randomChar() {
        static const char chars[] = "abcXYZ  .(";
        return chars[pick(sizeof(chars) - 1)];
    }

    // The expected text after a command whose outcome the model knows; other
    // commands are taken as the editor leaves them and checked through undo and redo.
    bool predict(TSynEditorCommand Command, char AChar, TextModel& Model) {
        const TBufferCoord caret = edit->CaretXY();
        const bool selected = edit->SelAvail();
        const TBufferCoord first = edit->GetBlockBegin();
        const TBufferCoord last = edit->GetBlockEnd();
        // Removes a selected block and returns where new text goes: the block start, or the caret
        // when nothing is selected.
        const auto eraseSelection = [&] {
            if (selected) Model.erase(first, last);
            return selected ? first : caret;
        };
        // Indenting options decide what line breaks, tabs and backspaces do.
        if (indenting && (Command == ecLineBreak || Command == ecInsertLine || Command == ecTab ||
                          Command == ecDeleteLastChar))
            return false;
        switch (Command) {
        case ecChar:
        case ecImeStr: {
            // ecImeStr always inserts ImeText, the same string step passes to the editor.
            const AnsiString text = Command == ecChar ? AnsiString(1, AChar) : AnsiString(ImeText);
            const TBufferCoord at = eraseSelection();
            // Padding first lets typing past the line end insert at the caret, as the "typing past
            // the line end pads" row shows.
            Model.pad(at);
            // Overwrite replaces at most as many characters as remain on the line. With "abc" and
            // "xy" at column 2, min(2, 3 + 1 - 2) = 2 gives "axy". At column 4 nothing is
            // overwritten and the text is appended.
            if (!selected && !edit->InsertMode()) {
                const Integer overwritten =
                    std::min(static_cast<Integer>(text.size()), Model.length(at.Line) + 1 - at.Char);
                Model.erase(at, BufferCoord(at.Char + overwritten, at.Line));
            }
            Model.insert(at, text);
            return true;
        }
        case ecLineBreak:
        case ecInsertLine: {
            const TBufferCoord at = eraseSelection();
            // The split point is clamped to one past the line end, so a break from column 6 of
            // "ab" splits at column 3 and carries no padding.
            Model.split(BufferCoord(std::min(at.Char, Model.length(at.Line) + 1), at.Line));
            return true;
        }
        case ecTab: {
            const TBufferCoord at = eraseSelection();
            // Inserts blanks up to the next stop of width 4: from column 6, 4 - 5 % 4 = 3 blanks
            // reach column 9; from column 5, four blanks reach column 9.
            Model.pad(at).insert(at, AnsiString(static_cast<std::size_t>(4 - (at.Char - 1) % 4), ' '));
            return true;
        }
        case ecDeleteLastChar:
            // Backspace beyond the line end is not predicted. Its result is checked only through
            // undo and redo.
            if (!selected && caret.Char > Model.length(caret.Line) + 1) return false;
            // Deletes the selection if there is one. Otherwise at column 1 it joins the line to
            // the end of the previous one, and on the first line at column 1 it changes nothing.
            if (selected)
                Model.erase(first, last);
            else if (caret.Char > 1)
                Model.erase(BufferCoord(caret.Char - 1, caret.Line), caret);
            else if (caret.Line > 1)
                Model.erase(BufferCoord(Model.length(caret.Line - 1) + 1, caret.Line - 1), caret);
            return true;
        case ecDeleteChar:
            // At or past the line end, the line is padded to the caret and joined with the next
            // one, like the "delete past the line end pads first" row. At the end of the last line
            // nothing changes.
            if (selected)
                Model.erase(first, last);
            else if (caret.Char <= Model.length(caret.Line))
                Model.erase(caret, BufferCoord(caret.Char + 1, caret.Line));
            else if (caret.Line < Model.count())
                Model.pad(caret).erase(caret, BufferCoord(1, caret.Line + 1));
            return true;
        case ecDeleteEOL:
            // Past the line end there is nothing to delete, so the model is left unchanged.
            if (caret.Char <= Model.length(caret.Line) + 1)
                Model.erase(caret, BufferCoord(Model.length(caret.Line) + 1, caret.Line));
            return true;
        case ecDeleteBOL:
            // Deletes from column 1 to the caret, clamped to the line end.
            Model.erase(BufferCoord(1, caret.Line),
                        BufferCoord(std::min(caret.Char, Model.length(caret.Line) + 1), caret.Line));
            return true;
        case ecDeleteLine:
            Model.deleteLine(caret.Line);
            return true;
        case ecPaste: {
            // The clipboard is unknown before any copy, or after a column copy, so the paste is
            // left to the undo check.
            if (!clipboardPredictable) return false;
            const TBufferCoord at = eraseSelection();
            // Like typing, a paste past the line end pads first.
            Model.pad(at).insert(at, clipboardText);
            return true;
        }
        default:
            return false;
        }
    }

    // Some pastes take plain text put on the clipboard from outside: half of
    // them, or a quarter where column blocks are copied, so that those get pasted.
    void prepareClipboard(TSynEditorCommand Command) {
        // Chooses outside text with probability 1/2, or 1/4 in column-copy sessions, so pastes of
        // those column blocks still come up.
        if (Command == ecPaste && pick(columnCopies ? 4 : 2) == 0) {
            clipboardText = PlainTexts[pick(std::size(PlainTexts))];
            clipboardPredictable = true;
            Clipboard()->SetAsText(clipboardText);
        }
        // A copy or cut with a selection takes the selected text. In column-copy sessions the
        // active mode is switched to column first, and the result is predictable only when the
        // block was normal.
        if ((Command == ecCopy || Command == ecCut) && edit->SelAvail()) {
            if (columnCopies) edit->SetActiveSelectionMode(smColumn);
            clipboardText = edit->GetSelText();
            clipboardPredictable = edit->ActiveSelectionMode() == smNormal;
        }
    }

    // A command runs once per step. Its effect is checked against the model when predicted, then
    // recorded on the undo and redo stacks, and the caret is checked to lie on a real line.
    void step() {
        const TSynEditorCommand command = randomCommand();
        const char c = command == ecChar ? randomChar() : '\0';
        prepareClipboard(command);
        // The entry records the command as its number, any character, the caret, whether a
        // selection exists, the flattened text and the clipboard text.
        history.push_back(std::to_string(command) + (c ? std::string(" '") + c + "'" : std::string()) +
                          " at (" + std::to_string(edit->CaretX()) + "," + std::to_string(edit->CaretY()) +
                          ") selection " + std::to_string(edit->SelAvail()) + " in \"" +
                          oneLine(edit->Text()) + "\" clipboard \"" + oneLine(clipboardText) + "\"");
        const AnsiString before = edit->Text();
        const Integer itemsBefore = edit->UndoList()->GetItemCount();
        // The model starts from the editor's current text, so an earlier wrong prediction cannot
        // carry into later steps.
        TextModel model(before);
        const bool predicted = predict(command, c, model);
        // ExecuteCommand takes a non-const pointer, so the IME text is copied into a writable
        // string first.
        AnsiString imeText = ImeText;
        run(command, c, command == ecImeStr ? imeText.data() : nullptr);
        // The model predicts the other commands for a normal selection.
        if (columnCopies) edit->SetActiveSelectionMode(smNormal);
        const AnsiString after = edit->Text();
        // An undo must restore the text saved by the latest undoable change. With nothing left to
        // undo, it must leave the text unchanged.
        if (command == ecUndo) {
            if (undone.empty()) {
                ASSERT_EQ(after, before);
                return;
            }
            ASSERT_EQ(after, undone.back()) << "undo";
            undone.pop_back();
            // The text before the undo becomes what the next redo must produce.
            redone.push_back(before);
        } else if (command == ecRedo) {
            if (redone.empty()) {
                ASSERT_EQ(after, before);
                return;
            }
            ASSERT_EQ(after, redone.back()) << "redo";
            redone.pop_back();
            undone.push_back(before);
        } else {
            if (predicted) {
                ASSERT_EQ(after, model.text());
            }
            // The stacks rely on each command that added records being undone by exactly one
            // ecUndo. A command that added no record must not have changed the text, and it is
            // left off the stacks.
            if (edit->UndoList()->GetItemCount() == itemsBefore) {
                ASSERT_EQ(after, before) << "a change that cannot be undone";
                return;
            }
            undone.push_back(before);
            // A new change makes the earlier redo texts unreachable, so the redo stack is cleared.
            redone.clear();
        }
        const Integer lineCount = std::max<Integer>(1, edit->Lines()->Count());
        ASSERT_GE(edit->CaretY(), 1);
        ASSERT_LE(edit->CaretY(), lineCount);
        ASSERT_GE(edit->CaretX(), 1);
        // A line break may leave the caret at its indentation on an empty line; undo and redo
        // bring it back within the line.
        const bool replayed = command == ecUndo || command == ecRedo;
        // This check runs only after undo and redo with eoScrollPastEol off, where the caret must
        // lie within its line or just past its end.
        if (replayed && !edit->Options().Contains(eoScrollPastEol) &&
            edit->CaretY() <= edit->Lines()->Count()) {
            // Lines() is 0-based while the caret line is 1-based.
            const auto lineLength = static_cast<Integer>(edit->Lines()->Get(edit->CaretY() - 1).size());
            ASSERT_LE(edit->CaretX(), lineLength + 1) << "the caret past a line end";
        }
    }
};

TEST_F(SynEditCommandsModelTest, RandomCommandsWithUndoAndRedoMatchAPlainTextModel) {
    // A very large limit keeps old records in the list, so undo can go back as far as the undone
    // stack expects.
    edit->SetMaxUndo(1000000);
    for (Integer session = 0; session < Sessions; ++session) {
        // Sessions take turns to indent automatically with smart tabs and smart
        // backspace, to let the caret go past line ends, and to copy and cut column blocks.
        const TSynEditorOptions indentOptions{eoAutoIndent, eoSmartTabs, eoSmartTabDelete};
        // The four session switches use separate bits of the session number: bit 0 for wrapping, 1
        // for indenting, 2 for scrolling past line ends, 3 for column copies. Each run of 16
        // sessions covers every combination, and 100 sessions repeat each combination six or seven
        // times.
        indenting = session % 4 >= 2;
        columnCopies = session % 16 >= 8;
        // Everything that varies is removed first and added back per session. Group undo and the
        // enhanced end key stay off in every session.
        TSynEditorOptions options = SYNEDIT_DEFAULT_OPTIONS - indentOptions -
                                    TSynEditorOptions{eoGroupUndo, eoEnhanceEndKey, eoScrollPastEol};
        if (indenting) options = options + indentOptions;
        if (session % 8 >= 4) options.Include(eoScrollPastEol);
        edit->SetOptions(options);
        // Every other session wraps its lines, on a narrow editor so that they do wrap.
        edit->SetWordWrap(false);
        edit->SetWidth(session % 2 == 0 ? 400 : 110);
        // The starting text has an indented line, a dot, brackets and an empty line, giving word,
        // bracket and indentation commands something to act on.
        setText("alpha beta\n  gamma.delta(x)\n\nend");
        edit->SetWordWrap(session % 2 == 1);
        undone.clear();
        redone.clear();
        history.clear();
        for (Integer i = 0; i < CommandsPerSession; ++i) {
            // An exception from the editor or the model is turned into a test failure, so the
            // command history still gets reported.
            try {
                step();
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
            if (HasFailure()) {
                // Reports at most the last twelve commands. With 40 in the history, entries 28 to
                // 39 are shown, each numbered by its place in the session. The test then stops.
                for (std::size_t h = history.size() > 12 ? history.size() - 12 : 0; h < history.size(); ++h)
                    ADD_FAILURE() << "session " << session << " command " << h << ": " << history[h];
                return;
            }
        }
    }
}

} // namespace
