/*
 * Keeps UTF-16 captions and sub-item texts for list items and columns beside the framework's ANSI
 * copies, and makes the list view's window work in UTF-16. Messages the framework sends its window
 * pass through WndProc: ANSI item text writes and updates pull the wide texts toward the ANSI ones
 * unless a wide change is counted in wideChanges_, column captions are resent in wide form, and
 * the framework's caption sort is swapped for one by wide captions. The window's UTF-16
 * notifications arrive through Dispatch at cnNotify, which answers text requests wide and hands
 * everything else to the framework under ANSI codes through TTntViewPlumbing. CreateWnd must learn
 * the framework's compare function once before sortItems can recognise and replace it.
 */
#include "unicode/TntListViews.h"

#include "platform/core/CodePages.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/ObjectInstances.h"
#include "platform/win/CommonControls.h"
#include "platform/win/Kernel.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"
#include "unicode/TntComCtrls.h"
#include "unicode/TntGraphics.h"
#include "unicode/TntSystem.h"

#include <utility>
#include <vector>

namespace {

// The length of the buffer the incremental search text is read into.
constexpr int SearchStringLength = 1024;
// The default drawing of an owner-drawn row writes the caption this far in.
constexpr Integer captionIndent = 2;
// Raised by CreateListItem when OnCreateItemClass names a class that does not derive from
// TTntListItem.
constexpr const char* SItemClassNotWide =
    "Internal Error: OnCreateItemClass.ItemClass must inherit from TTntListItem.";

// The framework's own caption comparison, learnt from the first sort it asks
// a wide list view for; sorts with it are done by the wide captions instead.
PFNLVCOMPARE defaultCompare = nullptr;

// A null Object gives null; a non-null object of another type throws EInvalidCast, so callers
// never get a null from a wrong type by mistake.
template <typename T> T* checkedCast(TObject* Object) {
    auto* result = dynamic_cast<T*>(Object);
    if (Object && !result) throw EInvalidCast(SInvalidCast);
    return result;
}

// Value holds a new value for as long as this lives, and its old one again after.
template <typename T> class TemporaryValue {
public:
    // std::exchange saves the old value and writes the new one in one step; the destructor puts
    // the old value back on every exit, including an exception.
    TemporaryValue(T& Place, T Value) : place_(Place), saved_(std::exchange(Place, Value)) {}
    ~TemporaryValue() { place_ = saved_; }
    // Copies are deleted because each copy would restore the saved value again.
    TemporaryValue(const TemporaryValue&) = delete;
    TemporaryValue& operator=(const TemporaryValue&) = delete;

private:
    T& place_;
    T saved_;
};

// A wide change of the list view an item belongs to, for as long as it lives.
class WideChange {
public:
    // dynamic_cast gives null when the item's list view is not a wide one, and the guard is then a
    // no-op. While the count is above zero, WndProc does not treat the framework's ANSI writes as
    // changes of the wide texts.
    explicit WideChange(TListItem* Item) : view_(dynamic_cast<TTntCustomListView*>(Item->ListView())) {
        if (view_) view_->BeginChangingWideItem();
    }
    ~WideChange() {
        if (view_) view_->EndChangingWideItem();
    }
    WideChange(const WideChange&) = delete;
    WideChange& operator=(const WideChange&) = delete;

private:
    TTntCustomListView* view_;
};

} // namespace

// ---- TTntListColumn ----------------------------------------------------------------------------

WideString TTntListColumn::Caption() {
    return GetSyncedWideString(caption_, TListColumn::Caption());
}

// The ANSI copy is written through the framework's own setter, passed as the event, so the
// framework's caption and window stay current.
void TTntListColumn::SetCaption(const WideString& Value) {
    SetSyncedWideString(Value, caption_, TListColumn::Caption(),
                        TSetAnsiStrEvent(this, &TTntListColumn::setAnsiCaption));
}

void TTntListColumn::Assign(TPersistent* Source) {
    TListColumn::Assign(Source);
    // The framework copies everything, including its ANSI caption, first; the wide caption then
    // replaces it. From a plain column, its ANSI caption is widened.
    if (auto* wide = dynamic_cast<TTntListColumn*>(Source))
        SetCaption(wide->Caption());
    else if (auto* column = dynamic_cast<TListColumn*>(Source))
        SetCaption(AnsiToWide(column->Caption()));
}

void TTntListColumn::DefineProperties(TFiler* Filer) {
    TListColumn::DefineProperties(Filer);
    // The Tnt persistence hook runs after the inherited properties are defined.
    TntPersistent_AfterInherited_DefineProperties(Filer, this);
}

// The column class is passed so the framework creates TTntListColumn objects; the checked casts in
// Add and Items rely on this.
TTntListColumns::TTntListColumns(TCustomListView* AOwner) : TListColumns(AOwner, ClassOf<TTntListColumn>()) {}

TTntListColumn* TTntListColumns::Add() {
    return checkedCast<TTntListColumn>(TListColumns::Add());
}

TTntListColumn* TTntListColumns::Items(Integer Index) const {
    return checkedCast<TTntListColumn>(TListColumns::Items(Index));
}

// ---- TWideSubItems -----------------------------------------------------------------------------

TStrings* TWideSubItems::ansiSubItems() const {
    // The qualified call skips TTntListItem::SubItems, which returns the wide list, and so reaches
    // the framework's ANSI list.
    return owner_->TListItem::SubItems();
}

// The WideChange keeps WndProc from echoing the ANSI half back into the wide list. ignoreAnsi_ is
// set only while followAnsiSubItems reloads the wide list from the ANSI one, which must not be
// written during that reload.
void TWideSubItems::mirrored(const std::function<void()>& Wide, const std::function<void()>& Ansi) {
    WideChange change(owner_);
    Wide();
    if (!ignoreAnsi_) Ansi();
}

// Objects live only in the ANSI list; the wide list always stores null for them.
TObject* TWideSubItems::GetObject(Integer Index) const {
    return ansiSubItems()->Objects(Index);
}

void TWideSubItems::PutObject(Integer Index, TObject* AObject) {
    ansiSubItems()->SetObjects(Index, AObject);
}

void TWideSubItems::Put(Integer Index, const WideString& S) {
    mirrored([&] { TTntStringList::Put(Index, S); },
             [&] { ansiSubItems()->SetStrings(Index, WideToAnsi(S)); });
}

Integer TWideSubItems::AddObject(const WideString& S, TObject* AObject) {
    Integer index = -1;
    // The wide list stores a null object; AObject goes into the ANSI list, where GetObject reads
    // it.
    mirrored([&] { index = TTntStringList::AddObject(S, nullptr); },
             [&] { ansiSubItems()->AddObject(WideToAnsi(S), AObject); });
    return index;
}

void TWideSubItems::Clear() {
    mirrored([&] { TTntStringList::Clear(); }, [&] { ansiSubItems()->Clear(); });
}

void TWideSubItems::Delete(Integer Index) {
    mirrored([&] { TTntStringList::Delete(Index); }, [&] { ansiSubItems()->Delete(Index); });
}

void TWideSubItems::InsertObject(Integer Index, const WideString& S, TObject* AObject) {
    mirrored([&] { TTntStringList::InsertObject(Index, S, nullptr); },
             [&] { ansiSubItems()->InsertObject(Index, WideToAnsi(S), AObject); });
}

void TWideSubItems::Exchange(Integer Index1, Integer Index2) {
    mirrored([&] { TTntStringList::Exchange(Index1, Index2); },
             [&] { ansiSubItems()->Exchange(Index1, Index2); });
}

// Each update bracket of the wide list opens or closes one on the ANSI list, so the two stay
// balanced.
void TWideSubItems::SetUpdateState(bool Updating) {
    TTntStringList::SetUpdateState(Updating);
    if (Updating)
        ansiSubItems()->BeginUpdate();
    else
        ansiSubItems()->EndUpdate();
}

// ---- TTntListItem ------------------------------------------------------------------------------

TTntListItem::TTntListItem(TListItems* AOwner)
    : TListItem(AOwner), subItems_(std::make_unique<TWideSubItems>(this)) {}

TTntListItem::~TTntListItem() = default;

WideString TTntListItem::Caption() {
    return GetSyncedWideString(caption_, TListItem::Caption());
}

void TTntListItem::SetCaption(const WideString& Value) {
    // Setting the ANSI caption makes the framework send LVM_SETITEMTEXTA; the wide change keeps
    // WndProc from taking that as a new wide caption.
    WideChange change(this);
    SetSyncedWideString(Value, caption_, TListItem::Caption(),
                        TSetAnsiStrEvent(this, &TTntListItem::setAnsiCaption));
}

// A plain item is copied by the framework alone. A wide item's fields are copied one by one, and
// its wide sub-items are assigned through TWideSubItems, which also fills the ANSI list.
void TTntListItem::Assign(TPersistent* Source) {
    auto* item = dynamic_cast<TTntListItem*>(Source);
    if (!item) {
        TListItem::Assign(Source);
        return;
    }
    SetCaption(item->Caption());
    SetData(item->Data());
    SetImageIndex(item->ImageIndex());
    SetIndent(item->Indent());
    SetOverlayIndex(item->OverlayIndex());
    SetStateIndex(item->StateIndex());
    subItems_->Assign(item->SubItems());
    SetChecked(item->Checked());
}

void TTntListItem::followAnsiCaption() {
    // Caption() is computed from caption_ and the framework's current ANSI caption, so storing its
    // result makes caption_ follow an ANSI write.
    caption_ = Caption();
}

// Example: wide ["a","b","c"] and ANSI ["a","x"] give the trailing "c" deleted, "a" kept because
// its ANSI form matches, and "b" replaced by "x" widened. A wide text whose ANSI form still
// matches survives with its non-ANSI characters.
void TTntListItem::followAnsiSubItems() {
    TStrings* ansi = TListItem::SubItems();
    // Without this flag, each change below would also be written into the ANSI list being read.
    subItems_->ignoreAnsi_ = true;
    try {
        while (subItems_->Count() > ansi->Count())
            subItems_->Delete(subItems_->Count() - 1);
        for (Integer i = 0; i < ansi->Count(); ++i) {
            const AnsiString& text = ansi->Strings(i);
            // The wide list is never longer than the ANSI one here, so i reaching its count means
            // this ANSI entry has no wide one yet.
            if (i == subItems_->Count())
                subItems_->Add(AnsiToWide(text));
            else if (WideToAnsi(subItems_->Strings(i)) != text)
                subItems_->SetStrings(i, AnsiToWide(text));
        }
    } catch (...) {
        subItems_->ignoreAnsi_ = false;
        throw;
    }
    subItems_->ignoreAnsi_ = false;
}

// ---- TTntListItems -----------------------------------------------------------------------------

TTntListItem* TTntListItems::Add() {
    // The cast holds because CreateListItem makes only TTntListItem objects.
    return checkedCast<TTntListItem>(TListItems::Add());
}

TTntListItem* TTntListItems::Insert(Integer Index) {
    return checkedCast<TTntListItem>(TListItems::Insert(Index));
}

TTntListItem* TTntListItems::AddItem(TListItem* Item, Integer Index) {
    return checkedCast<TTntListItem>(TListItems::AddItem(Item, Index));
}

TTntListItem* TTntListItems::Item(Integer Index) const {
    return checkedCast<TTntListItem>(TListItems::Item(Index));
}

// ---- TTntCustomListView ------------------------------------------------------------------------

TTntCustomListView::TTntCustomListView(TComponent* AOwner)
    : TTntHinted(AOwner), plumbing_(this, [this](TMessage& Message) { TTntHinted::Dispatch(Message); }) {}

TTntListItems* TTntCustomListView::Items() const {
    // The static_cast relies on CreateListItems always making TTntListItems; likewise Columns
    // relies on CreateListColumns.
    return static_cast<TTntListItems*>(TCustomListView::Items());
}

TTntListColumns* TTntCustomListView::Columns() const {
    return static_cast<TTntListColumns*>(TCustomListView::Columns());
}

TListItem* TTntCustomListView::CreateListItem() {
    // OnCreateItemClass may replace the default class; any replacement is checked before an item
    // of it is built on the framework's item list.
    TListItemClass itemClass = ListItemClassOf<TTntListItem>();
    if (OnCreateItemClass) OnCreateItemClass(this, itemClass);
    if (!itemClass->ClassType()->InheritsFrom(ClassOf<TTntListItem>()))
        throw ETntInternalError(SItemClassNotWide);
    return itemClass->Create(TCustomListView::Items());
}

TListItems* TTntCustomListView::CreateListItems() {
    return new TTntListItems(this);
}

TListColumns* TTntCustomListView::CreateListColumns() {
    return new TTntListColumns(this);
}

TTntListItem* TTntCustomListView::Selected() {
    return checkedCast<TTntListItem>(TCustomListView::Selected());
}

TTntListItem* TTntCustomListView::ItemFocused() {
    return checkedCast<TTntListItem>(TCustomListView::ItemFocused());
}

TTntListItem* TTntCustomListView::TopItem() {
    return checkedCast<TTntListItem>(TCustomListView::TopItem());
}

void TTntCustomListView::EndChangingWideItem() {
    // An unmatched end leaves the count at zero instead of driving it negative.
    if (wideChanges_ > 0) --wideChanges_;
}

void TTntCustomListView::CreateWindowHandle(const TCreateParams& Params) {
    // The window is created as a Unicode SysListView32, so it sends the UTF-16 notifications
    // cnNotify handles.
    CreateUnicodeHandle_ComCtl(this, Params, u"SysListView32");
}

// The framework's sort by caption is asked for once, so that its compare
// function is known. An empty column put in and taken out again has the
// window settle its header before the first column of the framework.
void TTntCustomListView::CreateWnd() {
    TTntHinted::CreateWnd();
    if (!Win32PlatformIsUnicode) return;
    LVCOLUMNA empty;
    SendMessageA(Handle(), LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&empty));
    SendMessageA(Handle(), LVM_DELETECOLUMN, 0, 0);
    // defaultCompare is shared by all wide list views, so only the first window created asks.
    // AlphaSort sends LVM_SORTITEMS, which sortItems records instead of sorting while the capture
    // flag is set.
    if (!defaultCompare) plumbing_.CaptureDefaultSort([this] { AlphaSort(); });
}

// The item is reused between rows, so its wide caption is emptied and its wide sub-items are
// brought in line with the ANSI ones before the framework fetches the row.
bool TTntCustomListView::OwnerDataFetch(TListItem* Item) {
    if (auto* item = dynamic_cast<TTntListItem*>(Item)) {
        item->caption_.clear();
        item->followAnsiSubItems();
    }
    return TTntHinted::OwnerDataFetch(Item);
}

Integer TTntCustomListView::OwnerDataFind(TItemFind Find, const AnsiString& FindString,
                                          const TPoint& FindPosition, void* FindData, Integer StartIndex,
                                          TSearchDirection Direction, bool Wrap) {
    // findingWide_ is set only while ownerDataFindW passes the window's request on; then the ANSI
    // text is empty because the text pointer was cleared, and the saved wide text is used instead.
    const WideString text = findingWide_ ? findText_ : AnsiToWide(FindString);
    return OwnerDataFindW(Find, text, FindPosition, FindData, StartIndex, Direction, Wrap);
}

Integer TTntCustomListView::OwnerDataFindW(TItemFind Find, const WideString& FindString,
                                           const TPoint& FindPosition, void* FindData, Integer StartIndex,
                                           TSearchDirection Direction, bool Wrap) {
    // Without the wide handler, the framework's find runs with the text converted to ANSI. If the
    // wide handler does not set index, -1 is returned.
    if (!OnDataFind)
        return TTntHinted::OwnerDataFind(Find, WideToAnsi(FindString), FindPosition, FindData, StartIndex,
                                         Direction, Wrap);
    Integer index = -1;
    OnDataFind(this, Find, FindString, FindPosition, FindData, StartIndex, Direction, Wrap, index);
    return index;
}

// Owner-data rows are fetched by index. Otherwise a non-zero Param is taken as the item pointer
// itself, and only a zero one falls back to the index. Out-of-range indices give null.
TTntListItem* TTntCustomListView::itemAt(Integer Index, LPARAM Param) {
    if (OwnerData())
        return Index >= 0 && Index < Items()->Count() ? checkedCast<TTntListItem>(OwnerDataItem(Index))
                                                      : nullptr;
    if (Param) return checkedCast<TTntListItem>(reinterpret_cast<TListItem*>(Param));
    return Index >= 0 && Index < Items()->Count() ? Items()->Item(Index) : nullptr;
}

TTntListItem* TTntCustomListView::FindCaption(Integer StartIndex, const WideString& Value, bool Partial,
                                              bool Inclusive, bool Wrap) {
    if (!Win32PlatformIsUnicode)
        return checkedCast<TTntListItem>(
            TCustomListView::FindCaption(StartIndex, WideToAnsi(Value), Partial, Inclusive, Wrap));
    if (!HandleAllocated()) return nullptr;
    LVFINDINFOW find;
    find.flags = LVFI_STRING | (Partial ? LVFI_PARTIAL : 0) | (Wrap ? LVFI_WRAP : 0);
    find.psz = Value.c_str();
    // LVM_FINDITEMW starts after the given index, so an inclusive search steps back one:
    // StartIndex 0 becomes -1 and the search begins at the first item.
    const Integer start = Inclusive ? StartIndex - 1 : StartIndex;
    const auto index = static_cast<Integer>(
        SendMessageW(Handle(), LVM_FINDITEMW, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(&find)));
    // A failed search returns -1, which gives null.
    return index >= 0 && index < Items()->Count() ? Items()->Item(index) : nullptr;
}

Integer TTntCustomListView::StringWidth(const WideString& S) {
    if (!Win32PlatformIsUnicode) return TCustomListView::StringWidth(WideToAnsi(S));
    // Without a window there is nothing to measure, and 0 is returned.
    if (!HandleAllocated()) return 0;
    return static_cast<Integer>(
        SendMessageW(Handle(), LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(S.c_str())));
}

WideString TTntCustomListView::GetSearchString() {
    if (!HandleAllocated()) return {};
    if (!Win32PlatformIsUnicode) {
        // The zero-filled buffer keeps the text terminated even when the window writes nothing.
        std::vector<char> buffer(SearchStringLength, '\0');
        SendMessageA(Handle(), LVM_GETISEARCHSTRINGA, 0, reinterpret_cast<LPARAM>(buffer.data()));
        return AnsiToWide(buffer.data());
    }
    std::vector<WCHAR> buffer(SearchStringLength, u'\0');
    SendMessageW(Handle(), LVM_GETISEARCHSTRINGW, 0, reinterpret_cast<LPARAM>(buffer.data()));
    return buffer.data();
}

TTntListItem* TTntCustomListView::AddItem(const WideString& Caption, TObject* Data) {
    // The caption is set after Add so it goes through the wide setter, which fills both the wide
    // and the ANSI copy.
    TTntListItem* item = Items()->Add();
    item->SetCaption(Caption);
    item->SetData(Data);
    return item;
}

void TTntCustomListView::CopySelection(TCustomListControl* Destination) {
    // Every item is visited; only selected ones are added, in list order.
    for (Integer i = 0; i < Items()->Count(); ++i) {
        TTntListItem* item = Items()->Item(i);
        if (item->Selected())
            WideListControl_AddItem(Destination, item->Caption(), static_cast<TObject*>(item->Data()));
    }
}

// ---- What the framework sends its window -------------------------------------------------------

void TTntCustomListView::WndProc(TMessage& Message) {
    // ANSI writes are followed only when a window exists and no wide change is in progress.
    const bool watching = HandleAllocated() && wideChanges_ == 0;
    switch (Message.Msg) {
    case LVM_SETITEMTEXTA:
        if (watching && !OwnerData()) ansiItemTextSet(Message);
        // The framework asks for callback text in ANSI form; resent as LVM_SETITEMTEXTW, the
        // window asks for that text with LVN_GETDISPINFOW, which getDispInfo answers wide.
        if (Win32PlatformIsUnicode &&
            reinterpret_cast<LVITEMA*>(Message.LParam)->pszText == LPSTR_TEXTCALLBACKA()) {
            Message.Result = SendMessageW(Handle(), LVM_SETITEMTEXTW, Message.WParam, Message.LParam);
            return;
        }
        break;
    case LVM_UPDATE:
        // The framework sends LVM_UPDATE after changing an item, so the wide sub-items are brought
        // in line with the ANSI ones.
        if (watching && !OwnerData()) ansiItemUpdated(Message);
        break;
    case LVM_SETCOLUMNA:
    case LVM_INSERTCOLUMNA:
        // Every column message goes to ansiColumnSet, which passes it to the window itself.
        ansiColumnSet(Message);
        return;
    case LVM_SORTITEMS:
        sortItems(Message);
        return;
    case LVM_SETEXTENDEDLISTVIEWSTYLE:
        // Check boxes come with sub-item images and info tips.
        if (Checkboxes()) Message.LParam |= LVS_EX_SUBITEMIMAGES | LVS_EX_INFOTIP;
        break;
    default:
        break;
    }
    TTntHinted::WndProc(Message);
}

// Sub-item 0 is the caption; any other index reloads all the wide sub-items from the ANSI list.
void TTntCustomListView::ansiItemTextSet(const TMessage& Message) {
    const auto index = static_cast<Integer>(Message.WParam);
    if (index < 0 || index >= Items()->Count()) return;
    TTntListItem* item = Items()->Item(index);
    if (reinterpret_cast<const LVITEMA*>(Message.LParam)->iSubItem == 0)
        item->followAnsiCaption();
    else
        item->followAnsiSubItems();
}

void TTntCustomListView::ansiItemUpdated(const TMessage& Message) {
    const auto index = static_cast<Integer>(Message.WParam);
    if (index >= 0 && index < Items()->Count()) Items()->Item(index)->followAnsiSubItems();
}

// A column's ANSI caption that changes its wide caption's ANSI form replaces
// it; the window is given the wide caption.
void TTntCustomListView::ansiColumnSet(TMessage& Message) {
    // Example: incoming ANSI text equal to the wide caption's ANSI form keeps the wide caption,
    // with any non-ANSI characters; a different text replaces it. A null text counts as empty.
    auto& column = *reinterpret_cast<LVCOLUMNA*>(Message.LParam);
    const auto index = static_cast<Integer>(Message.WParam);
    if (!(column.mask & LVCF_TEXT) || index < 0 || index >= Columns()->Count()) {
        TTntHinted::WndProc(Message);
        return;
    }
    TTntListColumn* source = Columns()->Items(index);
    const AnsiString ansi = column.pszText ? column.pszText : "";
    if (WideToAnsi(source->caption_) != ansi) source->caption_ = AnsiToWide(ansi);
    if (!Win32PlatformIsUnicode) {
        TTntHinted::WndProc(Message);
        return;
    }
    // caption lives until SendMessageW returns, so the pointer given to the window stays valid.
    WideString caption = source->Caption();
    LVCOLUMNW wide;
    wide.mask = column.mask;
    wide.fmt = column.fmt;
    wide.cx = column.cx;
    wide.pszText = caption.data();
    wide.iSubItem = column.iSubItem;
    wide.iImage = column.iImage;
    wide.iOrder = column.iOrder;
    // A set stays a set and an insert stays an insert, with the same column index and the other
    // fields copied over.
    Message.Result =
        SendMessageW(Handle(), Message.Msg == LVM_SETCOLUMNA ? LVM_SETCOLUMNW : LVM_INSERTCOLUMNW,
                     Message.WParam, reinterpret_cast<LPARAM>(&wide));
}

void TTntCustomListView::sortItems(TMessage& Message) {
    const auto compare = reinterpret_cast<PFNLVCOMPARE>(Message.LParam);
    // While capturing, the compare is recorded and nothing is sorted.
    if (plumbing_.CapturingDefaultSort()) {
        defaultCompare = compare;
        return;
    }
    // Custom compares, non-Unicode platforms and any sort before the capture go to the window
    // unchanged.
    if (!Win32PlatformIsUnicode || !defaultCompare || compare != defaultCompare) {
        TTntHinted::WndProc(Message);
        return;
    }
    // Only the compare function is swapped; WParam, the sort parameter, is passed on as is.
    TMessage wide{LVM_SORTITEMS, Message.WParam, reinterpret_cast<LPARAM>(&TTntCustomListView::wideCompare),
                  0};
    TTntHinted::WndProc(wide);
    Message.Result = wide.Result;
}

// The framework sorts with the list view as its parameter.
int TTntCustomListView::wideCompare(LPARAM First, LPARAM Second, LPARAM SortParam) {
    // OnCompare, when assigned, decides with a data value of 0; otherwise the wide captions are
    // compared with lstrcmpW.
    Assert(Win32PlatformIsUnicode);
    auto* view = static_cast<TTntCustomListView*>(reinterpret_cast<TCustomListView*>(SortParam));
    auto* first = reinterpret_cast<TListItem*>(First);
    auto* second = reinterpret_cast<TListItem*>(Second);
    if (view->OnCompare) {
        Integer compare = 0;
        view->OnCompare(view, first, second, 0, compare);
        return compare;
    }
    return lstrcmpW(checkedCast<TTntListItem>(first)->Caption().c_str(),
                    checkedCast<TTntListItem>(second)->Caption().c_str());
}

// ---- What the window reports -------------------------------------------------------------------

void TTntCustomListView::Dispatch(TMessage& Message) {
    // Only notifications on a Unicode platform are intercepted; the rest take the inherited path.
    if (Message.Msg == CN_NOTIFY && Win32PlatformIsUnicode)
        cnNotify(Message);
    else
        TTntHinted::Dispatch(Message);
}

void TTntCustomListView::cnNotify(TMessage& Message) {
    // The window was created as Unicode, so it sends these W codes. Codes not listed here reach
    // the framework unchanged.
    switch (reinterpret_cast<NMHDR*>(Message.LParam)->code) {
    case LVN_GETDISPINFOW:
        getDispInfo(Message);
        return;
    case LVN_BEGINLABELEDITW:
        plumbing_.BeginLabelEdit(Message);
        return;
    case LVN_ENDLABELEDITW:
        endLabelEdit(Message);
        return;
    case LVN_ODFINDITEMW:
        ownerDataFindW(Message);
        return;
    case LVN_GETINFOTIPW:
        getInfoTipW(Message);
        return;
    default:
        TTntHinted::Dispatch(Message);
    }
}

// The framework answers the tip under the ANSI code; it reads and writes an
// ANSI text, so it is given the record in ANSI form and its answer comes back wide.
void TTntCustomListView::getInfoTipW(TMessage& Message) {
    auto& wide = *reinterpret_cast<NMLVGETINFOTIPW*>(Message.LParam);
    // With no tip buffer or a zero size there is nothing to exchange, and the framework is not
    // asked.
    if (!wide.pszText || wide.cchTextMax <= 0) return;
    NMLVGETINFOTIPA ansi;
    ansi.hdr = wide.hdr;
    ansi.hdr.code = LVN_GETINFOTIPA;
    ansi.dwFlags = wide.dwFlags;
    ansi.iItem = wide.iItem;
    ansi.iSubItem = wide.iSubItem;
    ansi.lParam = wide.lParam;
    // A character can take two ANSI bytes, so the buffer is twice the wide size plus a terminator:
    // cchTextMax 80 gives 161 bytes.
    std::vector<char> text(static_cast<std::size_t>(wide.cchTextMax) * 2 + 1);
    ansi.pszText = text.data();
    ansi.cchTextMax = static_cast<int>(text.size());
    // The tip text the window already holds is passed in its ANSI form, so the framework can read
    // or extend it.
    CopyText(WideString(wide.pszText), ansi.pszText, ansi.cchTextMax);
    TMessage ansiMessage = Message;
    ansiMessage.LParam = reinterpret_cast<LPARAM>(&ansi);
    TTntHinted::Dispatch(ansiMessage);
    // The framework's answer is widened back into the window's buffer of cchTextMax characters.
    CopyText(TextOf(ansi.pszText), wide.pszText, wide.cchTextMax);
    Message.Result = ansiMessage.Result;
}

void TTntCustomListView::DrawItem(TListItem* Item, const TRect& Rect, TOwnerDrawState State) {
    if (OnDrawItem) {
        OnDrawItem(this, Item, Rect, State);
        return;
    }
    // The row is filled with the canvas brush before the wide caption is drawn captionIndent
    // pixels in.
    Canvas()->FillRect(Rect);
    WideCanvasTextOut(Canvas(), Rect.Left + captionIndent, Rect.Top,
                      checkedCast<TTntListItem>(Item)->Caption());
}

// The framework gives images, state and indent; the text comes wide, at most
// the buffer's size less one (nothing into a buffer of no characters).
void TTntCustomListView::getDispInfo(TMessage& Message) {
    // The text flag is hidden while the framework answers, so it writes no ANSI text into the
    // UTF-16 buffer. Example: a mask of LVIF_TEXT|LVIF_IMAGE is seen as LVIF_IMAGE, then restored.
    plumbing_.DispatchWithoutText(Message);
    const auto& info = *reinterpret_cast<NMLVDISPINFOW*>(Message.LParam);
    const UINT mask = info.item.mask;
    if (!(mask & LVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0) return;
    TTntListItem* item = itemAt(info.item.iItem, info.item.lParam);
    if (!item) return;
    const Integer sub = info.item.iSubItem;
    // Sub-item column n reads wide sub-item n-1: iSubItem 2 gives SubItems index 1. Columns past
    // the last sub-item get an empty text.
    const WideString text = sub == 0                              ? item->Caption()
                            : sub - 1 < item->SubItems()->Count() ? item->SubItems()->Strings(sub - 1)
                                                                  : WideString();
    CopyText(text, info.item.pszText, info.item.cchTextMax);
}

// The framework answers the request under its ANSI code; a text to find
// reaches OwnerDataFind wide, not through the record.
void TTntCustomListView::ownerDataFindW(TMessage& Message) {
    auto& find = reinterpret_cast<NMLVFINDITEMW*>(Message.LParam)->lvfi;
    // A request with no text is only renamed for the framework.
    if (!(find.flags & (LVFI_STRING | LVFI_PARTIAL))) {
        plumbing_.DispatchAs(Message, LVN_ODFINDITEMA);
        return;
    }
    // The text is saved before the pointer is cleared below, so OwnerDataFind can still use it.
    findText_ = TextOf(find.psz);
    {
        TemporaryValue<bool> findingWide(findingWide_, true);
        // A null pointer keeps the framework from reading the UTF-16 text as ANSI; both values are
        // restored when the block ends.
        TemporaryValue<const WCHAR*> withoutText(find.psz, nullptr);
        plumbing_.DispatchAs(Message, LVN_ODFINDITEMA);
    }
    findText_.clear();
}

// The framework hears of the end without the text (it reads ANSI); the text
// goes through the wide OnEdited, else the framework's, into the wide caption.
void TTntCustomListView::endLabelEdit(TMessage& Message) {
    auto& info = *reinterpret_cast<NMLVDISPINFOW*>(Message.LParam);
    WCHAR* text = info.item.pszText;
    {
        // The framework sees no text, so it does not read the UTF-16 buffer as ANSI.
        TemporaryValue<WCHAR*> withoutText(info.item.pszText, nullptr);
        plumbing_.DispatchAs(Message, LVN_ENDLABELEDITA);
    }
    // A null text, meaning the edit was cancelled, or a row index of -1 leaves the item unchanged.
    if (!text || info.item.iItem == -1) return;
    TTntListItem* item = itemAt(info.item.iItem, info.item.lParam);
    if (!item) return;
    WideString edited = text;
    // The wide handler may change the text in place. The framework's ANSI handler is given an ANSI
    // copy, so characters beyond ANSI do not survive its round trip.
    if (OnEdited) {
        OnEdited(this, item, edited);
    } else if (TCustomListView::OnEdited) {
        AnsiString ansi = WideToAnsi(edited);
        TCustomListView::OnEdited(this, item, ansi);
        edited = AnsiToWide(ansi);
    }
    // The wide setter writes both the wide caption and the ANSI one.
    item->SetCaption(edited);
}

// ---- What the wide list and tree views share ---------------------------------------------------

namespace {

// Key handlers that report the key as handled consume it; otherwise the message reaches the
// editor's previous procedure.
void labelEditorWndProc(TWinControl* View, HWND Editor, WNDPROC Previous, TMessage& Message) {
    Assert(Win32PlatformIsUnicode);
    switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (View->DoKeyDown(Message)) return;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (View->DoKeyUp(Message)) return;
        break;
    case WM_CHAR: {
        // The character is made readable by the ANSI key handlers for the call and restored before
        // it is passed on.
        MakeWMCharMsgSafeForAnsi(Message);
        const bool handled = View->DoKeyPress(Message);
        RestoreWMCharMsg(Message);
        if (handled) return;
        break;
    }
    case CN_KEYDOWN:
    case CN_CHAR:
    case CN_SYSKEYDOWN:
    case CN_SYSCHAR:
        // The control's own key messages go to the view and not to the editor.
        View->WndProc(Message);
        return;
    default:
        break;
    }
    Message.Result = CallWindowProcW(Previous, Editor, Message.Msg, Message.WParam, Message.LParam);
}

} // namespace

template <typename Numbers>
TTntViewPlumbing<Numbers>::TTntViewPlumbing(TWinControl* View, TDispatch Dispatch)
    : view_(View), dispatch_(std::move(Dispatch)),
      editorInstance_(MakeObjectInstance(TWndMethod(this, &TTntViewPlumbing::editorWndProc))) {}

template <typename Numbers> TTntViewPlumbing<Numbers>::~TTntViewPlumbing() {
    FreeObjectInstance(editorInstance_);
}

template <typename Numbers>
void TTntViewPlumbing<Numbers>::DispatchAs(TMessage& Message, UINT AnsiCode) const {
    // The ANSI code is put back when dispatch returns or throws, so the window's record comes back
    // unchanged.
    TemporaryValue<UINT> code(reinterpret_cast<NMHDR*>(Message.LParam)->code, AnsiCode);
    dispatch_(Message);
}

template <typename Numbers> void TTntViewPlumbing<Numbers>::DispatchWithoutText(TMessage& Message) const {
    UINT& mask = reinterpret_cast<typename Numbers::DispInfo*>(Message.LParam)->item.mask;
    TemporaryValue<UINT> withoutText(mask, mask & ~static_cast<UINT>(Numbers::TextFlag));
    DispatchAs(Message, Numbers::GetDispInfoA);
}

template <typename Numbers> void TTntViewPlumbing<Numbers>::BeginLabelEdit(TMessage& Message) {
    DispatchAs(Message, Numbers::BeginLabelEditA);
    // A non-zero result refuses the edit, and the editor is left alone.
    if (Message.Result != 0) return;
    editor_ = reinterpret_cast<HWND>(SendMessageW(view_->Handle(), Numbers::GetEditControl, 0, 0));
    if (!editor_) return;
    // The editor is subclassed with the wide procedure; the previous procedure is kept so
    // unhandled messages still reach it.
    editorPrevious_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(editor_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editorInstance_)));
}

template <typename Numbers>
void TTntViewPlumbing<Numbers>::CaptureDefaultSort(const std::function<void()>& Sort) {
    // The flag is true only while Sort runs.
    TemporaryValue<bool> capturing(capturingDefaultSort_, true);
    Sort();
}

template <typename Numbers> void TTntViewPlumbing<Numbers>::editorWndProc(TMessage& Message) {
    labelEditorWndProc(view_, editor_, editorPrevious_, Message);
}

// The members are defined in this source, so both kinds of view are instantiated here for use by
// other sources.
template class TTntViewPlumbing<TTntListViewNumbers>;
template class TTntViewPlumbing<TTntTreeViewNumbers>;

namespace {
// TTntListColumn is described to the class system as derived from TListColumn, with a Caption
// property read and written wide.
const TClass tntListColumnClass =
    DescribeClass<TTntListColumn, TListColumn>([](TClassBuilder<TTntListColumn>& c) {
        c.Property("Caption", &TTntListColumn::Caption, &TTntListColumn::SetCaption);
    });
const TClass tntListColumnsClass = DescribeClass<TTntListColumns, TListColumns>();
const TClass tntListItemClass = DescribeClass<TTntListItem, TListItem>();
const TClass tntListViewClass =
    DescribeClass<TTntListView, TCustomListView>([](TClassBuilder<TTntListView>& c) {
        DescribeListViewProperties(c);
        // The hint is streamed only when IsHintStored says so.
        c.Property("Hint", &TTntListView::Hint, &TTntListView::SetHint).Stored(&TTntListView::IsHintStored);
    });

// The static object's constructor registers TTntListView during startup.
struct RegisterTntListView {
    RegisterTntListView() { RegisterClass(tntListViewClass); }
} registerTntListView;
} // namespace
