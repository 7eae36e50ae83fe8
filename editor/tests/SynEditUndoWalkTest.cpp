// Random editing through keys and the mouse under the default options, with
// every undo and redo checked against the texts the editor really showed: an
// undo step may take back several changes, but it must always land on one of
// them. QUORVANE_UNDO_WALK_SEEDS and QUORVANE_UNDO_WALK_FIRST_SEED choose
// other seeds than the short fixed run. A walk that found a fault is kept as
// its list of actions, which a failure prints ready to be pasted: a seed
// would make another walk once the actions or the random numbers change.
#include "editor/SynEdit.h"
#include "editor/tests/SynEditTestSupport.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/tests/VisualTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr unsigned FixedSeedCount = 300;
constexpr Integer StepsPerSeed = 80;
constexpr std::size_t ActionsShownOnFailure = 15;
// Enough that no change of a walk is dropped: undoing everything must reach its start.
constexpr Integer UndoItemsKept = 1 << 16;

const char* const StartTexts[] = {"abc def\r\n  ghi\r\n\r\nxy", "one", "", "a\tb\r\n    c"};
const char* const ForeignClipboardTexts[] = {"pq", "p\r\nq", "\r\n", "  r"};

unsigned fromEnvironment(const char* Name, unsigned Default) {
    const char* value = std::getenv(Name);
    return value == nullptr ? Default : static_cast<unsigned>(std::strtoul(value, nullptr, 10));
}

// The keys held down with another.
enum Held : unsigned { NoKeyHeld = 0, Shift = 1, Ctrl = 2 };

// One thing a user does, with all it takes to do it again the same way.
struct UserAction {
    enum Kind { Type, Press, Click, Drag, Paste };
    Kind kind = Type;
    // The character typed, or the key pressed.
    UINT key = 0;
    unsigned held = NoKeyHeld;
    POINT from{};
    POINT to{};
    // Put on the clipboard first, as another program would; null pastes what was copied.
    const char* foreignText = nullptr;

    bool undoes() const { return kind == Press && key == 'Z' && held == Ctrl; }
    bool redoes() const { return kind == Press && key == 'Z' && held == (Ctrl | Shift); }
};

UserAction typed(char Character) {
    return {UserAction::Type, UINT(Character)};
}
UserAction pressed(UINT Key, unsigned Held = NoKeyHeld) {
    return {UserAction::Press, Key, Held};
}
UserAction clicked(LONG X, LONG Y) {
    return {UserAction::Click, 0, NoKeyHeld, {X, Y}};
}
// Inside the selection this drags its text to the drop point.
UserAction dragged(LONG FromX, LONG FromY, LONG ToX, LONG ToY) {
    return {UserAction::Drag, 0, NoKeyHeld, {FromX, FromY}, {ToX, ToY}};
}
UserAction pasted(const char* ForeignText = nullptr) {
    return {UserAction::Paste, 'V', Ctrl, {}, {}, ForeignText};
}

// A walk that found a fault, as the user made it.
struct RecordedWalk {
    const char* fault;
    const char* startText;
    std::vector<UserAction> actions;
};

// ---- Walks written as source, so that a failing one can be kept ----------------------------

std::string quoted(const AnsiString& Text) {
    std::string source = "\"";
    for (char c : Text) {
        switch (c) {
        case '\r':
            source += "\\r";
            break;
        case '\n':
            source += "\\n";
            break;
        case '\t':
            source += "\\t";
            break;
        case '"':
        case '\\':
            source += '\\';
            source += c;
            break;
        default:
            source += c;
        }
    }
    return source + "\"";
}

std::string keySource(UINT Key) {
    static const std::pair<UINT, const char*> named[] = {
        {VK_INSERT, "VK_INSERT"}, {VK_DELETE, "VK_DELETE"}, {VK_BACK, "VK_BACK"},
        {VK_RETURN, "VK_RETURN"}, {VK_TAB, "VK_TAB"},       {VK_LEFT, "VK_LEFT"},
        {VK_RIGHT, "VK_RIGHT"},   {VK_UP, "VK_UP"},         {VK_DOWN, "VK_DOWN"}};
    for (const auto& [key, name] : named)
        if (key == Key) return name;
    return std::string("'") + char(Key) + "'";
}

std::string heldSource(unsigned Held) {
    switch (Held) {
    case Shift:
        return ", Shift";
    case Ctrl:
        return ", Ctrl";
    case Ctrl | Shift:
        return ", Ctrl | Shift";
    default:
        return "";
    }
}

std::string source(const UserAction& Action) {
    const auto point = [](POINT P) { return std::to_string(P.x) + ", " + std::to_string(P.y); };
    switch (Action.kind) {
    case UserAction::Type:
        return std::string("typed('") + char(Action.key) + "')";
    case UserAction::Press:
        return "pressed(" + keySource(Action.key) + heldSource(Action.held) + ")";
    case UserAction::Click:
        return "clicked(" + point(Action.from) + ")";
    case UserAction::Drag:
        return "dragged(" + point(Action.from) + ", " + point(Action.to) + ")";
    case UserAction::Paste:
        return Action.foreignText ? "pasted(" + quoted(Action.foreignText) + ")" : "pasted()";
    }
    return {};
}

std::string source(const AnsiString& StartText, const std::vector<UserAction>& Actions) {
    std::string written = "{" + quoted(StartText) + ",\n {";
    for (std::size_t i = 0; i < Actions.size(); ++i)
        written += (i == 0 ? "" : ", ") + source(Actions[i]);
    return written + "}}";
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

// Walks that once found a fault, each as the seed that found it first walked it.
const RecordedWalk FaultFindingWalks[] = {
    {"the one line of an empty editor deleted as lines with a line break",
     "",
     {pressed('Z', Ctrl),
      clicked(153, 7),
      pasted(),
      pressed('L', Ctrl | Shift),
      pressed(VK_UP, Shift),
      pressed(VK_TAB),
      typed('a'),
      typed('c'),
      pressed('N', Ctrl | Shift),
      pressed('Z', Ctrl),
      typed('a'),
      pressed('Z', Ctrl),
      pressed('Z', Ctrl | Shift),
      pressed(VK_BACK),
      typed('b'),
      pressed(VK_UP, Shift),
      pressed('Z', Ctrl),
      pressed(VK_DELETE),
      typed('c'),
      dragged(97, 7, 89, 7),
      dragged(137, 7, 97, 7),
      pressed(VK_RETURN),
      pressed('Z', Ctrl),
      typed(' '),
      typed(' '),
      clicked(137, 7),
      pressed(VK_UP, Shift),
      pressed(VK_INSERT),
      pressed('X', Ctrl),
      pasted(),
      pressed(VK_RIGHT, Shift),
      pressed('Z', Ctrl),
      typed('c'),
      pressed('Z', Ctrl),
      pressed(VK_RETURN),
      pressed(VK_BACK),
      dragged(41, 22, 113, 7),
      pressed(VK_DELETE),
      pasted(),
      typed('b'),
      pressed(VK_LEFT, Shift),
      pressed(VK_BACK),
      pressed(VK_INSERT),
      pressed('Z', Ctrl),
      pressed(VK_LEFT, Shift),
      dragged(49, 7, 41, 7),
      typed('a'),
      pasted(),
      pressed('Z', Ctrl | Shift),
      clicked(57, 7),
      clicked(65, 7),
      pressed('Z', Ctrl),
      pressed('Z', Ctrl),
      typed('a'),
      clicked(89, 7),
      typed(' '),
      pressed(VK_RETURN),
      dragged(129, 7, 113, 22),
      pressed('Z', Ctrl),
      typed(' '),
      pressed(VK_RIGHT, Shift),
      pressed(VK_LEFT, Shift),
      typed('b'),
      pressed('X', Ctrl),
      pressed(VK_DOWN, Shift),
      pressed('X', Ctrl),
      typed(' '),
      typed('b'),
      pressed(VK_BACK),
      dragged(89, 7, 33, 7),
      typed('b'),
      pressed(VK_BACK),
      pressed(VK_BACK),
      dragged(89, 7, 57, 7),
      clicked(113, 7),
      clicked(145, 7),
      pressed(VK_RETURN),
      typed(' '),
      pasted(),
      pressed('N', Ctrl | Shift)}},
    {"a column block below the text recorded without its padding",
     "a\tb\r\n    c",
     {pressed(VK_UP, Shift),
      pressed('Z', Ctrl),
      typed('a'),
      clicked(97, 22),
      typed(' '),
      pressed('C', Ctrl | Shift),
      pressed(VK_RIGHT, Shift),
      pressed(VK_BACK),
      pasted(),
      pressed(VK_INSERT),
      pressed('Z', Ctrl),
      pressed('C', Ctrl),
      pressed('Z', Ctrl | Shift),
      pressed(VK_INSERT),
      pressed(VK_DOWN, Shift),
      dragged(33, 22, 65, 22),
      pressed(VK_INSERT),
      clicked(97, 7),
      pressed('X', Ctrl),
      pressed('Z', Ctrl),
      dragged(121, 7, 49, 7),
      pressed(VK_RETURN),
      pressed(VK_TAB, Shift),
      pasted(),
      pressed('Z', Ctrl | Shift),
      typed('a'),
      pressed(VK_BACK),
      clicked(97, 37),
      pressed('Z', Ctrl),
      pressed(VK_LEFT, Shift),
      dragged(33, 7, 81, 37),
      pressed('X', Ctrl),
      typed('b'),
      pressed('C', Ctrl),
      pressed('Z', Ctrl),
      pressed('Z', Ctrl | Shift),
      pressed(VK_INSERT),
      typed('b'),
      pasted(),
      pressed('Z', Ctrl),
      pressed('Z', Ctrl | Shift),
      pressed(VK_LEFT, Shift),
      clicked(57, 22),
      pressed('Z', Ctrl | Shift),
      pressed(VK_RETURN),
      pressed(VK_UP, Shift),
      typed('c'),
      pressed('C', Ctrl | Shift),
      typed('a'),
      pressed(VK_TAB, Shift),
      clicked(41, 22),
      dragged(41, 7, 65, 52),
      pressed('X', Ctrl),
      pressed('N', Ctrl | Shift),
      pressed(VK_UP, Shift),
      pressed('C', Ctrl),
      pasted(),
      pressed('Z', Ctrl),
      pressed('Z', Ctrl),
      typed('c'),
      pressed('Z', Ctrl),
      pressed('Z', Ctrl),
      pressed(VK_BACK),
      typed('c'),
      clicked(41, 67),
      dragged(57, 7, 129, 7),
      pressed(VK_BACK),
      pressed('N', Ctrl | Shift),
      pressed(VK_UP, Shift),
      pressed(VK_TAB),
      pressed(VK_RIGHT, Shift),
      pressed(VK_RIGHT, Shift),
      typed(' '),
      pressed(VK_BACK),
      pressed(VK_INSERT),
      typed(' '),
      pressed('C', Ctrl),
      pressed(VK_TAB, Shift),
      pressed(VK_TAB, Shift),
      pressed('Z', Ctrl)}},
    {"the one line an empty editor shows recorded as a line break when a column block went in",
     "",
     {pressed('Z', Ctrl),
      dragged(81, 7, 97, 7),
      dragged(137, 7, 145, 7),
      pressed('C', Ctrl | Shift),
      pressed('Z', Ctrl),
      pressed(VK_TAB),
      dragged(129, 7, 137, 7),
      dragged(121, 7, 81, 7),
      dragged(145, 7, 49, 7),
      pressed(VK_DELETE),
      pressed('Z', Ctrl),
      pressed('Z', Ctrl),
      pressed('Z', Ctrl),
      pressed('Z', Ctrl),
      pressed(VK_BACK),
      pasted(),
      pressed('Z', Ctrl | Shift),
      pressed('Z', Ctrl | Shift),
      typed('a'),
      typed(' '),
      pasted("p\r\nq"),
      pressed(VK_RETURN),
      clicked(145, 7),
      typed(' '),
      pressed('Z', Ctrl),
      clicked(97, 22),
      typed('c'),
      pressed(VK_BACK),
      pressed(VK_DELETE),
      dragged(41, 7, 153, 22),
      typed('b'),
      clicked(33, 22),
      typed('a'),
      typed(' '),
      typed('a'),
      pasted(),
      pressed(VK_TAB),
      clicked(129, 7),
      pressed(VK_RIGHT, Shift),
      pressed('N', Ctrl | Shift),
      pressed('N', Ctrl | Shift),
      pressed('Z', Ctrl),
      clicked(121, 37),
      typed('a'),
      pressed(VK_BACK),
      clicked(73, 7),
      pressed(VK_RIGHT, Shift),
      pressed(VK_TAB),
      pressed('Z', Ctrl | Shift),
      dragged(57, 37, 73, 37),
      typed('b'),
      typed('b'),
      pasted("\r\n"),
      typed('b'),
      pressed('Z', Ctrl),
      typed('b'),
      pressed(VK_DELETE),
      typed('c'),
      pressed(VK_RETURN),
      dragged(105, 52, 153, 67),
      typed(' '),
      pressed('L', Ctrl | Shift),
      typed(' '),
      pressed(VK_RETURN),
      typed('c'),
      pressed(VK_TAB),
      typed('b'),
      pressed('L', Ctrl | Shift),
      typed('b'),
      pressed('Z', Ctrl),
      typed('b'),
      clicked(73, 67),
      pressed('Z', Ctrl),
      pressed('Z', Ctrl),
      dragged(73, 22, 113, 37),
      pressed(VK_RIGHT, Shift),
      pressed(VK_BACK),
      pressed(VK_TAB),
      pressed('C', Ctrl),
      pressed('Z', Ctrl)}},
};

class SynEditUndoWalkTest : public SynEditOnFormTest {
protected:
    std::mt19937 random;
    // Each action done, described with the state it left, for a failure's report.
    std::vector<std::string> actions;
    AnsiString startText;
    std::vector<UserAction> done;

    void TearDown() override {
        emptyClipboard();
        SynEditOnFormTest::TearDown();
    }

    Integer below(Integer Limit) { return std::uniform_int_distribution<Integer>(0, Limit - 1)(random); }

    // ---- The random walk's choices: each draws its numbers before anything is done ----

    // A point in a shown line's cell, up to well past the line's end.
    POINT randomPoint() {
        const Integer lastShown = std::min(std::max<Integer>(1, edit->Lines()->Count()),
                                           edit->TopLine() + edit->LinesInWindow() - 1);
        const Integer line = edit->TopLine() + below(std::max<Integer>(1, lastShown - edit->TopLine() + 1));
        const Integer column = 1 + below(16);
        return {edit->TextOffset() + (column - 1) * edit->CharWidth() + 1,
                (line - edit->TopLine()) * edit->LineHeight() + edit->LineHeight() / 2};
    }

    UserAction typeCharacter() { return typed("abc "[below(4)]); }
    UserAction toggleOverwrite() { return pressed(VK_INSERT); }
    UserAction click() {
        const POINT at = randomPoint();
        return clicked(at.x, at.y);
    }
    UserAction drag() {
        const POINT from = randomPoint();
        const POINT to = randomPoint();
        return dragged(from.x, from.y, to.x, to.y);
    }
    UserAction extendSelection() {
        static const UINT arrows[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
        return pressed(arrows[below(std::size(arrows))], Shift);
    }
    UserAction deleteForward() { return pressed(VK_DELETE); }
    UserAction deleteBackward() { return pressed(VK_BACK); }
    UserAction breakLine() { return pressed(VK_RETURN); }
    UserAction cutOrCopy() { return pressed(below(2) == 0 ? 'X' : 'C', Ctrl); }
    // Now and then the clipboard holds plain text from elsewhere rather than what was copied.
    UserAction paste() {
        return pasted(below(3) == 0 ? ForeignClipboardTexts[below(std::size(ForeignClipboardTexts))]
                                    : nullptr);
    }
    UserAction chooseSelectionMode() { return pressed("NCL"[below(3)], Ctrl | Shift); }
    UserAction tabOrShiftTab() { return pressed(VK_TAB, below(2) == 0 ? NoKeyHeld : Shift); }
    UserAction undo() { return pressed('Z', Ctrl); }
    UserAction redo() { return pressed('Z', Ctrl | Shift); }

    // One thing a user does, typing and undoing the most often.
    UserAction randomAction() {
        using Choice = UserAction (SynEditUndoWalkTest::*)();
        static constexpr Choice byWeight[] = {&SynEditUndoWalkTest::typeCharacter,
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

    // ---- Doing an action ----

    void perform(const UserAction& Action) {
        switch (Action.kind) {
        case UserAction::Type: {
            const UINT virtualKey = Action.key == ' ' ? VK_SPACE : Action.key - 'a' + 'A';
            backend.KeyDown(virtualKey, WideString(1, WCHAR(Action.key)));
            backend.KeyUp(virtualKey);
            break;
        }
        case UserAction::Paste:
            if (Action.foreignText) Clipboard()->SetAsText(Action.foreignText);
            [[fallthrough]];
        case UserAction::Press:
            press(Action.key, Action.held);
            break;
        case UserAction::Click:
            backend.Click(edit->Handle(), Action.from);
            break;
        case UserAction::Drag:
            backend.MouseDown(edit->Handle(), Action.from);
            backend.MoveMouse(edit->Handle(), Action.to);
            backend.MouseUp(edit->Handle(), Action.to);
            break;
        }
        HeadlessBackend::ProcessMessages();
    }

    void press(UINT Key, unsigned Held) {
        switch (Held) {
        case Shift:
            backend.PressKey(Key, {VK_SHIFT});
            break;
        case Ctrl:
            backend.PressKey(Key, {VK_CONTROL});
            break;
        case Ctrl | Shift:
            backend.PressKey(Key, {VK_CONTROL, VK_SHIFT});
            break;
        default:
            backend.PressKey(Key);
        }
    }

    // ---- Walking ----

    std::string recentActions() const {
        std::ostringstream shown;
        const std::size_t first =
            actions.size() > ActionsShownOnFailure ? actions.size() - ActionsShownOnFailure : 0;
        for (std::size_t i = first; i < actions.size(); ++i)
            shown << "\n  " << actions[i];
        return shown.str() + "\nthe walk, to keep it:\n" + source(startText, done);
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

    // A fresh editor holding Text, with nothing to undo.
    void startWith(const AnsiString& Text) {
        actions.clear();
        done.clear();
        startText = Text;
        // What an earlier walk copied would make this one's pastes differ when it runs alone.
        emptyClipboard();
        delete edit;
        edit = placeEditor(*form);
        edit->SetFocus();
        edit->SetMaxUndo(UndoItemsKept);
        edit->SetText(Text);
        edit->ClearUndo();
        HeadlessBackend::ProcessMessages();
    }

    void runSeed(unsigned Seed) {
        random.seed(Seed);
        startWith(StartTexts[below(std::size(StartTexts))]);
        walkChecked("seed " + std::to_string(Seed), StepsPerSeed, [this] { return randomAction(); });
    }

    void replay(const RecordedWalk& Walk) {
        startWith(Walk.startText);
        auto next = Walk.actions.begin();
        walkChecked(Walk.fault, static_cast<Integer>(Walk.actions.size()), [&next] { return *next++; });
    }

    // Stops at the first text that never existed.
    template <typename NextAction> void walkChecked(const std::string& Name, Integer Steps, NextAction next) {
        try {
            walk(Name, Steps, next);
        } catch (const std::exception& error) {
            ADD_FAILURE() << Name << " threw " << error.what() << ":" << recentActions();
        }
    }

    // Each undo and redo is checked as it comes; at the end everything is redone and undone again.
    template <typename NextAction> void walk(const std::string& Name, Integer Steps, NextAction& next) {
        TextHistory history(edit->Text());
        for (Integer step = 1; step <= Steps; ++step) {
            // Named before it runs, so that a failure inside it shows what it was.
            const UserAction action = next();
            done.push_back(action);
            actions.push_back(source(action) + " (the step that failed)");
            perform(action);
            const AnsiString text = edit->Text();
            actions.back() = source(action) + " -> " + state();
            if (action.undoes() && !history.undoneTo(text)) {
                ADD_FAILURE() << Name << ": an undo gave a text that never was:" << recentActions();
                return;
            }
            if (action.redoes() && !history.redoneTo(text)) {
                ADD_FAILURE() << Name << ": a redo gave a text that was never undone:" << recentActions();
                return;
            }
            if (!action.undoes() && !action.redoes()) history.changed(text, edit->CanRedo());
        }
        while (edit->CanRedo())
            edit->Redo();
        EXPECT_EQ(oneLine(edit->Text()), oneLine(history.newest()))
            << Name << ": redoing everything" << recentActions();
        while (edit->CanUndo())
            edit->Undo();
        EXPECT_EQ(oneLine(edit->Text()), oneLine(history.oldest()))
            << Name << ": undoing everything" << recentActions();
    }
};

TEST_F(SynEditUndoWalkTest, EveryUndoAndRedoLandsOnATextTheUserSaw) {
    const unsigned first = fromEnvironment("QUORVANE_UNDO_WALK_FIRST_SEED", 1);
    const unsigned count = std::max(1u, fromEnvironment("QUORVANE_UNDO_WALK_SEEDS", FixedSeedCount));
    for (unsigned seed = first; seed < first + count && !HasFailure(); ++seed)
        runSeed(seed);
}

TEST_F(SynEditUndoWalkTest, WalksThatOnceFoundAFaultStayClean) {
    for (const RecordedWalk& walk : FaultFindingWalks)
        replay(walk);
}

} // namespace
