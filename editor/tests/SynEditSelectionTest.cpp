// The editor's caret and selection: where the caret may stand, the three
// selection modes, replacing the selection with its undo records, pasting,
// and the selection as character indexes.
#include "editor/SynEdit.h"
#include "editor/tests/SynEditTestSupport.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/StdActns.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/tests/VisualTestSupport.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Cursors.h"
#include "platform/win/GlobalMemory.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One undo item reduced to the fields the tests compare. The defaulted equality lets a whole
// expected record, or a whole list of them, be checked in one assertion.
struct RecordedChange {
    TSynChangeReason Reason;
    TBufferCoord StartPos;
    TBufferCoord EndPos;
    AnsiString Text;
    TSynSelectionMode Mode;
    friend bool operator==(const RecordedChange&, const RecordedChange&) = default;
};

// Prints a record in a readable form, so a failed comparison shows the reason, both ends, the text
// and the mode.
std::ostream& operator<<(std::ostream& Out, const RecordedChange& Change) {
    return Out << "{reason " << int(Change.Reason) << ", (" << Change.StartPos.Char << ","
               << Change.StartPos.Line << ")-(" << Change.EndPos.Char << "," << Change.EndPos.Line << "), \""
               << Change.Text << "\", mode " << int(Change.Mode) << "}";
}

class SynEditSelectionTest : public SynEditOnFormTest {
protected:
    // The status recorder of one test is a local object, so the handler is dropped before it goes
    // away. The clipboard is emptied so nothing put there leaks into the next test.
    void TearDown() override {
        edit->OnStatusChange = nullptr;
        emptyClipboard();
        VisualTest::TearDown();
    }

    // Clearing the undo list after loading means undoItems later holds only what the test's own
    // step recorded.
    void setText(const char* Text) {
        edit->Lines()->SetText(Text);
        edit->ClearUndo();
    }

    // Reads the current options and changes only the named ones. Included is applied first and
    // Excluded second, so an option named in both ends up excluded.
    void options(std::initializer_list<TSynEditorOption> Included,
                 std::initializer_list<TSynEditorOption> Excluded) {
        TSynEditorOptions value = edit->Options();
        for (TSynEditorOption option : Included)
            value.Include(option);
        for (TSynEditorOption option : Excluded)
            value.Exclude(option);
        edit->SetOptions(value);
    }

    // Sets the anchor first and the end second. The getters later return the two ends ordered, so
    // a reversed pair still reads begin-before-end.
    void select(TBufferCoord Anchor, TBufferCoord End) {
        edit->SetBlockBegin(Anchor);
        edit->SetBlockEnd(End);
    }

    // Copies every line in order, so a whole buffer can be compared at once. An empty buffer gives
    // an empty vector.
    std::vector<AnsiString> lines() const {
        std::vector<AnsiString> result;
        for (Integer i = 0; i < edit->Lines()->Count(); ++i)
            result.push_back(edit->Lines()->Get(i));
        return result;
    }

    // Takes the undo items in index order, which the tests read as the order of recording: for a
    // replaced selection, the delete comes before the insert.
    std::vector<RecordedChange> undoItems() const {
        std::vector<RecordedChange> result;
        TSynEditUndoList* list = edit->UndoList();
        for (Integer i = 0; i < list->GetItemCount(); ++i) {
            const TSynEditUndoItem* item = list->GetItems(i);
            result.push_back(
                {item->Reason, item->StartPos, item->EndPos, item->ChangeText(), item->SelectionMode});
        }
        return result;
    }

    // Places the text and, when Block is given, the editor's own block beside it.
    static void putOnClipboard(const char* Text, const std::string* Block, UINT BlockFlags = GMEM_MOVEABLE) {
        // EmptyClipboard after opening drops every earlier format, so only the formats placed here
        // are offered.
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        // The length plus one copies the terminating NUL that CF_TEXT needs.
        HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, std::strlen(Text) + 1);
        std::memcpy(GlobalLock(text), Text, std::strlen(Text) + 1);
        GlobalUnlock(text);
        // After SetClipboardData the system holds the memory, so it is neither freed nor touched
        // again here.
        SetClipboardData(CF_TEXT, text);
        if (Block != nullptr) {
            // The block is copied at exactly its size with no terminator added. Callers append
            // '\0' when they want one, and one case deliberately leaves it off.
            HGLOBAL block = GlobalAlloc(BlockFlags, Block->size());
            // A zero-size block gets no copy. With GMEM_MOVEABLE such an allocation is a discarded
            // block that cannot be locked; with GMEM_FIXED it is a readable block of length zero.
            // The tests use both.
            if (!Block->empty()) std::memcpy(GlobalLock(block), Block->data(), Block->size());
            GlobalUnlock(block);
            SetClipboardData(TCustomSynEdit::SynEditClipboardFormat(), block);
        }
        // Closing is needed before the editor can open the clipboard itself.
        CloseClipboard();
    }
};

// ---- Caret ----------------------------------------------------------------------------------

TEST_F(SynEditSelectionTest, CaretIsClampedByTheLineOrByMaxScrollWidth) {
    // Each case names the options to switch on and off, the caret position asked for, and where
    // the caret must end up.
    struct Case {
        std::initializer_list<TSynEditorOption> included;
        std::initializer_list<TSynEditorOption> excluded;
        TBufferCoord wanted;
        TBufferCoord placed;
    };
    const Case cases[] = {
        {{}, {eoScrollPastEol}, BufferCoord(100, 1), BufferCoord(6, 1)},
        {{eoScrollPastEol, eoAutoSizeMaxScrollWidth}, {}, BufferCoord(100, 1), BufferCoord(100, 1)},
        {{eoScrollPastEol}, {eoAutoSizeMaxScrollWidth}, BufferCoord(100, 1), BufferCoord(51, 1)},
        {{}, {eoScrollPastEol}, BufferCoord(3, 9), BufferCoord(3, 2)},
        {{}, {eoScrollPastEol}, BufferCoord(-4, 0), BufferCoord(1, 1)},
    };
    setText("abcde\r\nxyz");
    for (const Case& c : cases) {
        // Auto-sizing may have widened it for the case before.
        edit->SetMaxScrollWidth(50);
        options(c.included, c.excluded);
        // Starting every case from the same caret keeps one case's result from affecting the next.
        edit->SetCaretXY(BufferCoord(1, 1));
        edit->SetCaretXY(c.wanted);
        EXPECT_EQ(edit->CaretXY(), c.placed) << c.wanted.Char << "," << c.wanted.Line;
    }
}

// With no lines at all, the caret line is held at 1. The column is cut to 1 unless scroll-past-end
// lets column 5 stand.
TEST_F(SynEditSelectionTest, EmptyBufferKeepsTheCaretOnTheFirstLine) {
    options({}, {eoScrollPastEol});
    edit->SetCaretXY(BufferCoord(5, 3));
    EXPECT_EQ(edit->CaretXY(), BufferCoord(1, 1));
    options({eoScrollPastEol}, {});
    edit->SetCaretXY(BufferCoord(5, 3));
    EXPECT_EQ(edit->CaretXY(), BufferCoord(5, 1));
}

// The internal setter moves only the caret and leaves the block as it was. The public setter
// collapses both ends onto the new caret.
TEST_F(SynEditSelectionTest, CaretSetterCollapsesTheSelectionAndTheInternalOneKeepsIt) {
    setText("abcdef\r\nghijkl");
    select(BufferCoord(2, 1), BufferCoord(4, 2));
    edit->InternalSetCaretXY(BufferCoord(3, 2));
    EXPECT_EQ(edit->CaretXY(), BufferCoord(3, 2));
    EXPECT_EQ(edit->BlockBegin(), BufferCoord(2, 1));
    EXPECT_EQ(edit->BlockEnd(), BufferCoord(4, 2));
    edit->SetCaretXY(BufferCoord(5, 1));
    EXPECT_FALSE(edit->GetSelAvail());
    EXPECT_EQ(edit->BlockBegin(), BufferCoord(5, 1));
    EXPECT_EQ(edit->BlockEnd(), BufferCoord(5, 1));
}

// The recorder collects each notification, so its count shows whether the move was reported once.
TEST_F(SynEditSelectionTest, CaretMovesAreReportedOnceAfterThePaintLock) {
    setText("abc\r\ndef");
    std::vector<TSynStatusChanges> reported;
    struct Recorder {
        std::vector<TSynStatusChanges>* changes;
        void Record(TObject*, TSynStatusChanges Changes) { changes->push_back(Changes); }
    } recorder{&reported};
    // The handler points at a local object. TearDown clears it before the next test.
    edit->OnStatusChange = TStatusChangeEvent(&recorder, &Recorder::Record);
    edit->SetCaretXY(BufferCoord(2, 2));
    // A single move that changes column, line and selection arrives as one notification carrying
    // all three flags.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].Contains(scCaretX));
    EXPECT_TRUE(reported[0].Contains(scCaretY));
    EXPECT_TRUE(reported[0].Contains(scSelection));
}

// ---- Selection ------------------------------------------------------------------------------

TEST_F(SynEditSelectionTest, EndsOnOneColumnAreNoColumnSelection) {
    setText("abcdef\r\nabcdef\r\nabcdef\r\nabcdef");
    for (TSynSelectionMode mode : {smNormal, smLine, smColumn}) {
        edit->SetSelectionMode(mode);
        select(BufferCoord(3, 1), BufferCoord(3, 4));
        EXPECT_EQ(edit->GetSelAvail(), mode != smColumn) << int(mode);
    }
}

// In normal mode, (9,1) stops at 4, just after "abc". (20,7) becomes the last line at 7, after
// "abcdef". Column mode keeps both coordinates as given.
TEST_F(SynEditSelectionTest, NormalSelectionEndsStayWithinTheirLines) {
    setText("abc\r\nabcdef");
    select(BufferCoord(9, 1), BufferCoord(20, 7));
    EXPECT_EQ(edit->BlockBegin(), BufferCoord(4, 1));
    EXPECT_EQ(edit->BlockEnd(), BufferCoord(7, 2));
    edit->SetSelectionMode(smColumn);
    select(BufferCoord(9, 1), BufferCoord(20, 2));
    EXPECT_EQ(edit->BlockBegin(), BufferCoord(9, 1));
    EXPECT_EQ(edit->BlockEnd(), BufferCoord(20, 2));
}

// The ends are given back to front, yet the getters return them ordered.
TEST_F(SynEditSelectionTest, OrderedEndsAndActiveModeFollowTheSetters) {
    setText("abcdef\r\nabcdef");
    select(BufferCoord(5, 2), BufferCoord(2, 1));
    EXPECT_EQ(edit->GetBlockBegin(), BufferCoord(2, 1));
    EXPECT_EQ(edit->GetBlockEnd(), BufferCoord(5, 2));
    // The active mode can differ from the chosen SelectionMode. Moving the block end afterwards
    // sets the active mode back to the chosen one.
    edit->SetActiveSelectionMode(smLine);
    EXPECT_EQ(edit->ActiveSelectionMode(), smLine);
    EXPECT_EQ(edit->SelectionMode(), smNormal);
    edit->SetBlockEnd(BufferCoord(3, 1));
    EXPECT_EQ(edit->ActiveSelectionMode(), smNormal);
}

// With this option the end is held at the anchor, so setting a different end selects nothing.
TEST_F(SynEditSelectionTest, NoSelectionOptionKeepsTheEndAtTheAnchor) {
    setText("abcdef");
    options({eoNoSelection}, {});
    select(BufferCoord(1, 1), BufferCoord(4, 1));
    EXPECT_FALSE(edit->GetSelAvail());
}

TEST_F(SynEditSelectionTest, SelectAllSpansTheTextWithTheCaretAtItsEnd) {
    setText("ab\r\ncdef");
    edit->SelectAll();
    EXPECT_EQ(edit->BlockBegin(), BufferCoord(1, 1));
    EXPECT_EQ(edit->BlockEnd(), BufferCoord(5, 2));
    EXPECT_EQ(edit->CaretXY(), BufferCoord(5, 2));
    EXPECT_EQ(edit->GetSelText(), "ab\r\ncdef");
    edit->Clear();
    edit->SelectAll();
    EXPECT_FALSE(edit->GetSelAvail());
    EXPECT_EQ(edit->CaretXY(), BufferCoord(1, 1));
}

// The '.' and the blank end a word, while '_' and digits belong to it. Column 14 sits just past
// the 13-character line and still picks "baz".
TEST_F(SynEditSelectionTest, WordSelectionStopsAtPunctuationAndBlanks) {
    setText("foo.bar_2 baz");
    struct Case {
        Integer at;
        const char* word;
    };
    for (const Case& c : {Case{6, "bar_2"}, Case{1, "foo"}, Case{11, "baz"}, Case{14, "baz"}}) {
        edit->SetWordBlock(BufferCoord(c.at, 1));
        EXPECT_EQ(edit->GetSelText(), c.word) << c.at;
    }
    // Column 40 lies beyond the line. The caret ends at 14, just after its last character.
    edit->SetWordBlock(BufferCoord(40, 1));
    EXPECT_EQ(edit->CaretXY(), BufferCoord(14, 1));
}

// The editor with its double-click handling open to the test.
class TDoubleClickEdit : public TSynEdit {
public:
    using TSynEdit::DblClick;
    using TSynEdit::TSynEdit;
};

TEST_F(SynEditSelectionTest, DoubleClickSelectsTheWordUnlessInTheGutter) {
    // A separate editor is made, because only this subclass exposes DblClick.
    auto* clicked = new TDoubleClickEdit(form.get());
    clicked->SetBounds(0, 0, 400, 300);
    clicked->SetParent(form.get());
    clicked->Lines()->SetText("alpha beta");
    clicked->SetCaretXY(BufferCoord(8, 1));
    // DblClick takes no point, so the system cursor is moved to the spot before each call.
    auto clickAt = [&](Integer X) {
        const TPoint screen = clicked->ClientToScreen(TPoint{X, 2});
        SetCursorPos(screen.x, screen.y);
        clicked->DblClick();
    };
    ASSERT_GT(clicked->GutterWidth(), 1);
    // A click inside the gutter selects nothing.
    clickAt(1);
    EXPECT_FALSE(clicked->GetSelAvail());
    // The point only tells the gutter from the text. The selected word is the one at the caret,
    // column 8, which is inside "beta".
    clickAt(clicked->GutterWidth() + 2);
    EXPECT_EQ(clicked->GetSelText(), "beta");
}

TEST_F(SynEditSelectionTest, PointInSelectionByMode) {
    setText("abcdef\r\nabcdef\r\nabcdef");
    struct Case {
        TSynSelectionMode mode;
        TBufferCoord point;
        bool inside;
    };
    const Case cases[] = {
        {smNormal, BufferCoord(2, 1), false}, {smNormal, BufferCoord(3, 1), true},
        {smNormal, BufferCoord(1, 2), true},  {smNormal, BufferCoord(5, 3), false},
        {smNormal, BufferCoord(4, 3), true},  {smLine, BufferCoord(1, 1), true},
        {smLine, BufferCoord(6, 3), true},    {smColumn, BufferCoord(2, 2), false},
        {smColumn, BufferCoord(3, 2), true},  {smColumn, BufferCoord(5, 2), false},
    };
    for (const Case& c : cases) {
        edit->SetSelectionMode(c.mode);
        select(BufferCoord(3, 1), BufferCoord(5, 3));
        EXPECT_EQ(edit->IsPointInSelection(c.point), c.inside)
            << int(c.mode) << " at " << c.point.Char << "," << c.point.Line;
    }
    // When the selection is collapsed, even the point where both ends sit is not inside it.
    edit->SetSelectionMode(smNormal);
    select(BufferCoord(3, 1), BufferCoord(3, 1));
    EXPECT_FALSE(edit->IsPointInSelection(BufferCoord(3, 1)));
}

// ---- Replacing the selection ----------------------------------------------------------------

TEST_F(SynEditSelectionTest, ReplacingANormalSelectionJoinsItsLines) {
    setText("abcdef\r\nghijkl\r\nmnopqr\r\nstu");
    select(BufferCoord(3, 1), BufferCoord(2, 3));
    edit->SetSelTextPrimitive("X");
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"abXnopqr", "stu"}));
    EXPECT_EQ(edit->CaretXY(), BufferCoord(4, 1));
    EXPECT_FALSE(edit->GetSelAvail());
    EXPECT_TRUE(undoItems().empty());
}

TEST_F(SynEditSelectionTest, InsertingLineBreaksSplitsTheLineAndMovesMarks) {
    setText("one\r\ntwo-three\r\nfour");
    auto* mark = new TSynEditMark(edit);
    mark->SetLine(3);
    edit->Marks()->Place(mark);
    edit->SetCaretXY(BufferCoord(4, 2));
    edit->SetSelTextPrimitive("a\r\nb");
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"one", "twoa", "b-three", "four"}));
    EXPECT_EQ(edit->CaretXY(), BufferCoord(2, 3));
    EXPECT_EQ(mark->Line(), 4);
}

// Column 5 lies past "ab", so two blanks pad the line first. A bare "\r" and a bare "\n" each
// split a line too. With trimming off, the blanks stay.
TEST_F(SynEditSelectionTest, NormalInsertionPadsAShortLineAndAcceptsEveryLineBreak) {
    options({eoScrollPastEol}, {eoTrimTrailingSpaces});
    setText("ab");
    edit->SetCaretXY(BufferCoord(5, 1));
    edit->SetSelTextPrimitive("x\ry\nz");
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"ab  x", "y", "z"}));
    EXPECT_EQ(edit->CaretXY(), BufferCoord(2, 3));
}

// The caret stays where the typed blanks ended even though they were trimmed,
// but a tab counts as one character, not as its width on screen.
TEST_F(SynEditSelectionTest, TrimmedInsertionPutsTheCaretAfterTheInsertedCharacters) {
    // After "ab  " is trimmed to "ab", the caret still stays at 5, after the four inserted
    // characters. "\tx" puts it at 3.
    options({eoScrollPastEol, eoTrimTrailingSpaces}, {});
    setText("");
    edit->SetSelTextPrimitive("ab  ");
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"ab"}));
    EXPECT_EQ(edit->CaretXY(), BufferCoord(5, 1));
    setText("");
    edit->SetSelTextPrimitive("\tx");
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"\tx"}));
    EXPECT_EQ(edit->CaretXY(), BufferCoord(3, 1));
}

// The ends are reversed and still select columns 2 and 3. The short line "ab" loses only its "b",
// and the primitive call records nothing.
TEST_F(SynEditSelectionTest, ReplacingAColumnSelectionCutsEachLine) {
    setText("abcdef\r\nab\r\nabcdef");
    edit->SetSelectionMode(smColumn);
    select(BufferCoord(4, 3), BufferCoord(2, 1));
    edit->SetSelTextPrimitive("");
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"adef", "a", "adef"}));
    EXPECT_TRUE(undoItems().empty());
}

// The replacement goes in at the block's left edge on the line where the
// selection was ended; a block of several lines takes the block's place.
TEST_F(SynEditSelectionTest, AColumnSelectionIsReplacedAtItsLeftEdge) {
    const char* text = "abcdefgh\r\nabcdefgh\r\nabcdefgh";
    setText(text);
    edit->SetSelectionMode(smColumn);
    select(BufferCoord(6, 1), BufferCoord(2, 3));
    edit->SetSelTextExternal("X");
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"afgh", "afgh", "aXfgh"}));
    EXPECT_EQ(edit->CaretXY(), BufferCoord(3, 3));
    edit->Undo();
    EXPECT_EQ(edit->Text(), text);

    select(BufferCoord(2, 3), BufferCoord(6, 1));
    edit->SetSelTextPrimitive("X");
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"aXfgh", "afgh", "afgh"}));

    setText(text);
    select(BufferCoord(6, 1), BufferCoord(2, 3));
    // A replacement of three lines fills the three cut lines, one piece per line.
    edit->SetSelTextPrimitiveEx(smColumn, "1\r\n2\r\n3", false);
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"a1fgh", "a2fgh", "a3fgh"}));
}

TEST_F(SynEditSelectionTest, ColumnInsertionBelowTheTextAppendsPaddedLinesAndRecordsThem) {
    setText("abc\r\nabc");
    edit->SetCaretXY(BufferCoord(3, 2));
    edit->SetSelTextPrimitiveEx(smColumn, "XY\r\nZ\r\nW", true);
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"abc", "abXYc", "  Z", "  W"}));
    EXPECT_EQ(edit->CaretXY(), BufferCoord(4, 4));
    // Each added line is recorded as a break at the end of the line above, then its padding, then
    // its piece. (6,2) is the end of "abXYc".
    const std::vector<RecordedChange> expected{
        {crInsert, BufferCoord(3, 2), BufferCoord(5, 2), "", smNormal},
        {crLineBreak, BufferCoord(6, 2), BufferCoord(6, 2), "", smNormal},
        {crWhiteSpaceAdd, BufferCoord(1, 3), BufferCoord(3, 3), "", smNormal},
        {crInsert, BufferCoord(3, 3), BufferCoord(4, 3), "", smNormal},
        {crLineBreak, BufferCoord(4, 3), BufferCoord(4, 3), "", smNormal},
        {crWhiteSpaceAdd, BufferCoord(1, 4), BufferCoord(3, 4), "", smNormal},
        {crInsert, BufferCoord(3, 4), BufferCoord(4, 4), "", smNormal},
    };
    EXPECT_EQ(undoItems(), expected);
}

TEST_F(SynEditSelectionTest, ColumnInsertionWithoutRecordingLeavesTheUndoListAlone) {
    setText("abc\r\nabc");
    edit->SetCaretXY(BufferCoord(2, 1));
    // The trailing break gives no third piece, so no line is added. Passing false leaves the undo
    // list empty.
    edit->SetSelTextPrimitiveEx(smColumn, "1\r\n2\r\n", false);
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"a1bc", "a2bc"}));
    EXPECT_TRUE(undoItems().empty());
}

TEST_F(SynEditSelectionTest, ReplacingLineSelectionsRemovesWholeLines) {
    setText("one\r\ntwo\r\nthree\r\nfour");
    auto* mark = new TSynEditMark(edit);
    mark->SetLine(4);
    edit->Marks()->Place(mark);
    edit->SetSelectionMode(smLine);
    select(BufferCoord(2, 2), BufferCoord(1, 3));
    edit->SetSelTextPrimitive("");
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"one", "four"}));
    EXPECT_EQ(mark->Line(), 2);
    // Removing every remaining line leaves one empty line, not an empty buffer. Clear, further on,
    // leaves zero lines.
    select(BufferCoord(1, 1), BufferCoord(2, 2));
    edit->SetSelTextPrimitive("");
    EXPECT_EQ(lines(), (std::vector<AnsiString>{""}));
}

TEST_F(SynEditSelectionTest, DeletingLinesLeavesTheCaretAtTheStartOfTheNextLine) {
    setText("abcd\r\nefgh\r\nijkl");
    edit->SetSelectionMode(smLine);
    select(BufferCoord(3, 1), BufferCoord(3, 2));
    edit->SetSelTextPrimitive("");
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"ijkl"}));
    EXPECT_EQ(edit->CaretXY(), BufferCoord(1, 1));
}

// A line-mode replacement puts its text in front of the next line; undoing it
// must take out only that text, not the line it joined.
TEST_F(SynEditSelectionTest, ALineReplacementIsUndoneWithoutTheLineItJoined) {
    struct Case {
        const char* Name;
        TBufferCoord Anchor;
        bool Paste;
    };
    for (const Case& c : {Case{"SelText", BufferCoord(1, 1), false},
                          Case{"SelText from the middle", BufferCoord(2, 1), false},
                          Case{"paste", BufferCoord(2, 1), true}}) {
        SCOPED_TRACE(c.Name);
        setText("ab\r\ncd\r\nef");
        edit->SetSelectionMode(smLine);
        select(c.Anchor, BufferCoord(3, 1));
        if (c.Paste) {
            putOnClipboard("XY", nullptr);
            edit->PasteFromClipboard();
        } else {
            edit->SetSelTextExternal("XY");
        }
        EXPECT_EQ(lines(), (std::vector<AnsiString>{"XYcd", "ef"}));
        // Pasting puts a begin record first, so the insert sits at index 2 instead of 1. Its span
        // (1,1)-(3,1) covers just "XY", in normal mode.
        const RecordedChange inserted = undoItems().at(c.Paste ? 2 : 1);
        EXPECT_EQ(inserted.StartPos, BufferCoord(1, 1));
        EXPECT_EQ(inserted.EndPos, BufferCoord(3, 1));
        EXPECT_EQ(inserted.Mode, smNormal);
        edit->Undo();
        EXPECT_EQ(lines(), (std::vector<AnsiString>{"ab", "cd", "ef"}));
        edit->Redo();
        EXPECT_EQ(lines(), (std::vector<AnsiString>{"XYcd", "ef"}));
    }
}

TEST_F(SynEditSelectionTest, ALineDroppedInLineModeIsUndoneWithoutTheLineItJoined) {
    setText("ab\r\ncd\r\nef");
    edit->SetSelectionMode(smLine);
    select(BufferCoord(1, 3), BufferCoord(2, 3));
    const TBufferCoord dropAt = BufferCoord(2, 1);
    edit->DragDrop(edit, edit->TextOffset() + (dropAt.Char - 1) * edit->CharWidth(),
                   (dropAt.Line - edit->TopLine()) * edit->LineHeight() + 1);
    ASSERT_EQ(lines(), (std::vector<AnsiString>{"efab", "cd", ""}));
    edit->Undo();
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"ab", "cd", "ef"}));
}

// Deleting a column takes nothing from a line shorter than the block, so undo
// must put nothing back there, though the copied text is padded.
TEST_F(SynEditSelectionTest, AColumnDeletionRecordsOnlyWhatTheLinesHeld) {
    for (const bool paste : {false, true}) {
        SCOPED_TRACE(paste ? "paste" : "cut");
        // Columns 2 and 3 are selected on "abc", "d" and "efgh". The line "d" holds neither
        // column.
        setText("abc\r\nd\r\nefgh");
        edit->SetSelectionMode(smColumn);
        select(BufferCoord(2, 1), BufferCoord(4, 3));
        if (paste) {
            putOnClipboard("X", nullptr);
            edit->PasteFromClipboard();
        } else {
            edit->CutToClipboard();
            // On the clipboard the middle line is padded to the block's width of two blanks.
            EXPECT_EQ(Clipboard()->AsText(), "bc\r\n  \r\nfg");
        }
        // The paste's begin record comes first, so its delete is at index 1. For a cut the delete
        // is at index 0. The recorded text keeps the middle line empty.
        const RecordedChange deleted = undoItems().at(paste ? 1 : 0);
        EXPECT_EQ(deleted,
                  (RecordedChange{crDelete, BufferCoord(2, 1), BufferCoord(4, 3), "bc\r\n\r\nfg", smColumn}));
        edit->Undo();
        EXPECT_EQ(lines(), (std::vector<AnsiString>{"abc", "d", "efgh"}));
    }
}

TEST_F(SynEditSelectionTest, LineInsertionGoesBeforeTheCaretLine) {
    setText("l1\r\nl2\r\nl3");
    edit->SetCaretXY(BufferCoord(2, 3));
    edit->SetSelTextPrimitiveEx(smLine, "x\r\ny\r\n", false);
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"l1", "l2", "x", "y", "l3"}));
    EXPECT_EQ(edit->CaretXY(), BufferCoord(1, 5));
    // With no final break, "q" joins the front of "l3", and the caret lands after it at (2,6).
    edit->SetSelTextPrimitiveEx(smLine, "p\r\nq", false);
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"l1", "l2", "x", "y", "p", "ql3"}));
    EXPECT_EQ(edit->CaretXY(), BufferCoord(2, 6));
}

TEST_F(SynEditSelectionTest, InsertBlockReplacesAColumnBlock) {
    setText("abcd\r\nabcd");
    edit->InsertBlock(BufferCoord(2, 1), BufferCoord(3, 2), "XX\r\nYY", false);
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"aXXcd", "aYYcd"}));
    EXPECT_EQ(edit->ActiveSelectionMode(), smColumn);
}

TEST_F(SynEditSelectionTest, DeletingTheSelectionRecordsItsDirection) {
    setText("abcdef");
    // The anchor is after "d" and the end is at 2. The record keeps that order in its ends and
    // marks the delete with a reason of its own.
    select(BufferCoord(5, 1), BufferCoord(2, 1));
    edit->DeleteSelectionAsUndoStep();
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"aef"}));
    ASSERT_EQ(undoItems().size(), 1u);
    EXPECT_EQ(undoItems()[0],
              (RecordedChange{crDeleteAfterCursor, BufferCoord(5, 1), BufferCoord(2, 1), "bcd", smNormal}));
}

// ---- Pasting --------------------------------------------------------------------------------

TEST_F(SynEditSelectionTest, PastingPlainTextOverASelectionIsOneUndoStep) {
    // "world" fills columns 7 to 11. The paste item spans (7,1)-(12,1), since "there" is also five
    // characters. The end record stands at the caret, (12,1).
    setText("hello world");
    putOnClipboard("there", nullptr);
    select(BufferCoord(7, 1), BufferCoord(12, 1));
    edit->PasteFromClipboard();
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"hello there"}));
    const std::vector<RecordedChange> expected{
        {crPasteBegin, BufferCoord(7, 1), BufferCoord(12, 1), "", smNormal},
        {crDelete, BufferCoord(7, 1), BufferCoord(12, 1), "world", smNormal},
        {crPaste, BufferCoord(7, 1), BufferCoord(12, 1), "", smNormal},
        {crPasteEnd, BufferCoord(12, 1), BufferCoord(12, 1), "", smNormal},
    };
    EXPECT_EQ(undoItems(), expected);
    // The begin and end records bracket the others, so a single undo reverts all four and nothing
    // is left to undo.
    edit->Undo();
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"hello world"}));
    EXPECT_FALSE(edit->UndoList()->GetCanUndo());
}

TEST_F(SynEditSelectionTest, PastingTheEditorsColumnBlockInsertsAColumn) {
    setText("abc\r\nabc");
    // The block holds the mode as its first byte, then the text, then a NUL. Its presence makes
    // the plain text "not this" go unused.
    const std::string block = std::string(1, char(smColumn)) + "12\r\n34" + '\0';
    putOnClipboard("not this", &block);
    edit->SetCaretXY(BufferCoord(2, 1));
    edit->PasteFromClipboard();
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"a12bc", "a34bc"}));
    const std::vector<RecordedChange> items = undoItems();
    // The paste is bracketed by begin and end records, with the column insert as the item after
    // the begin.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items.front().Reason, crPasteBegin);
    EXPECT_EQ(items[1].Reason, crInsert);
    EXPECT_EQ(items.back().Reason, crPasteEnd);
}

TEST_F(SynEditSelectionTest, PastingTheEditorsLineBlockInsertsWholeLines) {
    setText("l1\r\nl2");
    const std::string block = std::string(1, char(smLine)) + "new\r\n" + '\0';
    putOnClipboard("new\r\n", &block);
    edit->SetCaretXY(BufferCoord(2, 2));
    edit->PasteFromClipboard();
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"l1", "new", "l2"}));
    EXPECT_EQ(edit->CaretXY(), BufferCoord(1, 3));
    const std::vector<RecordedChange> items = undoItems();
    ASSERT_EQ(items.size(), 3u);
    // The paste record runs from column 1 to the window's width in characters, in line mode.
    EXPECT_EQ(items[1], (RecordedChange{crPaste, BufferCoord(1, 2), BufferCoord(edit->CharsInWindow(), 2), "",
                                        smLine}));
}

// The block may come from any program: its text is read no further than the
// block, and a block that is not the editor's own gives way to the plain text.
TEST_F(SynEditSelectionTest, ForeignPrivateBlocksAreReadSafely) {
    struct Case {
        std::string block;
        UINT flags;
        const char* pasted;
    };
    // The first block has no NUL, yet only "abc" is pasted. The second starts with a byte the
    // editor does not take for its own block, and the zero-length fixed block is empty; in both of
    // these the plain text is pasted.
    const Case cases[] = {
        {std::string(1, char(smNormal)) + "abc", GMEM_MOVEABLE, "abc"},
        {std::string(1, char(7)) + "abc" + '\0', GMEM_MOVEABLE, "plain"},
        {std::string(), GMEM_FIXED, "plain"},
    };
    for (const Case& c : cases) {
        setText("");
        putOnClipboard("plain", &c.block, c.flags);
        edit->PasteFromClipboard();
        EXPECT_EQ(lines(), (std::vector<AnsiString>{c.pasted})) << c.block.size();
    }
}

TEST_F(SynEditSelectionTest, UnreadablePrivateBlockFailsBeforeAnythingIsRecorded) {
    setText("abc");
    // An empty string with the default movable flag gives a discarded block that cannot be locked.
    const std::string discarded;
    putOnClipboard("plain", &discarded);
    // The paste throws, yet the text, the undo items and the count of open undo blocks are
    // unchanged, and the clipboard has been closed again.
    EXPECT_THROW(edit->PasteFromClipboard(), ESynEditError);
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"abc"}));
    EXPECT_TRUE(undoItems().empty());
    EXPECT_EQ(edit->UndoList()->GetBlockCount(), 0);
    EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
}

// CanPaste reports false, and PasteFromClipboard returns without throwing and without any change.
TEST_F(SynEditSelectionTest, ReadOnlyEditorPastesNothing) {
    setText("abc");
    putOnClipboard("x", nullptr);
    edit->SetReadOnly(true);
    EXPECT_FALSE(edit->CanPaste());
    edit->PasteFromClipboard();
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"abc"}));
    EXPECT_TRUE(undoItems().empty());
}

// Text put past the end of its line carries the line out with blanks; undo
// takes the blanks away with the text, in the same step, and redo brings both back.
TEST_F(SynEditSelectionTest, UndoTakesBackTheBlanksThatCarriedTextPastTheLineEnd) {
    struct Case {
        const char* name;
        const char* text;
        bool privateBlock;
        bool asSelText;
        const char* result;
    };
    // Each case puts text at column 8 of "abc", which needs four blanks. The text gets there as a
    // paste of one line, a paste of two lines, the editor's block, or the selection text.
    const Case cases[] = {
        {"pasted text", "xy", false, false, "abc    xy\r\nlast"},
        {"pasted lines", "x\r\ny", false, false, "abc    x\r\ny\r\nlast"},
        {"the editor's block", "xy", true, false, "abc    xy\r\nlast"},
        {"text set as the selection", "xy", false, true, "abc    xy\r\nlast"},
    };
    options({eoScrollPastEol}, {});
    for (const Case& c : cases) {
        setText("abc\r\nlast");
        const std::string block = std::string(1, char(smNormal)) + c.text + '\0';
        putOnClipboard(c.text, c.privateBlock ? &block : nullptr);
        edit->SetCaretXY(BufferCoord(8, 1));
        if (c.asSelText)
            edit->SetSelTextExternal(c.text);
        else
            edit->PasteFromClipboard();
        EXPECT_EQ(edit->Text(), c.result) << c.name;
        const std::vector<RecordedChange> items = undoItems();
        // The padding must be among the records as (4,1)-(8,1), from the end of "abc" to the
        // caret.
        EXPECT_NE(
            std::find(items.begin(), items.end(),
                      RecordedChange{crWhiteSpaceAdd, BufferCoord(4, 1), BufferCoord(8, 1), "", smNormal}),
            items.end())
            << c.name;
        edit->Undo();
        EXPECT_EQ(edit->Text(), "abc\r\nlast") << c.name;
        // A single undo restored the text and left nothing to undo, so the blanks were part of the
        // same step.
        EXPECT_FALSE(edit->UndoList()->GetCanUndo()) << c.name;
        edit->Redo();
        EXPECT_EQ(edit->Text(), c.result) << c.name;
        // Undoing after redo checks that redo brought the blanks back as part of the step.
        edit->Undo();
        EXPECT_EQ(edit->Text(), "abc\r\nlast") << c.name;
    }
}

// Undo left the collapsed selection behind the caret: the text goes in at the
// caret, and its undo record has to start there too.
TEST_F(SynEditSelectionTest, TextReplacingNoSelectionIsRecordedAtTheCaret) {
    for (const bool asSelText : {false, true}) {
        setText("abc\r\ndef");
        putOnClipboard("X", nullptr);
        // The public setter puts the collapsed block at (3,1). The internal one then moves only
        // the caret to (2,2), so block and caret disagree.
        edit->SetCaretXY(BufferCoord(3, 1));
        edit->InternalSetCaretXY(BufferCoord(2, 2));
        if (asSelText)
            edit->SetSelTextExternal("X");
        else
            edit->PasteFromClipboard();
        // "X" lands at the caret, (2,2), not at the old block. Undo restores the text only if the
        // record starts there too.
        EXPECT_EQ(edit->Text(), "abc\r\ndXef") << asSelText;
        edit->Undo();
        EXPECT_EQ(edit->Text(), "abc\r\ndef") << asSelText;
    }
}

// A column block put into lines too short for its column records their
// padding just before the piece that needed it.
TEST_F(SynEditSelectionTest, AColumnInsertRecordsThePaddingOfShortLines) {
    setText("abcdef\r\nab");
    // The undo block makes the three records a single undo step.
    edit->BeginUndoBlock();
    edit->InsertBlock(BufferCoord(5, 1), BufferCoord(5, 1), "12\r\n34", true);
    edit->EndUndoBlock();
    // "ab" needs two blanks to reach column 5 before "34" can go in.
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"abcd12ef", "ab  34"}));
    const std::vector<RecordedChange> expected{
        {crInsert, BufferCoord(5, 1), BufferCoord(7, 1), "", smColumn},
        {crWhiteSpaceAdd, BufferCoord(3, 2), BufferCoord(5, 2), "", smNormal},
        {crInsert, BufferCoord(5, 2), BufferCoord(7, 2), "", smColumn},
    };
    EXPECT_EQ(undoItems(), expected);
    edit->Undo();
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"abcdef", "ab"}));
    edit->Redo();
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"abcd12ef", "ab  34"}));
}

// ---- Character-index selection --------------------------------------------------------------

TEST_F(SynEditSelectionTest, CharacterIndexesCountLineBreaksAsTwo) {
    setText("ab\r\ncd");
    struct Case {
        Integer index;
        TBufferCoord position;
    };
    for (const Case& c :
         {Case{0, BufferCoord(1, 1)}, Case{2, BufferCoord(3, 1)}, Case{3, BufferCoord(4, 1)},
          Case{4, BufferCoord(1, 2)}, Case{5, BufferCoord(2, 2)}, Case{8, BufferCoord(1, 3)}}) {
        EXPECT_EQ(edit->CharIndexToRowCol(c.index), c.position) << c.index;
    }
    EXPECT_EQ(edit->RowColToCharIndex(BufferCoord(2, 2)), 5);
    EXPECT_EQ(edit->RowColToCharIndex(BufferCoord(3, 9)), 6);
}

// Index 3 falls inside the line break. Without scroll-past-end it is held at (3,1); with it the
// caret goes to (4,1), which reads back as start 3 with nothing selected.
TEST_F(SynEditSelectionTest, SelStartPlacesTheCaret) {
    setText("ab\r\ncd");
    options({}, {eoScrollPastEol});
    edit->SetSelStart(4);
    EXPECT_EQ(edit->CaretXY(), BufferCoord(1, 2));
    edit->SetSelStart(2);
    EXPECT_EQ(edit->CaretXY(), BufferCoord(3, 1));
    edit->SetSelStart(3);
    EXPECT_EQ(edit->CaretXY(), BufferCoord(3, 1));
    options({eoScrollPastEol}, {});
    edit->SetSelStart(3);
    EXPECT_EQ(edit->CaretXY(), BufferCoord(4, 1));
    EXPECT_EQ(edit->SelStart(), 3);
    EXPECT_EQ(edit->SelLength(), 0);
}

// Start 1 is (2,1), and four characters reach index 5, (2,2), taking in "b", the break and "c".
// The caret follows the end.
TEST_F(SynEditSelectionTest, SelLengthSelectsAcrossTheLineBreak) {
    setText("ab\r\ncd");
    edit->SetSelStart(1);
    edit->SetSelLength(4);
    EXPECT_EQ(edit->GetBlockBegin(), BufferCoord(2, 1));
    EXPECT_EQ(edit->GetBlockEnd(), BufferCoord(2, 2));
    EXPECT_EQ(edit->CaretXY(), BufferCoord(2, 2));
    EXPECT_EQ(edit->GetSelText(), "b\r\nc");
    EXPECT_EQ(edit->SelStart(), 1);
    EXPECT_EQ(edit->SelEnd(), 5);
    EXPECT_EQ(edit->SelLength(), 4);
    // Index 6 is the end of the text, so "d" joins the selection.
    edit->SetSelEnd(6);
    EXPECT_EQ(edit->GetSelText(), "b\r\ncd");
}

// A negative length counts back from the start. Index 5 minus 3 gives 2, and the caret goes to the
// front at (3,1). Minus 40 goes no further than index 0.
TEST_F(SynEditSelectionTest, NegativeSelLengthSelectsTowardsTheFront) {
    setText("ab\r\ncd");
    edit->SetSelStart(5);
    edit->SetSelLength(-3);
    EXPECT_EQ(edit->GetSelText(), "\r\nc");
    EXPECT_EQ(edit->CaretXY(), BufferCoord(3, 1));
    edit->SetSelStart(5);
    edit->SetSelLength(-40);
    EXPECT_EQ(edit->GetSelText(), "ab\r\nc");
    EXPECT_EQ(edit->CaretXY(), BufferCoord(1, 1));
}

TEST_F(SynEditSelectionTest, SelTextReplacesTheSelectionAsOneUndoStep) {
    setText("one two three");
    // Index 4 is column 5, so three characters select "two".
    edit->SetSelStart(4);
    edit->SetSelLength(3);
    edit->SetSelTextExternal("2\r\n2");
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"one 2", "2 three"}));
    const std::vector<RecordedChange> items = undoItems();
    ASSERT_EQ(items.size(), 2u);
    // The delete keeps the removed "two". The insert ends at (2,2), after the second "2".
    EXPECT_EQ(items[0], (RecordedChange{crDelete, BufferCoord(5, 1), BufferCoord(8, 1), "two", smNormal}));
    EXPECT_EQ(items[1], (RecordedChange{crInsert, BufferCoord(5, 1), BufferCoord(2, 2), "", smNormal}));
    // Both records share one change number, which is why a single undo reverts them together.
    EXPECT_EQ(edit->UndoList()->GetItems(0)->ChangeNumber, edit->UndoList()->GetItems(1)->ChangeNumber);
    edit->Undo();
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"one two three"}));
}

// With nothing selected, setting empty text changes nothing and records nothing. ClearSelection of
// "ab" records just the one delete.
TEST_F(SynEditSelectionTest, EmptySelTextRecordsOnlyWhatItDeletes) {
    setText("abc");
    edit->SetSelTextExternal("");
    EXPECT_TRUE(undoItems().empty());
    select(BufferCoord(1, 1), BufferCoord(3, 1));
    edit->ClearSelection();
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"c"}));
    ASSERT_EQ(undoItems().size(), 1u);
    EXPECT_EQ(undoItems()[0].Reason, crDelete);
}

TEST_F(SynEditSelectionTest, ClearLeavesAnEmptyUnmodifiedEditorWithNothingToUndo) {
    setText("abc\r\ndef");
    edit->SetCaretXY(BufferCoord(2, 2));
    // The edit is recorded and marks the editor modified, so Clear has something to undo and
    // reset.
    edit->SetSelTextExternal("x");
    ASSERT_TRUE(edit->Modified());
    // Clear leaves zero lines, empty undo and redo lists, an unmodified editor and the caret at
    // (1,1).
    edit->Clear();
    EXPECT_EQ(edit->Lines()->Count(), 0);
    EXPECT_FALSE(edit->UndoList()->GetCanUndo());
    EXPECT_FALSE(edit->RedoList()->GetCanUndo());
    EXPECT_FALSE(edit->Modified());
    EXPECT_EQ(edit->CaretXY(), BufferCoord(1, 1));
}

TEST_F(SynEditSelectionTest, WholeTextAndCaretLineAreReplaced) {
    // Bare "\n" and "\r\n" both end a line. SetLineText replaces only the caret's line.
    edit->SynSetText("a\nb\r\nc");
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"a", "b", "c"}));
    edit->SetCaretXY(BufferCoord(1, 2));
    edit->SetLineText("B");
    EXPECT_EQ(lines(), (std::vector<AnsiString>{"a", "B", "c"}));
}

// ---- The framework's edit actions --------------------------------------------------------------

// The standard edit actions in an action list, as a menu item or a tool button
// fires them, with the editor, an edit field and a button on the form.
class SynEditActionsTest : public SynEditSelectionTest {
protected:
    // Members are initialised in declaration order, and action() attaches each new action to list,
    // so list must be declared before the actions.
    TActionList* list = new TActionList(form.get());
    TEditCut* cut = action<TEditCut>();
    TEditCopy* copy = action<TEditCopy>();
    TEditPaste* paste = action<TEditPaste>();
    TEditDelete* erase = action<TEditDelete>();
    TEditUndo* undo = action<TEditUndo>();
    TEditSelectAll* selectAll = action<TEditSelectAll>();
    // Both are created in SetUp, after the base fixture has made the form.
    TEdit* field = nullptr;
    TButton* button = nullptr;

    // The base SetUp runs first so that the form and editor exist.
    void SetUp() override {
        SynEditSelectionTest::SetUp();
        edit->SetHeight(200);
        field = child<TEdit>(form.get(), alNone, {10, 220, 200, 22});
        button = child<TButton>(form.get(), alNone, {220, 220, 80, 25});
        // An empty clipboard is why the paste action starts disabled.
        emptyClipboard();
        setText("hello world");
        // The actions act on the focused control, so the editor is focused before each test.
        focus(edit);
    }

    // Creates an action owned by the form and adds it to the shared list.
    template <class Action> Action* action() {
        auto* created = new Action(form.get());
        created->SetActionList(list);
        return created;
    }

    // Processing messages lets the focus change take effect before any action looks at the focused
    // control.
    static void focus(TWinControl* Control) {
        Control->SetFocus();
        Application->ProcessMessages();
    }

    // Update runs first, since an action's enabled state is set there, not when it is read.
    static bool enabled(TCustomAction* Action) {
        Action->Update();
        return Action->Enabled();
    }
};

TEST_F(SynEditActionsTest, EditActionsWorkOnTheFocusedEditor) {
    // "world" is selected, so cut, copy and delete are enabled, while paste and undo are not.
    select(BufferCoord(7, 1), BufferCoord(12, 1));
    for (TCustomAction* each : std::initializer_list<TCustomAction*>{cut, copy, erase, selectAll})
        EXPECT_TRUE(enabled(each)) << each->ClassName();
    EXPECT_FALSE(enabled(paste)) << "nothing on the clipboard";
    EXPECT_FALSE(enabled(undo));

    EXPECT_TRUE(copy->Execute());
    EXPECT_EQ(Clipboard()->AsText(), "world");
    // Cut leaves the blank before "world" in place.
    EXPECT_TRUE(cut->Execute());
    EXPECT_EQ(edit->Text(), "hello ");
    EXPECT_FALSE(enabled(copy)) << "no selection left";
    EXPECT_TRUE(enabled(undo));
    EXPECT_TRUE(undo->Execute());
    EXPECT_EQ(edit->Text(), "hello world");
    EXPECT_TRUE(selectAll->Execute());
    EXPECT_EQ(edit->SelText(), "hello world");
    // Deleting the selection does not touch the clipboard. The later paste therefore still brings
    // back "world" from the earlier copy and cut.
    EXPECT_TRUE(erase->Execute());
    EXPECT_EQ(edit->Text(), "");
    EXPECT_TRUE(enabled(paste));
    EXPECT_TRUE(paste->Execute());
    EXPECT_EQ(edit->Text(), "world");
}

TEST_F(SynEditActionsTest, AReadOnlyOrUnfocusedEditorKeepsItsText) {
    // Text on the clipboard would enable paste on a writable editor, so its disabled state here
    // comes from read-only alone.
    Clipboard()->SetAsText("pasted");
    edit->SelectAll();
    edit->SetReadOnly(true);
    // Copy stays enabled, while cut, delete and paste are disabled and delete does nothing when
    // executed.
    EXPECT_TRUE(enabled(copy));
    for (TCustomAction* each : std::initializer_list<TCustomAction*>{cut, erase, paste})
        EXPECT_FALSE(enabled(each)) << each->ClassName() << " on a read-only editor";
    EXPECT_FALSE(erase->Execute());
    EXPECT_EQ(edit->Text(), "hello world");

    edit->SetReadOnly(false);
    field->SetText("abc");
    // With the edit field focused, cut works on the field's text and leaves the editor alone.
    focus(field);
    field->SelectAll();
    EXPECT_TRUE(cut->Execute());
    EXPECT_EQ(field->Text(), "");
    EXPECT_EQ(edit->Text(), "hello world") << "the focused edit field took the action";

    // An action kept enabled by its own handler finds no focused editor to act on.
    struct AlwaysEnabled : TObject {
        void Update(TObject* Sender) { static_cast<TCustomAction*>(Sender)->SetEnabled(true); }
    } always;
    // The handler forces the action on. With the button focused there is no editor or field for
    // it, so Execute returns false and the text stays.
    erase->OnUpdate = TNotifyEvent(&always, &AlwaysEnabled::Update);
    focus(button);
    EXPECT_FALSE(erase->Execute());
    EXPECT_EQ(edit->Text(), "hello world");
    // The handler points at a local object, so it is removed before that object goes away.
    erase->OnUpdate = nullptr;
}

} // namespace
