// The editor's undo and redo lists: stacks of recorded changes, numbered so
// that the items of one change are taken back together, trimmed to a set
// number of items, and marking the point of the history that was saved.
#pragma once

#include "editor/SynEditTypes.h"
#include "platform/core/Classes.h"

#include <deque>
#include <memory>

// The kind of a recorded change.
enum TSynChangeReason : Byte {
    crInsert,
    crPaste,
    crDragDropInsert,
    crDeleteAfterCursor,
    crDelete,
    crLineBreak,
    crIndent,
    crUnindent,
    crSilentDelete,
    crSilentDeleteAfterCursor,
    crAutoCompleteBegin,
    crAutoCompleteEnd,
    crPasteBegin,
    crPasteEnd,
    crSpecial1Begin,
    crSpecial1End,
    crSpecial2Begin,
    crSpecial2End,
    crCaret,
    crSelection,
    crNothing,
    crGroupBreak,
    crDeleteAll,
    crWhiteSpaceAdd
};

// One recorded change. Items with the same ChangeNumber are undone together.
class TSynEditUndoItem : public TPersistent {
public:
    TSynEditUndoItem() = default;
    // Copy and move take every field, as Assign does.
    TSynEditUndoItem(const TSynEditUndoItem& Other);
    TSynEditUndoItem(TSynEditUndoItem&& Other) noexcept;
    TSynEditUndoItem& operator=(const TSynEditUndoItem& Other);
    TSynEditUndoItem& operator=(TSynEditUndoItem&& Other) noexcept;

    void Assign(TPersistent* Source) override;

    // The text removed or inserted, as the editor records it.
    AnsiString ChangeText() const;
    void SetChangeText(const AnsiString& Text);

    TBufferCoord StartPos;
    TBufferCoord EndPos;
    Integer ChangeNumber = 0;
    TSynChangeReason Reason = crNothing;
    TSynSelectionMode SelectionMode = smNormal;

private:
    // Most items (a typed character) carry no text; the text lives outside
    // the item so that such an item stays small.
    std::unique_ptr<char[]> text_;
    Cardinal textLength_ = 0;
};

// The change number that follows Number: one more, wrapping round like the
// 32-bit number it is, and never 0, which stands for "no block".
Integer ChangeNumberAfter(Integer Number);

// A stack of change items for undo or redo.
class TSynEditUndoList : public TPersistent {
public:
    TSynEditUndoList();
    ~TSynEditUndoList() override;

    // Records one change (nothing while locked); inside a block the item
    // takes the block's change number.
    void AddChange(TSynChangeReason Reason, const TBufferCoord& StartPos, const TBufferCoord& EndPos,
                   const AnsiString& ChangeText, TSynSelectionMode SelectionMode);
    void BeginBlock();
    void EndBlock();
    // Ends the current group of changes, unless the newest item already does.
    void AddGroupBreak();

    void PushItem(std::unique_ptr<TSynEditUndoItem> Item);
    // The newest item, handed to the caller; null when the list is empty.
    std::unique_ptr<TSynEditUndoItem> PopItem();
    // The newest item, still the list's; null when the list is empty.
    TSynEditUndoItem* PeekItem();
    TSynChangeReason LastChangeReason() const;

    void Lock();
    void Unlock();
    void Clear();

    bool GetCanUndo() const { return !items_.empty(); }
    Integer GetItemCount() const { return static_cast<Integer>(items_.size()); }
    TSynEditUndoItem* GetItems(Integer Index);
    // Replaces the values of the item at Index with those of Item.
    void SetItems(Integer Index, const TSynEditUndoItem& Item);
    void DeleteItem(Integer Index);

    Integer GetMaxUndoActions() const { return maxUndoActions_; }
    void SetMaxUndoActions(Integer Value);
    // Whether the newest item marks the unchanged text.
    bool GetInitialState() const;
    void SetInitialState(bool Value);

    Integer GetBlockChangeNumber() const { return blockChangeNumber_; }
    void SetBlockChangeNumber(Integer Value) { blockChangeNumber_ = Value; }
    Integer GetBlockCount() const { return blockCount_; }
    bool GetFullUndoImpossible() const { return fullUndoImpossible_; }
    bool GetInsideRedo() const { return insideRedo_; }
    void SetInsideRedo(bool Value) { insideRedo_ = Value; }

    void Assign(TPersistent* Source) override;

    // Fires after an item other than a group break was added, and when the
    // outermost block closes with items of its own.
    TNotifyEvent OnAddedUndo;

private:
    void advanceChangeNumber();
    void trim();
    TSynEditUndoItem& itemAt(Integer Index);

    Integer blockChangeNumber_ = 0;
    Integer blockCount_ = 0;
    bool fullUndoImpossible_ = false;
    // Oldest first; trimming drops from the front.
    std::deque<TSynEditUndoItem> items_;
    Integer lockCount_ = 0;
    Integer maxUndoActions_ = 1024;
    Integer nextChangeNumber_ = 1;
    Integer initialChangeNumber_ = 0;
    bool insideRedo_ = false;
};
