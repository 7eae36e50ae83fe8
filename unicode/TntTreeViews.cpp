/*
 * Provides a wide-text tree view. Each TTntTreeNode keeps a wide text alongside the framework's
 * ANSI text, and TTntTreeNodes streams the node texts as marked UTF-8 in an extra "Utf8Data"
 * property. TTntCustomTreeView creates the Unicode window class, handles the text-bearing UTF-16
 * notifications itself, and passes the rest to the framework under their ANSI codes. Sorting by
 * text is caught once to learn the framework's compare function, which is then swapped for a wide
 * compare. Label editing hands the framework an ANSI copy while Edit takes the wide text held in
 * editedText_.
 */
#include "unicode/TntTreeViews.h"

#include "platform/core/CodePages.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Filers.h"
#include "platform/win/CommonControls.h"
#include "platform/win/Kernel.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"
#include "unicode/TntComCtrls.h"
#include "unicode/TntSystem.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// The framework's own text order, learnt from the first sort it asks a wide
// tree view for; sorts with it are done by the wide texts instead.
PFNTVCOMPARE defaultCompare = nullptr;

// Null stays null, and only a non-null object of another type throws.
template <typename T> T* checkedCast(TObject* Object) {
    auto* result = dynamic_cast<T*>(Object);
    if (Object && !result) throw EInvalidCast(SInvalidCast);
    return result;
}

TTntTreeNode* wideNode(TTreeNode* Node) {
    return checkedCast<TTntTreeNode>(Node);
}

constexpr const char* SNodeClassNotWide =
    "Internal Error: OnCreateNodeClass.ItemClass must inherit from TTntTreeNode.";
constexpr const char* SInvalidLevel = "Invalid level (%d) for item \"%s\"";
constexpr WideChar LevelMark = u'\t';

// ---- The "Utf8Data" form ----

constexpr std::size_t LongestText = 255;
// The UTF-8 byte order mark.
const std::string Utf8Mark = "\xEF\xBB\xBF";

// The mark and the UTF-8 form of Text, shortened a character at a time until it fits in 255 bytes.
std::string markedUtf8(const WideString& Text) {
    // Starts from at most 255 units and drops one unit per round. For example, 100 three-byte
    // characters give 303 bytes and shrink to 84 characters, which is 255 bytes.
    WideString text = Text.substr(0, LongestText);
    std::string bytes = Utf8Mark + UTF8Encode(text);
    while (bytes.size() > LongestText) {
        text.pop_back();
        bytes = Utf8Mark + UTF8Encode(text);
    }
    return bytes;
}

WideString textOfRecord(const std::string& Bytes) {
    if (Bytes.compare(0, Utf8Mark.size(), Utf8Mark) == 0) return UTF8Decode(Bytes.substr(Utf8Mark.size()));
    return AnsiToWide(Bytes);
}

// ---- Text form ----

// The leading tabs and blanks of a line: its level.
Integer levelOf(const WideString& Line, WideString& Text) {
    // Each tab or blank counts as one level, so "\t\tx" and "  x" are both level 2.
    std::size_t start = 0;
    while (start < Line.size() && (Line[start] == LevelMark || Line[start] == u' '))
        ++start;
    Text = Line.substr(start);
    return static_cast<Integer>(start);
}

} // namespace

// ---- TTntTreeNode ----------------------------------------------------------------------------------

WideString TTntTreeNode::Text() {
    return GetSyncedWideString(text_, TTreeNode::Text());
}

void TTntTreeNode::SetText(const WideString& Value) {
    SetSyncedWideString(Value, text_, TTreeNode::Text(), TSetAnsiStrEvent(this, &TTntTreeNode::setAnsiText));
}

// Each accessor casts the framework's result to the wide type. Null stays null, and a non-wide
// node throws EInvalidCast.
TTntTreeNode* TTntTreeNode::Parent() const {
    return wideNode(TTreeNode::Parent());
}
TTntTreeNode* TTntTreeNode::Item(Integer Index) const {
    return wideNode(TTreeNode::Item(Index));
}
TTntTreeNode* TTntTreeNode::getFirstChild() const {
    return wideNode(TTreeNode::getFirstChild());
}
TTntTreeNode* TTntTreeNode::GetLastChild() const {
    return wideNode(TTreeNode::GetLastChild());
}
TTntTreeNode* TTntTreeNode::getNextSibling() const {
    return wideNode(TTreeNode::getNextSibling());
}
TTntTreeNode* TTntTreeNode::getPrevSibling() const {
    return wideNode(TTreeNode::getPrevSibling());
}
TTntTreeNode* TTntTreeNode::GetNextChild(TTreeNode* Value) const {
    return wideNode(TTreeNode::GetNextChild(Value));
}
TTntTreeNode* TTntTreeNode::GetPrevChild(TTreeNode* Value) const {
    return wideNode(TTreeNode::GetPrevChild(Value));
}
TTntTreeNode* TTntTreeNode::GetNext() const {
    return wideNode(TTreeNode::GetNext());
}
TTntTreeNode* TTntTreeNode::GetPrev() const {
    return wideNode(TTreeNode::GetPrev());
}
TTntTreeNode* TTntTreeNode::GetNextVisible() const {
    return wideNode(TTreeNode::GetNextVisible());
}
TTntTreeNode* TTntTreeNode::GetPrevVisible() const {
    return wideNode(TTreeNode::GetPrevVisible());
}
TTntTreeNodes* TTntTreeNode::Owner() const {
    return checkedCast<TTntTreeNodes>(TTreeNode::Owner());
}
TTntCustomTreeView* TTntTreeNode::TreeView() const {
    return checkedCast<TTntCustomTreeView>(TTreeNode::TreeView());
}

// Compares the wide text and the data pointer. Node must not be null. dataToBeWritten uses it to
// compare against the ancestor.
bool TTntTreeNode::IsEqual(TTntTreeNode* Node) {
    return Text() == Node->Text() && Data() == Node->Data();
}

void TTntTreeNode::Assign(TPersistent* Source) {
    TTreeNode::Assign(Source);
    // The wide text is copied after the framework assign, and not while this node is being
    // deleted.
    if (auto* node = dynamic_cast<TTntTreeNode*>(Source); node && !Deleting()) SetText(node->Text());
}

// ---- TTntTreeNodes ---------------------------------------------------------------------------------

TTntTreeNode* TTntTreeNodes::AddNode(TTreeNode* Node, TTreeNode* Relative, const WideString& S, void* Ptr,
                                     TNodeAttachMode Mode) {
    // The framework node is created with an empty ANSI text, and the wide text is then set on it.
    auto* node = wideNode(TTreeNodes::AddNode(Node, Relative, AnsiString(), Ptr, Mode));
    node->SetText(S);
    return node;
}

TTntTreeNode* TTntTreeNodes::GetNode(HTREEITEM ItemId) const {
    return wideNode(TTreeNodes::GetNode(ItemId));
}

TTntTreeNode* TTntTreeNodes::GetFirstNode() const {
    // static_cast relies on nodes being TTntTreeNode, which CreateNode requires of the node class.
    return static_cast<TTntTreeNode*>(TTreeNodes::GetFirstNode());
}

TTntTreeNode* TTntTreeNodes::Item(Integer Index) const {
    return static_cast<TTntTreeNode*>(TTreeNodes::Item(Index));
}

void TTntTreeNodes::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TTntTreeNodes*>(Source);
    if (!source) {
        TTreeNodes::Assign(Source);
        return;
    }
    // Copies by writing the source's records into a memory stream and reading them back. The
    // rewind lets ReadData start at the first record.
    TTntMemoryStream stream;
    source->WriteData(&stream);
    stream.SetPosition(0);
    ReadData(&stream);
}

void TTntTreeNodes::WriteData(TStream* Stream) {
    // Each node's text is written in the marked UTF-8 form, at most 255 bytes.
    WriteRecords(Stream,
                 [](TTreeNode* Node) { return markedUtf8(static_cast<TTntTreeNode*>(Node)->Text()); });
}

// A text without the mark is ANSI, as the framework writes it.
void TTntTreeNodes::ReadData(TStream* Stream) {
    ReadRecords(Stream, [](TTreeNode* Node, const std::string& Bytes) {
        static_cast<TTntTreeNode*>(Node)->SetText(textOfRecord(Bytes));
    });
}

// Written when there is no ancestor and there are nodes, or when the ancestor's nodes differ.
bool TTntTreeNodes::dataToBeWritten(TFiler* Filer) {
    auto* ancestor = dynamic_cast<TTntTreeNodes*>(Filer->Ancestor());
    // With no ancestor, the data is written only when there are nodes.
    if (!ancestor) return Count() > 0;
    if (ancestor->Count() != Count()) return true;
    // Nodes are compared by index, so the same nodes in a different order count as different.
    for (Integer i = 0; i < Count(); ++i)
        if (!Item(i)->IsEqual(ancestor->Item(i))) return true;
    return false;
}

void TTntTreeNodes::DefineProperties(TFiler* Filer) {
    TTreeNodes::DefineProperties(Filer);
    // Added next to the framework's own properties. The last argument decides whether Utf8Data is
    // written at all.
    Filer->DefineBinaryProperty("Utf8Data", TStreamProc(this, &TTntTreeNodes::ReadData),
                                TStreamProc(this, &TTntTreeNodes::WriteData), dataToBeWritten(Filer));
}

// ---- TTntCustomTreeView ------------------------------------------------------------------------------

TTntCustomTreeView::TTntCustomTreeView(TComponent* AOwner)
    : TTntHinted(AOwner), plumbing_(this, [this](TMessage& Message) { TTntHinted::Dispatch(Message); }) {}

TTntTreeNodes* TTntCustomTreeView::Items() const {
    return static_cast<TTntTreeNodes*>(TCustomTreeView::Items());
}

TTntTreeNode* TTntCustomTreeView::Selected() {
    return wideNode(TCustomTreeView::Selected());
}

TTntTreeNode* TTntCustomTreeView::Selections(Integer Index) {
    return wideNode(TCustomTreeView::Selections(Index));
}

TTntTreeNode* TTntCustomTreeView::GetSelections(TList* List) {
    return wideNode(TCustomTreeView::GetSelections(List));
}

TTntTreeNode* TTntCustomTreeView::TopItem() {
    return wideNode(TCustomTreeView::TopItem());
}

TTntTreeNode* TTntCustomTreeView::DropTarget() {
    return wideNode(TCustomTreeView::DropTarget());
}

TTntTreeNode* TTntCustomTreeView::GetNodeAt(Integer X, Integer Y) {
    return wideNode(TCustomTreeView::GetNodeAt(X, Y));
}

TTntTreeNode* TTntCustomTreeView::FindNextToSelect() {
    return wideNode(TCustomTreeView::FindNextToSelect());
}

TTreeNode* TTntCustomTreeView::CreateNode() {
    // The default class is wide. OnCreateNodeClass may replace it, but a replacement not derived
    // from TTntTreeNode throws.
    TTreeNodeClass nodeClass = TreeNodeClassOf<TTntTreeNode>();
    if (OnCreateNodeClass) OnCreateNodeClass(this, nodeClass);
    if (!nodeClass->ClassType()->InheritsFrom(ClassOf<TTntTreeNode>()))
        throw ETntInternalError(SNodeClassNotWide);
    return nodeClass->Create(Items());
}

TTreeNodes* TTntCustomTreeView::CreateNodes() {
    return new TTntTreeNodes(this);
}

void TTntCustomTreeView::CreateWindowHandle(const TCreateParams& Params) {
    // WC_TREEVIEWW makes the control send the UTF-16 notifications that cnNotify handles.
    CreateUnicodeHandle_ComCtl(this, Params, WC_TREEVIEWW);
}

// The framework's sort by text is asked for once, so that its compare function is known.
void TTntCustomTreeView::CreateWnd() {
    TTntHinted::CreateWnd();
    // defaultCompare is shared by every instance, so the capture happens at most once per process,
    // and only on a Unicode platform.
    if (Win32PlatformIsUnicode && !defaultCompare) plumbing_.CaptureDefaultSort([this] { AlphaSort(true); });
}

TTntTreeNode* TTntCustomTreeView::GetNodeFromItem(const TVITEMW& Item) {
    if (!Items()->GetFirstNode()) return nullptr;
    // An empty tree gives null. Otherwise lParam carries the node when TVIF_PARAM is set, and
    // without it the node is looked up by item handle.
    if (Item.mask & TVIF_PARAM) return reinterpret_cast<TTntTreeNode*>(Item.lParam);
    return Items()->GetNode(Item.hItem);
}

void TTntCustomTreeView::SaveToFile(const WideString& FileName) {
    TTntFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
}

void TTntCustomTreeView::SaveToStream(TStream* Stream) {
    TTntStringList lines;
    // Nodes are visited depth first, and each line gets one tab per level; for example, a child of
    // a root named b is written as "\tb".
    for (TTreeNode* node = Items()->GetFirstNode(); node; node = node->GetNext())
        lines.Add(WideString(static_cast<std::size_t>(node->Level()), LevelMark) +
                  static_cast<TTntTreeNode*>(node)->Text());
    lines.SaveToStream(Stream);
}

void TTntCustomTreeView::LoadFromFile(const WideString& FileName) {
    TTntFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

// Relative to the node before: the same level makes a sibling, one deeper a
// child, a shallower one a sibling of the ancestor at that level.
void TTntCustomTreeView::LoadFromStream(TStream* Stream) {
    TTntStringList lines;
    lines.LoadFromStream(Stream);
    TTntTreeNodes* nodes = Items();
    // Each BeginUpdate is matched by EndUpdate on both the normal path and the exception path.
    nodes->BeginUpdate();
    try {
        nodes->Clear();
        TTreeNode* previous = nullptr;
        for (Integer i = 0; i < lines.Count(); ++i) {
            WideString text;
            const Integer level = levelOf(lines.Strings(i), text);
            if (!previous) {
                // The first line always becomes a root, whatever its level.
                previous = nodes->AddChild(nullptr, text);
            } else if (level == previous->Level()) {
                previous = nodes->AddChild(previous->Parent(), text);
            } else if (level == previous->Level() + 1) {
                previous = nodes->AddChild(previous, text);
            } else if (level < previous->Level()) {
                // For example, after a level 3 node, a level 1 line climbs from the level 2 parent
                // to the level 1 ancestor and is added to that ancestor's parent. A level 0 line
                // is added under null, which makes it a root.
                TTreeNode* ancestor = previous->Parent();
                while (ancestor->Level() > level)
                    ancestor = ancestor->Parent();
                previous = nodes->AddChild(ancestor->Parent(), text);
            } else {
                // A jump of more than one level, such as level 0 followed by level 2, throws. The
                // nodes added before it stay in the tree.
                throw ETreeViewError(Format(SInvalidLevel, {level, WideToAnsi(text)}));
            }
        }
    } catch (...) {
        nodes->EndUpdate();
        throw;
    }
    nodes->EndUpdate();
}

void TTntCustomTreeView::WndProc(TMessage& Message) {
    // Sort requests are caught here, before the base window procedure can act on them.
    if (Message.Msg == TVM_SORTCHILDRENCB)
        sortChildren(Message);
    else
        TTntHinted::WndProc(Message);
}

void TTntCustomTreeView::sortChildren(TMessage& Message) {
    auto* sort = reinterpret_cast<TVSORTCB*>(Message.LParam);
    if (plumbing_.CapturingDefaultSort()) {
        // While capturing, the compare function is only recorded. The message is not passed on, so
        // no sort takes place.
        if (sort) defaultCompare = sort->lpfnCompare;
        return;
    }
    // Sorts with a custom compare, or any sort on a non-Unicode platform, go through unchanged.
    if (!Win32PlatformIsUnicode || !sort || !defaultCompare || sort->lpfnCompare != defaultCompare) {
        TTntHinted::WndProc(Message);
        return;
    }
    // A copy, so the caller's record is left alone; only the compare function is swapped, and
    // lParam is kept.
    TVSORTCB wide = *sort;
    wide.lpfnCompare = &TTntCustomTreeView::wideCompare;
    TMessage wideMessage{TVM_SORTCHILDRENCB, Message.WParam, reinterpret_cast<LPARAM>(&wide), 0};
    TTntHinted::WndProc(wideMessage);
    Message.Result = wideMessage.Result;
}

// The framework sorts with the tree view as its parameter.
int TTntCustomTreeView::wideCompare(LPARAM First, LPARAM Second, LPARAM SortParam) {
    Assert(Win32PlatformIsUnicode);
    auto* view = reinterpret_cast<TCustomTreeView*>(SortParam);
    auto* first = reinterpret_cast<TTreeNode*>(First);
    auto* second = reinterpret_cast<TTreeNode*>(Second);
    if (view->OnCompare) {
        Integer compare = 0;
        // The OnCompare answer is returned as it is, and 0 is passed as its data argument.
        view->OnCompare(view, first, second, 0, compare);
        return compare;
    }
    // lstrcmpW compares in the user's locale order.
    return lstrcmpW(wideNode(first)->Text().c_str(), wideNode(second)->Text().c_str());
}

void TTntCustomTreeView::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case CM_HINTSHOW:
        // The hint is prepared first, and the message still goes on to the base dispatch.
        ProcessCMHintShowMsg(Message);
        TTntHinted::Dispatch(Message);
        return;
    case CN_NOTIFY:
        cnNotify(Message);
        return;
    default:
        TTntHinted::Dispatch(Message);
    }
}

namespace {

// The UTF-16 notifications whose records the framework reads as its ANSI ones.
UINT ansiCodeOf(UINT Code) {
    switch (Code) {
    case TVN_DELETEITEMW:
        return TVN_DELETEITEMA;
    case TVN_BEGINDRAGW:
        return TVN_BEGINDRAGA;
    case TVN_ITEMEXPANDEDW:
        return TVN_ITEMEXPANDEDA;
    case TVN_ITEMEXPANDINGW:
        return TVN_ITEMEXPANDINGA;
    case TVN_SELCHANGINGW:
        return TVN_SELCHANGINGA;
    case TVN_SELCHANGEDW:
        return TVN_SELCHANGEDA;
    default:
        return Code;
    }
}

} // namespace

void TTntCustomTreeView::cnNotify(TMessage& Message) {
    auto* header = reinterpret_cast<NMHDR*>(Message.LParam);
    // Four UTF-16 codes are handled here. Every other code is dispatched under its ANSI
    // counterpart from ansiCodeOf, or unchanged.
    switch (header->code) {
    case TVN_GETDISPINFOW:
        getDispInfo(Message);
        return;
    case TVN_SETDISPINFOW: {
        auto& info = *reinterpret_cast<NMTVDISPINFOW*>(header);
        // The text is replaced only when a node is found and TVIF_TEXT is set.
        if (TTntTreeNode* node = GetNodeFromItem(info.item); node && (info.item.mask & TVIF_TEXT))
            node->SetText(TextOf(info.item.pszText));
        return;
    }
    case TVN_BEGINLABELEDITW:
        beginLabelEdit(Message);
        return;
    case TVN_ENDLABELEDITW:
        endLabelEdit(Message);
        return;
    default:
        plumbing_.DispatchAs(Message, ansiCodeOf(header->code));
    }
}

// The framework gives the images; the text comes wide, at most the buffer's size less one.
void TTntCustomTreeView::getDispInfo(TMessage& Message) {
    plumbing_.DispatchWithoutText(Message);
    const auto& info = *reinterpret_cast<NMTVDISPINFOW*>(Message.LParam);
    const UINT mask = info.item.mask;
    TTntTreeNode* node = GetNodeFromItem(info.item);
    // If the tree is empty or TVIF_TEXT is clear, the buffer is left as the framework left it.
    if (node && (mask & TVIF_TEXT)) CopyText(node->Text(), info.item.pszText, info.item.cchTextMax);
}

// No editing while a node is dragged or when the framework's editing test
// refuses; an accepted edit's editor passes its keys through the tree
// view's key handling.
void TTntCustomTreeView::beginLabelEdit(TMessage& Message) {
    if (Dragging()) {
        // A nonzero result cancels the edit before the framework sees it.
        Message.Result = 1;
        return;
    }
    plumbing_.BeginLabelEdit(Message);
}

// The framework ends the edit: without a text it tells OnCancelEdit; with
// one it reads the ANSI form and calls Edit, which takes the wide text kept here.
void TTntCustomTreeView::endLabelEdit(TMessage& Message) {
    auto& info = *reinterpret_cast<NMTVDISPINFOW*>(Message.LParam);
    WCHAR* text = info.item.pszText;
    // A null text means the edit was cancelled.
    if (!text) {
        plumbing_.DispatchAs(Message, TVN_ENDLABELEDITA);
        return;
    }
    const WideString edited = text;
    AnsiString ansi = WideToAnsi(edited);
    // Points at a local that lives only during this dispatch. It is cleared on both paths, so Edit
    // never reads it afterwards.
    editedText_ = &edited;
    // The framework reads pszText as ANSI bytes. Restoring the original pointer afterwards returns
    // the control's record to how the control gave it.
    info.item.pszText = reinterpret_cast<WCHAR*>(ansi.data());
    try {
        plumbing_.DispatchAs(Message, TVN_ENDLABELEDITA);
    } catch (...) {
        info.item.pszText = text;
        editedText_ = nullptr;
        throw;
    }
    info.item.pszText = text;
    editedText_ = nullptr;
}

// The wide OnEdited, else the framework's with the ANSI form; the node takes the answer.
void TTntCustomTreeView::Edit(TTreeNode* Node, AnsiString& S) {
    // During an end-label-edit dispatch the kept wide text is used; at any other time S is
    // widened.
    WideString edited = editedText_ ? *editedText_ : AnsiToWide(S);
    if (OnEdited) {
        // The wide handler may change edited in place.
        OnEdited(this, wideNode(Node), edited);
    } else if (TCustomTreeView::OnEdited) {
        AnsiString ansi = WideToAnsi(edited);
        TCustomTreeView::OnEdited(this, Node, ansi);
        edited = AnsiToWide(ansi);
    }
    // The node takes the text even when no handler is assigned.
    wideNode(Node)->SetText(edited);
}

namespace {
const TClass tntTreeNodeClass = DescribeClass<TTntTreeNode, TTreeNode>();
// The node collection is described with TPersistent as its base.
const TClass tntTreeNodesClass = DescribeClass<TTntTreeNodes, TPersistent>();
const TClass tntTreeViewClass =
    DescribeClass<TTntTreeView, TCustomTreeView>([](TClassBuilder<TTntTreeView>& c) {
        DescribeTreeViewProperties(c);
        // Hint is stored only when IsHintStored says so.
        c.Property("Hint", &TTntTreeView::Hint, &TTntTreeView::SetHint).Stored(&TTntTreeView::IsHintStored);
    });

struct RegisterTntTreeView {
    // Runs during static initialization, after tntTreeViewClass, which is defined earlier in this
    // translation unit.
    RegisterTntTreeView() { RegisterClass(tntTreeViewClass); }
} registerTntTreeView;
} // namespace
