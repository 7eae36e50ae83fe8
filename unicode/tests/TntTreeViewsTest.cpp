// The wide tree view: "Utf8Data" through a form resource, its length limit
// and damaged records, the tree as indented text, wide texts in the window,
// and a window made again.
#include "platform/vcl/tests/VisualTestSupport.h"

#include "platform/core/CodePages.h"
#include "platform/vcl/Filers.h"
#include "platform/win/CommonControls.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"
#include "unicode/TntForms.h"
#include "unicode/TntListViews.h"
#include "unicode/TntSystem.h"
#include "unicode/TntTreeViews.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The tree's parent is wide, so that the tree notifies in UTF-16.
class TTreeForm : public TTntForm {
public:
    using TTntForm::TTntForm;
    // Bound by name to the child "Tree" when a form resource is read, so that copy.Tree is set
    // after ReadComponentText.
    TTntTreeView* Tree = nullptr;
};
// Registers the form as a TTntForm descendant with its "Tree" field; the resource reader uses this
// to create and bind the form's children.
const TClass TreeFormClass = DescribeClass<TTreeForm, TTntForm>(
    [](TClassBuilder<TTreeForm>& c) { c.Field("Tree", &TTreeForm::Tree); });

// The wide views' published properties and events, set by a form resource.
class TViewsForm : public TTntForm {
public:
    using TTntForm::TTntForm;
    TTntTreeView* Tree = nullptr;
    TTntListView* List = nullptr;
    // Order in which the handlers ran, compared as a whole at the end of the test below.
    std::vector<std::string> calls;
    void TreeCreateNodeClass(TCustomTreeView*, TTreeNodeClass& NodeClass);
    void TreeCancelEdit(TObject*, TTreeNode*) { calls.push_back("cancel"); }
    void TreeEdited(TObject*, TTntTreeNode*, WideString&) { calls.push_back("tree edited"); }
    void TreeChange(TObject*, TTreeNode*) { calls.push_back("change"); }
    void ListEdited(TObject*, TTntListItem*, WideString&) { calls.push_back("list edited"); }
    void ListCompare(TObject*, TListItem*, TListItem*, Integer, Integer&) { calls.push_back("compare"); }
    void ListDataFind(TObject*, TItemFind, const WideString&, const TPoint&, void*, Integer, TSearchDirection,
                      bool, Integer&) {
        calls.push_back("data find");
    }
};
// Methods are registered under the names that the resource's "OnX = Name" lines refer to, so those
// events are bound to these members.
const TClass ViewsFormClass = DescribeClass<TViewsForm, TTntForm>([](TClassBuilder<TViewsForm>& c) {
    c.Field("Tree", &TViewsForm::Tree);
    c.Field("List", &TViewsForm::List);
    c.Method("TreeCreateNodeClass", &TViewsForm::TreeCreateNodeClass);
    c.Method("TreeCancelEdit", &TViewsForm::TreeCancelEdit);
    c.Method("TreeEdited", &TViewsForm::TreeEdited);
    c.Method("TreeChange", &TViewsForm::TreeChange);
    c.Method("ListEdited", &TViewsForm::ListEdited);
    c.Method("ListCompare", &TViewsForm::ListCompare);
    c.Method("ListDataFind", &TViewsForm::ListDataFind);
});

// Exists only so a node created through OnCreateNodeClass can be told apart with dynamic_cast.
class TReadNode : public TTntTreeNode {
public:
    using TTntTreeNode::TTntTreeNode;
};
const TClass ReadNodeClass = DescribeClass<TReadNode, TTntTreeNode>();

// Chooses TReadNode for every node the tree creates.
void TViewsForm::TreeCreateNodeClass(TCustomTreeView*, TTreeNodeClass& NodeClass) {
    NodeClass = TreeNodeClassOf<TReadNode>();
}

TEST(WideViewsFormResource, SetsThePublishedPropertiesAndEvents) {
    TViewsForm form(nullptr);
    ReadComponentText("object ViewsForm: TViewsForm\n"
                      "  object Tree: TTntTreeView\n"
                      "    ReadOnly = True\n"
                      "    ShowLines = False\n"
                      "    ToolTips = False\n"
                      "    OnCancelEdit = TreeCancelEdit\n"
                      "    OnChange = TreeChange\n"
                      "    OnCreateNodeClass = TreeCreateNodeClass\n"
                      "    OnEdited = TreeEdited\n"
                      "  end\n"
                      "  object List: TTntListView\n"
                      "    RowSelect = True\n"
                      "    ViewStyle = vsReport\n"
                      "    OnCompare = ListCompare\n"
                      "    OnDataFind = ListDataFind\n"
                      "    OnEdited = ListEdited\n"
                      "  end\n"
                      "end\n",
                      &form);
    ASSERT_NE(form.Tree, nullptr);
    ASSERT_NE(form.List, nullptr);
    EXPECT_TRUE(form.Tree->ReadOnly());
    EXPECT_FALSE(form.Tree->ShowLines());
    EXPECT_FALSE(form.Tree->ToolTips());
    // A TReadNode from Add proves the resource bound OnCreateNodeClass.
    EXPECT_NE(dynamic_cast<TReadNode*>(form.Tree->Items()->Add(nullptr, u"木")), nullptr);
    WideString text;
    // The handlers only log, so null arguments are enough. The expected order below follows the
    // order of these calls, not the order of the resource lines.
    form.Tree->OnEdited(nullptr, nullptr, text);
    form.Tree->OnCancelEdit(nullptr, nullptr);
    form.Tree->OnChange(nullptr, nullptr);
    EXPECT_TRUE(form.List->RowSelect());
    EXPECT_EQ(form.List->ViewStyle(), vsReport);
    Integer compare = 0;
    form.List->OnCompare(nullptr, nullptr, nullptr, 0, compare);
    Integer found = -1;
    form.List->OnDataFind(nullptr, ifExactString, text, TPoint{}, nullptr, 0, sdAll, false, found);
    form.List->OnEdited(nullptr, nullptr, text);
    EXPECT_EQ(form.calls, (std::vector<std::string>{"tree edited", "cancel", "change", "compare", "data find",
                                                    "list edited"}));
}

class TreeViewsTest : public VisualTest {
protected:
    // A fresh form for each test. TearDown destroys it, together with its tree, before the base
    // fixture's own TearDown.
    std::unique_ptr<TTreeForm> form = std::make_unique<TTreeForm>(nullptr);
    TTntTreeView* tree = nullptr;
    void SetUp() override {
        VisualTest::SetUp();
        form->SetName("TreeForm");
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 300, 300);
        // The name "Tree" set below makes the written resource say "object Tree", which
        // TTreeForm's field binds when the resource is read back.
        tree = child<TTntTreeView>(form.get(), alClient, {0, 0, 300, 300});
        tree->SetName("Tree");
    }
    void TearDown() override {
        form.reset();
        VisualTest::TearDown();
    }
};

// Each node as its level in dots and its text.
std::vector<WideString> outline(TTntTreeNodes* Nodes) {
    // GetNext walks depth-first in document order, so the lines record both order and nesting. For
    // fillSample the result is "果物", ".りんご", ".柑橘", "..みかん", "野菜 Ω".
    std::vector<WideString> lines;
    for (TTreeNode* node = Nodes->GetFirstNode(); node; node = node->GetNext())
        lines.push_back(WideString(static_cast<std::size_t>(node->Level()), u'.') +
                        static_cast<TTntTreeNode*>(node)->Text());
    return lines;
}

void fillSample(TTntTreeNodes* Nodes) {
    TTntTreeNode* fruit = Nodes->Add(nullptr, u"果物");
    Nodes->AddChild(fruit, u"りんご")->SetImageIndex(3);
    TTntTreeNode* citrus = Nodes->AddChild(fruit, u"柑橘");
    Nodes->AddChild(citrus, u"みかん");
    // Add with a node adds a sibling of that node, so this text is a top-level node after "果物".
    Nodes->Add(fruit, u"野菜 Ω");
}

TEST_F(TreeViewsTest, Utf8DataCarriesTheWideNodesThroughAFormResource) {
    fillSample(tree->Items());
    const AnsiString text = WriteComponentText(form.get());
    // The ANSI node data is written first and the wide data after it. When read back, the later
    // Utf8Data replaces the nodes built from Data.
    const std::size_t ansiData = text.find("Items.Data = {");
    ASSERT_NE(ansiData, AnsiString::npos) << text;
    EXPECT_GT(text.find("Items.Utf8Data = {"), ansiData) << "the wide nodes come last and win";

    TTreeForm copy(nullptr);
    ReadComponentText(text, &copy);
    ASSERT_NE(copy.Tree, nullptr);
    EXPECT_EQ(outline(copy.Tree->Items()), outline(tree->Items()));
    // Item(1) is "りんご", so its image index must survive the round trip as well.
    EXPECT_EQ(copy.Tree->Items()->Item(1)->ImageIndex(), 3);

    TTntTreeView assigned(nullptr);
    // Assign copies the nodes directly, without a stream.
    assigned.Items()->Assign(tree->Items());
    EXPECT_EQ(outline(assigned.Items()), outline(tree->Items()));
}

TEST_F(TreeViewsTest, ALongTextIsShortenedToWhatFits255Bytes) {
    // The stored length is one byte, so a text is cut to what fits in 255 bytes. 84 characters of
    // three UTF-8 bytes each take 252 of them.
    tree->Items()->Add(nullptr, WideString(200, u'語'));
    TTntMemoryStream stream;
    tree->Items()->WriteData(&stream);
    stream.SetPosition(0);
    TTntTreeView copy(nullptr);
    copy.Items()->ReadData(&stream);
    EXPECT_EQ(copy.Items()->GetFirstNode()->Text(), WideString(84, u'語'));
}

std::string int32(std::int32_t Value) {
    // Copies the value's four bytes as they lie in memory.
    return std::string(reinterpret_cast<const char*>(&Value), 4);
}

// One record: its size, six fields, the length byte and the text.
std::string record(std::int32_t Size, std::int32_t Children, Byte Length, const std::string& Text) {
    std::string bytes = int32(Size);
    for (std::int32_t field : {-1, -1, -1, -1, 0})
        bytes += int32(field);
    return bytes + int32(Children) + static_cast<char>(Length) + Text;
}

TEST_F(TreeViewsTest, DamagedRecordsAreAReadErrorAndLeaveNoNodes) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each case starts with a four-byte top-node count before its records.
    const std::string good = record(26, 0, 1, "a");
    std::string chain;
    // 1100 records that each claim one child nest deeper than the 1024 levels that are accepted.
    for (int level = 0; level < 1100; ++level)
        chain += record(26, 1, 1, "a");
    const Case cases[] = {
        {"size beyond the data", int32(1) + record(900, 0, 1, "a")},
        {"size below a record", int32(1) + record(10, 0, 1, "a")},
        {"length byte beyond the size", int32(1) + record(26, 0, 40, "a")},
        {"children that are not there", int32(1) + record(26, 5, 1, "a")},
        {"negative child count", int32(1) + record(26, -1, 1, "a")},
        {"more top nodes than records", int32(3) + good},
        {"cut inside a record", int32(1) + good.substr(0, 10)},
        {"deeper than 1024 levels", int32(1) + chain + good},
    };
    for (const Case& item : cases) {
        // The tree is refilled first, so the check that no nodes are left also covers old nodes
        // and any partly read ones.
        fillSample(tree->Items());
        TTntMemoryStream stream;
        stream.WriteBuffer(item.bytes.data(), static_cast<Integer>(item.bytes.size()));
        stream.SetPosition(0);
        EXPECT_THROW(tree->Items()->ReadData(&stream), EReadError) << item.name;
        EXPECT_EQ(tree->Items()->Count(), 0) << item.name;
    }
    TTntMemoryStream stream;
    const std::string bytes = int32(1) + good;
    stream.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
    stream.SetPosition(0);
    tree->Items()->ReadData(&stream);
    // The same bytes, undamaged, read cleanly; the text has no UTF-8 mark, so it is taken as ANSI.
    EXPECT_EQ(outline(tree->Items()), std::vector<WideString>{u"a"}) << "an unmarked text is ANSI";
}

TEST_F(TreeViewsTest, TheTreeAsIndentedTextLoadsAndSaves) {
    struct Case {
        WideString text;
        std::vector<WideString> nodes;
        const char* error;
    };
    // Each tab or leading space adds one level. A text may fall back by several levels at once but
    // may rise by only one. A first line indented one step still becomes a root, and a following
    // line at that step becomes its child.
    const Case cases[] = {
        {u"a\r\n\tb\r\n\t\tc\r\n\td\r\ne\r\n", {u"a", u".b", u"..c", u".d", u"e"}, nullptr},
        {u"a\r\n b\r\n\tc\r\n", {u"a", u".b", u".c"}, nullptr},
        {u"a\r\n\tb\r\n\t\tc\r\nd\r\n", {u"a", u".b", u"..c", u"d"}, nullptr},
        {u"\tа\r\n\tб\r\n", {u"а", u".б"}, nullptr},
        {u"a\r\n\t\tx\r\n", {}, "Invalid level (2) for item \"x\""},
    };
    for (const Case& item : cases) {
        TTntStringList lines;
        lines.SetText(item.text);
        TTntMemoryStream stream;
        lines.SaveToStream(&stream);
        stream.SetPosition(0);
        // An empty node list marks a case that must fail with the given message.
        if (item.nodes.empty()) {
            try {
                tree->LoadFromStream(&stream);
                ADD_FAILURE() << item.error;
            } catch (const ETreeViewError& error) {
                EXPECT_EQ(error.Message, item.error);
            }
            continue;
        }
        tree->LoadFromStream(&stream);
        EXPECT_EQ(outline(tree->Items()), item.nodes) << UTF8Encode(item.text);
    }

    // The tree written by SaveToStream must load into another tree with the same outline.
    fillSample(tree->Items());
    TTntMemoryStream saved;
    tree->SaveToStream(&saved);
    saved.SetPosition(0);
    TTntTreeView copy(nullptr);
    copy.LoadFromStream(&saved);
    EXPECT_EQ(outline(copy.Items()), outline(tree->Items()));
}

// The window shows the wide text of a node it asks for.
WideString windowText(TTntTreeView* Tree, TTreeNode* Node, int BufferSize = 64) {
    // The buffer is pre-filled with '#', so unwritten characters stay visible. The text runs to
    // the first NUL, or to the whole buffer if none was written. The max keeps the vector
    // non-empty, while cchTextMax passes BufferSize as given.
    std::vector<WCHAR> buffer(static_cast<std::size_t>(std::max(BufferSize, 1)), u'#');
    TVITEMW item;
    item.mask = TVIF_TEXT;
    item.hItem = Node->ItemId();
    item.pszText = buffer.data();
    item.cchTextMax = BufferSize;
    SendMessageW(Tree->Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return WideString(buffer.data(), std::find(buffer.begin(), buffer.end(), u'\0') - buffer.begin());
}

TEST_F(TreeViewsTest, AWindowMadeAgainKeepsEveryTextUnderCollapsedNodesToo) {
    form->Show();
    TTntTreeNodes* nodes = tree->Items();
    // Different texts with one ANSI form ("?"), some under collapsed nodes.
    TTntTreeNode* first = nodes->Add(nullptr, u"一");
    nodes->AddChild(first, u"二");
    nodes->AddChild(first, u"三");
    TTntTreeNode* second = nodes->Add(first, u"四");
    nodes->AddChild(second, u"五");
    // Expand(false) opens only "一", so "四" stays collapsed and its child's text is held under a
    // collapsed node.
    first->Expand(false);
    const std::vector<WideString> before = outline(nodes);
    tree->RecreateWnd();
    // Forces the new window to exist before any message is sent to it.
    tree->HandleNeeded();
    EXPECT_EQ(outline(nodes), before);
    for (TTreeNode* node = nodes->GetFirstNode(); node; node = node->GetNext())
        EXPECT_EQ(windowText(tree, node), static_cast<TTntTreeNode*>(node)->Text());
    // The expanded state of each node must survive the remade window too.
    EXPECT_TRUE(first->Expanded());
    EXPECT_FALSE(second->Expanded());
    EXPECT_EQ(windowText(tree, first, 2), u"一") << "at most the buffer's size less one";

    WCHAR untouched[] = u"##";
    NMTVDISPINFOW info;
    info.hdr.hwndFrom = tree->Handle();
    info.hdr.code = TVN_GETDISPINFOW;
    info.item.mask = TVIF_TEXT | TVIF_PARAM;
    // The node pointer goes in lParam, from which the tree finds the node whose text is asked for.
    info.item.lParam = reinterpret_cast<LPARAM>(first);
    info.item.pszText = untouched;
    info.item.cchTextMax = 0;
    tree->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(WideString(untouched), u"##") << "a buffer of no characters receives nothing";
}

TEST_F(TreeViewsTest, AnEditedLabelBecomesTheWideText) {
    struct TEdits {
        void Edited(TObject*, TTntTreeNode*, WideString& S) { S += u"!"; }
    } edits;
    form->Show();
    TTntTreeNode* node = tree->Items()->Add(nullptr, u"古い");
    // The handler's changes to S become the node's final text, as the "!" shows.
    tree->OnEdited = TTntTVEditedEvent(&edits, &TEdits::Edited);
    WCHAR text[] = u"新しい";
    NMTVDISPINFOW info;
    info.hdr.hwndFrom = tree->Handle();
    info.hdr.code = TVN_ENDLABELEDITW;
    info.item.mask = TVIF_TEXT | TVIF_PARAM;
    info.item.lParam = reinterpret_cast<LPARAM>(node);
    info.item.pszText = text;
    tree->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(node->Text(), u"新しい!");
    EXPECT_EQ(windowText(tree, node), u"新しい!");
}

// Escape ends the in-place edit through the framework's OnCancelEdit and leaves the text.
TEST_F(TreeViewsTest, ACancelledEditTellsOnCancelEdit) {
    struct TLog {
        std::vector<TTreeNode*> cancelled;
        bool edited = false;
        void Cancel(TObject*, TTreeNode* Node) { cancelled.push_back(Node); }
        void Edited(TObject*, TTntTreeNode*, WideString&) { edited = true; }
    } log;
    // Called before the form is shown, as in the other keyboard-driven test below.
    InitializeTntForms();
    form->Show();
    TTntTreeNode* node = tree->Items()->Add(nullptr, u"Старое");
    tree->OnCancelEdit = TTVChangedEvent(&log, &TLog::Cancel);
    tree->OnEdited = TTntTVEditedEvent(&log, &TLog::Edited);
    tree->SetFocus();
    // The edit must really start, or the typed keys would go to the tree itself.
    ASSERT_TRUE(node->EditText());
    backend.TypeText(u"Новое");
    backend.PressKey(VK_ESCAPE);
    Application->ProcessMessages();
    // Escape reports the node to OnCancelEdit exactly once, never calls OnEdited, and keeps the
    // old text.
    EXPECT_EQ(log.cancelled, std::vector<TTreeNode*>{node});
    EXPECT_FALSE(log.edited);
    EXPECT_EQ(node->Text(), u"Старое");
    EXPECT_FALSE(tree->IsEditing());
}

class TMarkedNode : public TTntTreeNode {
public:
    using TTntTreeNode::TTntTreeNode;
};
const TClass MarkedNodeClass = DescribeClass<TMarkedNode, TTntTreeNode>();

TEST_F(TreeViewsTest, OnCreateNodeClassNamesTheClassOfNewNodesWhichMustBeWide) {
    struct TClasses {
        TTreeNodeClass next = TreeNodeClassOf<TMarkedNode>();
        void Choose(TCustomTreeView*, TTreeNodeClass& NodeClass) { NodeClass = next; }
    } classes;
    // Every node Add creates takes the class the handler chooses at that moment.
    tree->OnCreateNodeClass = TTVCreateNodeClassEvent(&classes, &TClasses::Choose);
    EXPECT_NE(dynamic_cast<TMarkedNode*>(tree->Items()->Add(nullptr, u"印")), nullptr);
    // The framework's own node class is not wide, so the next Add must throw.
    classes.next = TreeNodeClassOf<TTreeNode>();
    try {
        tree->Items()->Add(nullptr, u"x");
        ADD_FAILURE() << "a framework node in a wide tree";
    } catch (const ETntInternalError& error) {
        EXPECT_EQ(error.Message,
                  "Internal Error: OnCreateNodeClass.ItemClass must inherit from TTntTreeNode.");
    }
    // The rejected node is not added; only the first node remains.
    EXPECT_EQ(tree->Items()->Count(), 1);
}

TEST_F(TreeViewsTest, InsertNodePutsAWideNodeBeforeItsSiblingAndGetNodeFindsIt) {
    form->Show();
    TTntTreeNode* last = tree->Items()->Add(nullptr, u"後");
    auto* made = new TTntTreeNode(tree->Items());
    // A node made by the caller is used as is and returned, placed before the given sibling.
    TTntTreeNode* inserted = tree->Items()->InsertNode(made, last, u"前 Ω", nullptr);
    EXPECT_EQ(inserted, made);
    // With a null node a fresh one is made, also before "後", so it ends up between the two.
    TTntTreeNode* fresh = tree->Items()->InsertNode(nullptr, last, u"中", nullptr);
    EXPECT_EQ(outline(tree->Items()), (std::vector<WideString>{u"前 Ω", u"中", u"後"}));
    EXPECT_EQ(windowText(tree, made), u"前 Ω");
    // GetNode maps the window's item handle back to the same node object.
    EXPECT_EQ(tree->Items()->GetNode(fresh->ItemId()), fresh);
}

// Under a parent that is not a Unicode window the tree still notifies in
// UTF-16, so the window shows the wide texts.
TEST_F(TreeViewsTest, UnderAPlainFormTheWindowShowsTheWideTexts) {
    // The parent window here is not a Unicode one, unlike TTreeForm.
    auto plain = plainForm();
    auto* plainTree = child<TTntTreeView>(plain.get(), alClient, {0, 0, 300, 200});
    plain->Show();
    TTntTreeNode* node = plainTree->Items()->Add(nullptr, u"Яблоко");
    EXPECT_EQ(windowText(plainTree, node), u"Яблоко");
}

TEST_F(TreeViewsTest, SortingOrdersByTheWideTexts) {
    auto plain = plainForm();
    auto* plainTree = child<TTntTreeView>(plain.get(), alClient, {0, 0, 300, 200});
    plain->Show();
    TTntTreeNodes* nodes = plainTree->Items();
    for (const char16_t* text : {u"Щука", u"Банан", u"Апельсин", u"Вишня"})
        nodes->Add(nullptr, text);
    // Item counts across the whole tree, so index 1 is "Банан", and both children go under it.
    nodes->AddChild(nodes->Item(1), u"Яма");
    nodes->AddChild(nodes->Item(1), u"Ель");
    // With true the sort also reaches children, so "Ель" comes before "Яма" under "Банан".
    ASSERT_TRUE(plainTree->AlphaSort(true));
    const std::vector<WideString> sorted{u"Апельсин", u"Банан", u".Ель", u".Яма", u"Вишня", u"Щука"};
    EXPECT_EQ(outline(nodes), sorted);
    std::vector<WideString> shown;
    for (TTntTreeNode* node = nodes->GetFirstNode(); node; node = node->GetNext())
        shown.push_back(WideString(static_cast<std::size_t>(node->Level()), u'.') +
                        windowText(plainTree, node));
    // The window's order must match the nodes' own order, not just the order of the node objects.
    EXPECT_EQ(shown, sorted);
}

// The in-place editor's keys pass the tree view's key handling, characters
// beyond ANSI as 255 with the real one kept, and the typed text comes back wide.
TEST_F(TreeViewsTest, AnInPlaceEditTypedWideBecomesTheNodesText) {
    struct TLog {
        std::vector<WideChar> pressed;
        // The cast keeps 255 as 255 rather than a negative char.
        void KeyPress(TObject*, char& Key) { pressed.push_back(static_cast<unsigned char>(Key)); }
    } log;
    InitializeTntForms();
    form->Show();
    TTntTreeNode* node = tree->Items()->Add(nullptr, u"Старое");
    tree->OnKeyPress = TKeyPressEvent(&log, &TLog::KeyPress);
    tree->SetFocus();
    HWND edit = reinterpret_cast<HWND>(
        SendMessageW(tree->Handle(), TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(node->ItemId())));
    ASSERT_NE(edit, nullptr);
    // Selects the whole old text, so the typed text replaces it.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    backend.TypeText(u"Новое");
    Application->ProcessMessages();
    // Each of the five Cyrillic letters arrives in OnKeyPress as 255.
    EXPECT_EQ(log.pressed, std::vector<WideChar>(5, 255))
        << "the editor's keys reach the tree view's handlers";
    // Return commits the edit, and the node and the window then hold the typed wide text.
    backend.PressKey(VK_RETURN);
    Application->ProcessMessages();
    EXPECT_EQ(node->Text(), u"Новое");
    EXPECT_EQ(windowText(tree, node), u"Новое");
    EXPECT_FALSE(tree->IsEditing());
}

// Deleting the selected node selects what FindNextToSelect names.
class TFirstNodeTree : public TTntTreeView {
public:
    using TTntTreeView::TTntTreeView;
    // Always returns the first node, in place of the tree's own choice.
    TTntTreeNode* FindNextToSelect() override { return Items()->GetFirstNode(); }
};

TEST_F(TreeViewsTest, DeletingTheSelectedNodeSelectsTheNextToSelect) {
    form->Show();
    TTntTreeNodes* nodes = tree->Items();
    TTntTreeNode* first = nodes->Add(nullptr, u"一");
    TTntTreeNode* second = nodes->Add(nullptr, u"二");
    TTntTreeNode* third = nodes->Add(nullptr, u"三");
    second->SetSelected(true);
    second->Delete();
    // With no override, deleting a selected node selects its next sibling.
    EXPECT_EQ(tree->Selected(), third) << "the next sibling";
    third->Delete();
    // With no next sibling, the one before it is selected.
    EXPECT_EQ(tree->Selected(), first) << "else the one before";
    // Both later nodes are gone, so "一" is left alone at its level.
    EXPECT_EQ(first->getNextSibling(), nullptr);

    auto* own = child<TFirstNodeTree>(form.get(), alNone, {0, 0, 100, 100});
    own->Items()->Add(nullptr, u"a");
    own->Items()->Add(nullptr, u"b");
    TTntTreeNode* last = own->Items()->Add(nullptr, u"c");
    last->SetSelected(true);
    last->Delete();
    // The override picks "a" over the previous sibling "b".
    EXPECT_EQ(own->Selected(), own->Items()->GetFirstNode());
}

TEST_F(TreeViewsTest, TheSelectionsAreTheWideSelectedNode) {
    form->Show();
    tree->Items()->Add(nullptr, u"一");
    TTntTreeNode* second = tree->Items()->Add(nullptr, u"二");
    second->SetSelected(true);
    TList selections;
    // Fills the list with the selected nodes and returns the selected node as a wide one.
    TTntTreeNode* answered = tree->GetSelections(&selections);
    EXPECT_EQ(answered, second);
    EXPECT_EQ(selections.Count(), 1);
    // Selections gives wide nodes, so Text is read without a cast.
    TTntTreeNode* first = tree->Selections(0);
    EXPECT_EQ(first->Text(), u"二");
}

} // namespace
