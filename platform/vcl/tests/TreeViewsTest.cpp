/*
 * Checks the tree view against its native window. It covers node order and text, which node is
 * selected after a deletion, a selection of one node, click, key and expand events, in-place
 * editing, custom node classes, right-click selection, surviving a new window, sorting, and
 * loading and saving as text and as form data. TreeFixture builds the same four nodes for most
 * tests and hooks every event to a TTreeEvents, whose lines give the order in which the tree
 * raised them. Tests then drive the tree with simulated input or direct calls and compare the
 * nodes, the window's answers and the logged lines.
 */
#include "VisualTestSupport.h"

#include "platform/vcl/Filers.h"
#include "platform/vcl/TreeViews.h"
#include "platform/win/Messages.h"

namespace {

using TreeViewsTest = VisualTest;

// Records each hooked event as one line, in the order the tree raises it. The single allow flag
// answers both OnChanging and OnExpanding, so setting it false vetoes selection changes and
// expansions alike.
struct TTreeEvents : TObject {
    std::vector<std::string> lines;
    bool allow = true;
    // A null node is written as "none" so a change to no selection still gives a readable line.
    static std::string nameOf(TTreeNode* Node) { return Node ? Node->Text() : "none"; }
    void Changing(TObject*, TTreeNode* Node, bool& AllowChange) {
        lines.push_back("changing " + nameOf(Node));
        AllowChange = allow;
    }
    void Change(TObject*, TTreeNode* Node) { lines.push_back("change " + nameOf(Node)); }
    void Expanding(TObject*, TTreeNode* Node, bool& AllowExpansion) {
        lines.push_back("expanding " + nameOf(Node));
        AllowExpansion = allow;
    }
    void Expanded(TObject*, TTreeNode* Node) { lines.push_back("expanded " + nameOf(Node)); }
    void Deletion(TObject*, TTreeNode* Node) { lines.push_back("delete " + nameOf(Node)); }
};

// Owns a form holding one tree. Effects is at the top with children Clock and Snow, and Menus is a
// top-level sibling after Effects, because Add with a node appends a sibling of that node. The
// saved text in the load test shows exactly this shape.
struct TreeFixture {
    // Declared first so that it outlives the form: freeing the tree reports its deletions.
    TTreeEvents events;
    std::unique_ptr<TForm> form;
    TTreeView* tree = nullptr;
    TTreeNode* effects = nullptr;
    TTreeNode* clock = nullptr;
    TTreeNode* snow = nullptr;
    TTreeNode* menus = nullptr;

    // The handlers are assigned only after the four nodes exist, so building the tree leaves
    // events.lines empty. The deletion test relies on this, expecting only "delete Snow".
    explicit TreeFixture(std::unique_ptr<TForm> Form) : form(std::move(Form)) {
        tree = new TTreeView(form.get());
        tree->SetParent(form.get());
        tree->SetBounds(5, 5, 250, 180);
        tree->SetHideSelection(false);
        effects = tree->Items()->Add(nullptr, "Effects");
        snow = tree->Items()->AddChild(effects, "Snow");
        // AddChildFirst puts Clock before Snow even though it is added later, giving the order
        // Effects, Clock, Snow, Menus.
        clock = tree->Items()->AddChildFirst(effects, "Clock");
        menus = tree->Items()->Add(effects, "Menus");
        tree->OnChanging = TTVChangingEvent(&events, &TTreeEvents::Changing);
        tree->OnChange = TTVChangedEvent(&events, &TTreeEvents::Change);
        tree->OnExpanding = TTVExpandingEvent(&events, &TTreeEvents::Expanding);
        tree->OnExpanded = TTVExpandedEvent(&events, &TTreeEvents::Expanded);
        tree->OnDeletion = TTVChangedEvent(&events, &TTreeEvents::Deletion);
        form->Show();
        Application->ProcessMessages();
    }

    // Asks the native control for the node's text with TVM_GETITEMW, so tests see what the window
    // holds rather than the node object. The zeroed buffer holds at most 63 characters plus the
    // terminator and yields an empty string if the message fills nothing.
    WideString windowText(TTreeNode* Node) {
        WCHAR buffer[64] = {};
        TVITEMW item;
        item.mask = TVIF_TEXT;
        item.hItem = Node->ItemId();
        item.pszText = buffer;
        item.cchTextMax = 64;
        SendMessageW(tree->Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        return buffer;
    }

    // Aims 3 pixels in from the left of the rectangle DisplayRect(true) returns, halfway down, so
    // a click lands on the node's label.
    TPoint centreOf(TTreeNode* Node) {
        TRect rect = Node->DisplayRect(true);
        return {rect.Left + 3, rect.Top + rect.Height() / 2};
    }
};

TEST_F(TreeViewsTest, NodesReachTheWindowInTheirOrder) {
    TreeFixture f(plainForm());
    EXPECT_EQ(f.tree->Items()->Count(), 4);
    EXPECT_EQ(f.effects->getFirstChild(), f.clock);
    EXPECT_EQ(f.clock->getNextSibling(), f.snow);
    EXPECT_EQ(f.effects->GetNext(), f.clock);
    EXPECT_EQ(f.menus->GetPrev(), f.snow);
    EXPECT_EQ(f.snow->Level(), 1);
    // AbsoluteIndex counts in display order: Effects 0, Clock 1, Snow 2, Menus 3.
    EXPECT_EQ(f.menus->AbsoluteIndex(), 3);
    EXPECT_EQ(f.windowText(f.snow), u"Snow");
    EXPECT_EQ(SendMessageA(f.tree->Handle(), TVM_GETCOUNT, 0, 0), 4);
    // TVGN_CHILD asks the window for the first child of Effects, which must be Clock's handle.
    auto child = reinterpret_cast<HTREEITEM>(SendMessageA(f.tree->Handle(), TVM_GETNEXTITEM, TVGN_CHILD,
                                                          reinterpret_cast<LPARAM>(f.effects->ItemId())));
    EXPECT_EQ(child, f.clock->ItemId());
    f.snow->SetText("Snowfall");
    EXPECT_EQ(f.windowText(f.snow), u"Snowfall");
}

// Traces the choice. Selected Snow has no next sibling, so Clock before it is chosen. Clock is
// then an only child, so its parent Effects is chosen. For Effects the next sibling Menus is
// chosen.
TEST_F(TreeViewsTest, DeletingTheSelectedNodeSelectsItsNeighbourOrParent) {
    TreeFixture f(plainForm());
    f.snow->SetSelected(true);
    EXPECT_EQ(f.tree->FindNextToSelect(), f.clock) << "no next sibling: the one before";
    f.snow->Delete();
    EXPECT_EQ(f.tree->Selected(), f.clock);
    EXPECT_EQ(f.tree->FindNextToSelect(), f.effects) << "an only child: its parent";
    f.clock->Delete();
    EXPECT_EQ(f.tree->Selected(), f.effects);
    EXPECT_EQ(f.tree->FindNextToSelect(), f.menus);
}

TEST_F(TreeViewsTest, TheSelectedNodeIsTheOnlySelection) {
    TreeFixture f(plainForm());
    TList selections;
    selections.Add(f.menus);
    // GetSelections empties the list first, dropping the Menus put in above, and returns null
    // while nothing is selected.
    EXPECT_EQ(f.tree->GetSelections(&selections), nullptr);
    EXPECT_EQ(selections.Count(), 0);
    EXPECT_EQ(f.tree->SelectionCount(), 0u);
    EXPECT_THROW(f.tree->Selections(0), EListError);
    f.snow->SetSelected(true);
    EXPECT_EQ(f.tree->GetSelections(&selections), f.snow);
    ASSERT_EQ(selections.Count(), 1);
    EXPECT_EQ(selections[0], f.snow);
    EXPECT_EQ(f.tree->SelectionCount(), 1u);
    EXPECT_EQ(f.tree->Selections(0), f.snow);
    EXPECT_THROW(f.tree->Selections(1), EListError);
}

// The click selects Effects. The first Right expands it, the second moves to its first child
// Clock, and Down reaches Snow. Each move logs changing then change.
TEST_F(TreeViewsTest, ClicksKeysAndExpandingGoThroughTheEvents) {
    TreeFixture f(plainForm());
    backend.Click(f.tree->Handle(), f.centreOf(f.effects));
    Application->ProcessMessages();
    EXPECT_EQ(f.tree->Selected(), f.effects);
    backend.PressKey(VK_RIGHT);
    backend.PressKey(VK_RIGHT);
    backend.PressKey(VK_DOWN);
    Application->ProcessMessages();
    EXPECT_EQ(f.tree->Selected(), f.snow);
    EXPECT_TRUE(f.effects->Expanded());
    EXPECT_EQ(f.events.lines,
              (std::vector<std::string>{"changing Effects", "change Effects", "expanding Effects",
                                        "expanded Effects", "changing Clock", "change Clock", "changing Snow",
                                        "change Snow"}));
    f.events.lines.clear();
    // With allow false, OnChanging refuses the Up key, so Snow stays selected. Collapse below is
    // not stopped by it.
    f.events.allow = false;
    backend.PressKey(VK_UP);
    Application->ProcessMessages();
    EXPECT_EQ(f.tree->Selected(), f.snow);
    f.effects->Collapse(false);
    f.events.allow = true;
    EXPECT_FALSE(f.effects->Expanded());
    f.effects->Expand(false);
    EXPECT_TRUE(f.effects->Expanded());
}

// Enter hands the typed text to OnEdited; Escape ends the edit through OnCancelEdit.
TEST_F(TreeViewsTest, AnInPlaceEditEndsInOnEditedOrInOnCancelEdit) {
    struct TEditLog {
        std::vector<std::string> lines;
        void Edited(TObject*, TTreeNode* Node, AnsiString& S) {
            lines.push_back("edited " + Node->Text() + " " + S);
        }
        void Cancelled(TObject*, TTreeNode* Node) { lines.push_back("cancelled " + Node->Text()); }
    } log;
    TreeFixture f(plainForm());
    f.tree->OnEdited = TTVEditedEvent(&log, &TEditLog::Edited);
    f.tree->OnCancelEdit = TTVChangedEvent(&log, &TEditLog::Cancelled);
    f.tree->SetFocus();
    // Escape comes first, then Return. Each pass starts an edit of Menus and selects all of the
    // edit control's text with EM_SETSEL 0, -1, so the typed text replaces it.
    for (UINT key : {VK_ESCAPE, VK_RETURN}) {
        ASSERT_TRUE(f.menus->EditText());
        SendMessageW(reinterpret_cast<HWND>(SendMessageW(f.tree->Handle(), TVM_GETEDITCONTROL, 0, 0)),
                     EM_SETSEL, 0, -1);
        backend.TypeText(u"Bars");
        backend.PressKey(key);
        Application->ProcessMessages();
        EXPECT_FALSE(f.tree->IsEditing());
    }
    // OnEdited still sees the node's old text beside the new S, and the node then keeps the new
    // text.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"cancelled Menus", "edited Menus Bars"}));
    EXPECT_EQ(f.menus->Text(), "Bars");
}

// Differs from TTreeNode only in type, so dynamic_cast shows whether a node was made from the
// class the event chose.
class TCountedNode : public TTreeNode {
public:
    using TTreeNode::TTreeNode;
};
const TClass CountedNodeClass = DescribeClass<TCountedNode, TTreeNode>();

// OnCreateNodeClass decides the class for Add and for InsertNode given nullptr. A node handed to
// InsertNode is used as it is and placed before Snow.
TEST_F(TreeViewsTest, OnCreateNodeClassNamesTheClassOfNewNodesAndInsertNodeTakesOneMadeBefore) {
    struct TClasses {
        void Choose(TCustomTreeView*, TTreeNodeClass& NodeClass) {
            NodeClass = TreeNodeClassOf<TCountedNode>();
        }
    } classes;
    TreeFixture f(plainForm());
    f.tree->OnCreateNodeClass = TTVCreateNodeClassEvent(&classes, &TClasses::Choose);
    EXPECT_NE(dynamic_cast<TCountedNode*>(f.tree->Items()->Add(f.effects, "Sounds")), nullptr);
    auto* made = new TTreeNode(f.tree->Items());
    TTreeNode* inserted = f.tree->Items()->InsertNode(made, f.snow, "Rain", nullptr);
    EXPECT_EQ(inserted, made);
    EXPECT_EQ(f.snow->getPrevSibling(), made);
    EXPECT_EQ(f.windowText(made), u"Rain");
    EXPECT_NE(dynamic_cast<TCountedNode*>(f.tree->Items()->InsertNode(nullptr, f.snow, "Hail", nullptr)),
              nullptr);
}

// Notes the node the tree calls selected when its context menu is asked for.
struct TContextMenuWatch : TObject {
    TTreeView* tree = nullptr;
    std::vector<std::string> selected;
    // Reads the selection at the moment the context menu is asked for, through the tree set in the
    // field above.
    void Popup(TObject*, TPoint, bool&) { selected.push_back(TTreeEvents::nameOf(tree->Selected())); }
};

TEST_F(TreeViewsTest, RightClickSelectMakesTheClickedNodeSelectedForItsContextMenu) {
    TreeFixture f(plainForm());
    f.tree->SetSelected(f.effects);
    TContextMenuWatch watch;
    watch.tree = f.tree;
    f.tree->OnContextPopup = TContextPopupEvent(&watch, &TContextMenuWatch::Popup);
    const TPoint onMenus = f.centreOf(f.menus);
    // Without RightClickSelect the popup sees the old selection, Effects. With it, the popup sees
    // the clicked Menus, yet afterwards the selection is back on Effects.
    backend.Click(f.tree->Handle(), onMenus, MouseButton::Right);
    Application->ProcessMessages();
    f.tree->SetRightClickSelect(true);
    backend.Click(f.tree->Handle(), onMenus, MouseButton::Right);
    Application->ProcessMessages();
    EXPECT_EQ(watch.selected, (std::vector<std::string>{"Effects", "Menus"}));
    EXPECT_EQ(f.tree->Selected(), f.effects) << "the selection itself stays";
}

TEST_F(TreeViewsTest, TheTreeSurvivesANewWindowAndSorts) {
    TreeFixture f(plainForm());
    f.effects->Expand(false);
    f.tree->SetSelected(f.snow);
    // Changing ShowLines makes a new window. The expanded state, the selection and the item texts
    // must carry over into it.
    f.tree->SetShowLines(false);
    Application->ProcessMessages();
    EXPECT_TRUE(f.effects->Expanded());
    EXPECT_EQ(f.tree->Selected(), f.snow);
    EXPECT_EQ(f.windowText(f.clock), u"Clock");
    f.tree->Items()->AddChild(f.effects, "Aurora");
    // After sorting, the children of Effects are Aurora, Clock, Snow. MoveTo with naAddChild makes
    // Menus the last child of Clock, at level 2.
    f.tree->AlphaSort();
    EXPECT_EQ(f.effects->getFirstChild()->Text(), "Aurora");
    EXPECT_EQ(f.effects->GetLastChild(), f.snow);
    f.menus->MoveTo(f.clock, naAddChild);
    EXPECT_EQ(f.clock->getFirstChild(), f.menus);
    EXPECT_EQ(f.menus->Level(), 2);
}

TEST_F(TreeViewsTest, TextFormLoadsSavesAndRefusesBadLevels) {
    TreeFixture f(plainForm());
    f.snow->Delete();
    EXPECT_EQ(f.events.lines, (std::vector<std::string>{"delete Snow"}));
    f.tree->Items()->AddChild(f.clock, "Analog");
    TStringStream saved("");
    f.tree->SaveToStream(&saved);
    // One line per node, with one tab per level, each ending in CRLF.
    EXPECT_EQ(saved.DataString(), "Effects\r\n\tClock\r\n\t\tAnalog\r\nMenus\r\n");

    f.events.lines.clear();
    TStringStream text("Root\r\n\tChild\r\n\t\tGrandchild\r\n Second child\r\nTop\r\n");
    // Loading first deletes every node, logged Menus, Analog, Clock, Effects. A leading space
    // counts as a level like a tab, so " Second child" becomes the second child of Root.
    f.tree->LoadFromStream(&text);
    EXPECT_EQ(f.events.lines,
              (std::vector<std::string>{"delete Menus", "delete Analog", "delete Clock", "delete Effects"}));
    ASSERT_EQ(f.tree->Items()->Count(), 5);
    TTreeNode* root = f.tree->Items()->GetFirstNode();
    EXPECT_EQ(root->Count(), 2);
    EXPECT_EQ(root->Item(1)->Text(), "Second child");
    EXPECT_EQ(root->getNextSibling()->Text(), "Top");

    // Going from level 0 straight to level 2 is refused, and the message names the level and the
    // text.
    TStringStream bad("Top\r\n\t\tToo deep\r\n");
    try {
        f.tree->LoadFromStream(&bad);
        ADD_FAILURE() << "no error";
    } catch (const ETreeViewError& error) {
        EXPECT_EQ(error.Message, "Invalid level (2) for item \"Too deep\"");
    }
}

TEST_F(TreeViewsTest, TheNodesTravelThroughAFormResourceAsData) {
    TForm form(nullptr);
    form.SetName("Host");
    auto* tree = new TTreeView(&form);
    tree->SetName("Tree");
    tree->SetParent(&form);
    TTreeNode* first = tree->Items()->Add(nullptr, "first");
    tree->Items()->AddChildObject(first, "child", reinterpret_cast<void*>(7))->SetImageIndex(2);
    tree->Items()->Add(first, "second");
    const AnsiString text = WriteComponentText(&form);
    // The nodes are written as binary Items.Data. The child's Data pointer value 7 and image index
    // 2 must come back unchanged.
    ASSERT_NE(text.find("Items.Data = {"), AnsiString::npos) << text;

    TForm read(nullptr);
    ReadComponentText(text, &read);
    auto* copy = static_cast<TTreeView*>(read.FindComponent("Tree"));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Items()->Count(), 3);
    EXPECT_EQ(copy->Items()->Item(1)->Text(), "child");
    EXPECT_EQ(copy->Items()->Item(1)->Parent(), copy->Items()->Item(0));
    EXPECT_EQ(copy->Items()->Item(1)->ImageIndex(), 2);
    EXPECT_EQ(copy->Items()->Item(1)->Data(), reinterpret_cast<void*>(7));
    EXPECT_EQ(copy->Items()->Item(2)->Text(), "second");

    TMemoryStream damaged;
    // Two integers with no node records after them. ReadData throws EReadError and leaves the tree
    // with no nodes.
    const std::int32_t claimed[] = {1, 900};
    damaged.WriteBuffer(claimed, sizeof claimed);
    damaged.SetPosition(0);
    EXPECT_THROW(copy->Items()->ReadData(&damaged), EReadError);
    EXPECT_EQ(copy->Items()->Count(), 0);

    // A tree with no nodes writes no Items.Data property at all.
    TTreeView empty(nullptr);
    EXPECT_EQ(WriteComponentText(&empty).find("Items.Data"), AnsiString::npos);
}

} // namespace
