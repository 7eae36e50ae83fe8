// The editor's input and its way back out: keys and input-method results as
// commands, mouse selection with auto-scroll, the selected text in each mode,
// the clipboard copy in both formats, and undo and redo.
#include "editor/SynEdit.h"
#include "editor/tests/SynEditTestSupport.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/tests/VisualTestSupport.h"
#include "platform/win/BackendInterface.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Focus.h"
#include "platform/win/GlobalMemory.h"

#include <cctype>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

struct ProcessedCommand {
    TSynEditorCommand Command;
    char Char;
    friend bool operator==(const ProcessedCommand&, const ProcessedCommand&) = default;
};

std::ostream& operator<<(std::ostream& Out, const ProcessedCommand& Processed) {
    return Out << "{" << Processed.Command << ", " << int(Processed.Char) << "}";
}

struct CommandRecorder {
    std::vector<ProcessedCommand> commands;
    void Processed(TObject*, TSynEditorCommand& Command, char& AChar, void*) {
        commands.push_back({Command, AChar});
    }
};

// Fails the next caret placement it sees, once.
struct FailingTransient {
    bool armed = true;
    void Transient(TObject*, TCanvas*, TTransientType) {
        if (!std::exchange(armed, false)) return;
        throw std::runtime_error("transient paint failed");
    }
};

struct GutterClickRecorder {
    std::vector<Integer> lines;
    std::vector<TSynEditMark*> marks;
    void Clicked(TObject*, TMouseButton, Integer, Integer, Integer Line, TSynEditMark* Mark) {
        lines.push_back(Line);
        marks.push_back(Mark);
    }
};

class SynEditInputTest : public VisualTest {
protected:
    // The member initializer runs before SetUp, so the form already exists when SetUp places the
    // editor in its top 150 pixels.
    std::unique_ptr<TForm> form = plainForm(400, 300);
    TSynEdit* edit = nullptr;

    // The base set-up runs first, then the editor is placed, shown and focused. Messages are
    // pumped so the focus change is delivered before any test sends keys.
    void SetUp() override {
        VisualTest::SetUp();
        edit = placeEditor(*form, 0, 0, 400, 150);
        form->Show();
        edit->SetFocus();
        HeadlessBackend::ProcessMessages();
    }

    // The handlers are unhooked before the base tear-down because the recorders they point at are
    // locals of the test body, and those are already destroyed here. Stepped time is switched off
    // and the clipboard emptied so that no test sees another's state.
    void TearDown() override {
        edit->OnProcessCommand = nullptr;
        edit->OnPaintTransient = nullptr;
        edit->OnGutterClick = nullptr;
        backend.UseSteppedTime(false);
        emptyClipboard();
        VisualTest::TearDown();
    }

    // The undo list is cleared after loading, so the loaded text is never an undo step and each
    // test's first Undo reverses only that test's own edit.
    void setText(const char* Text) {
        edit->Lines()->SetText(Text);
        edit->ClearUndo();
    }

    // Reads the whole option set, changes one member and writes the set back, so every other
    // option keeps its value.
    void setOption(TSynEditorOption Option, bool On) {
        TSynEditorOptions value = edit->Options();
        if (On)
            value.Include(Option);
        else
            value.Exclude(Option);
        edit->SetOptions(value);
    }

    // Index is 1-based like buffer line numbers, while Lines()->Get is 0-based; line(1) reads item
    // 0.
    AnsiString line(Integer Index) { return edit->Lines()->Get(Index - 1); }

    // A point in the left half of the cell of a buffer position (no tabs, no
    // scrolling), so that the nearest column boundary is the cell's own.
    POINT pointOf(Integer Char, Integer Line) {
        return {edit->TextOffset() + (Char - 1) * edit->CharWidth() + 1,
                (Line - edit->TopLine()) * edit->LineHeight() + edit->LineHeight() / 2};
    }

    // The characters travel with the key-down, as a real key produces them. Messages are pumped
    // only after the key-up, so both reach the editor before the test goes on.
    void type(UINT VirtualKey, const WideString& Characters) {
        backend.KeyDown(VirtualKey, Characters);
        backend.KeyUp(VirtualKey);
        HeadlessBackend::ProcessMessages();
    }

    // The virtual key is the character in upper case, which matches the letter key codes, while
    // the character sent is the one given. For example, 'a' is sent as key 'A' carrying "a".
    void typeText(const char* Text) {
        for (const char* c = Text; *c != '\0'; ++c)
            type(static_cast<UINT>(std::toupper(static_cast<unsigned char>(*c))), WideString(1, WCHAR(*c)));
    }

    void press(UINT VirtualKey, std::initializer_list<UINT> Modifiers = {}) {
        backend.PressKey(VirtualKey, Modifiers);
        HeadlessBackend::ProcessMessages();
    }

    void click(POINT Point) {
        backend.Click(edit->Handle(), Point);
        HeadlessBackend::ProcessMessages();
    }

    // Press, one move and release are queued before a single pump, so the editor handles the whole
    // gesture in one batch of messages.
    void drag(POINT From, POINT To) {
        backend.MouseDown(edit->Handle(), From);
        backend.MoveMouse(edit->Handle(), To);
        backend.MouseUp(edit->Handle(), To);
        HeadlessBackend::ProcessMessages();
    }

    // Runs Action with the modifier key held down.
    template <typename Action> void holding(UINT Modifier, Action action) {
        // Pumping after the key-down makes the modifier's state known to the editor before the
        // action's own mouse or timer messages arrive.
        backend.KeyDown(Modifier);
        HeadlessBackend::ProcessMessages();
        action();
        backend.KeyUp(Modifier);
        HeadlessBackend::ProcessMessages();
    }

    void tick() {
        // A 100 ms step equals the scroll timer interval that the auto-scroll tests assert, so
        // each tick is one timer period.
        backend.AdvanceTime(100);
        HeadlessBackend::ProcessMessages();
    }

    TTimer* scrollTimer() {
        // Returns the first TTimer among the editor's owned components, or nullptr if it owns
        // none. Callers dereference the result without a check.
        for (Integer i = 0; i < edit->ComponentCount(); ++i)
            if (auto* timer = dynamic_cast<TTimer*>(edit->Components(i))) return timer;
        return nullptr;
    }

    // The bytes placed under Format, or nothing when the format is absent.
    static std::optional<std::string> clipboardBytes(UINT Format) {
        // The optional stays empty both when the clipboard cannot be opened and when Format is
        // absent. The bytes span the whole GlobalSize, so the terminating NUL takes part in each
        // comparison.
        std::optional<std::string> bytes;
        if (!OpenClipboard(nullptr)) return bytes;
        if (HANDLE data = GetClipboardData(Format)) {
            const auto* memory = static_cast<const char*>(GlobalLock(data));
            bytes = std::string(memory, GlobalSize(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
        return bytes;
    }

    static std::vector<UINT> clipboardFormats() {
        // Formats are collected in the clipboard's enumeration order, which the copy test uses to
        // check the order in which they were placed.
        std::vector<UINT> formats;
        OpenClipboard(nullptr);
        for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format))
            formats.push_back(format);
        CloseClipboard();
        return formats;
    }

    // Empties the clipboard and places only CF_TEXT, terminator included. This stands for text
    // copied by another program, with no private block next to it.
    static void putPlainText(const std::string& Text) {
        OpenClipboard(nullptr);
        EmptyClipboard();
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, Text.size() + 1);
        std::memcpy(GlobalLock(memory), Text.c_str(), Text.size() + 1);
        GlobalUnlock(memory);
        SetClipboardData(CF_TEXT, memory);
        CloseClipboard();
    }

    // The mode is set before the ends. The anchor may lie after the end, as in the first case of
    // SelectedTextFollowsTheSelectionMode.
    void select(TBufferCoord Anchor, TBufferCoord End, TSynSelectionMode Mode = smNormal) {
        edit->SetSelectionMode(Mode);
        edit->SetBlockBegin(Anchor);
        edit->SetBlockEnd(End);
    }
};

// ---- Keys and the input method ----

TEST_F(SynEditInputTest, KeysBecomeCommandsAndTheirCharactersAreSwallowed) {
    CommandRecorder recorder;
    // The recorder lives on this test's stack, which is why TearDown clears the handler.
    edit->OnProcessCommand = TProcessCommandEvent(&recorder, &CommandRecorder::Processed);
    typeText("ab");
    press(VK_BACK);
    typeText("c");
    // "ab" is typed, backspace removes 'b', and 'c' follows 'a'.
    EXPECT_EQ(edit->Text(), "ac");
    // Backspace maps to a command, so its character message never becomes
    // ecChar; a letter maps to none and arrives as ecChar.
    EXPECT_EQ(recorder.commands, (std::vector<ProcessedCommand>{
                                     {ecChar, 'a'}, {ecChar, 'b'}, {ecDeleteLastChar, '\0'}, {ecChar, 'c'}}));
}

TEST_F(SynEditInputTest, AnInputMethodResultIsInsertedOnceAndItsCharactersSkipped) {
    CommandRecorder recorder;
    edit->OnProcessCommand = TProcessCommandEvent(&recorder, &CommandRecorder::Processed);
    // The composed string arrives as a single ecImeStr carrying no character. Its characters are
    // not processed again as ecChar, so the text is "xyzq" rather than holding "xyz" twice.
    DeliverComposition(u"xyz");
    HeadlessBackend::ProcessMessages();
    typeText("q");
    EXPECT_EQ(edit->Text(), "xyzq");
    EXPECT_EQ(recorder.commands, (std::vector<ProcessedCommand>{{ecImeStr, '\0'}, {ecChar, 'q'}}));
}

// ---- Mouse ----

TEST_F(SynEditInputTest, ClickPlacesTheCaretAndDragSelects) {
    setText("hello world\nsecond line");
    click(pointOf(3, 2));
    EXPECT_EQ(edit->CaretXY(), BufferCoord(3, 2));
    EXPECT_FALSE(edit->SelAvail());

    drag(pointOf(2, 1), pointOf(5, 2));
    EXPECT_EQ(edit->BlockBegin(), BufferCoord(2, 1));
    EXPECT_EQ(edit->BlockEnd(), BufferCoord(5, 2));
    EXPECT_EQ(edit->CaretXY(), BufferCoord(5, 2));
    EXPECT_EQ(edit->SelText(), "ello world\r\nseco");
    EXPECT_EQ(backend.SelectionText(), u"ello world\r\nseco") << "offered for the middle button";
}

TEST_F(SynEditInputTest, DoubleClickSelectsTheWord) {
    setText("hello world");
    // Char 8 of "hello world" is the 'o' in "world".
    backend.DoubleClick(edit->Handle(), pointOf(8, 1));
    HeadlessBackend::ProcessMessages();
    EXPECT_EQ(edit->SelText(), "world");
    EXPECT_EQ(backend.SelectionText(), u"world");
}

TEST_F(SynEditInputTest, ShiftClickExtendsTheSelection) {
    setText("hello world\nsecond line");
    click(pointOf(2, 1));
    // The anchor comes from the earlier click at (2,1); the shift-click moves only the end, to
    // (4,2), giving "ello world" and "sec".
    holding(VK_SHIFT, [&] { click(pointOf(4, 2)); });
    EXPECT_EQ(edit->SelText(), "ello world\r\nsec");
}

TEST_F(SynEditInputTest, AltDragSelectsAColumnWhenTheOptionAllowsIt) {
    setText("hello world\nsecond line\nthird");
    setOption(eoAltSetsColumnMode, true);
    // Columns 2 to 3 of each of the three lines give "el", "ec" and "hi".
    holding(VK_MENU, [&] { drag(pointOf(2, 1), pointOf(4, 3)); });
    EXPECT_EQ(edit->SelectionMode(), smColumn);
    EXPECT_EQ(edit->SelText(), "el\r\nec\r\nhi");

    // Elsewhere than the last press, so that it is no double click.
    drag(pointOf(3, 1), pointOf(4, 2));
    EXPECT_EQ(edit->SelectionMode(), smNormal);
}

TEST_F(SynEditInputTest, AClickInsideTheSelectionThatIsNoDragCollapsesIt) {
    setText("hello world");
    select(BufferCoord(1, 1), BufferCoord(10, 1));
    // The press and release happen at one point inside the selection with no move, so the
    // selection is dropped and the caret goes to the click.
    click(pointOf(4, 1));
    EXPECT_FALSE(edit->SelAvail());
    EXPECT_EQ(edit->CaretXY(), BufferCoord(4, 1));
}

TEST_F(SynEditInputTest, PullingTheSelectionPastTheDragDistanceStartsADrag) {
    setText("hello world");
    select(BufferCoord(1, 1), BufferCoord(10, 1));
    backend.MouseDown(edit->Handle(), pointOf(3, 1));
    // Five cells of movement exceed the drag distance, so a drag starts, and the selection (chars
    // 1 to 9) is left as it was.
    backend.MoveMouse(edit->Handle(), pointOf(8, 1));
    HeadlessBackend::ProcessMessages();
    EXPECT_TRUE(edit->Dragging());
    EXPECT_EQ(edit->SelText(), "hello wor");
    backend.MouseUp(edit->Handle(), pointOf(8, 1));
    HeadlessBackend::ProcessMessages();
    EXPECT_FALSE(edit->Dragging());
}

TEST_F(SynEditInputTest, TheRightButtonMovesTheCaretOnlyWhenTheOptionSaysSo) {
    setText("hello world");
    // The second editor takes focus first, so the assertions below can tell whether the right
    // click moved focus.
    auto* other = new TSynEdit(form.get());
    other->SetBounds(0, 160, 400, 100);
    other->SetParent(form.get());
    other->SetFocus();
    HeadlessBackend::ProcessMessages();

    click(pointOf(1, 1));
    other->SetFocus();
    // With eoRightMouseMovesCursor off, the right click neither moves the caret from (1,1) nor
    // takes focus from the other editor.
    backend.Click(edit->Handle(), pointOf(5, 1), MouseButton::Right);
    HeadlessBackend::ProcessMessages();
    EXPECT_EQ(edit->CaretXY(), BufferCoord(1, 1));
    EXPECT_EQ(GetFocus(), other->Handle());

    setOption(eoRightMouseMovesCursor, true);
    backend.Click(edit->Handle(), pointOf(5, 1), MouseButton::Right);
    HeadlessBackend::ProcessMessages();
    EXPECT_EQ(edit->CaretXY(), BufferCoord(5, 1));
    EXPECT_EQ(GetFocus(), edit->Handle());
}

TEST_F(SynEditInputTest, AGutterClickNamesTheLineAndTheMarkUnderThePointer) {
    setText("one\ntwo\nthree");
    GutterClickRecorder recorder;
    edit->OnGutterClick = TGutterClickEvent(&recorder, &GutterClickRecorder::Clicked);
    auto* mark = new TSynEditMark(edit);
    mark->SetLine(2);
    edit->Marks()->Add(mark);
    // x = 2 lies left of TextOffset, in the gutter. The clicks are at rows 2, 3 and 5 of a
    // three-line text, so the last click is not reported.
    click(POINT{2, pointOf(1, 2).y});
    click(POINT{2, pointOf(1, 3).y});
    // Below the last line there is nothing to click.
    click(POINT{2, pointOf(1, 5).y});
    EXPECT_EQ(recorder.lines, (std::vector<Integer>{2, 3}));
    EXPECT_EQ(recorder.marks, (std::vector<TSynEditMark*>{mark, nullptr}));
}

// ---- Auto-scroll ----

class SynEditAutoScrollTest : public SynEditInputTest {
protected:
    void SetUp() override {
        // 500 lines far exceed what the 150-pixel editor shows, leaving room to scroll. Stepped
        // time is switched on so that tick() drives the scroll timer.
        SynEditInputTest::SetUp();
        std::string text;
        for (int i = 1; i <= 500; ++i)
            text += "line " + std::to_string(i) + "\n";
        setText(text.c_str());
        backend.UseSteppedTime(true);
    }

    // Inside the text columns, two rows below the editor's bottom edge.
    POINT belowTheEditor() { return {pointOf(3, 1).x, edit->Height() + 2 * edit->LineHeight()}; }

    // Presses at the first line and holds the button below the editor.
    void pressAndPullBelow() {
        // The press at (2,1) becomes the selection anchor, and moving below the editor's edge is
        // what starts auto-scroll.
        backend.MouseDown(edit->Handle(), pointOf(2, 1));
        backend.MoveMouse(edit->Handle(), belowTheEditor());
        HeadlessBackend::ProcessMessages();
    }
};

TEST_F(SynEditAutoScrollTest, PullingPastTheBottomScrollsEveryTickUntilRelease) {
    pressAndPullBelow();
    ASSERT_TRUE(scrollTimer()->Enabled());
    EXPECT_EQ(scrollTimer()->Interval(), 100u);
    EXPECT_EQ(edit->TopLine(), 1);

    tick();
    // The step is taken from the first tick, and the second tick must add the same amount. For
    // example, TopLine 4 after one tick gives a step of 3 and a TopLine of 7 after the next.
    const Integer step = edit->TopLine() - 1;
    ASSERT_GT(step, 0);
    tick();
    EXPECT_EQ(edit->TopLine(), 1 + 2 * step);
    // The caret and the selection end follow to the last visible row.
    EXPECT_EQ(edit->CaretY(), edit->TopLine() + edit->LinesInWindow() - 1);
    EXPECT_EQ(edit->BlockEnd(), edit->CaretXY());
    EXPECT_EQ(edit->BlockBegin(), BufferCoord(2, 1));

    // Release disables the timer, and a further tick leaves TopLine where it was.
    backend.MouseUp(edit->Handle(), belowTheEditor());
    HeadlessBackend::ProcessMessages();
    EXPECT_FALSE(scrollTimer()->Enabled());
    const Integer top = edit->TopLine();
    tick();
    EXPECT_EQ(edit->TopLine(), top);
}

TEST_F(SynEditAutoScrollTest, ShiftScrollsAPagePerTick) {
    pressAndPullBelow();
    tick();
    const Integer step = edit->TopLine() - 1;
    // With Shift held, one tick scrolls step times LinesInWindow lines. For example, step 3 and 9
    // rows give TopLine 1 + 3 + 27 = 31.
    holding(VK_SHIFT, [&] { tick(); });
    EXPECT_EQ(edit->TopLine(), 1 + step + step * edit->LinesInWindow());
    backend.MouseUp(edit->Handle(), belowTheEditor());
    HeadlessBackend::ProcessMessages();
}

TEST_F(SynEditAutoScrollTest, ThePointerBackInsideStopsTheTimer) {
    pressAndPullBelow();
    // The button is still down; only the pointer's return inside the editor disables the timer.
    backend.MoveMouse(edit->Handle(), pointOf(3, 2));
    HeadlessBackend::ProcessMessages();
    EXPECT_FALSE(scrollTimer()->Enabled());
    backend.MouseUp(edit->Handle(), pointOf(3, 2));
    HeadlessBackend::ProcessMessages();
}

// ---- Selected text ----

TEST_F(SynEditInputTest, SelectedTextFollowsTheSelectionMode) {
    setText("abcdef\nxy\nlast");
    struct Case {
        TSynSelectionMode mode;
        TBufferCoord anchor;
        TBufferCoord end;
        const char* text;
    };
    // The first case has its anchor after its end and is read from (3,1) to (5,3). Char 5 of
    // "last" lies just past its end, so all of "last" is included.
    const Case cases[] = {
        {smNormal, {5, 3}, {3, 1}, "cdef\r\nxy\r\nlast"},
        {smNormal, {2, 1}, {4, 1}, "bc"},
        {smLine, {2, 1}, {1, 2}, "abcdef\r\nxy\r\n"},
        // No break follows the buffer's last line.
        {smLine, {2, 2}, {1, 3}, "xy\r\nlast"},
        // Short lines are padded to the block's width.
        {smColumn, {2, 1}, {5, 3}, "bcd\r\ny  \r\nast"},
        // Ends on different lines in the same column select nothing.
        {smColumn, {3, 1}, {3, 3}, ""},
    };
    // Each case sets mode and ends afresh on the same text. The failure message names the mode and
    // both coordinates.
    for (const Case& c : cases) {
        select(c.anchor, c.end, c.mode);
        EXPECT_EQ(edit->SelText(), c.text) << "mode " << int(c.mode) << " from " << c.anchor.Char << ","
                                           << c.anchor.Line << " to " << c.end.Char << "," << c.end.Line;
    }
}

TEST_F(SynEditInputTest, IndentationHelpers) {
    // With tab width 4, LeftSpaces counts the two spaces and the tab as 3. LeftSpacesEx with true
    // counts the tab as a full width: 2 + 4 = 6. A line of three blanks counts all 3.
    setOption(eoAutoIndent, true);
    edit->SetTabWidth(4);
    EXPECT_EQ(edit->LeftSpaces("  \tx "), 3);
    EXPECT_EQ(edit->LeftSpacesEx("  \tx ", true), 6);
    EXPECT_EQ(edit->LeftSpaces("   "), 3);
    setOption(eoTabsToSpaces, false);
    // 9 = 2 * 4 + 1 gives two tabs and a space. 3 is under one tab width and stays spaces. With
    // false, or with eoTabsToSpaces on, it is all spaces.
    EXPECT_EQ(edit->GetLeftSpacing(9, true), "\t\t ");
    EXPECT_EQ(edit->GetLeftSpacing(3, true), "   ");
    EXPECT_EQ(edit->GetLeftSpacing(9, false), "         ");
    setOption(eoTabsToSpaces, true);
    EXPECT_EQ(edit->GetLeftSpacing(9, true), "         ");
    EXPECT_EQ(TCustomSynEdit::TrimTrailingBlanks("a b \t "), "a b");
    setOption(eoAutoIndent, false);
    // With eoAutoIndent off, LeftSpaces reports 0 even for a line that begins with blanks.
    EXPECT_EQ(edit->LeftSpaces("  x"), 0);
}

TEST_F(SynEditInputTest, PixelsAndPositions) {
    setText("hello");
    const Integer width = edit->CharWidth();
    const Integer height = edit->LineHeight();
    // right is the last pixel of the second cell. The cell under it is column 2, and the nearest
    // boundary is that cell's right edge, column 3.
    const Integer right = edit->TextOffset() + 2 * width - 1;
    // The cell under the point, and the column boundary nearest to it.
    EXPECT_EQ(edit->PixelsToRowColumn(right, 0), DisplayCoord(2, 1));
    EXPECT_EQ(edit->PixelsToNearestRowColumn(right, 0), DisplayCoord(3, 1));
    EXPECT_EQ(edit->PixelsToRowColumn(0, 0), DisplayCoord(1, 1));
    // A partly visible last row is not offered as the nearest one.
    const Integer belowWholeRows = edit->LinesInWindow() * height + 1;
    EXPECT_EQ(edit->PixelsToRowColumn(0, belowWholeRows).Row, edit->LinesInWindow() + 1);
    EXPECT_EQ(edit->PixelsToNearestRowColumn(0, belowWholeRows).Row, edit->LinesInWindow());
    // Column 3 starts two cells after TextOffset, and row 2 starts one LineHeight down when
    // TopLine is 1.
    EXPECT_EQ(edit->RowColumnToPixels(DisplayCoord(3, 2)), (TPoint{edit->TextOffset() + 2 * width, height}));
}

TEST_F(SynEditInputTest, TheWordAtTheCursorLeavesTheSelectionAlone) {
    setText("hello world");
    // The caret is set before the selection, so the word comes from the caret at (8,1) and the
    // selection on chars 2 to 4 stays unchanged.
    edit->SetCaretXY(BufferCoord(8, 1));
    select(BufferCoord(2, 1), BufferCoord(4, 1));
    EXPECT_EQ(edit->WordAtCursor(), "world");
    EXPECT_EQ(edit->BlockBegin(), BufferCoord(2, 1));
    EXPECT_EQ(edit->BlockEnd(), BufferCoord(4, 1));
}

// ---- Clipboard ----

TEST_F(SynEditInputTest, CopyPlacesPlainTextFirstAndThePrivateBlockAfterIt) {
    setText("hello world");
    select(BufferCoord(2, 1), BufferCoord(5, 1));
    edit->CopyToClipboard();
    // The private format is registered by name, so every caller gets the same id for the same
    // name.
    const UINT format = TCustomSynEdit::SynEditClipboardFormat();
    EXPECT_EQ(format, RegisterClipboardFormatA("SynEdit Control Block Type"));
    EXPECT_EQ(clipboardBytes(CF_TEXT), std::string("ell\0", 4));
    // The private block is the same text and NUL preceded by one leading byte, which is zero for
    // this normal selection; the column copy below has 2 there.
    EXPECT_EQ(clipboardBytes(format), std::string("\0ell\0", 5));
    const std::vector<UINT> formats = clipboardFormats();
    ASSERT_GE(formats.size(), 2u);
    EXPECT_EQ(formats[0], CF_TEXT);
    EXPECT_EQ(formats[1], format);
}

// Megabytes of lines are gathered into the clipboard's blocks as a line is.
TEST_F(SynEditInputTest, ALargeSelectionOfManyLinesIsCopiedWhole) {
    AnsiString text;
    for (int line = 0; line < 40000; ++line)
        text += "line " + std::to_string(line) + " of a text long enough to fill megabytes\r\n";
    setText((text + "last").c_str());
    select(BufferCoord(3, 1), BufferCoord(3, 40001));
    edit->CopyToClipboard();
    const AnsiString selected = text.substr(2) + "la";
    EXPECT_EQ(clipboardBytes(CF_TEXT), selected + '\0');
    EXPECT_EQ(clipboardBytes(TCustomSynEdit::SynEditClipboardFormat()), '\0' + selected + '\0');
    select(BufferCoord(1, 2), BufferCoord(1, 3), smLine);
    EXPECT_EQ(edit->SelText(), "line 1 of a text long enough to fill megabytes\r\n"
                               "line 2 of a text long enough to fill megabytes\r\n");
}

TEST_F(SynEditInputTest, CopyingNothingLeavesTheClipboardAlone) {
    putPlainText("kept");
    setText("hello");
    // Nothing is selected, so the clipboard keeps "kept" with its terminator.
    edit->CopyToClipboard();
    EXPECT_EQ(clipboardBytes(CF_TEXT), std::string("kept\0", 5));
}

TEST_F(SynEditInputTest, AColumnTravelsAsAColumnThroughThePrivateFormat) {
    setText("abcd\nef\nghij\n\n");
    select(BufferCoord(2, 1), BufferCoord(4, 3), smColumn);
    setOption(eoTrimTrailingSpaces, true);
    // The selected text is trimmed, the clipboard's copy is padded.
    EXPECT_EQ(edit->SelText(), "bc\r\nf\r\nhi");
    edit->CopyToClipboard();
    EXPECT_EQ(clipboardBytes(TCustomSynEdit::SynEditClipboardFormat()),
              std::string("\2bc\r\nf \r\nhi\0", 12));
    setOption(eoTrimTrailingSpaces, false);

    edit->SetSelectionMode(smNormal);
    edit->SetCaretXY(BufferCoord(5, 1));
    // The block comes from the private format, so it is pasted as a column starting at char 5 of
    // each line even though the editor is in normal mode. "ef" is padded with two blanks to reach
    // column 5.
    edit->PasteFromClipboard();
    EXPECT_EQ(line(1), "abcdbc");
    EXPECT_EQ(line(2), "ef  f ");
    EXPECT_EQ(line(3), "ghijhi");
    edit->Undo();
    // The blanks that carried the block out to its column go with it.
    EXPECT_EQ(edit->Text(), "abcd\r\nef\r\nghij\r\n");
    edit->Redo();
    EXPECT_EQ(edit->Text(), "abcdbc\r\nef  f \r\nghijhi\r\n");
    edit->Undo();
    EXPECT_EQ(edit->Text(), "abcd\r\nef\r\nghij\r\n");
}

TEST_F(SynEditInputTest, UndoingALinePasteTakesTheWholeLinesAway) {
    setText("one\ntwo\nthree");
    select(BufferCoord(2, 2), BufferCoord(3, 2), smLine);
    edit->CopyToClipboard();
    edit->SetSelectionMode(smNormal);
    edit->SetCaretXY(BufferCoord(2, 1));
    edit->PasteFromClipboard();
    ASSERT_EQ(edit->Text(), "two\r\none\r\ntwo\r\nthree");
    edit->Undo();
    EXPECT_EQ(edit->Text(), "one\r\ntwo\r\nthree");
    edit->Redo();
    EXPECT_EQ(edit->Text(), "two\r\none\r\ntwo\r\nthree");
}

TEST_F(SynEditInputTest, TypingOverALineSelectionIsUndoneWhole) {
    setText("one\ntwo\nthree");
    edit->SetSelectionMode(smLine);
    select(BufferCoord(2, 2), BufferCoord(3, 2), smLine);
    // The character is sent straight to the command processor, with no key messages.
    edit->CommandProcessor(ecChar, 'x', nullptr);
    // The whole line goes; the character starts the line that moved up.
    ASSERT_EQ(edit->Text(), "one\r\nxthree");
    edit->Undo();
    EXPECT_EQ(edit->Text(), "one\r\ntwo\r\nthree");
    edit->Redo();
    EXPECT_EQ(edit->Text(), "one\r\nxthree");
}

TEST_F(SynEditInputTest, PlainTextFromElsewherePastesAsNormalText) {
    setText("abcd\nef");
    // Plain text with no private block is inserted at the caret as normal text: "a", then "X", a
    // break, then "Y" before "bcd".
    putPlainText("X\r\nY");
    edit->SetCaretXY(BufferCoord(2, 1));
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->Text(), "aX\r\nYbcd\r\nef");
}

TEST_F(SynEditInputTest, CutRemovesTheSelectionAsOneUndoStep) {
    setText("hello world");
    // Chars 1 to 6 are "hello ", which lands on the clipboard while "world" remains.
    select(BufferCoord(1, 1), BufferCoord(7, 1));
    edit->CutToClipboard();
    EXPECT_EQ(edit->Text(), "world");
    EXPECT_EQ(clipboardBytes(CF_TEXT), std::string("hello \0", 7));
    edit->Undo();
    EXPECT_EQ(edit->Text(), "hello world");
}

// The middle line is shorter than the block: redoing the cut must record only what it held.
TEST_F(SynEditInputTest, ARedoneColumnCutIsUndoneToTheLinesAsTheyWere) {
    setText("abc\nd\nefgh");
    select(BufferCoord(2, 1), BufferCoord(4, 3), smColumn);
    edit->CutToClipboard();
    edit->Undo();
    edit->Redo();
    ASSERT_EQ(edit->Text(), "a\r\nd\r\neh");
    edit->Undo();
    EXPECT_EQ(edit->Text(), "abc\r\nd\r\nefgh");
}

TEST_F(SynEditInputTest, AClipboardHeldElsewhereFailsTheCopyAndKeepsTheText) {
    setText("hello world");
    select(BufferCoord(1, 1), BufferCoord(6, 1));
    // The form holds the clipboard open, so the editor's copy cannot open it.
    ASSERT_TRUE(OpenClipboard(form->Handle()));
    EXPECT_THROW(
        {
            try {
                // The message is checked in place, then the error is rethrown so that EXPECT_THROW
                // sees its type.
                edit->CutToClipboard();
            } catch (const ESynEditError& error) {
                EXPECT_STREQ(error.what(), "Clipboard copy operation failed");
                throw;
            }
        },
        ESynEditError);
    CloseClipboard();
    // Nothing is cut when the copy fails: the text and the selection of chars 1 to 5 remain.
    EXPECT_EQ(edit->Text(), "hello world");
    EXPECT_EQ(edit->SelText(), "hello");
}

// ---- Undo and redo ----

TEST_F(SynEditInputTest, TypedCharactersAreUndoneTogetherOnlyWithGroupUndo) {
    // The first part runs with the editor's default options, under which one undo takes all three
    // characters away.
    typeText("abc");
    edit->Undo();
    EXPECT_EQ(edit->Text(), "");
    edit->Redo();
    EXPECT_EQ(edit->Text(), "abc");
    EXPECT_EQ(edit->CaretXY(), BufferCoord(4, 1));

    // Each character is a step of its own once eoGroupUndo is off.
    setText("");
    setOption(eoGroupUndo, false);
    typeText("abc");
    edit->Undo();
    EXPECT_EQ(edit->Text(), "ab");
    edit->Undo();
    EXPECT_EQ(edit->Text(), "a");
    edit->Redo();
    EXPECT_EQ(edit->Text(), "ab");
}

TEST_F(SynEditInputTest, TypingAfterUndoEmptiesTheRedoListButRedoingDoesNot) {
    setOption(eoGroupUndo, false);
    typeText("abc");
    edit->Undo();
    edit->Undo();
    // After undoing 'c' and 'b' and redoing 'b', the redo list still holds 'c'; typing 'x' then
    // empties it.
    edit->Redo();
    EXPECT_TRUE(edit->CanRedo());
    typeText("x");
    EXPECT_FALSE(edit->CanRedo());
    EXPECT_EQ(edit->Text(), "abx");
}

TEST_F(SynEditInputTest, UndoingALineBreakJoinsTheLinesAndPutsTheCaretBack) {
    typeText("ab");
    // The caret moves from (3,1) to (2,1), and the break splits "ab" there.
    press(VK_LEFT);
    press(VK_RETURN);
    EXPECT_EQ(edit->Text(), "a\r\nb");
    edit->Undo();
    EXPECT_EQ(edit->Text(), "ab");
    EXPECT_EQ(edit->CaretXY(), BufferCoord(2, 1));
    edit->Redo();
    EXPECT_EQ(edit->Text(), "a\r\nb");
}

TEST_F(SynEditInputTest, UndoingALineBreakGivesBackTheBlanksTrimmingTook) {
    setOption(eoTrimTrailingSpaces, true);
    setText("\tfoo");
    edit->SetCaretXY(BufferCoord(2, 1));
    press(VK_RETURN);
    edit->Undo();
    EXPECT_EQ(edit->Text(), "\tfoo");
    edit->Redo();
    EXPECT_EQ(line(1), "");
}

TEST_F(SynEditInputTest, UndoingTypingThatPaddedTheLineLeavesTheCaretAtTheOldLineEnd) {
    setText("abcdefghij");
    // The caret may sit past the line's end: column 30 on a ten-character line.
    click(pointOf(30, 1));
    ASSERT_EQ(edit->CaretXY(), BufferCoord(30, 1));
    typeText("x");
    // Typing at column 30 pads with 29 - 10 = 19 blanks before 'x'.
    const AnsiString typed = "abcdefghij" + AnsiString(19, ' ') + "x";
    EXPECT_EQ(edit->Text(), typed);
    press('Z', {VK_CONTROL});
    EXPECT_EQ(edit->Text(), "abcdefghij");
    // Undo puts the caret at 11, just after the old end, not at 30. Redo puts it after 'x', at 31.
    EXPECT_EQ(edit->CaretXY(), BufferCoord(11, 1));
    press('Z', {VK_CONTROL, VK_SHIFT});
    EXPECT_EQ(edit->Text(), typed);
    EXPECT_EQ(edit->CaretXY(), BufferCoord(31, 1));
}

// Insert line (Ctrl+N) splits the line like a line break but leaves the caret,
// so the marks of the caret's line move down with the new line.
TEST_F(SynEditInputTest, InsertLineAddsAnEmptyLineAndMovesTheMarksOfTheCaretLine) {
    setText("  ab\r\nxyz\r\nlast");
    edit->SetCaretXY(BufferCoord(5, 1));
    // The caret is at (5,1), the end of "  ab", so an empty line is added after it.
    press('N', {VK_CONTROL});
    EXPECT_EQ(edit->Text(), "  ab\r\n\r\nxyz\r\nlast");
    EXPECT_EQ(edit->CaretXY(), BufferCoord(5, 1));
    press('Z', {VK_CONTROL});
    EXPECT_EQ(edit->Text(), "  ab\r\nxyz\r\nlast");
    press('Z', {VK_CONTROL, VK_SHIFT});
    EXPECT_EQ(edit->Text(), "  ab\r\n\r\nxyz\r\nlast") << "redo gives back the empty line";

    setText("  ab\r\nxyz\r\nlast");
    edit->SetBookMark(1, 1, 2);
    edit->SetBookMark(2, 1, 3);
    edit->SetCaretXY(BufferCoord(3, 2));
    press('N', {VK_CONTROL});
    EXPECT_EQ(edit->Text(), "  ab\r\nxy\r\nz\r\nlast");
    EXPECT_EQ(edit->CaretXY(), BufferCoord(3, 2));
    Integer x = 0;
    Integer y = 0;
    ASSERT_TRUE(edit->GetBookMark(1, x, y));
    EXPECT_EQ(y, 3);
    ASSERT_TRUE(edit->GetBookMark(2, x, y));
    EXPECT_EQ(y, 4);
}

TEST_F(SynEditInputTest, DeletedCharactersComeBackAndGoAgain) {
    setOption(eoGroupUndo, false);
    setText("abcd");
    edit->SetCaretXY(BufferCoord(2, 1));
    // Delete at (2,1) removes 'b', and backspace at (3,1) then removes 'c'. Each undo puts the
    // caret back where its edit happened.
    press(VK_DELETE);
    edit->SetCaretXY(BufferCoord(3, 1));
    press(VK_BACK);
    EXPECT_EQ(edit->Text(), "ad");
    edit->Undo();
    EXPECT_EQ(edit->Text(), "acd");
    EXPECT_EQ(edit->CaretXY(), BufferCoord(3, 1));
    edit->Undo();
    EXPECT_EQ(edit->Text(), "abcd");
    EXPECT_EQ(edit->CaretXY(), BufferCoord(2, 1));
    edit->Redo();
    EXPECT_EQ(edit->Text(), "acd");
    edit->Redo();
    EXPECT_EQ(edit->Text(), "ad");
}

TEST_F(SynEditInputTest, BlockIndentsAreUndoneOneAtATimeEvenWithGroupUndo) {
    setText("one\ntwo\nthree");
    edit->SetTabWidth(2);
    select(BufferCoord(1, 1), BufferCoord(2, 2));
    edit->CommandProcessor(ecBlockIndent, '\0', nullptr);
    edit->CommandProcessor(ecBlockIndent, '\0', nullptr);
    const AnsiString twice = edit->Text();
    edit->Undo();
    const AnsiString once = edit->Text();
    EXPECT_NE(once, twice);
    EXPECT_NE(once, "one\r\ntwo\r\nthree");
    edit->Undo();
    EXPECT_EQ(edit->Text(), "one\r\ntwo\r\nthree");
    edit->Redo();
    EXPECT_EQ(edit->Text(), once);
    edit->Redo();
    EXPECT_EQ(edit->Text(), twice);

    // The unindent gives back the once-indented text, and its own undo and redo move between the
    // two indent levels.
    edit->CommandProcessor(ecBlockUnindent, '\0', nullptr);
    EXPECT_EQ(edit->Text(), once);
    edit->Undo();
    EXPECT_EQ(edit->Text(), twice);
    edit->Redo();
    EXPECT_EQ(edit->Text(), once);
}

TEST_F(SynEditInputTest, APasteOverASelectionIsUndoneAndRedoneAsOneStep) {
    setText("hello world");
    putPlainText("there");
    // Chars 7 to 11 are "world". Since setText cleared the list, one undo leaves nothing further
    // to undo.
    select(BufferCoord(7, 1), BufferCoord(12, 1));
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->Text(), "hello there");
    edit->Undo();
    EXPECT_EQ(edit->Text(), "hello world");
    EXPECT_FALSE(edit->CanUndo());
    edit->Redo();
    EXPECT_EQ(edit->Text(), "hello there");
    EXPECT_FALSE(edit->CanRedo());
}

// Overwriting a character and typing over a selection each leave a deletion
// and an insertion; typing grouped with them must not stop between the two.
TEST_F(SynEditInputTest, TypingGroupedWithAReplacementIsUndoneToTheTextBeforeBoth) {
    // The first Insert switches to overwrite, so 'x' replaces 'b'; the second Insert switches back
    // before 'y' is typed.
    const auto overwrite = [&] {
        click(pointOf(2, 1));
        press(VK_INSERT);
        typeText("x");
        press(VK_INSERT);
    };
    // Dragging from char 2 to char 3 selects "b", which the typed 'x' replaces.
    const auto typeOverSelection = [&] {
        drag(pointOf(2, 1), pointOf(3, 1));
        typeText("x");
    };
    // Both ways of replacing run against the same expectations, each on a freshly loaded "abc".
    for (const auto& replace : {std::function<void()>(overwrite), std::function<void()>(typeOverSelection)}) {
        setText("abc");
        replace();
        click(pointOf(1, 1));
        typeText("y");
        ASSERT_EQ(edit->Text(), "yaxc");
        press('Z', {VK_CONTROL});
        EXPECT_EQ(edit->Text(), "abc");
        press('Z', {VK_CONTROL, VK_SHIFT});
        EXPECT_EQ(edit->Text(), "yaxc");
    }
}

// The deleted block lay past the end of its line; selected again in normal
// mode it would shrink to nothing, and redo would delete nothing.
TEST_F(SynEditInputTest, ALineDeletionIsRedoneAfterSwitchingBackToNormalSelection) {
    setText("ab\r\ncd");
    press('L', {VK_CONTROL, VK_SHIFT});
    click(pointOf(5, 1));
    press(VK_RIGHT, {VK_SHIFT});
    press(VK_DELETE);
    ASSERT_EQ(edit->Text(), "cd");
    press('N', {VK_CONTROL, VK_SHIFT});
    press('Z', {VK_CONTROL});
    EXPECT_EQ(edit->Text(), "ab\r\ncd");
    press('Z', {VK_CONTROL, VK_SHIFT});
    EXPECT_EQ(edit->Text(), "cd");
    // Redo removes the line again even though the mode is normal once more.
    EXPECT_EQ(edit->SelectionMode(), smNormal);
}

// At the line's end Shift+Tab takes the word after the tab stop with it.
TEST_F(SynEditInputTest, ShiftTabAtTheLineEndIsTakenBackByOneUndo) {
    setOption(eoSmartTabs, false);
    edit->SetTabWidth(4);
    setText("    abc");
    // Smart tabs are off and the tab width is 4. The caret at (8,1) is the end of "    abc".
    click(pointOf(8, 1));
    press(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(edit->Text(), "    ");
    EXPECT_EQ(edit->CaretXY(), BufferCoord(5, 1));
    // One undo brings back both "abc" and the caret at 8.
    press('Z', {VK_CONTROL});
    EXPECT_EQ(edit->Text(), "    abc");
    EXPECT_EQ(edit->CaretXY(), BufferCoord(8, 1));
}

TEST_F(SynEditInputTest, ATrailingGroupBreakMovesBetweenTheLists) {
    typeText("ab");
    // The assertion below shows that a group break is the last undo item after SetModified(false).
    edit->SetModified(false);
    ASSERT_EQ(edit->UndoList()->LastChangeReason(), crGroupBreak);
    edit->Undo();
    EXPECT_EQ(edit->Text(), "");
    // Undo moves the break to the head of the redo list, and redo moves it back to the end of the
    // undo list.
    EXPECT_EQ(edit->RedoList()->GetItems(0)->Reason, crGroupBreak);
    edit->Redo();
    EXPECT_EQ(edit->Text(), "ab");
    EXPECT_EQ(edit->UndoList()->LastChangeReason(), crGroupBreak);
    EXPECT_FALSE(edit->CanRedo());
}

TEST_F(SynEditInputTest, ReadOnlyEditorsAndEmptyListsDoNothing) {
    // Both lists are empty here, so these calls leave the text empty.
    edit->Undo();
    edit->Redo();
    typeText("ab");
    // Typing was recorded, yet the read-only editor reports nothing to undo and Undo leaves "ab".
    edit->SetReadOnly(true);
    EXPECT_FALSE(edit->CanUndo());
    edit->Undo();
    EXPECT_EQ(edit->Text(), "ab");
}

TEST_F(SynEditInputTest, MaxUndoIsSetOnBothListsAndMinusOneIsIgnored) {
    edit->SetMaxUndo(-1);
    // The value stays at 1024 after -1; 0 is applied to the redo list as well.
    EXPECT_EQ(edit->MaxUndo(), 1024);
    edit->SetMaxUndo(0);
    EXPECT_EQ(edit->MaxUndo(), 0);
    EXPECT_EQ(edit->RedoList()->GetMaxUndoActions(), 0);
    // With a limit of 0, the typed 'a' leaves nothing to undo.
    typeText("a");
    EXPECT_FALSE(edit->CanUndo());
}

TEST_F(SynEditInputTest, AFailingUndoStepKeepsItsItem) {
    setOption(eoGroupUndo, false);
    typeText("ab");
    FailingTransient failing;
    edit->OnPaintTransient = TPaintTransient(&failing, &FailingTransient::Transient);
    // Group undo is off, so "ab" is two items. The first undo throws inside the paint; the text,
    // both undo items and the empty redo list stay as they were.
    EXPECT_THROW(edit->Undo(), std::runtime_error);
    EXPECT_EQ(edit->Text(), "ab");
    EXPECT_EQ(edit->UndoList()->GetItemCount(), 2);
    EXPECT_FALSE(edit->CanRedo());

    // The handler is disarmed after one throw, so this undo succeeds and takes away 'b'.
    edit->Undo();
    EXPECT_EQ(edit->Text(), "a");
    failing.armed = true;
    // Re-armed, the redo throws and keeps its item, so the next redo can bring "ab" back.
    EXPECT_THROW(edit->Redo(), std::runtime_error);
    EXPECT_TRUE(edit->CanRedo());
    edit->Redo();
    EXPECT_EQ(edit->Text(), "ab");
}

} // namespace
