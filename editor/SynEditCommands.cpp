// How the editor carries out its commands: caret movement, the editing
// commands with their undo records, words and brackets, tabs, block indent and
// case changes.
#include "editor/SynEdit.h"
#include "editor/SynEditMiscProcs.h"
#include "editor/SynEditWordWrap.h"
#include "platform/core/CodePages.h"
#include "platform/core/SysUtils.h"
#include "platform/win/Cursors.h"

#include <algorithm>
#include <array>

namespace {

// FirstPrintableChar and CharacterCount set the fallback word set in IdentChars: codes 33 through
// 255, which leaves out space and every control code. CharacterCount also bounds the loop in
// PrepareIdentChars.
constexpr unsigned FirstPrintableChar = 33;
constexpr unsigned CharacterCount = 256;
// typeChar rejects codes below FirstTypedChar and the code DeleteChar, so control keys that reach
// ecChar insert nothing.
constexpr unsigned char FirstTypedChar = 32;
constexpr unsigned char DeleteChar = 127;
// How far typing past the right edge scrolls the view at most.
constexpr Integer TypingScrollColumns = 25;
// Recorded as the removed text whenever a deletion takes out a line break. joinLines puts it
// between pieces.
const AnsiString LineBreakText = "\r\n";
// Opening brackets at even indexes, each followed by its closing partner.
constexpr std::array<char, 8> Brackets = {'(', ')', '[', ']', '{', '}', '<', '>'};

// Goes through unsigned char so that codes 128 to 255 give the same byte whether char is signed or
// not.
char charOf(unsigned code) {
    return static_cast<char>(static_cast<unsigned char>(code));
}

// Used when no highlighter tells otherwise.
TSynIdentChars defaultIdentChars() {
    // Underscore, digits, both ASCII letter ranges, and the codes 192 to 255 minus the two codes
    // excluded below. PrepareIdentChars and GetWordAtRowCol use this set when no highlighter is
    // set.
    TSynIdentChars chars("_");
    chars.IncludeRange('0', '9');
    chars.IncludeRange('A', 'Z');
    chars.IncludeRange('a', 'z');
    chars.IncludeRange(charOf(192), charOf(255));
    chars.Exclude(charOf(215));
    chars.Exclude(charOf(247));
    return chars;
}

// A function-local static, so the reference it returns stays valid after the call.
// PrepareIdentChars binds a const reference to it.
const TSynIdentChars& defaultWordBreakChars() {
    static const TSynIdentChars chars("!\"'()*+,-./:;=?[\\]^{|}");
    return chars;
}

// Only space and tab. Used for the Home and End keys, smart tabs, and the check whether a line is
// blank before trimming.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Blank in the wider sense of indentation: every control character counts.
bool isWhite(char c) {
    // With this test, tabText decides whether the caret stands in indentation only, and backspace
    // decides whether it stands at the end of one.
    return static_cast<unsigned char>(c) <= ' ';
}

AnsiString spaces(Integer Count) {
    // Negative counts give an empty string. Callers can therefore pass a difference that may drop
    // below zero, such as caret column minus line end when the caret is inside the line.
    return AnsiString(static_cast<std::size_t>(std::max(0, Count)), ' ');
}

// Both byte tests check the 1-based index against the length first, so an out-of-range index
// answers false instead of querying ByteType.
bool isLeadByteAt(const AnsiString& S, Integer Index) {
    return Index >= 1 && Index <= lengthOf(S) && ByteType(S, Index) == mbLeadByte;
}

bool isTrailByteAt(const AnsiString& S, Integer Index) {
    return Index >= 1 && Index <= lengthOf(S) && ByteType(S, Index) == mbTrailByte;
}

// Brackets the undo items of one change so that they are undone as one step.
// When the list already hands out a step's number (redo replays a line break
// through its command), the items join that step: a block of their own would
// split it in two.
template <typename Action> void inUndoBlock(TCustomSynEdit& Edit, Action&& action) {
    // If the list already hands out a step number while no block of its own is open, the change is
    // simply run. Otherwise BeginBlock and EndBlock wrap it, so the items added inside share one
    // undo step.
    if (Edit.UndoList()->GetBlockChangeNumber() != 0 && Edit.UndoList()->GetBlockCount() == 0) {
        action();
        return;
    }
    Edit.UndoList()->BeginBlock();
    try {
        action();
    } catch (...) {
        // EndBlock runs before the rethrow, so a failing change still closes the block it opened
        // and later changes are not swallowed into it.
        Edit.UndoList()->EndBlock();
        throw;
    }
    Edit.UndoList()->EndBlock();
}

// Switches an option on for a scope and restores it on the way out, also on failure.
class ScopedOption {
public:
    // The constructor remembers whether the option was already on. The destructor takes it off
    // only in that case, so nested scopes, or an option the user had switched on, keep it on.
    ScopedOption(TSynEditorOptions& Options, TSynEditorOption Option)
        : options_(Options), option_(Option), wasSet_(Options.Contains(Option)) {
        options_.Include(option_);
    }
    ~ScopedOption() {
        if (!wasSet_) options_.Exclude(option_);
    }
    // Copying is disabled so that only one object restores the option.
    ScopedOption(const ScopedOption&) = delete;
    ScopedOption& operator=(const ScopedOption&) = delete;

private:
    TSynEditorOptions& options_;
    TSynEditorOption option_;
    bool wasSet_;
};

// Each byte is uppercased if that changes it, and lowercased otherwise. Example: "aB1": 'a'
// becomes 'A'; 'B' stays 'B' when uppercased, so it becomes 'b'; '1' is unchanged both ways.
// Result "Ab1".
AnsiString toggledCase(const AnsiString& S) {
    AnsiString result = S;
    for (char& c : result) {
        const char upper = AnsiCharUpper(c);
        c = upper == c ? AnsiCharLower(c) : upper;
    }
    return result;
}

// Only the first byte of the whole text is capitalised. "hELLO wORLD" gives "Hello world", not
// "Hello World".
AnsiString titleCase(const AnsiString& S) {
    AnsiString result = AnsiLowerCase(S);
    if (!result.empty()) result[0] = AnsiCharUpper(result[0]);
    return result;
}

// Every command not matched here, ecTitleCase among them, falls to title case.
AnsiString caseChanged(TSynEditorCommand Cmd, const AnsiString& S) {
    switch (Cmd) {
    case SynEditKeyCmds::ecUpperCase:
    case ecUpperCaseBlock:
        return AnsiUpperCase(S);
    case SynEditKeyCmds::ecLowerCase:
    case ecLowerCaseBlock:
        return AnsiLowerCase(S);
    case ecToggleCase:
    case ecToggleCaseBlock:
        return toggledCase(S);
    default:
        return titleCase(S);
    }
}

// Joins the pieces with CR LF between them.
AnsiString joinLines(const std::vector<AnsiString>& Pieces) {
    // {"a", "b"} gives "a\r\nb". One piece comes back as itself, and an empty vector gives an
    // empty string.
    AnsiString result;
    for (std::size_t i = 0; i < Pieces.size(); ++i) {
        if (i > 0) result += LineBreakText;
        result += Pieces[i];
    }
    return result;
}

} // namespace

// ---- Command execution ----------------------------------------------------------------------

void TCustomSynEdit::ExecuteCommand(TSynEditorCommand Command, char AChar, void* Data) {
    // All three dispatchers run inside one paint lock. Movement is tried first, then editing, and
    // only a command neither of them claims reaches executeOther.
    WithPaintLock([&] {
        if (executeMovement(Command, Data)) return;
        if (executeEdit(Command, AChar, Data)) return;
        executeOther(Command, Data);
    });
}

bool TCustomSynEdit::executeMovement(TSynEditorCommand Command, void* Data) {
    // A selecting command is its plain counterpart plus ecSelection. For example, ecSelection +
    // ecLeft gives plain ecLeft with selecting true. ecSelection itself is not treated as
    // selecting.
    const bool selecting = Command > ecSelection && Command <= ecSelGotoXY;
    const TSynEditorCommand plain =
        selecting ? static_cast<TSynEditorCommand>(Command - ecSelection) : Command;
    // Returning false hands the command on to executeEdit.
    if (plain < ecLeft || plain > ecGotoXY) return false;
    switch (plain) {
    // The horizontal, word and Home/End cases return straight away. The cases that break out of
    // the switch reach the Update() call below it.
    case ecLeft:
        MoveCaretHorz(-1, selecting);
        return true;
    case ecRight:
        MoveCaretHorz(1, selecting);
        return true;
    case ecWordLeft:
        MoveCaretAndSelection(GetCaretXY(), PrevWordPos(), selecting);
        return true;
    case ecWordRight:
        MoveCaretAndSelection(GetCaretXY(), NextWordPos(), selecting);
        return true;
    case ecLineStart:
        DoHomeKey(selecting);
        return true;
    case ecLineEnd:
        DoEndKey(selecting);
        return true;
    case ecUp:
    case ecDown:
        MoveCaretVert(plain == ecUp ? -1 : 1, selecting);
        break;
    case ecPageUp:
    case ecPageDown: {
        // The view scrolls first, then the caret moves by the same number of rows, so the caret
        // keeps its row within the window.
        const Integer step = pageStep(plain == ecPageUp);
        SetTopLine(topLine_ + step);
        MoveCaretVert(step, selecting);
        break;
    }
    case ecPageLeft:
        MoveCaretHorz(-charsInWindow_, selecting);
        break;
    case ecPageRight:
        MoveCaretHorz(charsInWindow_, selecting);
        break;
    case ecPageTop:
    case ecPageBottom: {
        // A window too low for one whole line has its top row as its bottom one.
        const Integer row = plain == ecPageTop ? topLine_ : topLine_ + std::max(linesInWindow_ - 1, 0);
        MoveCaretAndSelection(GetCaretXY(), DisplayToBufferPos(DisplayCoord(GetDisplayX(), row)), selecting);
        break;
    }
    case ecEditorTop:
        MoveCaretAndSelection(GetCaretXY(), BufferCoord(1, 1), selecting);
        break;
    case ecEditorBottom: {
        // For an empty buffer this gives BufferCoord(1, 0).
        const Integer count = lines_->Count();
        const Integer lastLength = count > 0 ? lengthOf(lines_->Get(count - 1)) : 0;
        MoveCaretAndSelection(GetCaretXY(), BufferCoord(lastLength + 1, count), selecting);
        break;
    }
    default: // ecGotoXY
        // A missing Data moves nothing, but the command still counts as handled and Update() still
        // runs.
        if (Data) MoveCaretAndSelection(GetCaretXY(), *static_cast<const TBufferCoord*>(Data), selecting);
        break;
    }
    Update();
    return true;
}

// Example: 20 visible lines with both options give 20 >> 1 = 10, minus 1 = 9, and -9 for Up. An
// odd count rounds down when halved: 21 gives 10.
Integer TCustomSynEdit::pageStep(bool Up) const {
    Integer step = linesInWindow_;
    if (options_.Contains(eoHalfPageScroll)) step >>= 1;
    if (options_.Contains(eoScrollByOneLess)) --step;
    return Up ? -step : step;
}

bool TCustomSynEdit::executeEdit(TSynEditorCommand Command, char AChar, void* Data) {
    // Commands in the edit range are claimed even on a read-only editor. They then do nothing and
    // never reach executeOther.
    if (Command < ecDeleteLastChar || Command > ecToggleCaseBlock) return false;
    if (ReadOnly()) return true;
    switch (Command) {
    case ecDeleteLastChar:
        deleteLastChar();
        break;
    case ecDeleteChar:
        deleteChar();
        break;
    case ecDeleteWord:
    case ecDeleteEOL:
        deleteToWordEndOrLineEnd(Command);
        break;
    case ecDeleteLastWord:
    case ecDeleteBOL:
        deleteToWordStartOrLineStart(Command);
        break;
    case ecDeleteLine:
        deleteLine();
        break;
    case ecClearAll:
        ClearAll();
        break;
    case ecLineBreak:
    case ecInsertLine:
        lineBreak(Command == ecLineBreak);
        break;
    case ecChar:
        typeChar(AChar);
        break;
    case ecImeStr:
        // For ecImeStr, Data is read as a NUL-terminated string; a null pointer does nothing.
        if (Data) insertImeString(static_cast<const char*>(Data));
        break;
    case ecUndo:
        Undo();
        break;
    case ecRedo:
        Redo();
        break;
    case ecCut:
        // Cut does nothing without a selection. Paste goes ahead regardless.
        if (GetSelAvail()) CutToClipboard();
        break;
    case ecPaste:
        PasteFromClipboard();
        break;
    case ecBlockIndent:
        DoBlockIndent();
        break;
    case ecBlockUnindent:
        DoBlockUnindent();
        break;
    case ecTab:
        DoTabKey();
        break;
    case ecShiftTab:
        DoShiftTabKey();
        break;
    case SynEditKeyCmds::ecUpperCase:
    case SynEditKeyCmds::ecLowerCase:
    case ecToggleCase:
    case ecTitleCase:
    case ecUpperCaseBlock:
    case ecLowerCaseBlock:
    case ecToggleCaseBlock:
        DoCaseChange(Command);
        break;
    default:
        break;
    }
    return true;
}

void TCustomSynEdit::executeOther(TSynEditorCommand Command, void* Data) {
    // Marker commands are numbered consecutively, so subtracting the first one gives the bookmark
    // index 0 to 9. With keys disabled, the command is swallowed.
    if (Command >= ecGotoMarker0 && Command <= ecGotoMarker9) {
        if (bookMarkOptions_->EnableKeys()) GotoBookMark(Command - ecGotoMarker0);
        return;
    }
    if (Command >= ecSetMarker0 && Command <= ecSetMarker9) {
        if (bookMarkOptions_->EnableKeys())
            toggleBookmark(Command - ecSetMarker0, static_cast<const TBufferCoord*>(Data));
        return;
    }
    switch (Command) {
    case ecSelWord:
        SetSelWord();
        break;
    case ecSelectAll:
        SelectAll();
        break;
    case ecCopy:
        CopyToClipboard();
        break;
    case ecScrollUp:
    case ecScrollDown:
        scrollOneLine(Command == ecScrollUp);
        break;
    case ecScrollLeft:
    case ecScrollRight:
        SetLeftChar(leftChar_ + (Command == ecScrollLeft ? -1 : 1));
        Update();
        break;
    case ecInsertMode:
    case ecOverwriteMode:
    case ecToggleMode:
        // ecInsertMode gives insert mode and ecOverwriteMode gives overwrite. ecToggleMode flips
        // the current insertMode_.
        SetInsertMode(Command == ecInsertMode || (Command == ecToggleMode && !insertMode_));
        break;
    case ecNormalSelect:
        SetSelectionMode(smNormal);
        break;
    case ecColumnSelect:
        SetSelectionMode(smColumn);
        break;
    case ecLineSelect:
        SetSelectionMode(smLine);
        break;
    case ecMatchBracket:
        FindMatchingBracket();
        break;
    case ecContextHelp:
        // The handler is called only when assigned, and receives the word at the cursor.
        if (OnContextHelp) OnContextHelp(this, GetWordAtCursor());
        break;
    default:
        break;
    }
}

// A caret whose row is outside the window is only brought into view, without scrolling.
void TCustomSynEdit::scrollOneLine(bool Up) {
    const Integer row = GetDisplayY();
    if (row < topLine_ || row >= topLine_ + linesInWindow_) {
        EnsureCursorPosVisible();
        return;
    }
    if (Up) {
        SetTopLine(topLine_ - 1);
        const Integer lastVisible = topLine_ + linesInWindow_ - 1;
        if (row > lastVisible) MoveCaretVert(lastVisible - row, false);
    } else {
        // Scrolling down can leave the caret above the new top line; it is moved down by the gap
        // so that it stays visible.
        SetTopLine(topLine_ + 1);
        if (row < topLine_) MoveCaretVert(topLine_ - row, false);
    }
    EnsureCursorPosVisible();
    Update();
}

// The command on the bookmark's own line removes it; elsewhere it places or moves it.
void TCustomSynEdit::toggleBookmark(Integer BookMark, const TBufferCoord* Data) {
    // Data, when given, supplies the position; otherwise the caret's position is used.
    const TBufferCoord position = Data ? *Data : GetCaretXY();
    Integer x = 0;
    Integer y = 0;
    // Only the line is compared, so the command on the bookmark's line removes it whatever column
    // it is at. The returned x goes unused.
    if (GetBookMark(BookMark, x, y)) {
        ClearBookMark(BookMark);
        if (y != position.Line) SetBookMark(BookMark, position.Char, position.Line);
    } else {
        SetBookMark(BookMark, position.Char, position.Line);
    }
}

void TCustomSynEdit::ProperSetLine(Integer Index, const AnsiString& ALineText) {
    // Trailing blanks are trimmed only here. The lines_->Put and lines_->Insert calls elsewhere in
    // this file store text as given.
    lines_->Put(Index, options_.Contains(eoTrimTrailingSpaces) ? TrimTrailingBlanks(ALineText) : ALineText);
}

// Typing that reaches the right edge scrolls by a good stretch at once, not
// column by column; only then is the caret brought into view.
void TCustomSynEdit::scrollRightWhenPastEdge() {
    // Example: 80 visible columns, left column 1, caret at column 81 gives a new left column of 1
    // + min(25, 79) = 26. A 10-column window scrolls by 9.
    if (charsInWindow_ > 0 && caretX_ >= leftChar_ + charsInWindow_)
        SetLeftChar(leftChar_ + std::min(TypingScrollColumns, charsInWindow_ - 1));
    EnsureCursorPosVisible();
}

void TCustomSynEdit::placeTypedCaret(Integer X) {
    SetCaretXYEx(false, BufferCoord(X, caretY_));
}

// ---- Typing ---------------------------------------------------------------------------------

void TCustomSynEdit::typeChar(char AChar) {
    // Codes below 32 and code 127 are dropped before any undo record or paint.
    const auto code = static_cast<unsigned char>(AChar);
    if (code < FirstTypedChar || code == DeleteChar) return;
    // With a selection, the character replaces it. Otherwise it goes into the line at the caret.
    if (GetSelAvail()) {
        replaceSelectionByTyping(AnsiString(1, AChar));
        scrollRightWhenPastEdge();
    } else {
        typeCharInLine(AChar);
    }
    DoOnPaintTransient(ttAfter);
}

// Typed text replaces the selection as one undo step.
void TCustomSynEdit::replaceSelectionByTyping(const AnsiString& Text) {
    inUndoBlock(*this, [&] {
        // The removed text, the mode and the start are all read before SetSelTextPrimitive changes
        // the block.
        const AnsiString removed = selectedTextInBuffer();
        const TSynSelectionMode mode = activeSelectionMode_;
        TBufferCoord start = GetBlockBegin();
        if (mode == smLine) start.Char = 1;
        // The deletion keeps blockBegin_ and blockEnd_ in their own order, with the selection
        // mode, so undo can restore the selection as it was.
        UndoList()->AddChange(crDelete, blockBegin_, blockEnd_, removed, mode);
        SetSelTextPrimitive(Text);
        // The insertion runs from the selection start (column 1 in line mode) to where the caret
        // ends up. A column selection gets no insert record here.
        if (mode != smColumn) UndoList()->AddChange(crInsert, start, GetCaretXY(), AnsiString(), smNormal);
    });
}

// Typing at or past the end of a line in overwrite mode overwrites nothing, so it
// inserts: that way undoing it gives back the line exactly as it was.
void TCustomSynEdit::typeCharInLine(char AChar) {
    // Turned on so the caret may be placed beyond the end of the line while typing; it is restored
    // when the function returns.
    ScopedOption pastEol(options_, eoScrollPastEol);
    AnsiString line = GetLineText();
    const Integer oldLength = lengthOf(line);
    const TBufferCoord before = GetCaretXY();
    // Overwrite applies only to a caret inside the text. Past the end, typing falls through to
    // insertion.
    if (!insertMode_ && caretX_ <= oldLength) {
        // Overwriting the lead byte of a double-byte character takes both bytes: the new character
        // takes the lead's place, and the trail becomes a space. Example: a double-byte character
        // at columns 3 and 4 with the caret at 3 records the two bytes as replaced, and the change
        // runs to column 5.
        const Integer width = isLeadByteAt(line, caretX_) ? 2 : 1;
        const AnsiString replaced =
            line.substr(static_cast<std::size_t>(caretX_ - 1), static_cast<std::size_t>(width));
        line[static_cast<std::size_t>(caretX_ - 1)] = AChar;
        if (width == 2 && caretX_ < oldLength) line[static_cast<std::size_t>(caretX_)] = ' ';
        const TBufferCoord after = BufferCoord(caretX_ + width, caretY_);
        inUndoBlock(*this, [&] {
            ProperSetLine(caretY_ - 1, line);
            recordReplacement(before, after, replaced);
            // The caret moves one column even when two bytes were replaced, so it stands on the
            // space that replaced the trail byte.
            placeTypedCaret(caretX_ + 1);
        });
        scrollRightWhenPastEdge();
        return;
    }
    // Without word wrap or auto-sized scroll width, a caret beyond maxScrollWidth_ inserts
    // nothing.
    if (!GetWordWrap() && !options_.Contains(eoAutoSizeMaxScrollWidth) && caretX_ > maxScrollWidth_) return;
    AnsiString padding;
    // Padding fills the gap up to the caret. Example: line "abc" with the caret at column 7 needs
    // 7 - 3 - 1 = 3 blanks, so the character lands at column 7. An empty line takes its padding
    // from GetLeftSpacing instead of plain spaces.
    if (oldLength < caretX_ - 1) {
        const Integer count = caretX_ - oldLength - 1;
        padding = oldLength > 0 ? spaces(count) : GetLeftSpacing(count, true);
    }
    line += padding;
    // Clamped to just past the padded text, so the insert index never exceeds the line length.
    const Integer charColumn = std::min(caretX_, lengthOf(line) + 1);
    line.insert(static_cast<std::size_t>(charColumn - 1), 1, AChar);
    Integer newX = caretX_ + 1;
    // When trimming is on, a blank typed on a line of blanks is trimmed away again by
    // ProperSetLine. The caret is then placed by display width instead. On an empty line, the
    // caret follows the actual length of padding plus character.
    if (options_.Contains(eoTrimTrailingSpaces) && isBlank(AChar) &&
        TrimTrailingBlanks(GetLineText()).empty())
        newX = GetExpandedLength(line, tabWidth_) + 1;
    else if (oldLength == 0)
        newX = lengthOf(line) + 1;
    inUndoBlock(*this, [&] {
        ProperSetLine(caretY_ - 1, line);
        placeTypedCaret(newX);
        if (!padding.empty())
            recordPadding(BufferCoord(oldLength + 1, caretY_), BufferCoord(charColumn, caretY_));
        const TBufferCoord charStart = padding.empty() ? before : BufferCoord(charColumn, caretY_);
        UndoList()->AddChange(crInsert, charStart, GetCaretXY(), AnsiString(), smNormal);
    });
    scrollRightWhenPastEdge();
}

// Recorded as crWhiteSpaceAdd, with no text of its own, between the two positions.
void TCustomSynEdit::recordPadding(TBufferCoord Start, TBufferCoord End) {
    UndoList()->AddChange(crWhiteSpaceAdd, Start, End, AnsiString(), smNormal);
}

// Overwritten text is recorded as its own deletion, so that undo gives it back
// and redo takes it out again before the new text goes in.
void TCustomSynEdit::recordReplacement(TBufferCoord Start, TBufferCoord End, const AnsiString& Replaced) {
    // Example: overwriting "x" at (5,2) records a deletion of "x" from (5,2) to (6,2), then an
    // insertion from (5,2) to End. When nothing was overwritten, only the insertion is recorded.
    if (!Replaced.empty())
        UndoList()->AddChange(crDelete, Start, BufferCoord(Start.Char + lengthOf(Replaced), Start.Line),
                              Replaced, smNormal);
    UndoList()->AddChange(crInsert, Start, End, AnsiString(), smNormal);
}

void TCustomSynEdit::insertImeString(const char* Value) {
    // An empty IME string changes nothing and adds no undo record.
    AnsiString text = Value;
    if (text.empty()) return;
    if (GetSelAvail()) {
        replaceSelectionByTyping(text);
        InvalidateGutter();
        return;
    }
    ScopedOption pastEol(options_, eoScrollPastEol);
    AnsiString line = GetLineText();
    const TBufferCoord before = GetCaretXY();
    // padStart is the first column past the text. spaces() yields nothing when the caret is at or
    // inside the line end.
    const Integer padStart = lengthOf(line) + 1;
    const AnsiString padding = spaces(caretX_ - padStart);
    line += padding;
    AnsiString removed;
    if (!insertMode_) {
        const auto from = static_cast<std::size_t>(caretX_ - 1);
        // In overwrite mode, as many bytes as the string has are taken from the caret on, or fewer
        // near the line end.
        removed = line.substr(from, text.size());
        line.erase(from, text.size());
        // A double-byte character must not lose only its lead byte.
        if (!removed.empty() && isTrailByteAt(line, caretX_)) {
            text += removed.back();
            removed.pop_back();
        }
    }
    line.insert(static_cast<std::size_t>(caretX_ - 1), text);
    inUndoBlock(*this, [&] {
        ProperSetLine(caretY_ - 1, line);
        // The caret advances by the inserted byte count, including a lead byte moved into the text
        // above.
        placeTypedCaret(caretX_ + lengthOf(text));
        // Padding is recorded from the old line end up to the caret column before the insertion.
        if (!padding.empty()) recordPadding(BufferCoord(padStart, caretY_), before);
        recordReplacement(before, GetCaretXY(), removed);
    });
    scrollRightWhenPastEdge();
}

// ---- Line breaks ----------------------------------------------------------------------------

void TCustomSynEdit::lineBreak(bool MoveCaret) {
    // The removal of a selection and the break itself share one undo step.
    inUndoBlock(*this, [&] {
        if (GetSelAvail()) {
            const AnsiString removed = selectedTextInBuffer();
            const TBufferCoord anchor = blockBegin_;
            const TBufferCoord end = blockEnd_;
            const TSynSelectionMode mode = activeSelectionMode_;
            SetSelTextPrimitive(AnsiString());
            UndoList()->AddChange(crDelete, anchor, end, removed, mode);
        }
        // Lets the caret stay beyond the line end while the line is read and the break is placed.
        ScopedOption pastEol(options_, eoScrollPastEol);
        const AnsiString line = GetLineText();
        const TBufferCoord caret = GetCaretXY();
        // Recorded at the line end when the caret stands past it: taking the break back
        // then joins the lines without blanks up to the caret.
        const TBufferCoord breakAt = BufferCoord(std::min(caret.Char, lengthOf(line) + 1), caret.Line);
        // On an empty line, an empty line is inserted above it, so the empty line moves down. With
        // auto-indent, the caret goes to the indent width of the nearest non-empty line above, but
        // no indent text is written.
        if (line.empty()) {
            // An empty buffer gets one line first, so the insert below has a line to put before.
            if (lines_->Count() == 0) lines_->Add(AnsiString());
            Integer indent = 0;
            if (options_.Contains(eoAutoIndent)) {
                for (Integer i = caret.Line - 1; i >= 0; --i) {
                    const AnsiString above = lines_->Get(i);
                    if (above.empty()) continue;
                    indent = LeftSpacesEx(above, true);
                    break;
                }
            }
            lines_->Insert(caret.Line - 1, AnsiString());
            UndoList()->AddChange(crLineBreak, breakAt, breakAt, AnsiString(), smNormal);
            if (MoveCaret) InternalSetCaretXY(BufferCoord(indent + 1, caret.Line + 1));
        } else if (caret.Char > lengthOf(line)) {
            // A caret past the text adds an empty line after the current one. When the caret
            // moves, the new line gets a copy of the broken line's leading white space. Example: "
            // foo" with the caret at 10 gives a new line "    " and the caret at (5, next line).
            // ecInsertLine leaves the new line empty.
            lines_->Insert(caret.Line, AnsiString());
            UndoList()->AddChange(crLineBreak, breakAt, breakAt, AnsiString(), smNormal);
            if (MoveCaret) {
                const Integer count = LeftSpaces(line);
                if (count > 0) lines_->Put(caret.Line, line.substr(0, static_cast<std::size_t>(count)));
                InternalSetCaretXY(BufferCoord(count + 1, caret.Line + 1));
            }
        } else if (caret.Char == 1) {
            // A caret at column 1 inserts an empty line above. The record carries the whole line,
            // and the caret moves down one line with its column unchanged.
            lines_->Insert(caret.Line - 1, AnsiString());
            UndoList()->AddChange(crLineBreak, breakAt, breakAt, line, smNormal);
            if (MoveCaret) InternalSetCaretY(caret.Line + 1);
        } else {
            // Splitting in the middle: the left part stays, and the right part goes to a new line
            // behind the left part's indent. Example: "  ab cd" split at column 6 gives "  ab "
            // (or "  ab" when trimmed) and "  cd", with the caret at (3, next line).
            const AnsiString left = line.substr(0, static_cast<std::size_t>(caret.Char - 1));
            const AnsiString right = line.substr(static_cast<std::size_t>(caret.Char - 1));
            ProperSetLine(caret.Line - 1, left);
            const AnsiString indent = GetLeftSpacing(LeftSpacesEx(left, true), true);
            lines_->Insert(caret.Line, indent + right);
            // Blanks that trimming took from the broken line's end travel with the rest of the
            // line, so that joining the lines again restores them as they were.
            const auto keptLength = static_cast<std::size_t>(lengthOf(lines_->Get(caret.Line - 1)));
            UndoList()->AddChange(crLineBreak, breakAt, breakAt, left.substr(keptLength) + right, smNormal);
            if (MoveCaret) InternalSetCaretXY(BufferCoord(lengthOf(indent) + 1, caret.Line + 1));
        }
        // Marks from the caret's line on move down, from the line above when the caret
        // stood at column 1; insert line leaves the caret, so its own line's marks move too.
        DoLinesInserted(caretY_ - (caret.Char == 1 ? 1 : 0), 1);
        // The selection collapses onto the caret's new position.
        blockBegin_ = GetCaretXY();
        blockEnd_ = blockBegin_;
        EnsureCursorPosVisible();
        UpdateLastCaretX();
    });
}

// ---- Deleting -------------------------------------------------------------------------------

void TCustomSynEdit::deleteLastChar() {
    // The before/after transient paints bracket the change. The catch repeats the after paint, so
    // a failure does not leave it out.
    DoOnPaintTransientEx(ttBefore, true);
    try {
        if (GetSelAvail()) {
            DeleteSelectionAsUndoStep();
        } else {
            const TBufferCoord before = GetCaretXY();
            const AnsiString removed = backspaceAtCaret();
            // A record is added only when the caret moved, so backspace at (1,1) adds none. A
            // smart backspace past the line end moves the caret but removes nothing; it is
            // recorded with empty text.
            if (GetCaretXY() != before)
                UndoList()->AddChange(crSilentDelete, GetCaretXY(), before, removed, smNormal);
            EnsureCursorPosVisible();
        }
    } catch (...) {
        DoOnPaintTransientEx(ttAfter, true);
        throw;
    }
    DoOnPaintTransientEx(ttAfter, true);
}

// Removes what backspace removes before the caret and moves the caret; returns the removed text.
AnsiString TCustomSynEdit::backspaceAtCaret() {
    // Lets the caret stay past the line end while backspace works out its new column.
    ScopedOption pastEol(options_, eoScrollPastEol);
    AnsiString line = GetLineText();
    const Integer length = lengthOf(line);
    // A caret beyond the text only jumps back; no character is removed.
    if (caretX_ > length + 1) {
        InternalSetCaretX(smartBackspaceColumn(line));
        return AnsiString();
    }
    // At column 1 the line joins the one above, except on the first line. Example: lines "ab" and
    // "cd" with the caret at (1,2) give "abcd" and the caret at (3,1). The CR LF returned lets
    // undo split the line again.
    if (caretX_ == 1) {
        if (caretY_ == 1) return AnsiString();
        const Integer joinedLine = caretY_ - 1;
        const AnsiString previous = lines_->Get(joinedLine - 1);
        // When trimming is on, the moved text loses its trailing blanks before it is appended.
        const AnsiString moved = options_.Contains(eoTrimTrailingSpaces) ? TrimTrailingBlanks(line) : line;
        // The caret goes to the end of the line above before the current line is deleted, while
        // both lines still exist.
        InternalSetCaretXY(BufferCoord(lengthOf(previous) + 1, joinedLine));
        lines_->Delete(joinedLine);
        DoLinesDeleted(joinedLine, 1);
        lines_->Put(joinedLine - 1, previous + moved);
        return LineBreakText;
    }
    const Integer indent = LeftSpaces(line);
    // This is an ordinary one-character delete unless the caret stands right at the end of the
    // leading white space. Example: in "    x", caret 6 deletes 'x', while caret 5 unindents.
    if (!isWhite(line[static_cast<std::size_t>(caretX_ - 2)]) || caretX_ - 1 != indent) {
        // If the byte two places left of the caret is a lead byte, the byte just left of it is its
        // trail, and both go. Example: a double-byte character at 3 and 4 with the caret at 5
        // removes columns 3 and 4.
        const Integer count = isLeadByteAt(line, caretX_ - 2) ? 2 : 1;
        const auto from = static_cast<std::size_t>(caretX_ - 1 - count);
        const AnsiString removed = line.substr(from, static_cast<std::size_t>(count));
        line.erase(from, static_cast<std::size_t>(count));
        Integer newX = caretX_ - count;
        // The caret's display column is measured before storing and again against the stored text.
        // If trimming shortened the line, the difference is applied, so the caret stays at the
        // same display column.
        const Integer displayBefore = CharIndex2CaretPos(newX, tabWidth_, line);
        ProperSetLine(caretY_ - 1, line);
        const AnsiString stored = lines_->Get(caretY_ - 1);
        if (stored != line) newX += displayBefore - CharIndex2CaretPos(newX, tabWidth_, stored);
        InternalSetCaretX(newX);
        return removed;
    }
    // Never more than the characters left of the caret.
    const Integer count = std::min(unindentCount(line, indent), caretX_ - 1);
    const auto from = static_cast<std::size_t>(caretX_ - 1 - count);
    const AnsiString removed = line.substr(from, static_cast<std::size_t>(count));
    line.erase(from, static_cast<std::size_t>(count));
    ProperSetLine(caretY_ - 1, line);
    InternalSetCaretX(caretX_ - count);
    return removed;
}

// Where backspace puts a caret that stands beyond the end of its line.
Integer TCustomSynEdit::smartBackspaceColumn(const AnsiString& Line) const {
    // Without smart tab delete, the caret steps back one column. On a non-empty line, it goes to
    // just past the text.
    if (!options_.Contains(eoSmartTabDelete)) return caretX_ - 1;
    if (!Line.empty()) return lengthOf(Line) + 1;
    const bool trim = options_.Contains(eoTrimTrailingSpaces);
    // On an empty line, the caret goes to the nearest line above whose indent is narrower than the
    // caret column. Example: caret at 9, line above indented 4, so the caret goes to 5. Otherwise
    // it goes to column 1.
    for (Integer i = caretY_ - 1; i >= 1; --i) {
        const AnsiString above = lines_->Get(i - 1);
        const Integer width = trim ? LeftSpacesEx(above, true) : LeftSpaces(above);
        if (width < caretX_ - 1) return width + 1;
    }
    return 1;
}

// How many characters an unindenting backspace removes from the end of the leading white space.
Integer TCustomSynEdit::unindentCount(const AnsiString& Line, Integer Indent) const {
    // With smart tab delete, the removal reaches the indent of the nearest line above that is
    // shallower. Example: indent 8 under a line indented 4 removes 4. If there is no such line,
    // the whole indent goes.
    if (options_.Contains(eoSmartTabDelete)) {
        for (Integer i = caretY_ - 1; i >= 1; --i) {
            const Integer above = LeftSpaces(lines_->Get(i - 1));
            if (above < Indent) return Indent - above;
        }
        return Indent;
    }
    // Otherwise backspace removes back to the previous tab stop, counted in display columns.
    const AnsiString expanded = ConvertTabs(Line, tabWidth_);
    const Integer column = CharIndex2CaretPos(caretX_, tabWidth_, Line);
    // Example, tab width 4: caret column 9 is on a stop, so the target is 5. Caret column 7 is 2
    // into its stop, so the target is 5, and at most 2 positions are counted.
    const Integer intoStop = (column - 1) % tabWidth_;
    const Integer stop = std::max(1, column - (intoStop == 0 ? tabWidth_ : intoStop));
    Integer count = 0;
    // Counting stops after a tab character, so one tab is removed on its own.
    for (Integer i = stop; i < column && i <= lengthOf(expanded); ++i) {
        ++count;
        if (expanded[static_cast<std::size_t>(i - 1)] == '\t') break;
    }
    return count;
}

void TCustomSynEdit::deleteChar() {
    DoOnPaintTransient(ttBefore);
    if (GetSelAvail()) {
        DeleteSelectionAsUndoStep();
    } else {
        // Keeps lastCaretX_ on the caret's current column before the text changes under it.
        UpdateLastCaretX();
        AnsiString line = GetLineText();
        const Integer length = lengthOf(line);
        AnsiString removed;
        TBufferCoord end = GetCaretXY();
        Integer paddedFrom = caretX_;
        // Past the text on a line that is not the last, the line is padded out to the caret and
        // the next line is appended. On the last line, nothing happens and nothing is recorded.
        if (caretX_ > length) {
            if (caretY_ < lines_->Count()) {
                // Example: "ab" with the caret at 5 and the next line "cd" gives "ab  cd". The
                // padding from column 3 is recorded, then the deleted line break from (5,y) to
                // (1,y+1).
                line += spaces(caretX_ - 1 - length);
                ProperSetLine(caretY_ - 1, line + lines_->Get(caretY_));
                lines_->Delete(caretY_);
                DoLinesDeleted(caretY_, 1);
                removed = LineBreakText;
                end = BufferCoord(1, caretY_ + 1);
                paddedFrom = length + 1;
            }
        } else {
            // A lead byte under the caret takes its trail byte with it.
            const Integer count = isLeadByteAt(line, caretX_) ? 2 : 1;
            removed = line.substr(static_cast<std::size_t>(caretX_ - 1), static_cast<std::size_t>(count));
            line.erase(static_cast<std::size_t>(caretX_ - 1), static_cast<std::size_t>(count));
            ProperSetLine(caretY_ - 1, line);
            end = BufferCoord(caretX_ + count, caretY_);
        }
        // Only a change that removed something is recorded.
        if (!removed.empty()) recordPaddedDeletion(paddedFrom, end, removed);
    }
    DoOnPaintTransient(ttAfter);
}

// The end of what delete-word removes: the rest of the word, or the character
// the caret stands on, and the spaces after it; a caret at the line end takes
// the line break.
TBufferCoord TCustomSynEdit::deleteWordEnd() {
    const AnsiString line = GetLineText();
    const Integer length = lengthOf(line);
    // WordEnd stops at the first non-word character from the caret on; this can be the caret's own
    // column.
    TBufferCoord end = WordEnd();
    // When that gives no progress, the caret is on a non-word character or at the line end. At the
    // end, the deletion takes the line break, unless this is the last line, which returns the
    // caret to mean nothing to delete. A non-blank character is taken alone.
    if (end.Char <= caretX_) {
        if (end.Char > length) {
            if (caretY_ >= lines_->Count()) return GetCaretXY();
            end = BufferCoord(1, caretY_ + 1);
        } else if (line[static_cast<std::size_t>(end.Char - 1)] != ' ') {
            ++end.Char;
        }
    }
    // Spaces after the end are taken too, even at the start of the next line. Example: "foo  bar"
    // with the caret at 1 ends at 6, deleting "foo  ".
    const AnsiString endLine = lines_->Get(end.Line - 1);
    while (end.Char <= lengthOf(endLine) && endLine[static_cast<std::size_t>(end.Char - 1)] == ' ')
        ++end.Char;
    return end;
}

void TCustomSynEdit::deleteToWordEndOrLineEnd(TSynEditorCommand Command) {
    DoOnPaintTransient(ttBefore);
    const TBufferCoord caret = GetCaretXY();
    // ecDeleteEOL ends just past the last character of the line.
    const TBufferCoord end =
        Command == ecDeleteEOL ? BufferCoord(lengthOf(GetLineText()) + 1, caretY_) : deleteWordEnd();
    // Nothing to delete returns here without the after-paint.
    if (end == caret) return;
    selectNormalRange(caret, end);
    const AnsiString removed = GetSelText();
    // An empty selected text only collapses the block onto the caret.
    if (removed.empty()) {
        SetBlockBegin(GetCaretXY());
        return;
    }
    // A caret beyond the line end keeps its column: the gap is filled with spaces.
    const Integer lineEnd = GetBlockBegin().Char;
    // lineEnd comes from the block start after selecting. spaces() yields nothing unless it lies
    // left of the caret, so only a caret beyond the text gets padding.
    SetSelTextPrimitive(spaces(caret.Char - lineEnd));
    recordPaddedDeletion(std::min(lineEnd, caret.Char), end, removed);
    // The caret goes back to its column, which may lie past the line end, with the option held on
    // for this call.
    ScopedOption pastEol(options_, eoScrollPastEol);
    SetCaretXY(caret);
}

// A deletion at a caret past the line end first filled the gap up to the caret
// with blanks; that padding is recorded too, so that undo takes it out again.
void TCustomSynEdit::recordPaddedDeletion(Integer PaddedFrom, TBufferCoord End, const AnsiString& Removed) {
    // The padding record comes before the deletion record in the same undo step.
    inUndoBlock(*this, [&] {
        // The padding is recorded only if PaddedFrom lies left of the caret, spanning from there
        // up to the caret.
        if (PaddedFrom < caretX_) recordPadding(BufferCoord(PaddedFrom, caretY_), GetCaretXY());
        UndoList()->AddChange(crSilentDeleteAfterCursor, GetCaretXY(), End, Removed, smNormal);
    });
}

void TCustomSynEdit::deleteToWordStartOrLineStart(TSynEditorCommand Command) {
    DoOnPaintTransient(ttBefore);
    const TBufferCoord caret = GetCaretXY();
    // At column 1, PrevWordPos returns the end of the line above, so ecDeleteLastWord then joins
    // the two lines. ecDeleteBOL at column 1 deletes nothing.
    const TBufferCoord start = Command == ecDeleteLastWord ? PrevWordPos() : BufferCoord(1, caretY_);
    // Nothing is changed or recorded when the start is the caret itself.
    if (start != caret) {
        selectNormalRange(start, caret);
        const AnsiString removed = GetSelText();
        SetSelTextPrimitive(AnsiString());
        UndoList()->AddChange(crSilentDelete, start, caret, removed, smNormal);
        InternalSetCaretXY(start);
    }
    DoOnPaintTransient(ttAfter);
}

// Deleting commands always take their range as plain text, whatever selection mode the user chose.
void TCustomSynEdit::selectNormalRange(TBufferCoord From, TBufferCoord To) {
    // The user's mode is put back after the block is set, so only the selection just made uses the
    // plain-text mode.
    const TSynSelectionMode chosen = selectionMode_;
    selectionMode_ = smNormal;
    SetBlockBegin(From);
    SetBlockEnd(To);
    selectionMode_ = chosen;
}

void TCustomSynEdit::deleteLine() {
    const Integer count = lines_->Count();
    // An empty buffer, or an empty last line under the caret, leaves nothing to delete and returns
    // before any paint.
    if (count == 0 || (caretY_ == count && GetLineText().empty())) return;
    DoOnPaintTransient(ttBefore);
    // A selection collapses onto the caret first. Only the caret's line is deleted.
    if (GetSelAvail()) SetBlockBegin(GetCaretXY());
    const AnsiString line = GetLineText();
    const Integer y = caretY_;
    // The last line is cleared rather than removed, so the buffer keeps a line for the caret. Its
    // record spans only the line's text.
    if (y == count) {
        lines_->Put(y - 1, AnsiString());
        UndoList()->AddChange(crSilentDeleteAfterCursor, BufferCoord(1, y),
                              BufferCoord(lengthOf(line) + 1, y), line, smNormal);
    } else {
        // Any other line is removed with its line break, recorded up to (1, y+1).
        lines_->Delete(y - 1);
        UndoList()->AddChange(crSilentDeleteAfterCursor, BufferCoord(1, y), BufferCoord(1, y + 1),
                              line + LineBreakText, smNormal);
        DoLinesDeleted(y, 1);
    }
    // The caret goes to column 1 of the same line number, which now holds the line that followed.
    SetCaretXY(BufferCoord(1, y));
}

// ---- Caret movement -------------------------------------------------------------------------

void TCustomSynEdit::MoveCaretAndSelection(TBufferCoord ptBefore, TBufferCoord ptAfter, bool Selecting) {
    // With group undo, each caret move first adds a group break, so edits before and after the
    // move do not merge into one undo group.
    if (options_.Contains(eoGroupUndo) && UndoList()->GetCanUndo()) UndoList()->AddGroupBreak();
    WithPaintLock([&] {
        if (Selecting) {
            // When extending, the block's anchor is set to ptBefore only if nothing is selected
            // yet; the end follows the caret.
            if (!GetSelAvail()) SetBlockBegin(ptBefore);
            SetBlockEnd(ptAfter);
        } else {
            // Without selecting, only the block begin is set, to the new caret position.
            SetBlockBegin(ptAfter);
        }
        InternalSetCaretXY(ptAfter);
    });
}

void TCustomSynEdit::SetCaretAndSelection(TBufferCoord ptCaret, TBufferCoord ptBefore, TBufferCoord ptAfter) {
    // The caret is placed before the block ends. The active selection mode then goes back to the
    // user's chosen mode; callers that need another mode set it again afterwards.
    WithPaintLock([&] {
        InternalSetCaretXY(ptCaret);
        SetBlockBegin(ptBefore);
        SetBlockEnd(ptAfter);
        SetActiveSelectionMode(selectionMode_);
    });
}

void TCustomSynEdit::markCaretChanged() {
    WithPaintLock([&] { stateFlags_.Include(sfCaretChanged); });
}

// With word wrap the end of one row and the start of the next are the same
// buffer position; a horizontal step may only switch between the two.
bool TCustomSynEdit::stepAcrossRowEnd(Integer DX) {
    // Stepping right from the end of a wrapped row clears the flag only. The buffer position
    // stays, and the caret moves to the start of the next row.
    if (DX >= 1 && caretAtEOL_) {
        caretAtEOL_ = false;
        UpdateLastCaretX();
        markCaretChanged();
        return true;
    }
    // Stepping left from column 1 of a row that is not the line's first sets the flag, so the same
    // buffer position shows at the end of the row above. Beyond the window, it is pinned to column
    // charsInWindow_ + 1.
    if (DX < 1 && !caretAtEOL_ && caretX_ >= 2 && BufferToDisplayPos(GetCaretXY()).Column == 1) {
        caretAtEOL_ = true;
        UpdateLastCaretX();
        const TDisplayCoord shown = GetDisplayXY();
        if (shown.Column > charsInWindow_ + 1)
            SetInternalDisplayXY(DisplayCoord(charsInWindow_ + 1, shown.Row));
        else
            markCaretChanged();
        return true;
    }
    return false;
}

void TCustomSynEdit::MoveCaretHorz(Integer DX, bool Selecting) {
    // With word wrap, a step across a row boundary ends here without moving in the buffer.
    if (GetWordWrap() && stepAcrossRowEnd(DX)) return;
    const TBufferCoord origin = GetCaretXY();
    TBufferCoord target = origin;
    const AnsiString line = GetLineText();
    const Integer length = lengthOf(line);
    // When the caret may not go past the line end, horizontal moves wrap to the neighbouring line
    // instead.
    const bool changeLine = !options_.Contains(eoScrollPastEol);
    // Left at column 1 goes to just past the end of the line above. Right past the end goes to
    // column 1 of the next line.
    if (changeLine && DX == -1 && origin.Char == 1 && origin.Line > 1) {
        target = BufferCoord(lengthOf(lines_->Get(origin.Line - 2)) + 1, origin.Line - 1);
    } else if (changeLine && DX == 1 && origin.Char > length && origin.Line < lines_->Count()) {
        target = BufferCoord(1, origin.Line + 1);
    } else {
        // Otherwise the caret moves by DX, clamped to column 1. To the right, it is clamped to
        // just past the text, unless the caret may go past the line end.
        target.Char = std::max(1, origin.Char + DX);
        if (DX >= 1 && changeLine) target.Char = std::min(target.Char, length + 1);
        // A target on a trail byte moves one further in the same direction. Example: a double-byte
        // character at 3 and 4: right from 3 lands on 5, and left from 5 lands on 3.
        if (target.Char > 1 && isTrailByteAt(line, target.Char)) target.Char += DX > 0 ? 1 : -1;
    }
    MoveCaretAndSelection(blockBegin_, target, Selecting);
    // After a right move inside a wrapped line, a position shown at column 1 of a later row is
    // treated as the end of the row before. A position shown beyond the window moves to the start
    // of the next row.
    if (GetWordWrap() && DX >= 1 && lengthOf(GetLineText()) > caretX_) {
        TDisplayCoord shown = BufferToDisplayPos(GetCaretXY());
        if (shown.Column == 1 && shown.Row != LineToRow(caretY_)) {
            caretAtEOL_ = true;
            UpdateLastCaretX();
        } else if (shown.Column > charsInWindow_ + 1) {
            shown = DisplayCoord(1, shown.Row + 1);
            InternalSetCaretXY(DisplayToBufferPos(shown));
        }
    }
}

void TCustomSynEdit::MoveCaretVert(Integer DY, bool Selecting) {
    const TDisplayCoord origin = GetDisplayXY();
    TDisplayCoord target = origin;
    target.Row += DY;
    // Down past the last line stops on the last display row. Up stops at row 1.
    if (DY >= 0) {
        if (RowToLine(target.Row) > lines_->Count()) target.Row = std::max(1, GetDisplayLineCount());
    } else {
        target.Row = std::max(target.Row, 1);
    }
    const bool rowChanged = target.Row != origin.Row;
    // With eoKeepCaretX, a move to another row aims at the remembered column instead of the
    // current one.
    if (rowChanged && options_.Contains(eoKeepCaretX)) target.Column = lastCaretX_;
    TBufferCoord destination = DisplayToBufferPos(target);
    // doubleByteStepAside_ records that the last vertical move put the caret one column left to
    // avoid a trail byte.
    bool stepAside = doubleByteStepAside_;
    if (rowChanged) {
        // Without eoKeepCaretX, that column is given back first. Example: from column 5, a line
        // with a double-byte character at 4 and 5 puts the caret at 4 and sets the flag. The next
        // move down aims at 5 again.
        if (stepAside && !options_.Contains(eoKeepCaretX)) ++destination.Char;
        stepAside = isTrailByteAt(lines_->Get(destination.Line - 1), destination.Char);
        if (stepAside) --destination.Char;
    }
    // lastCaretX_ is saved here and put back after the move, so a run of vertical moves keeps
    // aiming at the column where it began.
    const Integer rememberedColumn = lastCaretX_;
    WithPaintLock([&] {
        MoveCaretAndSelection(blockBegin_, destination, Selecting);
        if (GetWordWrap()) {
            const TDisplayCoord shown = BufferToDisplayPos(destination);
            // A destination shown at column 1 of a row other than the target row sits at a wrap
            // boundary, and is shown at the end of the target row instead.
            caretAtEOL_ = shown.Column == 1 && shown.Row != target.Row;
        }
    });
    doubleByteStepAside_ = stepAside;
    lastCaretX_ = rememberedColumn;
}

// Rows past the wrapped text (an empty buffer has none) hold nothing.
Integer TCustomSynEdit::wrappedRowLength(Integer Row) {
    ISynEditBufferPlugin* plugin = WordWrapPlugin();
    // Asks the word-wrap plugin only for rows it has.
    return Row >= 1 && Row <= plugin->RowCount() ? plugin->GetRowLength(Row) : 0;
}

// The buffer character that ends the caret's display row.
Integer TCustomSynEdit::caretRowEnd() {
    const TDisplayCoord caret = GetDisplayXY();
    const Integer rowLength = wrappedRowLength(caret.Row);
    // A window narrower than one character still has a first column to map.
    const Integer column = std::max(1, std::min(charsInWindow_, rowLength + 1));
    // Example: a row of 30 characters in an 80-column window gives display column 31. The buffer
    // character there minus 1 is the row's last character.
    return DisplayToBufferPos(DisplayCoord(column, caret.Row)).Char - 1;
}

void TCustomSynEdit::DoHomeKey(bool Selection) {
    const bool wrap = GetWordWrap();
    Integer column = 1;
    // The smart Home key applies only on the first display row of the line. On later wrapped rows,
    // Home goes to the row start.
    if (options_.Contains(eoEnhanceHomeKey) && LineToRow(caretY_) == GetDisplayY()) {
        const AnsiString line = GetLineText();
        // With word wrap, the leading blanks are counted only up to the end of the caret's row.
        const Integer last = wrap ? std::min(caretRowEnd(), lengthOf(line)) : lengthOf(line);
        Integer indent = 0;
        while (indent < last && isBlank(line[static_cast<std::size_t>(indent)]))
            ++indent;
        // The caret toggles between the indent and column 1. Example: "    foo": caret 8 goes to
        // 5, caret 5 goes to 1, and caret 1 goes to 5.
        column = caretX_ - 1 > indent || caretX_ == 1 ? indent + 1 : 1;
    }
    TBufferCoord target = BufferCoord(column, caretY_);
    // With word wrap, the target column is mapped onto the caret's current display row.
    if (wrap) target = DisplayToBufferPos(DisplayCoord(BufferToDisplayPos(target).Column, GetDisplayY()));
    MoveCaretAndSelection(GetCaretXY(), target, Selection);
}

bool TCustomSynEdit::onLastRowOfLine() {
    if (!GetWordWrap()) return true;
    // The line's last row is one before the next line's first row; for the buffer's last line, it
    // is the last display row.
    const Integer lastRow = caretY_ < lines_->Count() ? LineToRow(caretY_ + 1) - 1 : GetDisplayLineCount();
    return GetDisplayY() >= lastRow;
}

void TCustomSynEdit::DoEndKey(bool Selection) {
    const bool wrap = GetWordWrap();
    const AnsiString line = GetLineText();
    const Integer length = lengthOf(line);
    // The smart End key applies only on the last display row of the line.
    const bool enhanced = options_.Contains(eoEnhanceEndKey) && onLastRowOfLine();
    Integer target = length + 1;
    if (enhanced) {
        // With word wrap, trailing blanks are searched only back to the start of the caret's row.
        const Integer rowStart = wrap ? DisplayToBufferPos(DisplayCoord(1, GetDisplayY())).Char : 1;
        Integer lastNonBlank = length;
        while (lastNonBlank >= rowStart && isBlank(line[static_cast<std::size_t>(lastNonBlank - 1)]))
            --lastNonBlank;
        // End toggles between the last non-blank character and the line end. Example: "foo   "
        // with the caret at 1 goes to 4, and from 4 it goes to 7.
        if (caretX_ - 1 != lastNonBlank) target = lastNonBlank + 1;
    }
    if (!wrap) {
        MoveCaretAndSelection(GetCaretXY(), BufferCoord(target, caretY_), Selection);
        return;
    }
    const Integer row = GetDisplayY();
    // With word wrap, the target is the display column of that position, or just past the row's
    // last character. It is clamped to one column past the window.
    Integer column =
        enhanced ? BufferToDisplayPos(BufferCoord(target, caretY_)).Column : wrappedRowLength(row) + 1;
    column = std::min(column, charsInWindow_ + 1);
    const TDisplayCoord position = DisplayCoord(column, row);
    MoveCaretAndSelection(GetCaretXY(), DisplayToBufferPos(position), Selection);
    // Setting the display position again lets a column past the row's end show at that row's end,
    // rather than at the start of the next row.
    SetInternalDisplayXY(position);
}

void TCustomSynEdit::SetInternalDisplayXY(const TDisplayCoord& aPos) {
    WithPaintLock([&] {
        InternalSetCaretXY(DisplayToBufferPos(aPos));
        // caretAtEOL_ is set when the column lies past the row's text and the buffer position
        // shows on another row; rows outside the plugin's range clear it.
        if (GetWordWrap() && aPos.Row >= 1 && aPos.Row <= WordWrapPlugin()->RowCount()) {
            const bool pastRow = aPos.Column > WordWrapPlugin()->GetRowLength(aPos.Row);
            caretAtEOL_ = pastRow && GetDisplayY() != aPos.Row;
        } else {
            caretAtEOL_ = false;
        }
    });
    // Runs after the paint lock, so lastCaretX_ takes the caret's final display column.
    UpdateLastCaretX();
}

// ---- Words ----------------------------------------------------------------------------------

TSynIdentChars TCustomSynEdit::IdentChars() const {
    // Without a highlighter, every code from 33 up counts, punctuation too. This differs from
    // defaultIdentChars, which the word movement commands use.
    if (highlighter_) return highlighter_->IdentChars();
    TSynIdentChars chars;
    chars.IncludeRange(charOf(FirstPrintableChar), charOf(CharacterCount - 1));
    return chars;
}

void TCustomSynEdit::PrepareIdentChars(TSynIdentChars& IdentChars, TSynIdentChars& WhiteChars) const {
    // A character is part of a word only if the word set contains it and the break set does not.
    // Every other code, space and controls among them, counts as white. Code 0 is in neither set.
    const TSynIdentChars words = highlighter_ ? highlighter_->IdentChars() : defaultIdentChars();
    const TSynIdentChars& breaks = highlighter_ ? highlighter_->WordBreakChars() : defaultWordBreakChars();
    IdentChars = TSynIdentChars();
    WhiteChars = TSynIdentChars();
    for (unsigned code = 1; code < CharacterCount; ++code) {
        const char c = charOf(code);
        if (words.Contains(c) && !breaks.Contains(c))
            IdentChars.Include(c);
        else
            WhiteChars.Include(c);
    }
}

TBufferCoord TCustomSynEdit::NextWordPos() {
    return NextWordPosEx(GetCaretXY());
}

TBufferCoord TCustomSynEdit::WordStart() {
    return WordStartEx(GetCaretXY());
}

TBufferCoord TCustomSynEdit::WordEnd() {
    return WordEndEx(GetCaretXY());
}

TBufferCoord TCustomSynEdit::PrevWordPos() {
    return PrevWordPosEx(GetCaretXY());
}

// A multibyte character counts as a word of its own: the scan stops at its lead byte.
TBufferCoord TCustomSynEdit::NextWordPosEx(const TBufferCoord& XY) {
    // A position off the buffer's lines comes back unchanged.
    if (XY.Line < 1 || XY.Line > lines_->Count()) return XY;
    TSynIdentChars ident;
    TSynIdentChars white;
    PrepareIdentChars(ident, white);
    Integer x = std::max(1, XY.Char);
    Integer y = XY.Line;
    AnsiString line = lines_->Get(y - 1);
    const Integer length = lengthOf(line);
    const auto limitByLeadByte = [](Integer Found, Integer Lead) {
        return Lead > 0 && (Found == 0 || Found > Lead) ? Lead : Found;
    };
    // Inside the line, the caret first leaves the word it stands on, then skips to the next word
    // character. A multibyte lead byte found earlier stops the scan there, and no next word means
    // the line end. Example: "foo bar" from 1: white at 4, next word at 5.
    if (x < length) {
        const Integer lead = StrScanForMultiByteChar(line, x + 1);
        if (ident.Contains(line[static_cast<std::size_t>(x - 1)]) && ByteType(line, x) == mbSingleByte)
            x = StrScanForCharInSet(line, x, white);
        if (x > 0) x = StrScanForCharInSet(line, x, ident);
        x = limitByLeadByte(x, lead);
        if (x == 0) x = length + 1;
    } else if (y < lines_->Count()) {
        ++y;
        line = lines_->Get(y - 1);
        x = limitByLeadByte(StrScanForCharInSet(line, 1, ident), StrScanForMultiByteChar(line, 1));
        if (x == 0) x = 1;
    }
    return BufferCoord(x, y);
}

TBufferCoord TCustomSynEdit::PrevWordPosEx(const TBufferCoord& XY) {
    if (XY.Line < 1 || XY.Line > lines_->Count()) return XY;
    TSynIdentChars ident;
    TSynIdentChars white;
    PrepareIdentChars(ident, white);
    Integer y = XY.Line;
    const AnsiString line = lines_->Get(y - 1);
    // The column is clamped into 1 to just past the text.
    Integer x = std::max(1, std::min(XY.Char, lengthOf(line) + 1));
    const auto endOfPreviousLine = [&] {
        --y;
        return BufferCoord(lengthOf(lines_->Get(y - 1)) + 1, y);
    };
    // At column 1, the move goes to the end of the line above; on the first line, it stays.
    if (x <= 1) return y > 1 ? endOfPreviousLine() : BufferCoord(x, y);
    const Integer lead = StrRScanForMultiByteChar(line, x - 1);
    // From a non-word character, the scan first goes back to the nearest word character. Then it
    // goes back to the white character before that word, and the word starts one column after it.
    // Example: "foo bar" from 8 gives 5; from 5 gives 1.
    if (!ident.Contains(line[static_cast<std::size_t>(x - 2)]) && ByteType(line, x - 1) == mbSingleByte)
        x = StrRScanForCharInSet(line, x - 1, ident);
    if (x > 0) x = StrRScanForCharInSet(line, x - 1, white) + 1;
    // A multibyte lead byte nearer the caret than that word start becomes the target.
    if (lead > 0 && (x == 0 || x < lead)) x = lead;
    // With no word to the left, the move goes to the end of the line above, or to column 1 on the
    // first line.
    if (x == 0) return y > 1 ? endOfPreviousLine() : BufferCoord(1, y);
    return BufferCoord(x, y);
}

TBufferCoord TCustomSynEdit::WordStartEx(const TBufferCoord& XY) {
    if (XY.Line < 1 || XY.Line > lines_->Count()) return XY;
    TSynIdentChars ident;
    TSynIdentChars white;
    PrepareIdentChars(ident, white);
    const AnsiString line = lines_->Get(XY.Line - 1);
    Integer x = std::max(1, std::min(XY.Char, lengthOf(line) + 1));
    // Only a non-white character just left of the caret starts the backward scan. Example: "foo
    // bar" at 7 gives 5, while at 5 the position stays.
    if (x > 1 && !white.Contains(line[static_cast<std::size_t>(x - 2)]))
        x = StrRScanForCharInSet(line, x - 1, white) + 1;
    return BufferCoord(x, XY.Line);
}

TBufferCoord TCustomSynEdit::WordEndEx(const TBufferCoord& XY) {
    if (XY.Line < 1 || XY.Line > lines_->Count()) return XY;
    TSynIdentChars ident;
    TSynIdentChars white;
    PrepareIdentChars(ident, white);
    const AnsiString line = lines_->Get(XY.Line - 1);
    // The first white character at or after the column, or just past the text. Example: "foo bar"
    // from 1 gives 4; from 4 it stays at 4.
    Integer x = StrScanForCharInSet(line, std::max(1, XY.Char), white);
    if (x == 0) x = lengthOf(line) + 1;
    return BufferCoord(x, XY.Line);
}

AnsiString TCustomSynEdit::GetWordAtRowCol(const TBufferCoord& XY) const {
    // Off the buffer, or outside the text, gives an empty string.
    if (XY.Line < 1 || XY.Line > lines_->Count()) return AnsiString();
    const AnsiString line = lines_->Get(XY.Line - 1);
    const Integer length = lengthOf(line);
    if (XY.Char < 1 || XY.Char > length) return AnsiString();
    // Word-break characters are not removed here; the word set is used as it stands.
    const TSynIdentChars ident = highlighter_ ? highlighter_->IdentChars() : defaultIdentChars();
    const auto isIdent = [&](Integer Index) {
        return ident.Contains(line[static_cast<std::size_t>(Index - 1)]);
    };
    // The word grows both ways from the character under XY. Example: "a foo_1 b" at column 5 gives
    // "foo_1". A non-word character under XY gives an empty string.
    if (!isIdent(XY.Char)) return AnsiString();
    Integer first = XY.Char;
    while (first > 1 && isIdent(first - 1))
        --first;
    Integer last = XY.Char;
    while (last < length && isIdent(last + 1))
        ++last;
    return line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

bool TCustomSynEdit::GetPositionOfMouse(TBufferCoord& XY) {
    POINT screen{};
    GetCursorPos(&screen);
    const TPoint point = ScreenToClient(TPoint{screen.x, screen.y});
    // Outside the client area, the function returns false and leaves XY as it was. The right and
    // bottom edges still count as inside.
    if (point.x < 0 || point.y < 0 || point.x > Width() || point.y > Height()) return false;
    XY = DisplayToBufferPos(PixelsToRowColumn(point.x, point.y));
    return true;
}

AnsiString TCustomSynEdit::GetWordAtMouse() {
    TBufferCoord position;
    return GetPositionOfMouse(position) ? GetWordAtRowCol(position) : AnsiString();
}

// ---- Highlighter tokens and brackets --------------------------------------------------------

bool TCustomSynEdit::GetHighlighterAttriAtRowCol(const TBufferCoord& XY, AnsiString& Token,
                                                 TSynHighlighterAttributes*& Attri) {
    Integer kind = 0;
    Integer start = 0;
    return GetHighlighterAttriAtRowColEx(XY, Token, kind, start, Attri);
}

bool TCustomSynEdit::GetHighlighterAttriAtRowColEx(const TBufferCoord& XY, AnsiString& Token,
                                                   Integer& TokenType, Integer& Start,
                                                   TSynHighlighterAttributes*& Attri) {
    // All outputs are reset first, so every false return leaves them empty, null and zero.
    Token.clear();
    Attri = nullptr;
    TokenType = 0;
    Start = 0;
    const Integer index = XY.Line - 1;
    // Returns false with no highlighter, or when the line index is outside the buffer.
    if (!highlighter_ || index < 0 || index >= lines_->Count()) return false;
    const AnsiString line = lines_->Get(index);
    // The line's start state comes from the range stored for the line above, or a reset on the
    // first line. A token that began on an earlier line, such as a multi-line comment, is then
    // recognised.
    if (index == 0)
        highlighter_->ResetRange();
    else
        highlighter_->SetRange(lines_->GetRange(index - 1));
    highlighter_->SetLine(line, index);
    // A column outside the text returns false after the highlighter has been set to the line.
    if (XY.Char < 1 || XY.Char > lengthOf(line)) return false;
    while (!highlighter_->GetEol()) {
        const Integer tokenStart = highlighter_->GetTokenPos() + 1;
        const AnsiString token = highlighter_->GetToken();
        // Tokens are walked until one covers the column. Start is that token's 1-based first
        // column.
        if (XY.Char >= tokenStart && XY.Char < tokenStart + lengthOf(token)) {
            Token = token;
            Start = tokenStart;
            Attri = highlighter_->GetTokenAttribute();
            TokenType = highlighter_->GetTokenKind();
            return true;
        }
        highlighter_->Next();
    }
    return false;
}

bool TCustomSynEdit::inStringOrComment(const TBufferCoord& XY) {
    AnsiString token;
    TSynHighlighterAttributes* attri = nullptr;
    if (!GetHighlighterAttriAtRowCol(XY, token, attri) || !attri) return false;
    // The token's attribute is compared by pointer with the highlighter's default string and
    // comment attributes.
    return attri == highlighter_->GetDefaultAttribute(SYN_ATTR_STRING) ||
           attri == highlighter_->GetDefaultAttribute(SYN_ATTR_COMMENT);
}

TBufferCoord TCustomSynEdit::GetMatchingBracketEx(const TBufferCoord& APoint) {
    // BufferCoord(0, 0) means no match. FindMatchingBracket tests its line for zero.
    const TBufferCoord none = BufferCoord(0, 0);
    if (APoint.Line < 1 || APoint.Line > lines_->Count()) return none;
    AnsiString line = lines_->Get(APoint.Line - 1);
    if (APoint.Char < 1 || APoint.Char > lengthOf(line)) return none;
    const auto found =
        std::find(Brackets.begin(), Brackets.end(), line[static_cast<std::size_t>(APoint.Char - 1)]);
    if (found == Brackets.end()) return none;
    const auto index = static_cast<std::size_t>(found - Brackets.begin());
    const char bracket = Brackets[index];
    // XOR with 1 pairs neighbouring entries: index 0 '(' gives ')', and index 3 ']' gives '['.
    // Even indexes are openers and search forwards.
    const char partner = Brackets[index ^ 1];
    const bool forwards = index % 2 == 0;
    // The level counts how many of the same bracket are still open. Another one of the same raises
    // it, the partner lowers it, and zero is the match. Example: "f(a(b))" from column 2 gives
    // column 7.
    Integer level = 1;
    Integer y = APoint.Line;
    Integer x = APoint.Char;
    for (;;) {
        x += forwards ? 1 : -1;
        // On a line change, x is set one step outside the new line, so the next step lands on its
        // first or last character. Empty lines are passed over the same way. The buffer's end
        // gives no match.
        if (x < 1 || x > lengthOf(line)) {
            y += forwards ? 1 : -1;
            if (y < 1 || y > lines_->Count()) return none;
            line = lines_->Get(y - 1);
            x = forwards ? 0 : lengthOf(line) + 1;
            continue;
        }
        const char c = line[static_cast<std::size_t>(x - 1)];
        // Bytes of multibyte characters, and brackets in strings or comments, do not count. The
        // starting bracket itself is not checked.
        if (ByteType(line, x) != mbSingleByte || (c != bracket && c != partner)) continue;
        if (inStringOrComment(BufferCoord(x, y))) continue;
        level += c == bracket ? 1 : -1;
        if (level == 0) return BufferCoord(x, y);
    }
}

TBufferCoord TCustomSynEdit::GetMatchingBracket() {
    return GetMatchingBracketEx(GetCaretXY());
}

// Without a partner the caret stays where it is instead of jumping to the top of the text.
void TCustomSynEdit::FindMatchingBracket() {
    const TBufferCoord match = GetMatchingBracket();
    if (match.Line > 0) InternalSetCaretXY(match);
}

// ---- Tab and Shift+Tab ----------------------------------------------------------------------

// With smart tabs a tab reaches the start of the next word in the nearest line
// above that is long enough; no such line, no smart width.
TCustomSynEdit::SmartTab TCustomSynEdit::smartTab() {
    SmartTab result;
    // No smart width without eoSmartTabs, on the first line, or past the last line.
    if (!options_.Contains(eoSmartTabs) || caretY_ <= 1 || caretY_ > lines_->Count()) return result;
    const Integer column = GetDisplayX();
    for (Integer y = caretY_ - 1; y >= 1; --y) {
        const AnsiString line = lines_->Get(y - 1);
        // Each line above is read at the buffer position under the caret's display column. Lines
        // too short to reach it are skipped.
        const Integer from = DisplayToBufferPos(DisplayCoord(column, LineToRow(y))).Char;
        if (lengthOf(line) < from) continue;
        Integer to = from;
        // The end is found by passing the rest of the word there and then the blanks after it.
        // Example: above "int  x;" from display column 1, from is 1 and to is 6, so Width is 5 and
        // the target column is 6.
        while (to <= lengthOf(line) && !isBlank(line[static_cast<std::size_t>(to - 1)]))
            ++to;
        while (to <= lengthOf(line) && isBlank(line[static_cast<std::size_t>(to - 1)]))
            ++to;
        result.Width = to - from;
        // Width counts characters. TargetColumn is in display columns, so tabs on the line above
        // are measured by their expanded width.
        result.TargetColumn =
            column + CharIndex2CaretPos(to, tabWidth_, line) - CharIndex2CaretPos(from, tabWidth_, line);
        return result;
    }
    return result;
}

// Tabs first, as far as whole tab stops fit before the target column, then spaces.
AnsiString TCustomSynEdit::fillToColumn(Integer From, Integer To) const {
    AnsiString text;
    Integer column = From;
    // Example: tab width 4, From 2, To 11. The first stop is at 5, then 9; 13 would overshoot, so
    // the result is two tabs and two spaces. From 2 To 4 reaches no stop and gives two spaces.
    const Integer nextStop = From + tabWidth_ - (From - 1) % tabWidth_;
    if (nextStop <= To) {
        text += '\t';
        column = nextStop;
        for (; column + tabWidth_ <= To; column += tabWidth_)
            text += '\t';
    }
    return text + spaces(To - column);
}

// What a tab inserts at the caret, and the caret column after it.
AnsiString TCustomSynEdit::tabText(const SmartTab& Smart, Integer& NewCaretX) {
    if (options_.Contains(eoTabsToSpaces)) {
        // With tabs to spaces, the width is the smart width or the distance to the next stop in
        // characters. Example: caret 6, tab width 4 gives 4 - 5 % 4 = 3 spaces, and the caret
        // moves to 9.
        const Integer width = Smart.Width > 0 ? Smart.Width : tabWidth_ - (caretX_ - 1) % tabWidth_;
        NewCaretX = caretX_ + width;
        return spaces(width);
    }
    const AnsiString line = GetLineText();
    const Integer column = CharIndex2CaretPos(caretX_, tabWidth_, line);
    const bool trim = options_.Contains(eoTrimTrailingSpaces);
    // Past the text with trimming on, nothing is inserted, since trimming would remove it. Only
    // the caret moves to the next stop. Example: display column 6, tab width 4 gives target 9, and
    // the caret moves 3 further.
    if (trim && caretX_ > lengthOf(line)) {
        const Integer target =
            Smart.Width > 0 ? Smart.TargetColumn : column + tabWidth_ - (column - 1) % tabWidth_;
        NewCaretX = caretX_ + target - column;
        return AnsiString();
    }
    AnsiString text = "\t";
    // A smart tab writes tabs and spaces up to the target, but only when the caret stands in
    // indentation. Elsewhere it inserts a single tab.
    if (Smart.Width > 0) {
        const AnsiString before =
            line.substr(0, static_cast<std::size_t>(std::min(caretX_ - 1, lengthOf(line))));
        if (std::all_of(before.begin(), before.end(), isWhite))
            text = fillToColumn(column, Smart.TargetColumn);
    }
    NewCaretX = caretX_ + lengthOf(text);
    // On a blank line with trimming, the caret moves by the tab's expanded width instead of its
    // character count.
    if (trim && TrimTrailingBlanks(line).empty()) NewCaretX = caretX_ + GetExpandedLength(text, tabWidth_);
    return text;
}

void TCustomSynEdit::DoTabKey() {
    // With eoTabIndent and a tab-block or tab-line selection, Tab indents the block instead of
    // inserting.
    if (options_.Contains(eoTabIndent) && (GetSelTabBlock() || GetSelTabLine())) {
        const bool wholeLines = GetSelTabLine();
        DoBlockIndent();
        if (!wholeLines) return;
        // Whole lines stay whole: the selection takes in the new indent too.
        if (blockBegin_.Char >= blockEnd_.Char)
            blockEnd_.Char = 1;
        else
            blockBegin_.Char = 1;
        // The lines are repainted from the lower line number to the higher, whichever way the
        // block runs.
        InvalidateLines(std::min(blockBegin_.Line, blockEnd_.Line),
                        std::max(blockBegin_.Line, blockEnd_.Line));
        return;
    }
    // The smart width is taken before the selection is removed, from the caret's position at that
    // time.
    const SmartTab smart = smartTab();
    Integer newX = caretX_;
    inUndoBlock(*this, [&] {
        if (GetSelAvail()) {
            UndoList()->AddChange(crDelete, blockBegin_, blockEnd_, selectedTextInBuffer(),
                                  activeSelectionMode_);
            SetSelTextPrimitive(AnsiString());
        }
        const TBufferCoord start = GetCaretXY();
        const AnsiString text = tabText(smart, newX);
        // The line end is read after the selection is gone and before the tab goes in, so it shows
        // whether the caret stood beyond the text.
        const Integer lineEnd = lengthOf(GetLineText()) + 1;
        // A column insertion records its padding and itself, in that order. Any other tab
        // goes in at the caret as plain text (in line mode it would go to the line start),
        // and is recorded as such.
        if (activeSelectionMode_ == smColumn) {
            SetSelTextPrimitive(text);
            return;
        }
        // The tab goes in as normal text at the caret. Padding is recorded only when something was
        // inserted, before the insert record.
        SetSelTextPrimitiveEx(smNormal, text.c_str(), true);
        if (!text.empty() && lineEnd < start.Char) recordPadding(BufferCoord(lineEnd, start.Line), start);
        UndoList()->AddChange(crInsert, start, BufferCoord(newX, start.Line), AnsiString(), smNormal);
    });
    {
        // The inner scope puts eoScrollPastEol back before EnsureCursorPosVisible runs.
        ScopedOption pastEol(options_, eoScrollPastEol);
        InternalSetCaretX(newX);
    }
    EnsureCursorPosVisible();
}

// Shift+Tab removes back to the start of the word above (smart tabs) or to
// the previous tab stop. Inside the line the way to the stop ends at the
// first character that is not blank; from the line's end it takes all that
// lies after the stop, words too. Either is one undo step: nothing is lost.
Integer TCustomSynEdit::shiftTabColumn() const {
    // A smart target that differs from the caret takes precedence over the tab-stop rule.
    const Integer smartTarget = smartShiftTabColumn();
    if (smartTarget != caretX_) return smartTarget;
    const AnsiString line = GetLineText();
    // At column 1 with tab width 1 the stop would fall on column 0, left of the line's first character.
    const Integer previousStop = std::max(((caretX_ - 2) / tabWidth_) * tabWidth_ + 1, 1);
    // Example: tab width 4 gives stop 5 for caret 7 or 9, and stop 1 for caret 5. Beyond the text,
    // the caret goes to the stop directly.
    if (caretX_ > lengthOf(line)) return previousStop;
    const auto charBefore = [&](Integer X) { return line[static_cast<std::size_t>(X - 2)]; };
    Integer newX = caretX_;
    // A tab just left of the caret is removed on its own.
    if (newX > previousStop && charBefore(newX) == '\t') return newX - 1;
    // Otherwise only spaces are removed, back towards the stop. Example: "x       y" with the
    // caret at 9 goes back to 5.
    while (newX > previousStop && charBefore(newX) == ' ')
        --newX;
    return newX;
}

// The start of the word left of the caret's column in the nearest line above that reaches it.
Integer TCustomSynEdit::smartShiftTabColumn() const {
    if (!options_.Contains(eoSmartTabs) || caretX_ == 1 || caretY_ <= 1 || caretY_ > lines_->Count())
        return caretX_;
    // The nearest line above whose length reaches the column just left of the caret decides.
    for (Integer y = caretY_ - 1; y >= 1; --y) {
        const AnsiString above = lines_->Get(y - 1);
        if (lengthOf(above) < caretX_ - 1) continue;
        Integer i = caretX_ - 1;
        // The scan passes spaces, then the word before them, back to its first column. Only spaces
        // count as gaps here, not tabs. Example: above "int  x;" with the caret at 7 gives 6.
        while (i >= 1 && above[static_cast<std::size_t>(i - 1)] == ' ')
            --i;
        while (i >= 1 && above[static_cast<std::size_t>(i - 1)] != ' ')
            --i;
        return std::max(1, i + 1);
    }
    return caretX_;
}

void TCustomSynEdit::DoShiftTabKey() {
    if (options_.Contains(eoTabIndent) && (GetSelTabBlock() || GetSelTabLine())) {
        // With eoTabIndent and a tab-block or tab-line selection, Shift+Tab unindents the block.
        DoBlockUnindent();
        return;
    }
    const Integer newX = shiftTabColumn();
    // With no column to go back to, nothing changes and nothing is recorded.
    if (newX == caretX_) return;
    const TBufferCoord caret = GetCaretXY();
    const TBufferCoord start = BufferCoord(newX, caretY_);
    // The stretch from the new column to the caret is deleted as one crSilentDelete record.
    selectNormalRange(start, caret);
    const AnsiString removed = GetSelText();
    SetSelTextPrimitive(AnsiString());
    UndoList()->AddChange(crSilentDelete, start, caret, removed, smNormal);
    ScopedOption pastEol(options_, eoScrollPastEol);
    InternalSetCaretX(newX);
}

// ---- Block indent ---------------------------------------------------------------------------

void TCustomSynEdit::DoBlockIndent() {
    // Without a selection, nothing is indented.
    if (!GetSelAvail()) return;
    const TSynSelectionMode mode = activeSelectionMode_;
    const TBufferCoord caret = GetCaretXY();
    const TBufferCoord first = GetBlockBegin();
    TBufferCoord last = GetBlockEnd();
    const bool toSpaces = options_.Contains(eoTabsToSpaces);
    // One level is a tab, or tab width spaces when tabs become spaces.
    const AnsiString indent = toSpaces ? spaces(tabWidth_) : AnsiString("\t");
    const Integer indentLength = lengthOf(indent);
    const Integer lastLine = last.Char == 1 ? last.Line - 1 : last.Line;
    const Integer newCaretX = last.Char == 1 ? 1 : caret.Char + indentLength;
    // There is one indent per line, joined with CR LF, so the single block insert puts one indent
    // at the start of each line. The count is clamped at zero.
    const std::vector<AnsiString> pieces(static_cast<std::size_t>(std::max(0, lastLine - first.Line + 1)),
                                         indent);
    const AnsiString text = joinLines(pieces);
    inUndoBlock(*this, [&] {
        // The indents go in at column 1, or at the block's left column in column mode.
        const TBufferCoord at =
            BufferCoord(mode == smColumn ? std::min(first.Char, last.Char) : 1, first.Line);
        InsertBlock(at, at, text.c_str(), true);
        // Two crIndent records keep the block before and after the indent, so undo and redo can
        // restore either selection.
        UndoList()->AddChange(crIndent, first, last, AnsiString(), smColumn);
        UndoList()->AddChange(crIndent, BufferCoord(first.Char + indentLength, first.Line),
                              BufferCoord(last.Char + indentLength, last.Line), AnsiString(), smColumn);
    });
    // The block shifts right by the indent, except an end at column 1, which keeps its column.
    if (last.Char > 1) last.Char += indentLength;
    SetCaretAndSelection(BufferCoord(newCaretX, caret.Line),
                         BufferCoord(first.Char + indentLength, first.Line), last);
    SetActiveSelectionMode(mode);
}

// One tab, or the leading spaces up to a tab width and a tab right after them.
Integer TCustomSynEdit::blockUnindentAmount(const AnsiString& Line, Integer Column) const {
    // Column is a 0-based index into the line. Example, tab width 4: "  \tx" gives 3, "      x"
    // gives 4, "\tx" gives 1, and "x" gives 0. A column at or past the end gives 0.
    const auto at = [&](Integer I) { return Line[static_cast<std::size_t>(I)]; };
    const Integer length = lengthOf(Line);
    if (Column >= length) return 0;
    if (at(Column) == '\t') return 1;
    Integer amount = 0;
    while (Column + amount < length && amount < tabWidth_ && at(Column + amount) == ' ')
        ++amount;
    if (amount < tabWidth_ && Column + amount < length && at(Column + amount) == '\t') ++amount;
    return amount;
}

void TCustomSynEdit::DoBlockUnindent() {
    if (!GetSelAvail()) return;
    const TSynSelectionMode mode = activeSelectionMode_;
    TBufferCoord first = GetBlockBegin();
    TBufferCoord last = GetBlockEnd();
    TBufferCoord caret = GetCaretXY();
    // A selection ending at column 1 leaves that line out, as in DoBlockIndent.
    const Integer lastLine = last.Char == 1 ? last.Line - 1 : last.Line;
    std::vector<AnsiString> removed;
    std::vector<Integer> amounts;
    for (Integer y = first.Line; y <= lastLine; ++y) {
        const AnsiString line = lines_->Get(y - 1);
        // In column mode, each line is unindented from the block's left column, or from its own
        // end if shorter. Other modes start at the line start.
        const Integer column =
            mode == smColumn ? std::min({first.Char - 1, last.Char - 1, lengthOf(line)}) : 0;
        // Amounts and removed text are all gathered before any line changes. A line with nothing
        // to remove keeps an empty piece, so the pieces stay aligned with the lines.
        const Integer amount = blockUnindentAmount(line, column);
        amounts.push_back(amount);
        removed.push_back(
            line.substr(static_cast<std::size_t>(std::max(0, column)), static_cast<std::size_t>(amount)));
        // A caret on a changed line moves left by that line's amount, unless it is at column 1.
        if (y == caret.Line && caret.Char != 1) caret.Char = std::max(1, caret.Char - amount);
    }
    const auto firstCut = std::find_if(amounts.begin(), amounts.end(), [](Integer A) { return A > 0; });
    // When no line has anything to remove, nothing is changed or recorded.
    if (firstCut == amounts.end()) return;
    const Integer firstIndent = *firstCut;
    // The block's first and last columns shift by the first and last non-zero amounts.
    const Integer lastIndent =
        *std::find_if(amounts.rbegin(), amounts.rend(), [](Integer A) { return A > 0; });
    const Integer deleteColumn = mode == smColumn ? std::min(first.Char, last.Char) : 1;
    for (Integer y = first.Line; y <= lastLine; ++y) {
        const Integer amount = amounts[static_cast<std::size_t>(y - first.Line)];
        if (amount == 0) continue;
        AnsiString line = lines_->Get(y - 1);
        // Lines are written through lines_->Put, so no trailing blanks are trimmed here.
        line.erase(static_cast<std::size_t>(deleteColumn - 1), static_cast<std::size_t>(amount));
        lines_->Put(y - 1, line);
    }
    // One crUnindent record holds all removed pieces, joined by CR LF, in the block's mode.
    UndoList()->AddChange(crUnindent, first, last, joinLines(removed), mode);
    // In column mode, the caret keeps its current position. Otherwise the block ends move left by
    // the amounts, clamped to column 1.
    if (mode == smColumn) {
        caret = GetCaretXY();
    } else {
        first.Char = std::max(1, first.Char - firstIndent);
        last.Char = std::max(1, last.Char - lastIndent);
    }
    SetCaretAndSelection(caret, first, last);
    SetActiveSelectionMode(mode);
}

// ---- Case change ----------------------------------------------------------------------------

void TCustomSynEdit::DoCaseChange(TSynEditorCommand Cmd) {
    // Any other command throws, so caseChanged's default branch is reached only by ecTitleCase.
    if (Cmd < SynEditKeyCmds::ecUpperCase || Cmd > ecToggleCaseBlock)
        throw EAssertionFailed("Assertion failure (SynEdit)");
    const bool hadSelection = GetSelAvail();
    const TSynSelectionMode mode = activeSelectionMode_;
    // anchor and end keep the selection's direction, so it can be restored as the user made it.
    // first and last are the ordered ends used for the record.
    const TBufferCoord anchor = blockBegin_;
    const TBufferCoord end = blockEnd_;
    const TBufferCoord first = GetBlockBegin();
    const TBufferCoord last = GetBlockEnd();
    const TBufferCoord caret = GetCaretXY();
    // Commands before ecUpperCaseBlock work on the word at the caret.
    const bool wordCommand = Cmd < ecUpperCaseBlock;
    if (wordCommand) {
        SetSelWord();
        // With no word at the caret, up to two earlier word positions are tried.
        for (Integer attempt = 0; attempt < 2 && !GetSelAvail(); ++attempt) {
            InternalSetCaretXY(PrevWordPos());
            SetSelWord();
        }
    } else if (!hadSelection) {
        // A block command without a selection takes one character. At a line end that is not the
        // last, the caret moves to the next line's start instead.
        if (caretX_ > lengthOf(GetLineText()) && caretY_ < lines_->Count())
            InternalSetCaretXY(BufferCoord(1, caretY_ + 1));
        else
            MoveCaretHorz(1, true);
    }
    // An empty selection changes nothing and adds no undo record.
    const AnsiString text = selectedTextInBuffer();
    if (!text.empty()) {
        inUndoBlock(*this, [&] {
            // The selection (or the caret alone) and the caret are recorded before the new text
            // goes in, all in one undo step.
            UndoList()->AddChange(crSelection, hadSelection ? first : caret, hadSelection ? last : caret,
                                  AnsiString(), activeSelectionMode_);
            UndoList()->AddChange(crCaret, caret, caret, AnsiString(), activeSelectionMode_);
            SetSelTextExternal(caseChanged(Cmd, text));
        });
    }
    // Word commands put the caret back where it was before the word was selected.
    if (wordCommand) {
        SetCaretXY(caret);
    } else if (hadSelection) {
        // The block stays selected, so that another case command can follow.
        SetCaretAndSelection(caret, anchor, end);
        // The restored selection gets its original mode back, since SetCaretAndSelection resets it
        // to the chosen one.
        SetActiveSelectionMode(mode);
    }
}
