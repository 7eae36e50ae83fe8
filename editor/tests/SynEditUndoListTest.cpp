/*
 * Drives one undo list directly and checks what it records, how it numbers changes and how often
 * it notifies. The fixture hooks the list's added-undo event to a counter, so each test can count
 * notifications next to item counts. Blocks and group breaks are checked for change numbers, and
 * lock and unlock for nesting. Trimming, ownership on pop and push, and copying are checked
 * through counts, indexed items and the flags for initial state and lost history.
 */
#include "editor/SynEditUndoList.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Counts the list's notifications and ignores the object passed with them.
struct AddedCounter : TObject {
    int added = 0;
    void Added(TObject*) { ++added; }
};

struct UndoListTest : testing::Test {
    // Hooked up here, so even a test's first change is counted. The counter is declared before the
    // list, so it is built first and outlives the list that points at it.
    UndoListTest() { list.OnAddedUndo = TNotifyEvent(&counter, &AddedCounter::Added); }

    // Every change uses the same positions and normal mode, so tests vary only the reason and the
    // text.
    void change(TSynChangeReason reason = crInsert, const AnsiString& text = AnsiString()) {
        list.AddChange(reason, BufferCoord(1, 1), BufferCoord(2, 1), text, smNormal);
    }
    // Only valid after a change: on an empty list PeekItem returns null.
    Integer newestNumber() { return list.PeekItem()->ChangeNumber; }

    AddedCounter counter;
    TSynEditUndoList list;
};

} // namespace

// A fresh list has nothing to undo, yet counts as the initial state. Its maximum starts at 1024.
TEST_F(UndoListTest, EmptyListIsTheInitialStateWithNothingToUndo) {
    EXPECT_FALSE(list.GetCanUndo());
    EXPECT_EQ(list.LastChangeReason(), crNothing);
    EXPECT_EQ(list.PeekItem(), nullptr);
    EXPECT_EQ(list.PopItem(), nullptr);
    EXPECT_TRUE(list.GetInitialState());
    EXPECT_EQ(list.GetMaxUndoActions(), 1024);
}

// The first change recorded on a fresh list gets change number 1.
TEST_F(UndoListTest, RecordsEveryFieldOfAChange) {
    list.AddChange(crDelete, BufferCoord(3, 4), BufferCoord(5, 6), "gone", smColumn);
    const TSynEditUndoItem* item = list.PeekItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Reason, crDelete);
    EXPECT_EQ(item->StartPos, BufferCoord(3, 4));
    EXPECT_EQ(item->EndPos, BufferCoord(5, 6));
    EXPECT_EQ(item->ChangeText(), "gone");
    EXPECT_EQ(item->SelectionMode, smColumn);
    EXPECT_EQ(item->ChangeNumber, 1);
    EXPECT_EQ(counter.added, 1);
}

// Traced: the first change gets 1, so before = 1. The three changes inside the block share 2, and
// the change after the block gets 3. Notifications run one per change, then one more at EndBlock:
// 4, then 5. The loop starts at 1 because item 0 is the change made before the block.
TEST_F(UndoListTest, BlockGivesItsItemsOneNumberAndFiresOnceMoreWhenClosed) {
    change();
    const Integer before = newestNumber();
    list.BeginBlock();
    change();
    change();
    change();
    EXPECT_EQ(counter.added, 4);
    list.EndBlock();
    EXPECT_EQ(counter.added, 5);
    ASSERT_EQ(list.GetItemCount(), 4);
    for (Integer i = 1; i < 4; ++i)
        EXPECT_EQ(list.GetItems(i)->ChangeNumber, before + 1);
    change();
    EXPECT_EQ(newestNumber(), before + 2);
}

// Blocks nest by count. The inner EndBlock only drops the count from 2 to 1 and fires nothing. The
// outer one closes the block and fires once, so 3 changes plus 1 gives 4.
TEST_F(UndoListTest, OnlyTheOutermostEndBlockClosesTheBlock) {
    list.BeginBlock();
    change();
    list.BeginBlock();
    change();
    list.EndBlock();
    EXPECT_EQ(counter.added, 2);
    EXPECT_EQ(list.GetBlockCount(), 1);
    change();
    list.EndBlock();
    EXPECT_EQ(counter.added, 4);
    EXPECT_EQ(list.GetItems(0)->ChangeNumber, list.GetItems(2)->ChangeNumber);
    list.EndBlock(); // unmatched: ignored
    EXPECT_EQ(list.GetBlockCount(), 0);
    EXPECT_EQ(counter.added, 4);
}

// BeginBlock takes number 1 even though no item is added, so the next change gets 2.
TEST_F(UndoListTest, EmptyBlockStillUsesUpANumberButFiresNothing) {
    list.BeginBlock();
    list.EndBlock();
    EXPECT_EQ(counter.added, 0);
    change();
    EXPECT_EQ(newestNumber(), 2);
}

// Numbers run from the largest integer on to the smallest, and step from -1 straight to 1, so zero
// is never a change number.
TEST(UndoChangeNumbers, WrapRoundPastTheLargestAndSkipZero) {
    constexpr Integer largest = std::numeric_limits<Integer>::max();
    constexpr Integer smallest = std::numeric_limits<Integer>::min();
    struct Case {
        Integer number;
        Integer next;
    };
    for (const Case& c :
         {Case{1, 2}, Case{largest, smallest}, Case{smallest, smallest + 1}, Case{-2, -1}, Case{-1, 1}})
        EXPECT_EQ(ChangeNumberAfter(c.number), c.next) << c.number;
}

// A break right after a break is dropped. Two breaks leave one item; a change and two more breaks
// bring the count to 3. Breaks never notify, so the counter stays at 1.
TEST_F(UndoListTest, GroupBreaksNeverFollowEachOtherAndFireNothing) {
    list.AddGroupBreak();
    list.AddGroupBreak();
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.LastChangeReason(), crGroupBreak);
    change();
    list.AddGroupBreak();
    list.AddGroupBreak();
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(counter.added, 1);
}

// Locks nest: after two Lock calls, the change made between the two Unlock calls is still dropped.
// An Unlock with no Lock left changes nothing.
TEST_F(UndoListTest, LockedListRecordsNothing) {
    list.Lock();
    list.Lock();
    change();
    list.AddGroupBreak();
    list.Unlock();
    change();
    EXPECT_EQ(list.GetItemCount(), 0);
    list.Unlock();
    list.Unlock(); // unmatched: ignored
    change();
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(counter.added, 1);
}

// With a maximum of 2, the third change pushes out "1" and sets the lost-history flag. Lowering
// the maximum to 1 trims at once and keeps the newest item, "3". Clear resets the flag.
TEST_F(UndoListTest, FullListDropsTheOldestItems) {
    list.SetMaxUndoActions(2);
    change(crInsert, "1");
    change(crInsert, "2");
    EXPECT_FALSE(list.GetFullUndoImpossible());
    change(crInsert, "3");
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItems(0)->ChangeText(), "2");
    EXPECT_TRUE(list.GetFullUndoImpossible());
    list.SetMaxUndoActions(1);
    EXPECT_EQ(list.GetItems(0)->ChangeText(), "3");
    list.Clear();
    EXPECT_FALSE(list.GetFullUndoImpossible());
    EXPECT_EQ(list.GetItemCount(), 0);
}

// A negative maximum is stored as 0, so each change is dropped as soon as it is added.
TEST_F(UndoListTest, NegativeMaximumMeansZeroAndDropsEveryChange) {
    list.SetMaxUndoActions(-5);
    EXPECT_EQ(list.GetMaxUndoActions(), 0);
    change();
    change();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_TRUE(list.GetFullUndoImpossible());
}

// The mark belongs to a point in the history, not to an empty list. Once unmarked and emptied by
// popping, the list does not count as initial, unlike a fresh one.
TEST_F(UndoListTest, InitialStateFollowsTheMarkedChange) {
    change();
    EXPECT_FALSE(list.GetInitialState());
    list.SetInitialState(true);
    EXPECT_TRUE(list.GetInitialState());
    change();
    EXPECT_FALSE(list.GetInitialState());
    list.PopItem();
    EXPECT_TRUE(list.GetInitialState());

    list.SetInitialState(false);
    EXPECT_FALSE(list.GetInitialState());
    list.PopItem();
    EXPECT_FALSE(list.GetInitialState()); // no point of the history is initial any more
    list.SetInitialState(true);
    EXPECT_TRUE(list.GetInitialState());
}

// PopItem hands ownership to the caller. PushItem takes it back and notifies once. Pushing null
// adds nothing and notifies nothing.
TEST_F(UndoListTest, PoppedItemsBelongToTheCallerAndCanBePushedBack) {
    change(crInsert, "a");
    change(crDelete, "b");
    std::unique_ptr<TSynEditUndoItem> item = list.PopItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ChangeText(), "b");
    EXPECT_EQ(list.GetItemCount(), 1);
    const int addedBefore = counter.added;
    list.PushItem(std::move(item));
    list.PushItem(nullptr);
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.LastChangeReason(), crDelete);
    EXPECT_EQ(counter.added, addedBefore + 1);
}

// Indexes start at 0, and SetItems copies the replacement's fields into the stored item. An
// out-of-range read or delete throws EListError, with the index in the message.
TEST_F(UndoListTest, IndexedAccessReplacesAndDeletes) {
    change(crInsert, "a");
    change(crInsert, "b");
    change(crInsert, "c");
    TSynEditUndoItem replacement;
    replacement.Reason = crPaste;
    replacement.SetChangeText("x");
    list.SetItems(1, replacement);
    EXPECT_EQ(list.GetItems(1)->Reason, crPaste);
    EXPECT_EQ(list.GetItems(1)->ChangeText(), "x");
    list.DeleteItem(0);
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItems(0)->ChangeText(), "x");
    try {
        list.GetItems(5);
        FAIL() << "no index error";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message, "List index out of bounds (5)");
    }
    EXPECT_THROW(list.DeleteItem(-1), EListError);
}

// Assign copies the items with their numbers, the maximum, the open block and the inside-redo
// flag, but never the initial mark. A source that is not an undo list throws EConvertError naming
// both classes.
TEST_F(UndoListTest, AssignCopiesItemsAndStateButNotTheInitialMark) {
    list.SetMaxUndoActions(10);
    change(crInsert, "a");
    list.BeginBlock();
    change(crDelete, "b");
    list.SetInsideRedo(true);
    list.SetInitialState(true);

    TSynEditUndoList copy;
    copy.Assign(&list);
    ASSERT_EQ(copy.GetItemCount(), 2);
    EXPECT_EQ(copy.GetItems(1)->ChangeText(), "b");
    EXPECT_EQ(copy.GetItems(1)->ChangeNumber, list.GetItems(1)->ChangeNumber);
    EXPECT_EQ(copy.GetMaxUndoActions(), 10);
    EXPECT_EQ(copy.GetBlockCount(), 1);
    EXPECT_EQ(copy.GetBlockChangeNumber(), list.GetBlockChangeNumber());
    EXPECT_TRUE(copy.GetInsideRedo());
    EXPECT_FALSE(copy.GetInitialState());
    copy.PopItem();
    EXPECT_EQ(list.GetItemCount(), 2); // the copies are independent

    TStringList strings;
    try {
        copy.Assign(&strings);
        FAIL() << "assigned a string list to an undo list";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "Cannot assign a TStringList to a TSynEditUndoList");
    }
}

TEST_F(UndoListTest, ItemAssignCopiesEveryField) {
    TSynEditUndoItem source;
    source.Reason = crLineBreak;
    source.SelectionMode = smLine;
    source.StartPos = BufferCoord(1, 2);
    source.EndPos = BufferCoord(3, 4);
    source.SetChangeText("text");
    source.ChangeNumber = 42;
    TSynEditUndoItem target;
    target.Assign(&source);
    EXPECT_EQ(target.Reason, crLineBreak);
    EXPECT_EQ(target.SelectionMode, smLine);
    EXPECT_EQ(target.StartPos, BufferCoord(1, 2));
    EXPECT_EQ(target.EndPos, BufferCoord(3, 4));
    EXPECT_EQ(target.ChangeText(), "text");
    EXPECT_EQ(target.ChangeNumber, 42);
}

// The item is stored before the listener runs, so the listener's exception leaves AddChange but
// the change stays recorded.
TEST_F(UndoListTest, ListenerFailureKeepsTheRecordedItem) {
    struct Failing : TObject {
        void Added(TObject*) { throw EAbort("listener failed"); }
    } failing;
    list.OnAddedUndo = TNotifyEvent(&failing, &Failing::Added);
    EXPECT_THROW(change(crInsert, "kept"), EAbort);
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.PeekItem()->ChangeText(), "kept");
}
