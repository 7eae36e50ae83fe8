// Random editing through keys and the mouse under the default options, with
// every undo and redo checked against the texts the editor really showed: an
// undo step may take back several changes, but it must always land on one of
// them. QUORVANE_UNDO_WALK_SEEDS and QUORVANE_UNDO_WALK_FIRST_SEED choose
// other seeds than the short fixed run.
#include "editor/SynEdit.h"
#include "editor/tests/SynEditTestSupport.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/tests/VisualTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr unsigned FixedSeedCount = 300;
constexpr Integer StepsPerSeed = 80;
constexpr std::size_t ActionsShownOnFailure = 15;
// Enough that no change of a walk is dropped: undoing everything must reach its start.
constexpr Integer UndoItemsKept = 1 << 16;

constexpr const char* UndoKeys = "Ctrl+Z";
constexpr const char* RedoKeys = "Ctrl+Shift+Z";

const char* const StartTexts[] = {"abc def\r\n  ghi\r\n\r\nxy", "one", "", "a\tb\r\n    c"};
const char* const ForeignClipboardTexts[] = {"pq", "p\r\nq", "\r\n", "  r"};

unsigned fromEnvironment(const char* Name, unsigned Default) {
    const char* value = std::getenv(Name);
    return value == nullptr ? Default : static_cast<unsigned>(std::strtoul(value, nullptr, 10));
}

// The texts the user has seen, as the undo and redo lists should know them:
// the texts before each change, oldest first, and the undone ones, the next
// to redo last.
class TextHistory {
public:
    explicit TextHistory(const AnsiString& Start) : current_(Start) {}

    // A change recorded with the text unchanged (Backspace past a line's end
    // moves only the caret) still empties the redo side.
    void changed(const AnsiString& Text, bool RedoKept) {
        if (!RedoKept) future_.clear();
        if (Text == current_) return;
        past_.push_back(current_);
        current_ = Text;
    }

    // Whether Text is the current one or an earlier one; the texts passed over go to the redo side.
    bool undoneTo(const AnsiString& Text) { return steppedTo(Text, past_, future_); }
    // Whether Text is the current one or an undone one; the texts passed over go back to the undo side.
    bool redoneTo(const AnsiString& Text) { return steppedTo(Text, future_, past_); }

    const AnsiString& oldest() const { return past_.empty() ? current_ : past_.front(); }
    const AnsiString& newest() const { return future_.empty() ? current_ : future_.front(); }

private:
    bool steppedTo(const AnsiString& Text, std::vector<AnsiString>& From, std::vector<AnsiString>& To) {
        if (Text == current_) return true;
        if (std::find(From.begin(), From.end(), Text) == From.end()) return false;
        To.push_back(current_);
        while (From.back() != Text) {
            To.push_back(From.back());
            From.pop_back();
        }
        From.pop_back();
        current_ = Text;
        return true;
    }

    AnsiString current_;
    std::vector<AnsiString> past_;
    std::vector<AnsiString> future_;
};

class SynEditUndoWalkTest : public SynEditOnFormTest {
protected:
    std::mt19937 random;
    std::vector<std::string> actions;

    void TearDown() override {
        emptyClipboard();
        SynEditOnFormTest::TearDown();
    }

    Integer below(Integer Limit) { return std::uniform_int_distribution<Integer>(0, Limit - 1)(random); }

    // Presses Key with the modifiers held and returns Name, for a failure's report.
    std::string press(const char* Name, UINT Key, std::initializer_list<UINT> Modifiers = {}) {
        backend.PressKey(Key, Modifiers);
        HeadlessBackend::ProcessMessages();
        return Name;
    }

    // A point in a shown line's cell, up to well past the line's end.
    POINT randomPoint() {
        const Integer lastShown = std::min(std::max<Integer>(1, edit->Lines()->Count()),
                                           edit->TopLine() + edit->LinesInWindow() - 1);
        const Integer line = edit->TopLine() + below(std::max<Integer>(1, lastShown - edit->TopLine() + 1));
        const Integer column = 1 + below(16);
        return {edit->TextOffset() + (column - 1) * edit->CharWidth() + 1,
                (line - edit->TopLine()) * edit->LineHeight() + edit->LineHeight() / 2};
    }

    static std::string named(const char* Name, POINT At) {
        return std::string(Name) + " " + std::to_string(At.x) + "," + std::to_string(At.y);
    }

    std::string typeCharacter() {
        const char character = "abc "[below(4)];
        const UINT virtualKey = character == ' ' ? VK_SPACE : UINT(character - 'a' + 'A');
        backend.KeyDown(virtualKey, WideString(1, WCHAR(character)));
        backend.KeyUp(virtualKey);
        HeadlessBackend::ProcessMessages();
        return std::string("type '") + character + "'";
    }

    std::string toggleOverwrite() { return press("Insert", VK_INSERT); }

    std::string click() {
        const POINT at = randomPoint();
        backend.Click(edit->Handle(), at);
        HeadlessBackend::ProcessMessages();
        return named("click", at);
    }

    // Inside the selection this drags its text to the drop point.
    std::string drag() {
        const POINT from = randomPoint();
        const POINT to = randomPoint();
        backend.MouseDown(edit->Handle(), from);
        backend.MoveMouse(edit->Handle(), to);
        backend.MouseUp(edit->Handle(), to);
        HeadlessBackend::ProcessMessages();
        return named("drag", from) + named(" to", to);
    }

    std::string extendSelection() {
        static const UINT arrows[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
        const UINT arrow = arrows[below(std::size(arrows))];
        return press("Shift+arrow", arrow, {VK_SHIFT}) + " " + std::to_string(arrow);
    }

    std::string deleteForward() { return press("Delete", VK_DELETE); }
    std::string deleteBackward() { return press("Backspace", VK_BACK); }
    std::string breakLine() { return press("Enter", VK_RETURN); }
    std::string cutOrCopy() {
        return below(2) == 0 ? press("Ctrl+X", 'X', {VK_CONTROL}) : press("Ctrl+C", 'C', {VK_CONTROL});
    }

    // Now and then the clipboard holds plain text from elsewhere rather than what was copied.
    std::string paste() {
        if (below(3) == 0)
            Clipboard()->SetAsText(ForeignClipboardTexts[below(std::size(ForeignClipboardTexts))]);
        return press("Ctrl+V", 'V', {VK_CONTROL}) + " of \"" + Clipboard()->AsText() + "\"";
    }

    std::string chooseSelectionMode() {
        switch (below(3)) {
        case 0:
            return press("Ctrl+Shift+N", 'N', {VK_CONTROL, VK_SHIFT});
        case 1:
            return press("Ctrl+Shift+C", 'C', {VK_CONTROL, VK_SHIFT});
        default:
            return press("Ctrl+Shift+L", 'L', {VK_CONTROL, VK_SHIFT});
        }
    }

    std::string tabOrShiftTab() {
        return below(2) == 0 ? press("Tab", VK_TAB) : press("Shift+Tab", VK_TAB, {VK_SHIFT});
    }
    std::string undo() { return press(UndoKeys, 'Z', {VK_CONTROL}); }
    std::string redo() { return press(RedoKeys, 'Z', {VK_CONTROL, VK_SHIFT}); }

    // One thing a user does, typing and undoing the most often; returns its name.
    std::string randomAction() {
        using Action = std::string (SynEditUndoWalkTest::*)();
        static constexpr Action byWeight[] = {&SynEditUndoWalkTest::typeCharacter,
                                              &SynEditUndoWalkTest::typeCharacter,
                                              &SynEditUndoWalkTest::typeCharacter,
                                              &SynEditUndoWalkTest::typeCharacter,
                                              &SynEditUndoWalkTest::toggleOverwrite,
                                              &SynEditUndoWalkTest::click,
                                              &SynEditUndoWalkTest::click,
                                              &SynEditUndoWalkTest::drag,
                                              &SynEditUndoWalkTest::extendSelection,
                                              &SynEditUndoWalkTest::deleteForward,
                                              &SynEditUndoWalkTest::deleteBackward,
                                              &SynEditUndoWalkTest::breakLine,
                                              &SynEditUndoWalkTest::cutOrCopy,
                                              &SynEditUndoWalkTest::paste,
                                              &SynEditUndoWalkTest::chooseSelectionMode,
                                              &SynEditUndoWalkTest::tabOrShiftTab,
                                              &SynEditUndoWalkTest::undo,
                                              &SynEditUndoWalkTest::undo,
                                              &SynEditUndoWalkTest::undo,
                                              &SynEditUndoWalkTest::redo};
        return (this->*byWeight[below(std::size(byWeight))])();
    }

    std::string recentActions() const {
        std::ostringstream shown;
        const std::size_t first =
            actions.size() > ActionsShownOnFailure ? actions.size() - ActionsShownOnFailure : 0;
        for (std::size_t i = first; i < actions.size(); ++i)
            shown << "\n  " << actions[i];
        return shown.str();
    }

    // The text, caret, selection (anchor-end), active and chosen selection mode, and whether typing inserts.
    std::string state() const {
        const auto position = [](TBufferCoord P) {
            return std::to_string(P.Char) + "," + std::to_string(P.Line);
        };
        return "\"" + oneLine(edit->Text()) + "\" caret " + position(edit->CaretXY()) + " selection " +
               position(edit->BlockBegin()) + "-" + position(edit->BlockEnd()) + " modes " +
               std::to_string(int(edit->ActiveSelectionMode())) + "/" +
               std::to_string(int(edit->SelectionMode())) +
               (edit->InsertMode() ? " inserting" : " overwriting");
    }

    // Runs one seed on a fresh editor; stops at the first text that never existed.
    void runSeed(unsigned Seed) {
        random.seed(Seed);
        actions.clear();
        // What an earlier seed copied would make this one's pastes differ when it runs alone.
        emptyClipboard();
        delete edit;
        edit = placeEditor(*form);
        edit->SetFocus();
        edit->SetMaxUndo(UndoItemsKept);
        edit->SetText(StartTexts[below(std::size(StartTexts))]);
        edit->ClearUndo();
        HeadlessBackend::ProcessMessages();
        try {
            walk(Seed);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "seed " << Seed << " threw " << error.what() << ":" << recentActions();
        }
    }

    // Each undo and redo is checked as it comes; at the end everything is redone and undone again.
    void walk(unsigned Seed) {
        TextHistory history(edit->Text());
        for (Integer step = 1; step <= StepsPerSeed; ++step) {
            // Named before it runs, so that a failure inside it shows what it was.
            actions.push_back("(the step that failed)");
            const std::string action = randomAction();
            const AnsiString text = edit->Text();
            actions.back() = action + " -> " + state();
            const bool undoing = action == UndoKeys;
            const bool redoing = action == RedoKeys;
            if (undoing && !history.undoneTo(text)) {
                ADD_FAILURE() << "seed " << Seed
                              << ": an undo gave a text that never was:" << recentActions();
                return;
            }
            if (redoing && !history.redoneTo(text)) {
                ADD_FAILURE() << "seed " << Seed
                              << ": a redo gave a text that was never undone:" << recentActions();
                return;
            }
            if (!undoing && !redoing) history.changed(text, edit->CanRedo());
        }
        while (edit->CanRedo())
            edit->Redo();
        EXPECT_EQ(oneLine(edit->Text()), oneLine(history.newest()))
            << "seed " << Seed << ": redoing everything" << recentActions();
        while (edit->CanUndo())
            edit->Undo();
        EXPECT_EQ(oneLine(edit->Text()), oneLine(history.oldest()))
            << "seed " << Seed << ": undoing everything" << recentActions();
    }
};

TEST_F(SynEditUndoWalkTest, EveryUndoAndRedoLandsOnATextTheUserSaw) {
    const unsigned first = fromEnvironment("QUORVANE_UNDO_WALK_FIRST_SEED", 1);
    const unsigned count = std::max(1u, fromEnvironment("QUORVANE_UNDO_WALK_SEEDS", FixedSeedCount));
    for (unsigned seed = first; seed < first + count && !HasFailure(); ++seed)
        runSeed(seed);
}

// Seeds beyond the fixed set that once found a fault: the one line of an empty
// editor deleted as lines with a line break, a column block below the text
// recorded without its padding, and one typed into an empty editor as a line
// break.
TEST_F(SynEditUndoWalkTest, SeedsThatOnceFoundAFaultStayClean) {
    for (unsigned seed : {320u, 1772u, 2451u})
        runSeed(seed);
}

} // namespace
