// Class records, class registration by name, type information of property
// types and the named integer constants of form resources.
#include "platform/vcl/TypInfo.h"

#include "platform/core/SysUtils.h"
#include "platform/vcl/Components.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <map>
#include <mutex>
#include <unordered_map>

namespace {

// Each of these four messages is passed to Format with one name, which fills its %s.
constexpr const char* SClassNotFound = "Class %s not found";
constexpr const char* SDuplicateClass = "A class named %s already exists";
constexpr const char* SPropertyReadOnly = "Property %s is read-only";
constexpr const char* SNoTypeInformation = "Type %s has no type information";

// Marked noreturn so callers such as ClassOfType and FindClass can go on to return the found class
// with no other path.
[[noreturn]] void raiseClassNotFound(const AnsiString& name) {
    throw EClassNotFound(Format(SClassNotFound, {name}));
}

// Every registry is created on first use, so units may describe their classes
// from their static set-up in any order.
struct Registries {
    // A recursive mutex, so a call that already holds the lock on this thread can take it again
    // without deadlocking.
    std::recursive_mutex lock;
    std::unordered_map<std::type_index, std::unique_ptr<TMetaClass>> classesByType;
    // Keys are upper-cased, so lookups ignore case, and each name maps to at most one class.
    std::map<AnsiString, TClass> registeredByName; // upper-case name
    std::unordered_map<std::type_index, std::unique_ptr<TTypeInfo>> typesByType;
    // Not keyed: each DefineIntegerType call adds its own record, and the unique_ptr keeps that
    // record's address stable as the vector grows.
    std::vector<std::unique_ptr<TTypeInfo>> namedIntegerTypes;
    // Keyed by the type record's address; each entry holds the pair of converters for that integer
    // type.
    std::map<const TTypeInfo*, std::pair<TIdentToInt, TIntToIdent>> integerConsts;
};

// The function-local static is set up on the first call, which the language makes thread-safe, so
// a registration from any unit's static set-up finds the registries ready.
Registries& registries() {
    // Never freed: forms destroyed at exit, after this unit, still reach it.
    static Registries& instance = *new Registries;
    return instance;
}

// A linear, case-insensitive search that answers the first match, or null when no item has the
// name.
template <typename Item> const Item* findByName(const std::vector<Item>& items, const AnsiString& name) {
    for (const Item& item : items)
        if (SameText(item.Name, name)) return &item;
    return nullptr;
}

} // namespace

AnsiString ClassNameOfType(const std::type_info& Type) {
    return ClassNameOfType(std::type_index(Type));
}

// Demangles with the Itanium ABI, falls back to the raw name when that fails, and keeps only the
// text after the last "::". For example, "ns::TButton" gives "TButton".
AnsiString ClassNameOfType(std::type_index Type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(Type.name(), nullptr, nullptr, &status);
    AnsiString name = status == 0 && demangled ? demangled : Type.name();
    // The demangler allocates with malloc, so the result is released with free; free on null does
    // nothing when demangling failed.
    std::free(demangled);
    std::size_t separator = name.rfind("::");
    return separator == AnsiString::npos ? name : name.substr(separator + 2);
}

// The name is worked out at once, but describe is only stored here, to run later in
// ensureDescribed.
TMetaClass::TMetaClass(std::type_index type, std::type_index parentType,
                       std::function<void(TMetaClass&)> describe)
    : type_(type), parentType_(parentType), describe_(std::move(describe)) {
    name_ = ClassNameOfType(type_);
}

// call_once runs describe once even when several threads ask together; if describe throws, the
// flag stays unset and a later call tries again. The const_cast lets describe fill in a record
// that callers only hold as const.
void TMetaClass::ensureDescribed() const {
    std::call_once(described_, [this] {
        auto* self = const_cast<TMetaClass*>(this);
        if (describe_) describe_(*self);
    });
}

// A parent type of void marks a root class; any other parent must be described, or ClassOfType
// raises EClassNotFound.
TClass TMetaClass::ClassParent() const {
    if (parentType_ == typeid(void)) return nullptr;
    return ClassOfType(parentType_);
}

// The walk starts at this class itself, so every class counts as inheriting from itself.
bool TMetaClass::InheritsFrom(TClass Ancestor) const {
    for (TClass current = this; current; current = current->ClassParent())
        if (current == Ancestor) return true;
    return false;
}

// Only the nearest class in the chain that has an afterCreate_ hook runs it, then the loop stops.
// If that hook throws, the new component is deleted before the exception goes on, so the caller is
// left nothing to free.
TComponent* TMetaClass::CreateComponent(TComponent* Owner) const {
    ensureDescribed();
    if (!createComponent_) throw EAbstractError(SAbstractError);
    TComponent* component = createComponent_(Owner);
    for (TClass current = this; current; current = current->ClassParent()) {
        current->ensureDescribed();
        if (!current->afterCreate_) continue;
        try {
            current->afterCreate_(component);
        } catch (...) {
            delete component;
            throw;
        }
        break;
    }
    return component;
}

// Unlike CreateComponent, no after-create hook runs here.
TCollectionItem* TMetaClass::CreateItem(TCollection* Collection) const {
    ensureDescribed();
    if (!createItem_) throw EAbstractError(SAbstractError);
    return createItem_(Collection);
}

namespace {

// A class's published members of one kind by upper-case name, the nearest
// declaration of each: form reading looks up thousands of them by name.
// `EachDeclared(Class, Add)` hands Add the name and the entry of each member
// one class declares.
template <typename Info, typename EachDeclared>
const Info* findThroughIndex(TClass Class, const AnsiString& Name, EachDeclared eachDeclared) {
    // Never freed, as the registries: forms destroyed at exit still look names up.
    static std::recursive_mutex& lock = *new std::recursive_mutex;
    // One name index per class, each built on that class's first lookup and then kept for good.
    static auto& indexes = *new std::unordered_map<TClass, std::unordered_map<AnsiString, const Info*>>;
    const std::lock_guard guard(lock);
    const auto emplaced = indexes.try_emplace(Class);
    std::unordered_map<AnsiString, const Info*>& index = emplaced.first->second;
    // Only a newly inserted index is filled. The walk goes from Class up through its ancestors,
    // and emplace never overwrites, so the nearest declaration wins: if TButton and TControl both
    // declare Caption, TButton's entry goes in first and stays.
    if (emplaced.second) {
        auto add = [&index](const AnsiString& name, const Info* info) { index.emplace(UpperCase(name), info); };
        for (TClass current = Class; current; current = current->ClassParent())
            eachDeclared(current, add);
    }
    // The name is upper-cased here as well, so the lookup ignores case.
    auto found = index.find(UpperCase(Name));
    return found == index.end() ? nullptr : found->second;
}

} // namespace

const TPropInfo* TMetaClass::FindProperty(const AnsiString& Name) const {
    return findThroughIndex<TPropInfo>(this, Name, [](TClass current, const auto& add) {
        current->ensureDescribed();
        for (const auto& property : current->properties_)
            add(property->Name, property.get());
    });
}

const TFieldInfo* TMetaClass::FindField(const AnsiString& Name) const {
    return findThroughIndex<TFieldInfo>(this, Name, [](TClass current, const auto& add) {
        current->ensureDescribed();
        for (const TFieldInfo& field : current->fields_)
            add(field.Name, &field);
    });
}

// Has no cached index: each call walks the chain from this class upward, and the first declaration
// found wins.
const TMethodInfo* TMetaClass::FindMethod(const AnsiString& Name) const {
    for (TClass current = this; current; current = current->ClassParent()) {
        current->ensureDescribed();
        if (const TMethodInfo* method = findByName(current->methods_, Name)) return method;
    }
    return nullptr;
}

// A method matches when its type is MethodType and its form bound to Instance compares equal to
// Method through SameMethod. An empty name means no published method matched.
AnsiString TMetaClass::MethodName(const std::any& Method, const TTypeInfo* MethodType,
                                  TObject* Instance) const {
    for (TClass current = this; current; current = current->ClassParent()) {
        current->ensureDescribed();
        for (const TMethodInfo& method : current->methods_)
            if (method.MethodType == MethodType && MethodType->SameMethod(method.Bind(Instance), Method))
                return method.Name;
    }
    return {};
}

// The chain is collected first so that properties can be listed root-first.
std::vector<const TPropInfo*> TMetaClass::Properties() const {
    std::vector<TClass> lineage;
    for (TClass current = this; current; current = current->ClassParent())
        lineage.push_back(current);
    std::vector<const TPropInfo*> result;
    // A redeclared name replaces the ancestor's entry in place, keeping the ancestor's position.
    // For example, a root with A and B and a child with B and C gives A, the child's B, then C.
    for (auto it = lineage.rbegin(); it != lineage.rend(); ++it) {
        (*it)->ensureDescribed();
        for (const auto& property : (*it)->properties_) {
            auto redeclared = std::find_if(result.begin(), result.end(), [&](const TPropInfo* existing) {
                return SameText(existing->Name, property->Name);
            });
            if (redeclared != result.end())
                *redeclared = property.get();
            else
                result.push_back(property.get());
        }
    }
    return result;
}

// Lists the class of each field whose type is a described class, starting with this class and
// going up through its ancestors; repeats are kept.
std::vector<TClass> TMetaClass::FieldClasses() const {
    std::vector<TClass> result;
    for (TClass current = this; current; current = current->ClassParent()) {
        current->ensureDescribed();
        for (const TFieldInfo& field : current->fields_)
            if (TClass fieldClass = FindClassOfType(field.FieldType)) result.push_back(fieldClass);
    }
    return result;
}

// Answers null for a type with no class record; ClassOfType is the form that raises instead.
TClass FindClassOfType(std::type_index Type) {
    Registries& r = registries();
    std::lock_guard guard(r.lock);
    auto found = r.classesByType.find(Type);
    return found == r.classesByType.end() ? nullptr : found->second.get();
}

std::size_t DescribedClassCount() {
    Registries& r = registries();
    std::lock_guard guard(r.lock);
    return r.classesByType.size();
}

TClass ClassOfType(std::type_index Type) {
    TClass found = FindClassOfType(Type);
    if (!found) raiseClassNotFound(ClassNameOfType(Type));
    return found;
}

// typeid on the object gives its dynamic type, so a derived object needs a class record of its
// own.
TClass ClassTypeOf(const TObject* Object) {
    return ClassOfType(typeid(*Object));
}

// Registering the same class again does nothing, while a different class whose name matches apart
// from case raises EFilerError.
void RegisterClass(TClass Class) {
    Registries& r = registries();
    std::lock_guard guard(r.lock);
    AnsiString key = UpperCase(Class->ClassName());
    auto [existing, inserted] = r.registeredByName.emplace(key, Class);
    if (!inserted && existing->second != Class)
        throw EFilerError(Format(SDuplicateClass, {Class->ClassName()}));
}

void RegisterClasses(std::initializer_list<TClass> Classes) {
    for (TClass Class : Classes)
        RegisterClass(Class);
}

// The entry is erased only when the name still maps to this very class, so unregistering a class
// never removes another class of the same name.
void UnRegisterClass(TClass Class) {
    Registries& r = registries();
    std::lock_guard guard(r.lock);
    auto found = r.registeredByName.find(UpperCase(Class->ClassName()));
    if (found != r.registeredByName.end() && found->second == Class) r.registeredByName.erase(found);
}

TClass GetClass(const AnsiString& ClassName) {
    Registries& r = registries();
    std::lock_guard guard(r.lock);
    auto found = r.registeredByName.find(UpperCase(ClassName));
    return found == r.registeredByName.end() ? nullptr : found->second;
}

// The raising form of GetClass, for names that must resolve.
TClass FindClass(const AnsiString& ClassName) {
    TClass found = GetClass(ClassName);
    if (!found) raiseClassNotFound(ClassName);
    return found;
}

// Each enum value is the position of its name in Names. RegisterType keeps the first record for a
// type, so a second DefineEnum for the same type answers the earlier names.
const TTypeInfo* DefineEnum(std::type_index Type, const AnsiString& Name,
                            std::initializer_list<const char*> Names) {
    TTypeInfo info;
    info.Kind = tkEnumeration;
    info.Name = Name;
    info.EnumNames.assign(Names.begin(), Names.end());
    return typinfo_detail::RegisterType(Type, std::move(info));
}

const TTypeInfo* DefineIntegerType(const AnsiString& Name) {
    Registries& r = registries();
    std::lock_guard guard(r.lock);
    auto info = std::make_unique<TTypeInfo>();
    info->Kind = tkInteger;
    info->Name = Name;
    r.namedIntegerTypes.push_back(std::move(info));
    return r.namedIntegerTypes.back().get();
}

// A later registration for the same type replaces the earlier pair.
void RegisterIntegerConsts(const TTypeInfo* IntegerType, TIdentToInt IdentToInt, TIntToIdent IntToIdent) {
    Registries& r = registries();
    std::lock_guard guard(r.lock);
    r.integerConsts[IntegerType] = {IdentToInt, IntToIdent};
}

TIdentToInt FindIdentToInt(const TTypeInfo* IntegerType) {
    Registries& r = registries();
    std::lock_guard guard(r.lock);
    auto found = r.integerConsts.find(IntegerType);
    return found == r.integerConsts.end() ? nullptr : found->second.first;
}

TIntToIdent FindIntToIdent(const TTypeInfo* IntegerType) {
    Registries& r = registries();
    std::lock_guard guard(r.lock);
    auto found = r.integerConsts.find(IntegerType);
    return found == r.integerConsts.end() ? nullptr : found->second.second;
}

// Matches names regardless of case and takes the first match; Int is left unchanged when nothing
// matches.
bool IdentToInt(const AnsiString& Ident, Integer& Int, std::span<const TIdentMapEntry> Map) {
    for (const TIdentMapEntry& entry : Map)
        if (SameText(entry.Name, Ident)) {
            Int = entry.Value;
            return true;
        }
    return false;
}

// Takes the first entry with the value, so when values repeat, the earliest name wins.
bool IntToIdent(Integer Int, AnsiString& Ident, std::span<const TIdentMapEntry> Map) {
    for (const TIdentMapEntry& entry : Map)
        if (entry.Value == Int) {
            Ident = entry.Name;
            return true;
        }
    return false;
}

// An out-of-range value gives an empty name rather than an error.
AnsiString GetEnumName(const TTypeInfo* TypeInfo, Integer Value) {
    if (Value < 0 || static_cast<std::size_t>(Value) >= TypeInfo->EnumNames.size()) return {};
    return TypeInfo->EnumNames[static_cast<std::size_t>(Value)];
}

// Matches names regardless of case and answers -1 for an unknown name.
Integer GetEnumValue(const TTypeInfo* TypeInfo, const AnsiString& Name) {
    const auto& names = TypeInfo->EnumNames;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (SameText(names[i], Name)) return static_cast<Integer>(i);
    return -1;
}

const TPropInfo* GetPropInfo(TClass Class, const AnsiString& PropName) {
    return Class->FindProperty(PropName);
}

const TPropInfo* GetPropInfo(const TObject* Instance, const AnsiString& PropName) {
    return ClassTypeOf(Instance)->FindProperty(PropName);
}

std::vector<const TPropInfo*> GetPropList(const TObject* Instance) {
    return ClassTypeOf(Instance)->Properties();
}

// A property with no Stored callback is always stored.
bool IsStoredProp(const TObject* Instance, const TPropInfo* PropInfo) {
    return !PropInfo->Stored || PropInfo->Stored(Instance);
}

namespace {
// std::get raises std::bad_variant_access when the getter answers a different kind of value.
template <typename V> V getAs(const TObject* instance, const TPropInfo* info) {
    return std::get<V>(info->Getter(instance));
}
// A property with no setter raises EPropertyError, naming the property.
void setFrom(TObject* instance, const TPropInfo* info, TPropValue value) {
    if (!info->Setter) throw EPropertyError(Format(SPropertyReadOnly, {info->Name}));
    info->Setter(instance, value);
}
} // namespace

Int64 GetOrdProp(const TObject* Instance, const TPropInfo* PropInfo) {
    return getAs<Int64>(Instance, PropInfo);
}
void SetOrdProp(TObject* Instance, const TPropInfo* PropInfo, Int64 Value) {
    setFrom(Instance, PropInfo, Value);
}
double GetFloatProp(const TObject* Instance, const TPropInfo* PropInfo) {
    return getAs<double>(Instance, PropInfo);
}
void SetFloatProp(TObject* Instance, const TPropInfo* PropInfo, double Value) {
    setFrom(Instance, PropInfo, Value);
}
AnsiString GetStrProp(const TObject* Instance, const TPropInfo* PropInfo) {
    return getAs<AnsiString>(Instance, PropInfo);
}
void SetStrProp(TObject* Instance, const TPropInfo* PropInfo, const AnsiString& Value) {
    setFrom(Instance, PropInfo, Value);
}
WideString GetWideStrProp(const TObject* Instance, const TPropInfo* PropInfo) {
    return getAs<WideString>(Instance, PropInfo);
}
void SetWideStrProp(TObject* Instance, const TPropInfo* PropInfo, const WideString& Value) {
    setFrom(Instance, PropInfo, Value);
}
TObject* GetObjectProp(const TObject* Instance, const TPropInfo* PropInfo) {
    return getAs<TObject*>(Instance, PropInfo);
}
void SetObjectProp(TObject* Instance, const TPropInfo* PropInfo, TObject* Value) {
    setFrom(Instance, PropInfo, Value);
}
std::any GetMethodProp(const TObject* Instance, const TPropInfo* PropInfo) {
    return getAs<std::any>(Instance, PropInfo);
}
void SetMethodProp(TObject* Instance, const TPropInfo* PropInfo, const std::any& Value) {
    setFrom(Instance, PropInfo, Value);
}

namespace typinfo_detail {

const TTypeInfo* FindRegisteredType(std::type_index Type) {
    Registries& r = registries();
    std::lock_guard guard(r.lock);
    auto found = r.typesByType.find(Type);
    return found == r.typesByType.end() ? nullptr : found->second.get();
}

// The first registration for a type wins, and Info is dropped on later calls, so every caller
// shares one record.
const TTypeInfo* RegisterType(std::type_index Type, TTypeInfo Info) {
    Registries& r = registries();
    std::lock_guard guard(r.lock);
    auto& slot = r.typesByType[Type];
    if (!slot) slot = std::make_unique<TTypeInfo>(std::move(Info));
    return slot.get();
}

void RaiseNoTypeInfo(const std::type_info& Type) {
    throw EInvalidOperation(Format(SNoTypeInformation, {ClassNameOfType(Type)}));
}

void RaiseInvalidCast() {
    throw EInvalidCast(SInvalidCast);
}

// As with RegisterType, the first registration wins; a later Describe is discarded, and the kept
// one runs only once ensureDescribed is first called.
TMetaClass* RegisterMetaClass(std::type_index Type, std::type_index ParentType,
                              std::function<void(TMetaClass&)> Describe) {
    Registries& r = registries();
    std::lock_guard guard(r.lock);
    auto& slot = r.classesByType[Type];
    if (!slot) slot = std::make_unique<TMetaClass>(Type, ParentType, std::move(Describe));
    return slot.get();
}

} // namespace typinfo_detail
