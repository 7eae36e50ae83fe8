// The editor's bookmarks, dragging text within and between editors, one
// editor showing another's buffer and undo history, the road of a command
// from a key to its execution, search and replace through a pluggable engine,
// and the key map stored in form resources as differences from the default.
#include "editor/SynEdit.h"

#include "platform/core/Exceptions.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Filers.h"
#include "platform/vcl/Idents.h"
#include "platform/win/Keyboard.h"

#include <algorithm>
#include <utility>

namespace {

// Keys from VK_ACCEPT to VK_SCROLL may start a two-key binding.
constexpr Word FirstSequenceKey = 0x1E;
constexpr Word LastSequenceKey = VK_SCROLL;

constexpr const char* NoSearchEngineMessage = "No search engine has been assigned";

bool isBookmarkNumber(Integer BookMark) {
    return BookMark >= 0 && BookMark < TCustomSynEdit::BookmarkCount;
}

bool keyHeld(int VirtualKey) {
    return GetKeyState(VirtualKey) < 0;
}

[[noreturn]] void failAssertion() {
    throw EAssertionFailed("Assertion failure (SynEdit)");
}

// Holds an undo block of the editor open for a scope.
class UndoBlock {
public:
    explicit UndoBlock(TCustomSynEdit& Editor) : editor_(Editor) { editor_.BeginUndoBlock(); }
    ~UndoBlock() { editor_.EndUndoBlock(); }
    UndoBlock(const UndoBlock&) = delete;
    UndoBlock& operator=(const UndoBlock&) = delete;

private:
    TCustomSynEdit& editor_;
};

// Keeps the undo and redo lists from recording for a scope.
class UndoLock {
public:
    explicit UndoLock(TCustomSynEdit& Editor) : editor_(Editor) { editor_.LockUndo(); }
    ~UndoLock() { editor_.UnlockUndo(); }
    UndoLock(const UndoLock&) = delete;
    UndoLock& operator=(const UndoLock&) = delete;

private:
    TCustomSynEdit& editor_;
};

// Includes an option for a scope, taking it out again only if it was not set before.
class OptionIncluded {
public:
    OptionIncluded(TCustomSynEdit& Editor, TSynEditorOption Option)
        : editor_(Editor), option_(Option), wasSet_(Editor.Options().Contains(Option)) {
        if (!wasSet_) editor_.SetOptions(editor_.Options() + TSynEditorOptions{option_});
    }
    ~OptionIncluded() {
        if (!wasSet_) editor_.SetOptions(editor_.Options() - TSynEditorOptions{option_});
    }
    OptionIncluded(const OptionIncluded&) = delete;
    OptionIncluded& operator=(const OptionIncluded&) = delete;

private:
    TCustomSynEdit& editor_;
    TSynEditorOption option_;
    bool wasSet_;
};

// Keeps word wrap off for a scope and restores it afterwards.
class WordWrapPause {
public:
    explicit WordWrapPause(TCustomSynEdit& Editor) : editor_(Editor), wrapped_(Editor.GetWordWrap()) {
        if (wrapped_) editor_.SetWordWrap(false);
    }
    ~WordWrapPause() {
        if (wrapped_) editor_.SetWordWrap(true);
    }
    WordWrapPause(const WordWrapPause&) = delete;
    WordWrapPause& operator=(const WordWrapPause&) = delete;

private:
    TCustomSynEdit& editor_;
    bool wrapped_;
};

bool sameBinding(TSynEditKeyStroke* A, TSynEditKeyStroke* B) {
    return A->ShortCut() == B->ShortCut() && A->ShortCut2() == B->ShortCut2() && A->Command() == B->Command();
}

// Whether Bindings holds Binding: the same shortcut pair bound to the same command.
Integer indexOfBinding(TSynEditKeyStrokes& Bindings, TSynEditKeyStroke* Binding) {
    const Integer index = Bindings.FindShortcut2(Binding->ShortCut(), Binding->ShortCut2());
    if (index < 0 || Bindings.Items(index)->Command() != Binding->Command()) return -1;
    return index;
}

// The framework's test of equal collections: the same count and the same items.
bool sameBindings(TSynEditKeyStrokes& A, TSynEditKeyStrokes& B) {
    if (A.Count() != B.Count()) return false;
    for (Integer i = 0; i < A.Count(); ++i)
        if (!sameBinding(A.Items(i), B.Items(i))) return false;
    return true;
}

} // namespace

// ---- Bookmarks ------------------------------------------------------------------------------

void TCustomSynEdit::SetBookMark(Integer BookMark, Integer X, Integer Y) {
    if (!isBookmarkNumber(BookMark) || Y < 1 || Y > std::max(1, lines_->Count())) return;
    // The unique_ptr frees the new mark on every path where it does not end up in the mark list,
    // including the early return below.
    auto created = std::make_unique<TSynEditMark>(this);
    created->SetLine(Y);
    created->SetChar(X);
    created->SetImage(BookMark);
    created->SetBookmarkNumber(BookMark);
    created->SetVisible(true);
    // Without a bookmark image list, the mark uses the editor's internal images.
    created->SetInternalImage(bookMarkOptions_->BookmarkImages() == nullptr);
    TSynEditMark* mark = created.get();
    // The placement handler may put a mark of its own in place of ours, or none.
    DoOnPlaceMark(mark);
    // The handler set the mark to null, so no bookmark is placed, any bookmark already under this
    // number stays, and the new mark is freed on return.
    if (mark == nullptr) return;
    // The old mark under this number is cleared and freed first, so each number holds one mark at
    // a time.
    ClearBookMark(BookMark);
    bookmarks_[static_cast<std::size_t>(BookMark)] = mark;
    // If the handler kept our mark, release hands it to the list so the unique_ptr does not free
    // it. If the handler substituted its own mark, that mark is added and ours is freed at scope
    // end.
    markList_->Add(mark == created.get() ? created.release() : mark);
}

void TCustomSynEdit::ClearBookMark(Integer BookMark) {
    if (!isBookmarkNumber(BookMark)) return;
    TSynEditMark*& slot = bookmarks_[static_cast<std::size_t>(BookMark)];
    if (slot == nullptr) return;
    // The handler gets the slot itself and may set it to null. In that case the check below leaves
    // the mark neither extracted nor deleted here.
    DoOnClearBookmark(slot);
    if (slot != nullptr) {
        // Extract takes the mark off the list without freeing it, and the delete then frees it
        // once.
        markList_->Extract(slot);
        delete slot;
    }
    slot = nullptr;
}

// Nulls every slot that points at Mark without freeing it, so no bookmark number keeps a dangling
// pointer.
void TCustomSynEdit::forgetBookmark(const TSynEditMark* Mark) {
    for (TSynEditMark*& slot : bookmarks_)
        if (slot == Mark) slot = nullptr;
}

void TCustomSynEdit::GotoBookMark(Integer BookMark) {
    if (!isBookmarkNumber(BookMark)) return;
    const TSynEditMark* mark = bookmarks_[static_cast<std::size_t>(BookMark)];
    // A mark whose line now lies past the buffer's end, for instance after lines were deleted, is
    // not followed.
    if (mark == nullptr || mark->Line() > lines_->Count()) return;
    SetCaretXYEx(false, BufferCoord(mark->Char(), mark->Line()));
    EnsureCursorPosVisibleEx(true);
    // The old selection is repainted before it collapses onto the caret below.
    if (SelAvail()) InvalidateSelection();
    blockBegin_ = CaretXY();
    blockEnd_ = blockBegin_;
}

// Same steps as GotoBookMark but always to column 1, and with no check that ALine exists.
void TCustomSynEdit::GotoLineAndCenter(Integer ALine) {
    SetCaretXYEx(false, BufferCoord(1, ALine));
    if (SelAvail()) InvalidateSelection();
    blockBegin_ = CaretXY();
    blockEnd_ = blockBegin_;
    EnsureCursorPosVisibleEx(true);
}

// ---- Drag and drop --------------------------------------------------------------------------

void TCustomSynEdit::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
    // The base call runs first, so Accept keeps whatever the base gave it when the source is not
    // an editor or this editor is read-only.
    TCustomControl::DragOver(Source, X, Y, State, Accept);
    if (dynamic_cast<TCustomSynEdit*>(Source) == nullptr || ReadOnly()) return;
    Accept = true;
    // The Ctrl key switches the cursor to the multi-drag shape, matching the copy choice made in
    // DragDrop.
    SetDragCursor(keyHeld(VK_CONTROL) ? crMultiDrag : crDrag);
    // When this editor is not the one being dragged, the caret just follows the pointer.
    if (!Dragging()) {
        ComputeCaret(X, Y);
        return;
    }
    if (State == dsDragLeave) {
        // Leaving the window puts the caret back where the drag started.
        ComputeCaret(mouseDownX_, mouseDownY_);
        return;
    }
    TDisplayCoord position = PixelsToNearestRowColumn(X, Y);
    // The caret is kept inside the visible window. With leftChar_ 10 and charsInWindow_ 80 the
    // column stays in 10..89; the max stops an empty window from giving an upper bound below the
    // lower one.
    position.Column =
        std::clamp(position.Column, leftChar_, std::max(leftChar_ + charsInWindow_ - 1, leftChar_));
    position.Row = std::clamp(position.Row, topLine_, std::max(topLine_ + linesInWindow_ - 1, topLine_));
    InternalSetCaretXY(DisplayToBufferPos(position));
    ComputeScroll(X, Y);
}

void TCustomSynEdit::DragDrop(TObject* Source, Integer X, Integer Y) {
    auto* source = dynamic_cast<TCustomSynEdit*>(Source);
    // A drop from a non-editor, onto a read-only editor, or of a source with no selection only
    // gets the base handling.
    if (ReadOnly() || source == nullptr || !source->SelAvail()) {
        TCustomControl::DragDrop(Source, X, Y);
        return;
    }
    // The paint lock holds repainting until the whole drop is done.
    WithPaintLock([&] {
        TCustomControl::DragDrop(Source, X, Y);
        ComputeCaret(X, Y);
        // A read-only source gives a copy: cutting from it would change text its
        // owner has protected.
        const bool moving =
            !source->ReadOnly() && (source == this ? !keyHeld(VK_CONTROL) : keyHeld(VK_SHIFT));
        dropText(*source, moving);
    });
}

// Within one editor a drop inside the dragged selection does nothing; after
// it, the drop point is where it stands once the moved text is gone.
void TCustomSynEdit::dropText(TCustomSynEdit& Source, bool Moving) {
    TBufferCoord dropPosition = CaretXY();
    const TBufferCoord first = Source.GetBlockBegin();
    const TBufferCoord last = Source.GetBlockEnd();
    const bool sameEditor = &Source == this;
    // A line selection takes whole lines: a drop anywhere on them falls inside it.
    const bool wholeLines = Source.ActiveSelectionMode() == smLine;
    bool dropAfter = false;
    if (sameEditor) {
        // A move counts the block's own edges as inside it, while a copy may land on either edge.
        // For example, a drop exactly at first ends a move with nothing done, but a copy goes
        // ahead there.
        const bool dropBefore = wholeLines ? dropPosition.Line < first.Line
                                : Moving   ? isBefore(dropPosition, first)
                                           : !isBefore(first, dropPosition);
        dropAfter = wholeLines ? dropPosition.Line > last.Line
                    : Moving   ? isBefore(last, dropPosition)
                               : !isBefore(dropPosition, last);
        // The drop fell inside the dragged selection: nothing changes and no undo block is opened.
        if (!dropAfter && !dropBefore) return;
    }
    // The source deletion and the insertion form one undo step.
    UndoBlock undoBlock(*this);
    // The text is read before a move deletes it from the source.
    const AnsiString text = Source.SelText();
    if (Moving) {
        Source.SetSelTextExternal(AnsiString());
        if (sameEditor && dropAfter && wholeLines) {
            dropPosition.Line -= last.Line - first.Line + 1;
        } else if (sameEditor && dropAfter) {
            // The joined line keeps first.Char - 1 characters before what followed the selection.
            if (dropPosition.Line == last.Line) dropPosition.Char -= last.Char - first.Char;
            dropPosition.Line -= last.Line - first.Line;
        }
    }
    // A drop past the line's end pads the line out to it; undo takes the blanks out again.
    const TBufferCoord lineEnd =
        BufferCoord(lengthOf(lines_->Get(dropPosition.Line - 1)) + 1, dropPosition.Line);
    insertDroppedText(dropPosition, text);
    recordInsertionPadding(lineEnd, dropPosition);
    // The insertion is recorded from the drop point to the new block end, carrying the inserted
    // text; drops within one editor get their own record kind.
    recordInsertion(sameEditor ? crDragDropInsert : crInsert, dropPosition, blockEnd_, SelText());
    SetBlockEnd(CaretXY());
    // The selection step goes through CommandProcessor, so the process and processed handlers see
    // it, with the drop point as its data.
    CommandProcessor(ecSelGotoXY, '\0', &dropPosition);
}

// The drop point may lie beyond the end of its line.
void TCustomSynEdit::insertDroppedText(TBufferCoord DropPosition, const AnsiString& Text) {
    // The option is on only for this scope, so the caret may stand past the line's end while the
    // text goes in.
    OptionIncluded pastEol(*this, eoScrollPastEol);
    // Caret and block begin both move to the drop point before the text is set, so
    // SetSelTextExternal inserts there.
    InternalSetCaretXY(DropPosition);
    SetBlockBegin(DropPosition);
    // The caller records the insertion as one item of its own kind.
    UndoLock undoLock(*this);
    SetSelTextExternal(Text);
}

void TCustomSynEdit::DragCanceled() {
    // The timer may not exist yet, and a cancelled drag must not keep scrolling.
    if (scrollTimer_ != nullptr) scrollTimer_->SetEnabled(false);
    TCustomControl::DragCanceled();
}

// ---- Shared buffers -------------------------------------------------------------------------

// While it lives, the shown buffer and lists report to their owner first and
// then to this editor, and the editor's own lists wait here.
class TCustomSynEdit::TextBufferHook {
public:
    // Chaining happens before the swap, so no change to the shown buffer is missed. Afterwards the
    // editor's unique_ptrs point at the other editor's lists, which they must never free; the
    // destructor releases them.
    TextBufferHook(TCustomSynEdit& Editor, TSynEditStringList& Buffer, TSynEditUndoList& Undo,
                   TSynEditUndoList& Redo)
        : editor_(Editor), buffer_(Buffer), undo_(Undo), redo_(Redo) {
        chainBuffer();
        chainLists();
        ownUndo_ = std::move(editor_.undoList_);
        ownRedo_ = std::move(editor_.redoList_);
        editor_.undoList_.reset(&undo_);
        editor_.redoList_.reset(&redo_);
        editor_.lines_ = &buffer_;
    }

    // Reverses the constructor: old handlers go back unless the owner is already gone, then the
    // editor's own lists and lines return.
    ~TextBufferHook() {
        if (!abandoned_) unchain();
        // The shown lists belong to the other editor: let go of them, do not free them.
        (void)editor_.undoList_.release();
        (void)editor_.redoList_.release();
        editor_.undoList_ = std::move(ownUndo_);
        editor_.redoList_ = std::move(ownRedo_);
        editor_.lines_ = editor_.ownLines_.get();
    }

    TextBufferHook(const TextBufferHook&) = delete;
    TextBufferHook& operator=(const TextBufferHook&) = delete;

    // The buffer's owner is going and takes the buffer with it: nothing to give back.
    void Abandon() { abandoned_ = true; }

private:
    void chainBuffer() {
        // std::exchange installs the hook's forwarder and keeps the handler it replaces, which
        // unchain puts back later.
        savedCleared_ = std::exchange(buffer_.OnCleared, TNotifyEvent(this, &TextBufferHook::cleared));
        savedDeleted_ =
            std::exchange(buffer_.OnDeleted, TStringListChangeEvent(this, &TextBufferHook::deleted));
        savedInserted_ =
            std::exchange(buffer_.OnInserted, TStringListChangeEvent(this, &TextBufferHook::inserted));
        savedPutted_ = std::exchange(buffer_.OnPutted, TStringListChangeEvent(this, &TextBufferHook::putted));
        savedChanging_ = std::exchange(buffer_.OnChanging, TNotifyEvent(this, &TextBufferHook::changing));
        savedChange_ = std::exchange(buffer_.OnChange, TNotifyEvent(this, &TextBufferHook::changed));
    }

    void chainLists() {
        // Undo and redo notifications are chained the same way as the buffer's.
        savedUndoAdded_ = std::exchange(undo_.OnAddedUndo, TNotifyEvent(this, &TextBufferHook::undoAdded));
        savedRedoAdded_ = std::exchange(redo_.OnAddedUndo, TNotifyEvent(this, &TextBufferHook::redoAdded));
    }

    void unchain() {
        buffer_.OnCleared = savedCleared_;
        buffer_.OnDeleted = savedDeleted_;
        buffer_.OnInserted = savedInserted_;
        buffer_.OnPutted = savedPutted_;
        buffer_.OnChanging = savedChanging_;
        buffer_.OnChange = savedChange_;
        undo_.OnAddedUndo = savedUndoAdded_;
        redo_.OnAddedUndo = savedRedoAdded_;
    }

    // The editor's own buffer keeps the handlers this editor subscribed, so each forwarder reaches
    // them through it.
    TSynEditStringList& own() const { return *editor_.ownLines_; }

    // Each forwarder calls the owner's saved handler first, then this editor's handler, and skips
    // either one when it is empty.
    void cleared(TObject* Sender) {
        if (savedCleared_) savedCleared_(Sender);
        if (own().OnCleared) own().OnCleared(Sender);
    }
    void deleted(TObject* Sender, Integer Index, Integer Count) {
        if (savedDeleted_) savedDeleted_(Sender, Index, Count);
        if (own().OnDeleted) own().OnDeleted(Sender, Index, Count);
    }
    void inserted(TObject* Sender, Integer Index, Integer Count) {
        if (savedInserted_) savedInserted_(Sender, Index, Count);
        if (own().OnInserted) own().OnInserted(Sender, Index, Count);
    }
    void putted(TObject* Sender, Integer Index, Integer Count) {
        if (savedPutted_) savedPutted_(Sender, Index, Count);
        if (own().OnPutted) own().OnPutted(Sender, Index, Count);
    }
    void changing(TObject* Sender) {
        if (savedChanging_) savedChanging_(Sender);
        if (own().OnChanging) own().OnChanging(Sender);
    }
    void changed(TObject* Sender) {
        if (savedChange_) savedChange_(Sender);
        if (own().OnChange) own().OnChange(Sender);
    }
    void undoAdded(TObject* Sender) {
        if (savedUndoAdded_) savedUndoAdded_(Sender);
        // This editor's own undo list keeps the handler it listens on while it waits in ownUndo_.
        if (ownUndo_->OnAddedUndo) ownUndo_->OnAddedUndo(Sender);
    }
    void redoAdded(TObject* Sender) {
        if (savedRedoAdded_) savedRedoAdded_(Sender);
        if (ownRedo_->OnAddedUndo) ownRedo_->OnAddedUndo(Sender);
    }

    TCustomSynEdit& editor_;
    TSynEditStringList& buffer_;
    TSynEditUndoList& undo_;
    TSynEditUndoList& redo_;
    // The editor's own lists, held here for the hook's lifetime and handed back by the destructor.
    std::unique_ptr<TSynEditUndoList> ownUndo_;
    std::unique_ptr<TSynEditUndoList> ownRedo_;
    // The shown buffer's handlers from before chaining.
    TNotifyEvent savedCleared_;
    TStringListChangeEvent savedDeleted_;
    TStringListChangeEvent savedInserted_;
    TStringListChangeEvent savedPutted_;
    TNotifyEvent savedChanging_;
    TNotifyEvent savedChange_;
    TNotifyEvent savedUndoAdded_;
    TNotifyEvent savedRedoAdded_;
    // Set by Abandon; the destructor then skips unchain and only restores the editor's own state.
    bool abandoned_ = false;
};

// The deleter is defined here, where TextBufferHook is a complete type, so delete runs its
// destructor.
void TCustomSynEdit::TextBufferHookDeleter::operator()(TextBufferHook* Hook) const {
    delete Hook;
}

void TCustomSynEdit::SetLinesPointer(TCustomSynEdit* ASynEdit) {
    // Hooking comes first, and HookTextBuffer fails its assertion unless this editor is showing
    // its own buffer.
    HookTextBuffer(ASynEdit->Lines(), ASynEdit->UndoList(), ASynEdit->RedoList());
    chainedEditor_ = ASynEdit;
    // The free notification makes RemoveLinesPointer run when ASynEdit is destroyed.
    ASynEdit->FreeNotification(this);
}

void TCustomSynEdit::RemoveLinesPointer() {
    if (chainedEditor_ != nullptr) {
        // Removal notifications come after the going editor has freed its
        // buffer; there is nothing left to give back to it.
        if (chainedEditor_->ComponentState().Contains(csDestroying) && textBufferHook_)
            textBufferHook_->Abandon();
        chainedEditor_->RemoveFreeNotification(this);
    }
    // chainedEditor_ must be null before UnHookTextBuffer, which asserts that it is.
    chainedEditor_ = nullptr;
    UnHookTextBuffer();
}

void TCustomSynEdit::HookTextBuffer(TSynEditStringList* ABuffer, TSynEditUndoList* AUndo,
                                    TSynEditUndoList* ARedo) {
    // Hooking the own buffer would chain its handlers to themselves.
    if (lines_ != ownLines_.get() || ABuffer == ownLines_.get()) failAssertion();
    // Word wrap is off while the buffers swap and is switched back on against the new buffer.
    WordWrapPause pause(*this);
    textBufferHook_.reset(new TextBufferHook(*this, *ABuffer, *AUndo, *ARedo));
    LinesHookChanged();
}

void TCustomSynEdit::UnHookTextBuffer() {
    // Hooks made through SetLinesPointer must be undone through RemoveLinesPointer.
    if (chainedEditor_ != nullptr) failAssertion();
    // Not hooked: nothing to undo and no repaint.
    if (lines_ == ownLines_.get()) return;
    WordWrapPause pause(*this);
    // Destroying the hook restores the handlers, the lists and the own buffer.
    textBufferHook_.reset();
    LinesHookChanged();
}

void TCustomSynEdit::LinesHookChanged() {
    Invalidate();
    if (options_.Contains(eoAutoSizeMaxScrollWidth)) {
        // The maximum scroll width only grows here and is never shrunk to fit the new buffer.
        const Integer longest = lines_->GetLengthOfLongestLine();
        if (longest > maxScrollWidth_) SetMaxScrollWidth(longest);
    }
    UpdateScrollBars();
}

// ---- Command dispatch -----------------------------------------------------------------------

TSynEditorCommand TCustomSynEdit::TranslateKeyCode(Word Code, TShiftState Shift, void*& Data) {
    // No binding of the key map carries data of its own.
    Data = nullptr;
    TSynEditorCommand command = ecNone;
    // A two-key binding whose first key is the remembered key is tried before a single-key
    // binding.
    Integer index = Keystrokes()->FindKeycode2(lastKey_, lastShiftState_, Code, Shift);
    if (index < 0) index = Keystrokes()->FindKeycode(Code, Shift);
    if (index >= 0) command = Keystrokes()->Items(index)->Command();
    // An in-range key with no command is remembered as a possible first key. Example: an unbound
    // 0x4B is kept, and the next key is looked up as its second. Any other outcome forgets the
    // remembered key.
    if (command == ecNone && Code >= FirstSequenceKey && Code <= LastSequenceKey) {
        lastKey_ = Code;
        lastShiftState_ = Shift;
    } else {
        lastKey_ = 0;
        lastShiftState_ = TShiftState{};
    }
    return command;
}

void TCustomSynEdit::CommandProcessor(TSynEditorCommand Command, char AChar, void* Data) {
    // Handlers take Command by reference and may set it to ecNone to stop it, so it is checked
    // again after each stage.
    DoOnProcessCommand(Command, AChar, Data);
    if (Command != ecNone) {
        NotifyHookedCommandHandlers(false, Command, AChar, Data);
        // Commands from ecUserFirst up are never executed here; only the handlers see them.
        if (Command != ecNone && Command < ecUserFirst) ExecuteCommand(Command, AChar, Data);
        if (Command != ecNone) NotifyHookedCommandHandlers(true, Command, AChar, Data);
    }
    // The processed handler runs even when the command was cancelled.
    DoOnCommandProcessed(Command, AChar, Data);
}

void TCustomSynEdit::DoOnProcessCommand(TSynEditorCommand& Command, char& AChar, void* Data) {
    // The handler is chosen by range: built-in commands go to OnProcessCommand, user commands to
    // OnProcessUserCommand.
    if (Command < ecUserFirst) {
        if (OnProcessCommand) OnProcessCommand(this, Command, AChar, Data);
    } else if (OnProcessUserCommand) {
        OnProcessUserCommand(this, Command, AChar, Data);
    }
}

void TCustomSynEdit::DoOnCommandProcessed(TSynEditorCommand& Command, char& AChar, void* Data) {
    if (OnCommandProcessed) OnCommandProcessed(this, Command, AChar, Data);
}

// ---- Search and replace ---------------------------------------------------------------------

// One call of SearchReplace: the range searched, where the search stands and
// what it has locked and opened on the way.
class TCustomSynEdit::SearchRun {
public:
    SearchRun(TCustomSynEdit& Editor, const AnsiString& Search, const AnsiString& Replacement,
              TSynSearchOptions Options)
        : editor_(Editor), engine_(*Editor.searchEngine_), search_(Search), replacement_(Replacement),
          options_(Options) {
        // With no selection, a selected-only search becomes an ordinary one.
        if (!editor_.SelAvail()) options_.Exclude(ssoSelectedOnly);
        backwards_ = options_.Contains(ssoBackwards);
        replace_ = options_.Contains(ssoReplace);
        replaceAll_ = options_.Contains(ssoReplaceAll);
        prompt_ = options_.Contains(ssoPrompt);
        selectedOnly_ = options_.Contains(ssoSelectedOnly);
    }

    Integer Execute() {
        chooseRange();
        // A backward search starts at the range's end.
        current_ = backwards_ ? end_ : start_;
        engine_.SetOptions(options_);
        engine_.SetPattern(search_);
        editor_.DoOnPaintTransient(ttBefore);
        // finish also runs when an exception escapes, so a paint lock or undo block opened on the
        // way is always closed.
        try {
            // A replace-all without a prompt locks painting and opens one undo block up front.
            if (replaceAll_ && !prompt_) enterReplaceAllWithoutPrompt();
            searchLines();
        } catch (...) {
            finish();
            throw;
        }
        finish();
        return count_;
    }

private:
    void chooseRange() {
        if (selectedOnly_) {
            start_ = editor_.GetBlockBegin();
            end_ = editor_.GetBlockEnd();
            // A line selection covers whole lines; a column selection is ordered so that
            // start_.Char <= end_.Char.
            if (editor_.activeSelectionMode_ == smLine) {
                start_.Char = 1;
                end_.Char = lineLength(end_.Line) + 1;
            } else if (editor_.activeSelectionMode_ == smColumn && start_.Char > end_.Char) {
                std::swap(start_.Char, end_.Char);
            }
            return;
        }
        const Integer lineCount = editor_.lines_->Count();
        start_ = BufferCoord(1, 1);
        end_ = BufferCoord(lineLength(lineCount) + 1, lineCount);
        if (options_.Contains(ssoEntireScope)) return;
        // Without ssoEntireScope, the search runs from the caret to the end, or from the start to
        // the caret when going backwards.
        if (backwards_)
            end_ = editor_.CaretXY();
        else
            start_ = editor_.CaretXY();
    }

    Integer lineLength(Integer Line) const {
        // Line is 1-based while the list is 0-based.
        return static_cast<Integer>(editor_.lines_->Get(Line - 1).size());
    }

    void searchLines() {
        // Lines are walked in the search's direction until the range is left or searchLine ends
        // the run.
        while (current_.Line >= start_.Line && current_.Line <= end_.Line) {
            if (!searchLine()) return;
            current_.Line += backwards_ ? -1 : 1;
        }
    }

    // False when the search is over.
    bool searchLine() {
        // Offset carries the growth from replacements made earlier on this line; backward searches
        // walk the results from the last one.
        const Integer found = engine_.FindAll(editor_.lines_->Get(current_.Line - 1));
        Integer offset = 0;
        Integer index = backwards_ ? engine_.GetResultCount() - 1 : 0;
        for (Integer i = 0; i < found; ++i) {
            const Integer column = engine_.GetResult(index) + offset;
            const Integer length = engine_.GetLength(index);
            index += backwards_ ? -1 : 1;
            // Results outside the range are skipped and do not count.
            if (!inRange(column, column + length)) continue;
            ++count_;
            selectMatch(column, length);
            // A plain search stops at its first match in range, and a single replace stops after
            // its first match.
            if (!replace_ && !replaceAll_) return false;
            if (!handleMatch(column, length, offset)) return false;
            if (!replaceAll_) return false;
        }
        return true;
    }

    bool inRange(Integer First, Integer Last) const {
        // Line selections accept every result on their lines.
        if (selectedOnly_ && editor_.activeSelectionMode_ == smLine) return true;
        if (selectedOnly_ && editor_.activeSelectionMode_ == smColumn)
            return (start_.Char <= First && end_.Char >= Last) || end_.Char - start_.Char < 1;
        // On the first line a match may not start before start_.Char; on the last line it must end
        // by end_.Char.
        if (current_.Line == start_.Line && start_.Char > First) return false;
        if (current_.Line != end_.Line) return true;
        return end_.Char >= Last;
    }

    void selectMatch(Integer Column, Integer Length) {
        editor_.SetBlockBegin(BufferCoord(Column, current_.Line));
        // The caret visits column 1 of the line and is made visible there, then lands on the end
        // of the match in the direction of travel.
        editor_.SetCaretXYEx(false, BufferCoord(1, current_.Line));
        editor_.EnsureCursorPosVisibleEx(true);
        editor_.SetBlockEnd(BufferCoord(Column + Length, current_.Line));
        editor_.InternalSetCaretXY(backwards_ ? editor_.BlockBegin() : editor_.BlockEnd());
    }

    // False when the handler cancelled.
    bool handleMatch(Integer Column, Integer Length, Integer& Offset) {
        // Without a prompt or a handler, every match is replaced.
        TSynReplaceAction action = raReplace;
        if (prompt_ && editor_.OnReplaceText) {
            action = editor_.DoOnReplaceText(search_, replacement_, current_.Line, Column);
            if (action == raCancel) return false;
        }
        // A handler that answers raReplaceAll turns the rest of the run into an unprompted
        // replace-all.
        if (action == raReplaceAll) switchToReplaceAll();
        if (action != raSkip) replaceMatch(Column);
        // Backward runs keep the caret at the match's start, and results before it are untouched
        // by the replacement.
        if (!backwards_) {
            editor_.SetCaretX(Column + replacementLength_);
            if (action != raSkip && replacementLength_ != Length)
                shiftRestOfLine(replacementLength_ - Length, Offset);
        }
        return true;
    }

    void switchToReplaceAll() {
        // Locks are taken only when the run was not already an unprompted replace-all; the flags
        // also keep them from being taken twice.
        if (!replaceAll_ || prompt_) enterReplaceAllWithoutPrompt();
        replaceAll_ = true;
        prompt_ = false;
    }

    void enterReplaceAllWithoutPrompt() {
        if (!paintLocked_) {
            editor_.IncPaintLock();
            paintLocked_ = true;
        }
        if (!undoBlockOpen_) {
            editor_.BeginUndoBlock();
            undoBlockOpen_ = true;
        }
    }

    void replaceMatch(Integer Column) {
        // The engine builds the replacement from the selected match text.
        editor_.SetSelTextExternal(engine_.Replace(editor_.SelText(), replacement_));
        // The caret ends after the inserted text, so its distance from Column is the replacement's
        // length. A caret at 9 after a match at 5 gives 4.
        replacementLength_ = editor_.CaretX() - Column;
    }

    // Later results of the line were found in the text before the replacement.
    void shiftRestOfLine(Integer Growth, Integer& Offset) {
        Offset += Growth;
        // Column ranges keep fixed columns, and lines other than the last keep their end.
        if (editor_.activeSelectionMode_ == smColumn || editor_.CaretY() != end_.Line) return;
        end_.Char += Growth;
        editor_.SetBlockEnd(end_);
    }

    void finish() {
        // The paint lock is released before the undo block closes, and the ttAfter paint comes
        // last.
        if (paintLocked_) editor_.DecPaintLock();
        if (undoBlockOpen_) editor_.EndUndoBlock();
        editor_.DoOnPaintTransient(ttAfter);
    }

    TCustomSynEdit& editor_;
    TSynEditSearchCustom& engine_;
    AnsiString search_;
    AnsiString replacement_;
    TSynSearchOptions options_;
    bool backwards_ = false;
    bool replace_ = false;
    bool replaceAll_ = false;
    bool prompt_ = false;
    bool selectedOnly_ = false;
    TBufferCoord start_;
    TBufferCoord end_;
    TBufferCoord current_;
    Integer count_ = 0;
    Integer replacementLength_ = 0;
    bool paintLocked_ = false;
    bool undoBlockOpen_ = false;
};

void TCustomSynEdit::SetSearchEngine(TSynEditSearchCustom* Value) {
    searchEngine_ = Value;
    // The free notification tells this editor when the engine is destroyed.
    if (searchEngine_ != nullptr) searchEngine_->FreeNotification(this);
}

Integer TCustomSynEdit::SearchReplace(const AnsiString& ASearch, const AnsiString& AReplace,
                                      TSynSearchOptions AOptions) {
    // Every call needs an engine, even one with an empty search.
    if (searchEngine_ == nullptr) throw ESynEditError(NoSearchEngineMessage);
    // An empty search changes nothing and finds nothing.
    if (ASearch.empty()) return 0;
    return SearchRun(*this, ASearch, AReplace, AOptions).Execute();
}

TSynReplaceAction TCustomSynEdit::DoOnReplaceText(const AnsiString& ASearch, const AnsiString& AReplace,
                                                  Integer Line, Integer Column) {
    // raCancel is the answer when no handler is assigned or it leaves the action untouched.
    TSynReplaceAction action = raCancel;
    if (OnReplaceText) OnReplaceText(this, ASearch, AReplace, Line, Column, action);
    return action;
}

// ---- Keystroke streaming --------------------------------------------------------------------

namespace {

// The map the stored differences are taken against: the ancestor form's
// editor's, or the default map.
std::unique_ptr<TSynEditKeyStrokes> referenceKeystrokes(TCustomSynEdit& Editor, TFiler& Filer) {
    // The reference map is built fresh on each call and freed by the caller.
    auto reference = std::make_unique<TSynEditKeyStrokes>(&Editor);
    if (auto* ancestor = dynamic_cast<TCustomSynEdit*>(Filer.Ancestor()))
        reference->Assign(ancestor->Keystrokes());
    else
        reference->ResetDefaults();
    return reference;
}

} // namespace

void TCustomSynEdit::DefineProperties(TFiler* Filer) {
    TCustomControl::DefineProperties(Filer);
    // Both properties are stored only when the map differs, and then both are stored.
    const bool changed = keystrokesDifferFromReference(Filer);
    Filer->DefineProperty("RemovedKeystrokes", TReaderProc(this, &TCustomSynEdit::ReadRemovedKeystrokes),
                          TWriterProc(this, &TCustomSynEdit::WriteRemovedKeystrokes), changed);
    Filer->DefineProperty("AddedKeystrokes", TReaderProc(this, &TCustomSynEdit::ReadAddedKeystrokes),
                          TWriterProc(this, &TCustomSynEdit::WriteAddedKeystrokes), changed);
}

bool TCustomSynEdit::keystrokesDifferFromReference(TFiler* Filer) {
    // The comparison is by position, so the same bindings in another order count as a difference.
    return !sameBindings(*Keystrokes(), *referenceKeystrokes(*this, *Filer));
}

void TCustomSynEdit::WriteAddedKeystrokes(TWriter* Writer) {
    // Bindings of this map missing from the reference are written. With reference {A,B,C} and map
    // {A,C,D}, this writes {D}.
    const std::unique_ptr<TSynEditKeyStrokes> reference = referenceKeystrokes(*this, *Writer);
    TSynEditKeyStrokes added(this);
    for (Integer i = 0; i < Keystrokes()->Count(); ++i) {
        TSynEditKeyStroke* binding = Keystrokes()->Items(i);
        if (indexOfBinding(*reference, binding) < 0) added.Add()->Assign(binding);
    }
    Writer->WriteCollection(&added);
}

void TCustomSynEdit::WriteRemovedKeystrokes(TWriter* Writer) {
    // The reference minus every binding this map also has is what was removed. With reference
    // {A,B,C} and map {A,C,D}, {B} is written.
    const std::unique_ptr<TSynEditKeyStrokes> reference = referenceKeystrokes(*this, *Writer);
    for (Integer i = 0; i < Keystrokes()->Count(); ++i) {
        const Integer index = indexOfBinding(*reference, Keystrokes()->Items(i));
        if (index >= 0) reference->Delete(index);
    }
    Writer->WriteCollection(reference.get());
}

void TCustomSynEdit::ReadAddedKeystrokes(TReader* Reader) {
    // A property without a collection value is left unread and changes nothing.
    if (Reader->NextValue() != vaCollection) return;
    TSynEditKeyStrokes added(this);
    Reader->ReadCollection(&added);
    // Added bindings are appended after those already in the map.
    for (Integer i = 0; i < added.Count(); ++i)
        Keystrokes()->Add()->Assign(added.Items(i));
}

void TCustomSynEdit::ReadRemovedKeystrokes(TReader* Reader) {
    if (Reader->NextValue() != vaCollection) return;
    TSynEditKeyStrokes removed(this);
    Reader->ReadCollection(&removed);
    for (Integer i = 0; i < removed.Count(); ++i) {
        // Only bindings found with the same shortcut pair and command are deleted; the others are
        // ignored.
        const Integer index = indexOfBinding(*Keystrokes(), removed.Items(i));
        if (index >= 0) Keystrokes()->Delete(index);
    }
}

void TCustomSynEdit::AddKey(TSynEditorCommand Command, Word Key1, TShiftState SS1, Word Key2,
                            TShiftState SS2) {
    // The binding is appended without checking whether the shortcut pair is already bound.
    TSynEditKeyStroke* binding = Keystrokes()->Add();
    binding->SetCommand(Command);
    binding->SetKey(Key1);
    binding->SetShift(SS1);
    binding->SetKey2(Key2);
    binding->SetShift2(SS2);
}
