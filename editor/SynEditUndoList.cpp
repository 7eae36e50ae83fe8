// The undo list keeps its items by value, oldest first, so that trimming
// drops from the front and the newest item is at hand.
#include "editor/SynEditUndoList.h"

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Throws EListError with the bad index formatted into the standard list-index message.
[[noreturn]] void raiseListIndexError(Integer index) {
    throw EListError(Format(SListIndexError, {index}));
}

} // namespace

// Starts from an empty base and item, then lets copy assignment take every field, so copying and
// assigning cannot drift apart.
TSynEditUndoItem::TSynEditUndoItem(const TSynEditUndoItem& Other) : TPersistent() {
    *this = Other;
}

TSynEditUndoItem::TSynEditUndoItem(TSynEditUndoItem&& Other) noexcept : TPersistent() {
    *this = std::move(Other);
}

// SetChangeText gives this item a buffer of its own, so the two items never share text.
TSynEditUndoItem& TSynEditUndoItem::operator=(const TSynEditUndoItem& Other) {
    if (this == &Other) return *this;
    SetChangeText(Other.ChangeText());
    StartPos = Other.StartPos;
    EndPos = Other.EndPos;
    ChangeNumber = Other.ChangeNumber;
    Reason = Other.Reason;
    SelectionMode = Other.SelectionMode;
    return *this;
}

// The source is left with a null buffer and length 0, which ChangeText reads as empty text.
TSynEditUndoItem& TSynEditUndoItem::operator=(TSynEditUndoItem&& Other) noexcept {
    text_ = std::move(Other.text_);
    textLength_ = std::exchange(Other.textLength_, 0);
    StartPos = Other.StartPos;
    EndPos = Other.EndPos;
    ChangeNumber = Other.ChangeNumber;
    Reason = Other.Reason;
    SelectionMode = Other.SelectionMode;
    return *this;
}

void TSynEditUndoItem::Assign(TPersistent* Source) {
    if (auto* item = dynamic_cast<TSynEditUndoItem*>(Source))
        *this = *item;
    else
        TPersistent::Assign(Source);
}

AnsiString TSynEditUndoItem::ChangeText() const {
    return AnsiString(text_.get(), textLength_);
}

// Empty text leaves the buffer null and the length 0; otherwise the buffer holds exactly the
// text's bytes, with no terminator.
void TSynEditUndoItem::SetChangeText(const AnsiString& Text) {
    std::unique_ptr<char[]> copy;
    if (!Text.empty()) {
        copy = std::make_unique_for_overwrite<char[]>(Text.size());
        std::memcpy(copy.get(), Text.data(), Text.size());
    }
    text_ = std::move(copy);
    textLength_ = static_cast<Cardinal>(Text.size());
}

TSynEditUndoList::TSynEditUndoList() = default;

TSynEditUndoList::~TSynEditUndoList() = default;

// Adding in Cardinal wraps without signed overflow: -1 becomes 0, which is skipped, so the result
// is 1.
Integer ChangeNumberAfter(Integer Number) {
    const auto next = static_cast<Integer>(static_cast<Cardinal>(Number) + 1);
    return next == 0 ? 1 : next;
}

void TSynEditUndoList::advanceChangeNumber() {
    nextChangeNumber_ = ChangeNumberAfter(nextChangeNumber_);
}

void TSynEditUndoList::AddChange(TSynChangeReason Reason, const TBufferCoord& StartPos,
                                 const TBufferCoord& EndPos, const AnsiString& ChangeText,
                                 TSynSelectionMode SelectionMode) {
    // While the list is locked, changes are dropped rather than queued.
    if (lockCount_ != 0) return;
    auto item = std::make_unique<TSynEditUndoItem>();
    item->Reason = Reason;
    item->SelectionMode = SelectionMode;
    item->StartPos = StartPos;
    item->EndPos = EndPos;
    item->SetChangeText(ChangeText);
    // Inside a block, every item takes the number that BeginBlock captured. Outside one, each item
    // takes a fresh number and advances the counter. With a block open but its number set to 0,
    // items share the next number without advancing it.
    if (blockChangeNumber_ != 0) {
        item->ChangeNumber = blockChangeNumber_;
    } else {
        item->ChangeNumber = nextChangeNumber_;
        if (blockCount_ == 0) advanceChangeNumber();
    }
    PushItem(std::move(item));
}

// Inside a block nothing advances nextChangeNumber_, so a nested BeginBlock captures the same
// number the outer one did.
void TSynEditUndoList::BeginBlock() {
    ++blockCount_;
    blockChangeNumber_ = nextChangeNumber_;
}

// An unmatched EndBlock is ignored, and only the outermost one closes the block. The counter then
// advances so that the next change gets a number apart from the block's.
void TSynEditUndoList::EndBlock() {
    if (blockCount_ == 0) return;
    if (--blockCount_ > 0) return;
    const Integer closedBlock = blockChangeNumber_;
    blockChangeNumber_ = 0;
    advanceChangeNumber();
    // Fires only if the newest item still carries the block's number, so an empty block stays
    // silent.
    if (!items_.empty() && items_.back().ChangeNumber == closedBlock && OnAddedUndo) OnAddedUndo(this);
}

void TSynEditUndoList::AddGroupBreak() {
    // Two breaks in a row would mark an empty group, so a second one is skipped.
    if (LastChangeReason() == crGroupBreak) return;
    // A break's positions mean nothing.
    const TBufferCoord nowhere{};
    AddChange(crGroupBreak, nowhere, nowhere, AnsiString(), smNormal);
}

void TSynEditUndoList::PushItem(std::unique_ptr<TSynEditUndoItem> Item) {
    if (Item == nullptr) return;
    // The reason is read before the move, since trim may drop the pushed item itself when the
    // maximum is 0.
    const TSynChangeReason reason = Item->Reason;
    items_.push_back(std::move(*Item));
    trim();
    if (reason != crGroupBreak && OnAddedUndo) OnAddedUndo(this);
}

std::unique_ptr<TSynEditUndoItem> TSynEditUndoList::PopItem() {
    if (items_.empty()) return nullptr;
    // The newest item's contents move into a new heap item owned by the caller.
    auto item = std::make_unique<TSynEditUndoItem>(std::move(items_.back()));
    items_.pop_back();
    return item;
}

TSynEditUndoItem* TSynEditUndoList::PeekItem() {
    return items_.empty() ? nullptr : &items_.back();
}

TSynChangeReason TSynEditUndoList::LastChangeReason() const {
    return items_.empty() ? crNothing : items_.back().Reason;
}

void TSynEditUndoList::Lock() {
    ++lockCount_;
}

void TSynEditUndoList::Unlock() {
    if (lockCount_ > 0) --lockCount_;
}

void TSynEditUndoList::Clear() {
    items_.clear();
    fullUndoImpossible_ = false;
}

TSynEditUndoItem& TSynEditUndoList::itemAt(Integer Index) {
    if (Index < 0 || Index >= GetItemCount()) raiseListIndexError(Index);
    return items_[static_cast<std::size_t>(Index)];
}

TSynEditUndoItem* TSynEditUndoList::GetItems(Integer Index) {
    return &itemAt(Index);
}

void TSynEditUndoList::SetItems(Integer Index, const TSynEditUndoItem& Item) {
    itemAt(Index) = Item;
}

void TSynEditUndoList::DeleteItem(Integer Index) {
    // Called only for its bounds check.
    itemAt(Index); // raises for a bad index
    items_.erase(items_.begin() + Index);
}

void TSynEditUndoList::trim() {
    // Once any item has been dropped, the whole history can no longer be undone. A maximum of 0
    // empties the list.
    if (GetItemCount() <= maxUndoActions_) return;
    fullUndoImpossible_ = true;
    while (GetItemCount() > maxUndoActions_)
        items_.pop_front();
}

void TSynEditUndoList::SetMaxUndoActions(Integer Value) {
    // A negative maximum counts as 0. Lowering the maximum trims the list at once.
    Value = std::max(Value, 0);
    if (Value == maxUndoActions_) return;
    maxUndoActions_ = Value;
    trim();
}

bool TSynEditUndoList::GetInitialState() const {
    // An empty list matches only when the saved mark is 0, the value SetInitialState(true) stores
    // for an empty list.
    return items_.empty() ? initialChangeNumber_ == 0 : items_.back().ChangeNumber == initialChangeNumber_;
}

void TSynEditUndoList::SetInitialState(bool Value) {
    if (Value)
        initialChangeNumber_ = items_.empty() ? 0 : items_.back().ChangeNumber;
    else if (GetInitialState())
        initialChangeNumber_ = -1;
}

void TSynEditUndoList::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TSynEditUndoList*>(Source);
    if (source == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    if (source == this) return;
    // Clear resets fullUndoImpossible_, which is then copied from the source. initialChangeNumber_
    // and OnAddedUndo keep this list's values.
    Clear();
    for (const TSynEditUndoItem& item : source->items_)
        items_.push_back(item);
    blockChangeNumber_ = source->blockChangeNumber_;
    blockCount_ = source->blockCount_;
    fullUndoImpossible_ = source->fullUndoImpossible_;
    lockCount_ = source->lockCount_;
    maxUndoActions_ = source->maxUndoActions_;
    nextChangeNumber_ = source->nextChangeNumber_;
    insideRedo_ = source->insideRedo_;
}
