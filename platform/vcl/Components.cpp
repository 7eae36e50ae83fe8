// Assignment, ownership, naming and notification of components, and the
// item bookkeeping of collections.
#include "platform/vcl/Components.h"

#include "platform/core/SysUtils.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Filers.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr const char* SInvalidName = "'%s' is not a valid component name";
constexpr const char* SDuplicateName = "A component named %s already exists";

// Raises the same EListError text for every out-of-range index in this file.
[[noreturn]] void raiseIndexError(Integer index) {
    throw EListError(Format(SListIndexError, {index}));
}

// Removes only the first match and does nothing when the item is absent.
template <typename Item> void eraseOne(std::vector<Item*>& list, Item* item) {
    auto found = std::find(list.begin(), list.end(), item);
    if (found != list.end()) list.erase(found);
}

bool contains(const std::vector<TComponent*>& list, TComponent* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// These register the classes with the streaming system; Name is not stored as a property, and Tag
// is written only when it is not 0.
const TClass describedPersistent = DescribeClass<TPersistent, TObject>();
const TClass describedComponent = DescribeClass<TComponent, TPersistent>([](TClassBuilder<TComponent>& c) {
    c.Property("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
    c.Property("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
});
const TClass describedCollection = DescribeClass<TCollection, TPersistent>();
const TClass describedCollectionItem = DescribeClass<TCollectionItem, TPersistent>();

// Names compare as CompareText does: ASCII letters without case.
char asciiUpper(char c) {
    // Only a to z are folded, so other bytes compare exactly.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

struct NameHash {
    std::size_t operator()(const AnsiString& name) const {
        // FNV-1a over the upper-cased bytes: names that differ only in ASCII case hash alike,
        // matching the case-blind equality used with it.
        std::size_t hash = 14695981039346656037ull;
        for (char c : name)
            hash = (hash ^ static_cast<unsigned char>(asciiUpper(c))) * 1099511628211ull;
        return hash;
    }
};

struct SameName {
    bool operator()(const AnsiString& a, const AnsiString& b) const { return SameText(a, b); }
};

} // namespace

// Built on the first insert. byName gives FindComponent its lookup, and members records which
// components are owned.
struct TComponent::OwnedIndex {
    std::unordered_map<AnsiString, TComponent*, NameHash, SameName> byName;
    std::unordered_set<const TComponent*> members;
};

// A letter or underscore first, then letters, digits or underscores; "_a1" passes, while "1a" and
// "" fail.
bool IsValidIdent(const AnsiString& Ident) {
    auto isLetter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
    auto isLetterOrDigit = [&](char c) { return isLetter(c) || std::isdigit(static_cast<unsigned char>(c)); };
    return !Ident.empty() && isLetter(Ident[0]) &&
           std::all_of(Ident.begin() + 1, Ident.end(), isLetterOrDigit);
}

// --- TComponent -------------------------------------------------------------

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner) AOwner->InsertComponent(this);
}

// The whole tree is marked as destroying first. Listeners are then told, owned components deleted,
// and only then does the component leave its owner.
TComponent::~TComponent() {
    Destroying();
    RemoveFreeNotifications();
    DestroyComponents();
    if (owner_) owner_->RemoveComponent(this);
}

// Each link is two-way, so the back link is dropped before the listener is told; the listener's
// Notification then finds nothing left to remove.
void TComponent::RemoveFreeNotifications() {
    while (!freeNotifies_.empty()) {
        TComponent* listener = freeNotifies_.back();
        freeNotifies_.pop_back();
        eraseOne(listener->freeNotifies_, this);
        listener->Notification(this, opRemove);
    }
}

TComponent* TComponent::Components(Integer Index) const {
    if (Index < 0 || Index >= ComponentCount()) raiseIndexError(Index);
    return components_[static_cast<std::size_t>(Index)];
}

Integer TComponent::ComponentIndex() const {
    if (!owner_) return -1;
    const auto& siblings = owner_->components_;
    return static_cast<Integer>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void TComponent::SetComponentIndex(Integer Value) {
    if (!owner_) return;
    auto& siblings = owner_->components_;
    Integer current = ComponentIndex();
    // Out-of-range targets are clamped: with 3 siblings, Value 7 becomes 2 and the component moves
    // to the end.
    Value = std::clamp(Value, 0, static_cast<Integer>(siblings.size()) - 1);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + Value, this);
}

void TComponent::SetName(const AnsiString& NewName) {
    if (name_ == NewName) return;
    // An empty name is allowed and means unnamed.
    if (!NewName.empty() && !IsValidIdent(NewName)) throw EComponentError(Format(SInvalidName, {NewName}));
    if (owner_)
        owner_->ValidateRename(this, name_, NewName);
    else
        ValidateRename(nullptr, name_, NewName);
    // The owner's field named after the old name is cleared before the rename and the field for
    // the new name set after it, so both the field and the name index follow the new name.
    SetReference(false);
    if (owner_)
        owner_->renameOwned(this, NewName);
    else
        name_ = NewName;
    SetReference(true);
}

// The old key is erased before the new one is stored; otherwise the index would keep both names
// pointing at the component.
void TComponent::renameOwned(TComponent* AComponent, const AnsiString& NewName) {
    if (!AComponent->name_.empty()) owned_->byName.erase(AComponent->name_);
    AComponent->name_ = NewName;
    if (!NewName.empty()) owned_->byName[NewName] = AComponent;
}

void TComponent::SetSubComponent(bool IsSubComponent) {
    if (IsSubComponent)
        style_.Include(csSubComponent);
    else
        style_.Exclude(csSubComponent);
}

// Empty names are never found, and a component that never owned anything has no index yet.
TComponent* TComponent::FindComponent(const AnsiString& AName) const {
    if (AName.empty() || !owned_) return nullptr;
    auto found = owned_->byName.find(AName);
    return found == owned_->byName.end() ? nullptr : found->second;
}

void TComponent::InsertComponent(TComponent* AComponent) {
    // The new component may refuse this owner through ValidateInsert, and its name must not clash
    // with a sibling's.
    AComponent->ValidateContainer(this);
    ValidateRename(AComponent, {}, AComponent->name_);
    // A component has one owner: moving it takes it out of the old one's list.
    if (AComponent->owner_) AComponent->owner_->RemoveComponent(AComponent);
    insert(AComponent);
    // Runs after insert because SetReference needs owner_ set.
    AComponent->SetReference(true);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    if (AComponent->owner_ != this) return;
    // Renaming to empty never clashes; it gives descendants a chance to check the removal.
    ValidateRename(AComponent, AComponent->name_, {});
    // AComponent is still in the list here, so it is notified of its own removal along with its
    // siblings.
    Notification(AComponent, opRemove);
    AComponent->SetReference(false);
    remove(AComponent);
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        // Taking the last component makes remove() a pop_back instead of a search.
        TComponent* component = components_.back();
        // Taken out with notification first, so the remaining components can
        // drop their references to it before it goes.
        RemoveComponent(component);
        delete component;
    }
}

void TComponent::Destroying() {
    // Guards against marking the same subtree twice when Destroying is reached from several paths.
    if (state_.Contains(csDestroying)) return;
    setState(csDestroying, true);
    for (TComponent* component : components_)
        component->Destroying();
}

// The link goes both ways so either side can undo it when it is destroyed; duplicates are skipped.
void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this) return;
    if (!contains(freeNotifies_, AComponent)) freeNotifies_.push_back(AComponent);
    if (!contains(AComponent->freeNotifies_, this)) AComponent->freeNotifies_.push_back(this);
    setState(csFreeNotification, true);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (!AComponent) return;
    eraseOne(freeNotifies_, AComponent);
    eraseOne(AComponent->freeNotifies_, this);
}

AnsiString TComponent::GetNamePath() {
    return name_;
}

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::GetChildren(const TGetChildProc&, TComponent*) {}

void TComponent::ReadState(TReader* Reader) {
    Reader->ReadData(this);
}

void TComponent::WriteState(TWriter* Writer) {
    Writer->WriteData(this);
}

// Loading ends here; descendants that override this are expected to call it.
void TComponent::Loaded() {
    setState(csLoading, false);
}

bool TComponent::ExecuteAction(TBasicAction* Action) {
    // The action decides whether this component is a target; false lets the caller try another.
    if (!Action->HandlesTarget(this)) return false;
    Action->ExecuteTarget(this);
    return true;
}

bool TComponent::UpdateAction(TBasicAction* Action) {
    if (!Action->HandlesTarget(this)) return false;
    Action->UpdateTarget(this);
    return true;
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    // Dropping any free-notification link to the removed component keeps freeNotifies_ from
    // holding a stale pointer.
    if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
    // From the last owned component to the first. A notification may free or
    // move components: the walk goes on from the last one left when the list
    // has shrunk below it, as the framework does, without copying the list at
    // every insertion into a form.
    std::size_t next = components_.size();
    while (next > 0) {
        --next;
        components_[next]->Notification(AComponent, Operation);
        // With 5 components, if notifying index 3 frees indices 3 and 4, the size becomes 3, next
        // becomes 3, and the walk resumes at index 2.
        next = std::min(next, components_.size());
    }
}

void TComponent::ValidateRename(TComponent* AComponent, const AnsiString& CurName,
                                const AnsiString& NewName) {
    // An unowned component renaming itself passes null and is not checked; a change of case alone
    // is allowed.
    if (!AComponent || SameText(CurName, NewName)) return;
    TComponent* existing = FindComponent(NewName);
    if (existing && existing != AComponent) throw EComponentError(Format(SDuplicateName, {NewName}));
}

void TComponent::ValidateContainer(TComponent* AComponent) {
    AComponent->ValidateInsert(this);
}

void TComponent::ValidateInsert(TComponent*) {}

void TComponent::SetReference(bool Enable) {
    if (!owner_ || name_.empty()) return;
    // The owner's field is found by the component's name in the owner's registered class; owners
    // without a registered class or field are left alone.
    TClass ownerClass = FindClassOfType(typeid(*owner_));
    if (!ownerClass) return;
    if (const TFieldInfo* field = ownerClass->FindField(name_))
        field->Assign(owner_, Enable ? this : nullptr);
}

void TComponent::insert(TComponent* AComponent) {
    // Components that never own anything pay nothing for the index.
    if (!owned_) owned_ = std::make_unique<OwnedIndex>();
    components_.push_back(AComponent);
    owned_->members.insert(AComponent);
    if (!AComponent->name_.empty()) owned_->byName[AComponent->name_] = AComponent;
    AComponent->owner_ = this;
}

// An owner frees its components from the last one: that comes off the end at once.
void TComponent::remove(TComponent* AComponent) {
    if (!components_.empty() && components_.back() == AComponent)
        components_.pop_back();
    else
        eraseOne(components_, AComponent);
    // owned_ exists here, because a component can only be removed after insert() created the
    // index.
    owned_->members.erase(AComponent);
    if (!AComponent->name_.empty()) owned_->byName.erase(AComponent->name_);
    AComponent->owner_ = nullptr;
}

void TComponent::setState(TComponentStateFlag Flag, bool On) {
    if (On)
        state_.Include(Flag);
    else
        state_.Exclude(Flag);
}

// --- TCollectionItem --------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection* Collection) {
    // The item joins the collection during its own construction, but Changed is left to the
    // creator (see Add).
    if (Collection) Collection->insertItem(this);
}

TCollectionItem::~TCollectionItem() {
    if (collection_) collection_->removeItem(this);
}

void TCollectionItem::SetCollection(TCollection* Value) {
    if (collection_ == Value) return;
    if (collection_) collection_->removeItem(this);
    if (Value) {
        Value->insertItem(this);
        // removeItem already told the old collection; the new one is told here.
        Value->Changed();
    }
}

Integer TCollectionItem::Index() const {
    if (!collection_) return -1;
    const auto& items = collection_->items_;
    return static_cast<Integer>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(Integer Value) {
    Integer current = Index();
    if (current < 0 || current == Value) return;
    collection_->moveItem(current, Value);
    Changed(true);
}

AnsiString TCollectionItem::GetDisplayName() {
    return ClassName();
}

void TCollectionItem::SetDisplayName(const AnsiString&) {
    Changed(false);
}

AnsiString TCollectionItem::GetNamePath() {
    if (!collection_) return ClassName();
    return Format("%s[%d]", {collection_->GetNamePath(), Index()});
}

void TCollectionItem::Changed(bool AllItems) {
    // A null item asks the collection to refresh every item; nothing happens while an update is
    // pending.
    if (collection_ && collection_->updateCount_ == 0) collection_->Update(AllItems ? nullptr : this);
}

TPersistent* TCollectionItem::GetOwner() {
    return collection_;
}

// --- TCollection ------------------------------------------------------------

TCollection::TCollection(TClass ItemClass) : itemClass_(ItemClass) {}

TCollection::~TCollection() {
    // No updates while the collection itself is going.
    updateCount_ = 1;
    Clear();
}

TCollectionItem* TCollection::Add() {
    // Constructing the item runs TCollectionItem's constructor, which appends it to items_.
    TCollectionItem* item = itemClass_->CreateItem(this);
    // Announced only now: the item's own constructor has finished.
    Changed();
    return item;
}

TCollectionItem* TCollection::Insert(Integer Index) {
    TCollectionItem* item = Add();
    // The item is appended first, then moved; Index must be a valid position in the enlarged list.
    item->SetIndex(Index);
    return item;
}

void TCollection::Delete(Integer Index) {
    delete Items(Index);
}

void TCollection::Clear() {
    if (items_.empty()) return;
    // Suppresses the Update each removal would cause, leaving one Update when EndUpdate brings the
    // count back to 0.
    BeginUpdate();
    // An item's destructor takes it out of items_, so the list shrinks each turn.
    while (!items_.empty())
        delete items_.back();
    EndUpdate();
}

TCollectionItem* TCollection::Items(Integer Index) const {
    if (Index < 0 || Index >= Count()) raiseIndexError(Index);
    return items_[static_cast<std::size_t>(Index)];
}

TCollectionItem* TCollection::FindItemID(Integer ID) const {
    for (TCollectionItem* item : items_)
        if (item->id_ == ID) return item;
    return nullptr;
}

void TCollection::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TCollection*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    BeginUpdate();
    // The catch restores the update count when an item's Assign throws, so later changes still
    // reach Update.
    try {
        Clear();
        for (TCollectionItem* item : source->items_)
            Add()->Assign(item);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCollection::BeginUpdate() {
    ++updateCount_;
}

void TCollection::EndUpdate() {
    --updateCount_;
    // Changed updates only when this EndUpdate was the outermost one.
    Changed();
}

AnsiString TCollection::GetNamePath() {
    TPersistent* owner = GetOwner();
    if (!owner) return ClassName();
    AnsiString ownerPath = owner->GetNamePath();
    if (ownerPath.empty()) return ClassName();
    AnsiString property = propertyNameInOwner();
    if (property.empty()) return ClassName();
    // For example, an owner path "StatusBar1" and the property "Panels" give "StatusBar1.Panels".
    return ownerPath + "." + property;
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Changed() {
    if (updateCount_ == 0) Update(nullptr);
}

void TCollection::SetItemName(TCollectionItem*) {}

void TCollection::insertItem(TCollectionItem* Item) {
    items_.push_back(Item);
    Item->collection_ = this;
    // IDs only increase and are never reused, so FindItemID still finds an item after it moves.
    Item->id_ = nextId_++;
    SetItemName(Item);
}

void TCollection::removeItem(TCollectionItem* Item) {
    eraseOne(items_, Item);
    Item->collection_ = nullptr;
    Changed();
}

void TCollection::moveItem(Integer CurIndex, Integer NewIndex) {
    if (NewIndex < 0 || NewIndex >= Count()) raiseIndexError(NewIndex);
    TCollectionItem* item = items_[static_cast<std::size_t>(CurIndex)];
    items_.erase(items_.begin() + CurIndex);
    items_.insert(items_.begin() + NewIndex, item);
}

AnsiString TCollection::propertyNameInOwner() {
    TPersistent* owner = GetOwner();
    TClass ownerClass = FindClassOfType(typeid(*owner));
    if (!ownerClass) return {};
    // Finds the owner property of class type whose value is this collection, and returns its name.
    for (const TPropInfo* property : ownerClass->Properties())
        if (property->PropType->Kind == tkClass && GetObjectProp(owner, property) == this)
            return property->Name;
    return {};
}

// ---- Component lists ----------------------------------------------------------------------

// Hears when an entry of the list is freed elsewhere.
class TComponentList::Nexus : public TComponent {
public:
    // Has no owner; it is the component every entry registers a free notification with.
    explicit Nexus(TComponentList* list) : TComponent(nullptr), list_(list) {}
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        // The base call drops the link first; forget then removes the freed entry from the list.
        if (Operation == opRemove) list_->forget(AComponent);
    }

private:
    TComponentList* list_;
};

TComponentList::TComponentList(bool AOwnsObjects)
    : ownsObjects_(AOwnsObjects), nexus_(std::make_unique<Nexus>(this)) {}

TComponentList::~TComponentList() {
    while (!items_.empty()) {
        TComponent* item = items_.back();
        items_.pop_back();
        // The link is dropped whether or not the entry is deleted, so no remaining component keeps
        // a pointer to the nexus about to go.
        item->RemoveFreeNotification(nexus_.get());
        if (ownsObjects_) delete item;
    }
}

TComponent* TComponentList::Items(Integer Index) const {
    if (Index < 0 || Index >= Count()) throw EListError(Format(SListIndexError, {Index}));
    return items_[static_cast<std::size_t>(Index)];
}

Integer TComponentList::Add(TComponent* AComponent) {
    Insert(Count(), AComponent);
    // Add always appends, so the new entry's index is the last one.
    return Count() - 1;
}

void TComponentList::Insert(Integer Index, TComponent* AComponent) {
    if (Index < 0 || Index > Count()) throw EListError(Format(SListIndexError, {Index}));
    items_.insert(items_.begin() + Index, AComponent);
    // The two-way link makes a free anywhere else remove the entry through Nexus::Notification.
    AComponent->FreeNotification(nexus_.get());
}

Integer TComponentList::IndexOf(TComponent* AComponent) const {
    const auto found = std::find(items_.begin(), items_.end(), AComponent);
    return found == items_.end() ? -1 : static_cast<Integer>(found - items_.begin());
}

TComponent* TComponentList::Extract(TComponent* AComponent) {
    // Returns null for a component not in the list; a listed one is removed without deletion, even
    // when the list owns its objects.
    if (IndexOf(AComponent) < 0) return nullptr;
    forget(AComponent);
    AComponent->RemoveFreeNotification(nexus_.get());
    return AComponent;
}

void TComponentList::forget(TComponent* AComponent) {
    // Removes every occurrence, so a component added twice leaves the list entirely.
    std::erase(items_, AComponent);
}
