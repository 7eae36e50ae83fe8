// TReader and TWriter over the text form format: components are created and
// their properties set from the tree that FormText parses, and written back
// into such a tree.
#include "platform/vcl/Filers.h"

#include "platform/core/Classes.h"
#include "platform/core/CodePages.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Resources.h"

#include <algorithm>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

using namespace formtext;

namespace {

// Messages thrown by the reader and writer. SPropertyException is a Format pattern taking the
// object's name path, the property name and the inner message, e.g. "Error reading Form1.Caption:
// Invalid property value".
constexpr const char* SInvalidPropertyValue = "Invalid property value";
constexpr const char* SInvalidStream = "Invalid stream format";
constexpr const char* SPropertyException = "Error reading %s.%s: %s";
constexpr const char* SUnknownProperty = "Property %s does not exist";
constexpr const char* SAncestorNotFound = "Ancestor for '%s' not found";
constexpr const char* SInvalidPropertyPath = "Invalid property path";
constexpr const char* SReadOnlyProperty = "Property %s is read-only";

// A failure already reported with the property it happened in; outer
// properties pass it on as it is.
class EPropertyReadError : public EReadError {
public:
    using EReadError::EReadError;
};

// Marked noreturn so helpers such as ansiText and readOrdinalValue can end on it without returning
// a value.
[[noreturn]] void invalidValue() {
    throw EReadError(SInvalidPropertyValue);
}

// vaInt64 counts as an integer here; ReadInteger turns it away separately.
bool isIntegerValue(TValueType type) {
    return type == vaInt8 || type == vaInt16 || type == vaInt32 || type == vaInt64;
}

// Dates and currency are read as the plain double held in value.Float.
bool isFloatValue(TValueType type) {
    return type == vaExtended || type == vaSingle || type == vaCurrency || type == vaDate;
}

bool isAnsiStringValue(TValueType type) {
    return type == vaString || type == vaLString;
}

// Converts any of the three string encodings to ANSI, e.g. a vaUTF8String through Utf8ToAnsi. Any
// other value type throws "Invalid property value".
AnsiString ansiText(const FormValue& value) {
    if (isAnsiStringValue(value.Type)) return value.Text;
    if (value.Type == vaWString) return WideToAnsi(value.Wide);
    if (value.Type == vaUTF8String) return Utf8ToAnsi(value.Text);
    invalidValue();
}

// The wide counterpart of ansiText: ANSI text is widened, UTF-8 is decoded, and any other type
// throws.
WideString wideText(const FormValue& value) {
    if (isAnsiStringValue(value.Type)) return AnsiToWide(value.Text);
    if (value.Type == vaWString) return value.Wide;
    if (value.Type == vaUTF8String) return UTF8Decode(value.Text);
    invalidValue();
}

// The identifier form of a value: True, False and nil count as identifiers.
AnsiString identText(const FormValue& value) {
    // For each of these four types the value's Text is returned as it is; anything else throws.
    if (value.Type == vaIdent || value.Type == vaNil || value.Type == vaTrue || value.Type == vaFalse)
        return value.Text;
    invalidValue();
}

// Copies the bytes into a new memory stream and rewinds it to position 0, so a binary property's
// reader starts at the first byte.
std::unique_ptr<TMemoryStream> streamOf(const AnsiString& bytes) {
    auto stream = std::make_unique<TMemoryStream>();
    stream->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
    stream->SetPosition(0);
    return stream;
}

// Takes the whole content of the stream from its memory block, whatever the current position is.
AnsiString bytesOf(TMemoryStream& stream) {
    return AnsiString(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// The "Strings" property of string lists: the core layer's TStrings cannot
// see the filers, so they are given it here.
class StringsFiler : public TObject {
public:
    // Borrows the list; it neither owns nor frees it.
    explicit StringsFiler(TStrings* strings) : strings_(strings) {}

    // With an ancestor list, data is written only when the two lists differ. Without one, only
    // when the list is non-empty. For example, an empty list with no ancestor gives hasData false,
    // so TWriter::DefineProperty writes nothing.
    void Define(TFiler* filer) {
        auto* ancestor = dynamic_cast<TStrings*>(filer->Ancestor());
        bool hasData = ancestor ? !strings_->Equals(ancestor) : strings_->Count() > 0;
        filer->DefineProperty("Strings", TReaderProc(this, &StringsFiler::ReadData),
                              TWriterProc(this, &StringsFiler::WriteData), hasData);
    }

private:
    // Clears the list, then adds each string of the list value. EndUpdate runs on both the failing
    // and the normal path so the update count stays balanced, and the list's end is consumed only
    // after a successful read.
    void ReadData(TReader* reader) {
        reader->ReadListBegin();
        strings_->BeginUpdate();
        try {
            strings_->Clear();
            while (!reader->EndOfList())
                strings_->Add(reader->ReadString());
        } catch (...) {
            strings_->EndUpdate();
            throw;
        }
        strings_->EndUpdate();
        reader->ReadListEnd();
    }

    // Writes one list value holding every line; it lands in the value sink that
    // TWriter::DefineProperty set up.
    void WriteData(TWriter* writer) {
        writer->WriteListBegin();
        for (Integer i = 0; i < strings_->Count(); ++i)
            writer->WriteString(strings_->Strings(i));
        writer->WriteListEnd();
    }

    TStrings* strings_;
};

// String lists define "Strings" before the object's own DefineProperties. The reader acts only on
// the first matching name, because TReader::DefineProperty ignores later calls once
// propertyDefined_ is set.
void defineObjectProperties(TObject* instance, TFiler* filer) {
    // The temporary StringsFiler lives to the end of this statement. That is long enough, because
    // TReader::DefineProperty and TWriter::DefineProperty both call the bound procedure inside
    // DefineProperty itself.
    if (auto* strings = dynamic_cast<TStrings*>(instance)) StringsFiler(strings).Define(filer);
    if (auto* persistent = dynamic_cast<TPersistent*>(instance)) persistent->DefineProperties(filer);
}

// The property record that Instance's class has under this name, or null.
const TPropInfo* propertyOf(const TObject* instance, const AnsiString& name) {
    // The class description is looked up by the object's dynamic type. A class that has no
    // description yields null, so none of its properties are found.
    TClass described = FindClassOfType(typeid(*instance));
    return described ? described->FindProperty(name) : nullptr;
}

std::vector<const TPropInfo*> propertiesOf(const TObject* instance) {
    // Components use their ClassTypeOf description. Other objects are looked up by dynamic type,
    // and an undescribed one gives an empty list, so it writes no published properties.
    if (dynamic_cast<const TComponent*>(instance)) return ClassTypeOf(instance)->Properties();
    TClass described = FindClassOfType(typeid(*instance));
    return described ? described->Properties() : std::vector<const TPropInfo*>{};
}

// Splits at every dot: "Font.Style" gives {"Font", "Style"}, a name without dots gives one part,
// and "a..b" gives an empty middle part.
std::vector<AnsiString> splitPath(const AnsiString& path) {
    std::vector<AnsiString> parts;
    std::size_t start = 0;
    for (std::size_t dot = path.find('.'); dot != AnsiString::npos; dot = path.find('.', start)) {
        parts.push_back(path.substr(start, dot - start));
        start = dot + 1;
    }
    parts.push_back(path.substr(start));
    return parts;
}

// Used in error messages and item contexts. It falls back to the class name when the object is not
// persistent or has an empty name path.
AnsiString namePathOf(TObject* instance) {
    if (auto* persistent = dynamic_cast<TPersistent*>(instance)) {
        AnsiString path = persistent->GetNamePath();
        if (!path.empty()) return path;
    }
    return ClassNameOfType(typeid(*instance));
}

} // namespace

// --- TReader ----------------------------------------------------------------

struct TReader::State {
    // Where the next values come from: a property's one value, the items of a
    // list being read, or a collection entered by ReadValue.
    struct Frame {
        // A non-owning view into values held in State::top (or into a list value inside it), so
        // top must not change while frames point into it.
        const FormValue* Values = nullptr;
        std::size_t Count = 0;
        std::size_t Position = 0;
    };
    // A component reference recorded by name while reading; it is resolved in fixupReferences once
    // the whole tree is read.
    struct Fixup {
        TObject* Instance;
        const TPropInfo* Property;
        AnsiString Name;
    };

    // top owns the parsed tree. objects is the stack of nodes being read, and ReadData reads from
    // its back.
    FormObject top;
    std::vector<const FormObject*> objects;
    std::vector<Frame> frames;
    // Set by ReadValue when it takes a vaCollection, so that ReadCollection uses that value
    // instead of taking the next one.
    const FormValue* enteredCollection = nullptr;
    std::vector<Fixup> fixups;
    // Every component read, in first-read order with the root in front; this is the order in which
    // Loaded is called.
    std::vector<TComponent*> loaded;
    // While the resources of several classes are read into one root, Loaded
    // waits for the last of them.
    std::vector<TComponent*>* sharedLoaded = nullptr;
    // The classes of the root's fields by their upper-case names, found once
    // per root: a form's resource names hundreds of components, and its class
    // has as many fields. Of two classes with one name, the later field's counts.
    TComponent* fieldClassesRoot = nullptr;
    // The DescribedClassCount seen when fieldClasses was last built; a different count forces a
    // rebuild.
    std::size_t fieldClassesDescribed = 0;
    std::unordered_map<AnsiString, TClass> fieldClasses;
};

// Parses the whole text up front, then continues as the constructor that takes a parsed tree.
TReader::TReader(const AnsiString& Text) : TReader(ParseFormText(Text)) {}

// Takes ownership of an already parsed tree, such as one that InitInheritedComponent gets from the
// read-ahead.
TReader::TReader(FormObject Parsed) : state_(std::make_unique<State>()) {
    state_->top = std::move(Parsed);
}

TReader::~TReader() = default;

namespace {
// When the owner already holds another component under this name, appends _1, _2 and so on until
// the name is free or names the root itself. For example, if "Form1" and "Form1_1" are both taken,
// the result is "Form1_2". Without an owner the name is kept.
AnsiString uniqueRootName(TComponent* root, const AnsiString& name) {
    TComponent* owner = root->Owner();
    if (!owner) return name;
    AnsiString candidate = name;
    for (Integer suffix = 1; owner->FindComponent(candidate) && owner->FindComponent(candidate) != root;
         ++suffix)
        candidate = name + "_" + IntToStr(suffix);
    return candidate;
}
} // namespace

// Reads the parsed top node into Root, creating Root when it is null. The root's ReadState calls
// back into ReadData, which reads properties and children. References are resolved after the whole
// tree is read, and Loaded runs last for each component read.
TComponent* TReader::ReadRootComponent(TComponent* Root) {
    const FormObject& top = state_->top;
    bool created = !Root;
    // The created root has no owner; only this path deletes the root on failure.
    if (created) Root = FindClass(top.ClassName)->CreateComponent(nullptr);
    // Children get the root as their owner unless an instance's GetChildOwner names another;
    // method names are looked up in the lookup root's class.
    root_ = lookupRoot_ = owner_ = Root;
    // When InitInheritedComponent reads several resources into one instance, they share its list
    // so Loaded waits for all of them.
    std::vector<TComponent*>& loaded = state_->sharedLoaded ? *state_->sharedLoaded : state_->loaded;
    try {
        Root->setState(csLoading, true);
        Root->setState(csReading, true);
        // An empty name in the resource leaves the root's current name alone.
        if (!top.Name.empty()) Root->SetName(uniqueRootName(Root, top.Name));
        // The root goes in front so its Loaded runs before its children's. A second resource read
        // into the same root finds it already listed and does not move it.
        if (std::find(loaded.begin(), loaded.end(), Root) == loaded.end())
            loaded.insert(loaded.begin(), Root);
        // Makes the top node the current one for ReadData, which the root's ReadState calls.
        state_->objects.push_back(&top);
        Root->ReadState(this);
        state_->objects.pop_back();
        Root->setState(csReading, false);
        // Fix-ups run only now because a reference may name a component that appears later in the
        // tree.
        fixupReferences();
    } catch (...) {
        // On failure, clears csReading and csLoading on every listed component, including ones
        // listed by earlier resources in a shared list; Loaded is not called.
        for (TComponent* component : loaded) {
            component->setState(csReading, false);
            component->setState(csLoading, false);
        }
        // Only a root made here is deleted; a root the caller passed in is kept.
        if (created) delete Root;
        throw;
    }
    // With a shared list, Loaded is left to InitInheritedComponent after the last resource.
    if (!state_->sharedLoaded)
        for (TComponent* component : loaded)
            component->Loaded();
    return Root;
}

// Called from a component's ReadState. It reads the current node's properties, then reads its
// children with parent_ and owner_ switched to what the instance asks for, and restores both
// afterwards.
void TReader::ReadData(TComponent* Instance) {
    const FormObject& node = *state_->objects.back();
    readProperties(Instance, node.Properties, namePathOf(Instance));
    TComponent* savedOwner = owner_;
    TComponent* savedParent = parent_;
    parent_ = Instance->GetChildParent();
    // A null GetChildOwner falls back to the root as owner.
    owner_ = Instance->GetChildOwner() ? Instance->GetChildOwner() : root_;
    for (const FormObject& child : node.Children)
        readComponent(child);
    owner_ = savedOwner;
    parent_ = savedParent;
}

// Looks up a class among the root's field classes without regard to case; the cached map is
// rebuilt when the root changes or more classes have been described.
TClass TReader::fieldClassNamed(const AnsiString& Name) {
    // A field's class described since the fields were last looked at is found
    // only now.
    const std::size_t described = DescribedClassCount();
    if (state_->fieldClassesRoot != root_ || state_->fieldClassesDescribed != described) {
        state_->fieldClasses.clear();
        for (TClass fieldClass : ClassTypeOf(root_)->FieldClasses())
            state_->fieldClasses[UpperCase(fieldClass->ClassName())] = fieldClass;
        state_->fieldClassesRoot = root_;
        state_->fieldClassesDescribed = described;
    }
    // Null when no field of the root has a class of this name.
    auto named = state_->fieldClasses.find(UpperCase(Name));
    return named == state_->fieldClasses.end() ? nullptr : named->second;
}

// The class of a matching root field is preferred; FindClass is used only when no field has that
// class name.
TComponent* TReader::createComponent(const FormObject& Node) {
    TClass componentClass = fieldClassNamed(Node.ClassName);
    if (!componentClass) componentClass = FindClass(Node.ClassName);
    // The new component is owned by owner_, which ReadData set for the enclosing instance.
    TComponent* component = componentClass->CreateComponent(owner_);
    try {
        // The loading flags are set before SetName. If SetName throws, the half-made component is
        // deleted and the exception passes on.
        component->setState(csLoading, true);
        component->setState(csReading, true);
        component->SetName(Node.Name);
    } catch (...) {
        delete component;
        throw;
    }
    return component;
}

void TReader::readComponent(const FormObject& Node) {
    // An Object node always creates a new component. Inherited and Inline nodes first look for an
    // existing component of that name in the owner.
    TComponent* instance = Node.Kind == ObjectKind::Object ? nullptr : owner_->FindComponent(Node.Name);
    // A frame held inline is made here unless an ancestor form made it already.
    if (!instance && Node.Kind != ObjectKind::Inherited) instance = createComponent(Node);
    // An Inherited node with no match throws, e.g. "Ancestor for 'Button1' not found".
    if (!instance) throw EReadError(Format(SAncestorNotFound, {Node.Name}));
    if (Node.Kind == ObjectKind::Inline) instance->setState(csInline, true);
    // Set again here because an instance found by name did not go through createComponent.
    instance->setState(csLoading, true);
    instance->setState(csReading, true);
    std::vector<TComponent*>& loaded = state_->sharedLoaded ? *state_->sharedLoaded : state_->loaded;
    // Each component is listed once, at its first read, so Loaded runs once for it.
    if (std::find(loaded.begin(), loaded.end(), instance) == loaded.end()) loaded.push_back(instance);
    // The parent is set only when the enclosing instance gave a child parent and the component
    // says it has a parent.
    if (parent_ && instance->HasParent()) instance->SetParentComponent(parent_);
    state_->objects.push_back(&Node);
    instance->ReadState(this);
    state_->objects.pop_back();
    // Only csReading is cleared here; csLoading stays set by this code until loading ends
    // elsewhere.
    instance->setState(csReading, false);
}

// Wraps each failure once with its context. An EPropertyReadError from a nested read, such as a
// collection item, is passed on as is, so the message names only the innermost object and
// property.
void TReader::readProperties(TPersistent* Instance, const std::vector<FormProperty>& Properties,
                             const AnsiString& Context) {
    for (const FormProperty& property : Properties) {
        try {
            readProperty(Instance, property);
        } catch (const EPropertyReadError&) {
            throw;
        } catch (const Exception& error) {
            // Throws that are not Exception pass through unwrapped.
            throw EPropertyReadError(Format(SPropertyException, {Context, property.Name, error.Message}));
        }
    }
}

// Follows a dotted name through class-typed properties to the object that holds the last part. For
// example, "Font.Color" gets the Font object and sets Color on it.
void TReader::readProperty(TObject* Instance, const FormProperty& Property) {
    std::vector<AnsiString> path = splitPath(Property.Name);
    TObject* target = Instance;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const TPropInfo* step = propertyOf(target, path[i]);
        // Each step must be a class-typed property whose object is not null.
        if (!step || step->PropType->Kind != tkClass) throw EReadError(SInvalidPropertyPath);
        target = GetObjectProp(target, step);
        if (!target) throw EReadError(SInvalidPropertyPath);
    }
    // The property's one value becomes a single-entry frame. The stack size is restored on both
    // paths, so frames left by an unbalanced list read do not reach the next property.
    std::size_t savedFrames = state_->frames.size();
    state_->frames.push_back(State::Frame{&Property.Value, 1, 0});
    // Tells DefineProperty which defined property to match.
    propName_ = path.back();
    try {
        // A published property is preferred; otherwise the object's defined properties are tried.
        if (const TPropInfo* property = propertyOf(target, propName_))
            readPropValue(target, property);
        else
            readDefinedProperty(target, propName_);
    } catch (...) {
        state_->frames.resize(savedFrames);
        throw;
    }
    state_->frames.resize(savedFrames);
}

void TReader::readDefinedProperty(TObject* Instance, const AnsiString& Name) {
    // The matching DefineProperty call sets the flag and reads the value; if none matches, the
    // property is unknown.
    propertyDefined_ = false;
    defineObjectProperties(Instance, this);
    if (!propertyDefined_) throw EReadError(Format(SUnknownProperty, {Name}));
}

void TReader::readPropValue(TObject* Instance, const TPropInfo* Property) {
    // Class-typed properties are exempt because collections are filled in place through the
    // getter.
    if (!Property->Setter && Property->PropType->Kind != tkClass)
        throw EPropertyError(Format(SReadOnlyProperty, {Property->Name}));
    switch (Property->PropType->Kind) {
    case tkFloat:
        return SetFloatProp(Instance, Property, ReadFloat());
    case tkLString:
        return SetStrProp(Instance, Property, ReadString());
    case tkWString:
        return SetWideStrProp(Instance, Property, ReadWideString());
    case tkClass:
        return readObjectValue(Instance, Property);
    case tkMethod:
        return readMethodValue(Instance, Property);
    default:
        // All remaining kinds are read as ordinals.
        return SetOrdProp(Instance, Property, readOrdinalValue(Property->PropType));
    }
}

Int64 TReader::readOrdinalValue(const TTypeInfo* Type) {
    switch (Type->Kind) {
    case tkChar:
        // Cast through unsigned char so bytes above 127 become 128 to 255 rather than negative
        // numbers.
        return static_cast<unsigned char>(ReadChar());
    case tkWChar:
        return ReadWideChar();
    case tkEnumeration: {
        // Enumerations are read by name; GetEnumValue gives a negative value for an unknown name.
        Integer ordinal = GetEnumValue(Type, identText(takeValue()));
        if (ordinal < 0) invalidValue();
        return ordinal;
    }
    // Each named element sets the bit at its ordinal: names with ordinals 0 and 2 give 0b101,
    // which is 5.
    case tkSet: {
        const FormValue& value = takeValue();
        if (value.Type != vaSet) invalidValue();
        UInt64 bits = 0;
        for (const AnsiString& name : value.Names) {
            Integer element = GetEnumValue(Type->CompType, name);
            if (element < 0) invalidValue();
            bits |= UInt64{1} << element;
        }
        return static_cast<Int64>(bits);
    }
    case tkInteger:
    case tkInt64: {
        const FormValue& value = takeValue();
        // Integers are taken directly. Otherwise an identifier is converted by the type's
        // registered ident-to-int function when one exists and accepts it.
        if (isIntegerValue(value.Type)) return value.Integer;
        Integer fromIdent = 0;
        TIdentToInt identToInt = FindIdentToInt(Type);
        if (value.Type == vaIdent && identToInt && identToInt(value.Text, fromIdent)) return fromIdent;
        invalidValue();
    }
    default:
        invalidValue();
    }
}

// A collection is read into the object the property holds; a component
// reference waits for the fix-up at the end, when every name is known.
void TReader::readObjectValue(TObject* Instance, const TPropInfo* Property) {
    // A collection value is read into the existing object. nil and an identifier need a setter;
    // anything else throws.
    TValueType next = NextValue();
    if (next == vaCollection) {
        auto* collection = dynamic_cast<TCollection*>(GetObjectProp(Instance, Property));
        if (!collection) invalidValue();
        ReadCollection(collection);
    } else if (next == vaNil && Property->Setter) {
        takeValue();
        SetObjectProp(Instance, Property, nullptr);
    } else if (next == vaIdent && Property->Setter) {
        // Only the name is kept here; fixupReferences sets the property later.
        state_->fixups.push_back(State::Fixup{Instance, Property, takeValue().Text});
    } else {
        invalidValue();
    }
}

// Handlers are the published methods of the lookup root, found by name.
void TReader::readMethodValue(TObject* Instance, const TPropInfo* Property) {
    // nil sets the type's empty method. Otherwise the name must be a method of the lookup root's
    // class with exactly this method type, and it is bound to the lookup root.
    const TTypeInfo* type = Property->PropType;
    const FormValue& value = takeValue();
    if (value.Type == vaNil) return SetMethodProp(Instance, Property, type->EmptyMethod());
    const TMethodInfo* method = ClassTypeOf(lookupRoot_)->FindMethod(identText(value));
    if (!method || method->MethodType != type) invalidValue();
    SetMethodProp(Instance, Property, method->Bind(lookupRoot_));
}

// "Button1" is looked up in the root, or means the root itself when it matches the root's name.
// "Form1.Button1" is resolved only when Form1 is the root's name. Any other form is skipped.
void TReader::fixupReferences() {
    for (const State::Fixup& fixup : state_->fixups) {
        std::vector<AnsiString> parts = splitPath(fixup.Name);
        TComponent* found = nullptr;
        if (parts.size() == 1)
            found = SameText(parts[0], root_->Name()) ? root_ : root_->FindComponent(parts[0]);
        else if (parts.size() == 2 && SameText(parts[0], root_->Name()))
            found = root_->FindComponent(parts[1]);
        // A name that is not found stays unresolved (nil), as a reference to
        // a form that does not exist yet does.
        if (!found) continue;
        // A found component of the wrong class makes the read fail with a message that names the
        // property.
        if (!fixup.Property->PropType->IsInstance(found))
            throw EReadError(Format(SPropertyException, {namePathOf(fixup.Instance), fixup.Property->Name,
                                                         SInvalidPropertyValue}));
        SetObjectProp(fixup.Instance, fixup.Property, found);
    }
    // Cleared so that a later root read with this reader does not apply them again.
    state_->fixups.clear();
}

// Throws when there is no frame or the current one is exhausted. It returns a reference into the
// frame's array and advances the position.
const FormValue& TReader::takeValue() {
    if (state_->frames.empty()) invalidValue();
    State::Frame& frame = state_->frames.back();
    if (frame.Position >= frame.Count) invalidValue();
    return frame.Values[frame.Position++];
}

// vaNull marks the end, both when there is no frame and when the current frame is used up.
TValueType TReader::NextValue() {
    if (state_->frames.empty()) return vaNull;
    const State::Frame& frame = state_->frames.back();
    return frame.Position < frame.Count ? frame.Values[frame.Position].Type : vaNull;
}

// At the end of a list, pops its frame but never the outermost one. A list value pushes a frame of
// its items. For example, for a list of two strings: ReadValue returns vaList with Count 2, two
// reads follow, then ReadValue returns vaNull and pops.
TValueType TReader::ReadValue() {
    TValueType next = NextValue();
    if (next == vaNull) {
        if (state_->frames.size() > 1) state_->frames.pop_back();
        return vaNull;
    }
    const FormValue& value = takeValue();
    if (value.Type == vaList) state_->frames.push_back(State::Frame{value.List.data(), value.List.size(), 0});
    if (value.Type == vaCollection) state_->enteredCollection = &value;
    return value.Type;
}

void TReader::SkipValue() {
    takeValue();
}

Integer TReader::ReadInteger() {
    const FormValue& value = takeValue();
    // vaInt64 values are refused even when small; other integer types are narrowed to Integer.
    if (!isIntegerValue(value.Type) || value.Type == vaInt64) invalidValue();
    return static_cast<Integer>(value.Integer);
}

Int64 TReader::ReadInt64() {
    const FormValue& value = takeValue();
    if (!isIntegerValue(value.Type)) invalidValue();
    return value.Integer;
}

bool TReader::ReadBoolean() {
    const FormValue& value = takeValue();
    if (value.Type != vaTrue && value.Type != vaFalse) invalidValue();
    return value.Type == vaTrue;
}

AnsiChar TReader::ReadChar() {
    AnsiString text = ansiText(takeValue());
    // The text must be exactly one character long.
    if (text.size() != 1) invalidValue();
    return text[0];
}

WideChar TReader::ReadWideChar() {
    WideString text = wideText(takeValue());
    if (text.size() != 1) invalidValue();
    return text[0];
}

double TReader::ReadFloat() {
    const FormValue& value = takeValue();
    // Integer values are accepted as floats too.
    if (isFloatValue(value.Type)) return value.Float;
    if (isIntegerValue(value.Type)) return static_cast<double>(value.Integer);
    invalidValue();
}

AnsiString TReader::ReadString() {
    return ansiText(takeValue());
}

WideString TReader::ReadWideString() {
    return wideText(takeValue());
}

AnsiString TReader::ReadIdent() {
    return identText(takeValue());
}

void TReader::ReadListBegin() {
    // Requires a list value; ReadValue then pushes the frame of its items.
    if (NextValue() != vaList) invalidValue();
    ReadValue();
}

bool TReader::EndOfList() {
    return NextValue() == vaNull;
}

void TReader::ReadListEnd() {
    // The list must be used up and must sit above the property's own frame.
    if (!EndOfList() || state_->frames.size() < 2) invalidValue();
    state_->frames.pop_back();
}

// Uses the collection value that ReadValue entered, or else takes the next value. Clears the
// collection, then adds one item per stored item and reads its properties under the item's name
// path.
void TReader::ReadCollection(TCollection* Collection) {
    const FormValue* value = state_->enteredCollection;
    state_->enteredCollection = nullptr;
    if (!value) {
        value = &takeValue();
        if (value->Type != vaCollection) invalidValue();
    }
    Collection->BeginUpdate();
    try {
        Collection->Clear();
        for (const FormItem& item : value->Items) {
            TCollectionItem* added = Collection->Add();
            readProperties(added, item.Properties, namePathOf(added));
        }
    } catch (...) {
        Collection->EndUpdate();
        throw;
    }
    Collection->EndUpdate();
}

void TReader::DefineProperty(const AnsiString& Name, TReaderProc ReadData, TWriterProc, bool) {
    // Only the first definition matching the name (without regard to case) and having a reader
    // proc reads the value.
    if (propertyDefined_ || !ReadData || !SameText(Name, propName_)) return;
    propertyDefined_ = true;
    ReadData(this);
}

void TReader::DefineBinaryProperty(const AnsiString& Name, TStreamProc ReadData, TStreamProc, bool) {
    if (propertyDefined_ || !ReadData || !SameText(Name, propName_)) return;
    propertyDefined_ = true;
    // The value must be vaBinary; its bytes are handed over as a stream rewound to the start.
    const FormValue& value = takeValue();
    if (value.Type != vaBinary) invalidValue();
    std::unique_ptr<TMemoryStream> stream = streamOf(value.Text);
    ReadData(stream.get());
}

// --- TWriter ----------------------------------------------------------------

struct TWriter::State {
    // top is the tree being written; objects is the stack of nodes whose properties and children
    // are being filled.
    FormObject top;
    std::vector<FormObject*> objects;
    // Where properties go: the object being written or a collection item.
    std::vector<std::vector<FormProperty>*> propertyTargets;
    // Where values go while a DefineProperty writer runs.
    std::vector<std::vector<FormValue>*> valueSinks;
    // Prefix of the property names of a nested object: "Font.".
    AnsiString prefix;
    // The component whose values count as inherited; a value equal to the ancestor's is not
    // written. It is null for plain writing.
    TComponent* rootAncestor = nullptr;
};

TWriter::TWriter() : state_(std::make_unique<State>()) {}

TWriter::~TWriter() = default;

void TWriter::WriteRootComponent(TComponent* Root) {
    // With no ancestor, every component is written as a plain Object node.
    WriteDescendent(Root, nullptr);
}

void TWriter::WriteDescendent(TComponent* Root, TComponent* Ancestor) {
    root_ = lookupRoot_ = Root;
    state_->rootAncestor = Ancestor;
    WriteComponent(Root);
}

// The root maps to the root ancestor; any other component maps to the ancestor's component of the
// same name. Unnamed components never match.
TPersistent* TWriter::ancestorChild(TComponent* Component) const {
    if (Component == root_) return state_->rootAncestor;
    if (!state_->rootAncestor || Component->Name().empty()) return nullptr;
    return state_->rootAncestor->FindComponent(Component->Name());
}

// Builds a node for the component and appends it to the current node's children, or makes it the
// top. The component's WriteState calls back into WriteData.
void TWriter::WriteComponent(TComponent* Component) {
    TPersistent* ancestor = ancestorChild(Component);
    FormObject node;
    // A component that has an ancestor counterpart is written as Inherited, holding only its
    // differences.
    node.Kind = ancestor ? ObjectKind::Inherited : ObjectKind::Object;
    node.Name = Component->Name();
    node.ClassName = Component->ClassName();
    FormObject* target = nullptr;
    if (state_->objects.empty()) {
        state_->top = std::move(node);
        target = &state_->top;
    } else {
        state_->objects.back()->Children.push_back(std::move(node));
        // target points into the parent's Children. Writing this component appends only to
        // target's own Children, so the pointer stays valid until the pop.
        target = &state_->objects.back()->Children.back();
    }
    // Each component compares against its own counterpart; the enclosing one is restored
    // afterwards.
    TObject* savedAncestor = ancestor_;
    ancestor_ = ancestor;
    state_->objects.push_back(target);
    Component->setState(csWriting, true);
    try {
        Component->WriteState(this);
    } catch (...) {
        Component->setState(csWriting, false);
        throw;
    }
    Component->setState(csWriting, false);
    state_->objects.pop_back();
    ancestor_ = savedAncestor;
    // An inherited component that differs in nothing need not be written.
    bool unchanged =
        target->Kind == ObjectKind::Inherited && target->Properties.empty() && target->Children.empty();
    // An unchanged inherited child is dropped; the top node is always kept.
    if (unchanged && !state_->objects.empty()) state_->objects.back()->Children.pop_back();
}

// Properties go into the current node with an empty prefix; then each child that GetChildren
// reports is written as a nested node.
void TWriter::WriteData(TComponent* Instance) {
    state_->propertyTargets.push_back(&state_->objects.back()->Properties);
    AnsiString savedPrefix = std::exchange(state_->prefix, AnsiString());
    writeProperties(Instance);
    state_->prefix = savedPrefix;
    state_->propertyTargets.pop_back();
    Instance->GetChildren([this](TComponent* child) { WriteComponent(child); }, root_);
}

// Prints the written tree in the text form format.
AnsiString TWriter::Text() const {
    return PrintFormText(state_->top);
}

// Writes only published properties that have a getter and are stored, then the defined properties.
void TWriter::writeProperties(TObject* Instance) {
    for (const TPropInfo* property : propertiesOf(Instance))
        if (property->Getter && IsStoredProp(Instance, property)) writeProperty(Instance, property);
    defineObjectProperties(Instance, this);
}

namespace {
// The ancestor's value of the same property, when the ancestor has it.
const TPropInfo* ancestorProperty(TObject* ancestor, const TPropInfo* property) {
    // Returns the record only when the ancestor's class has this very record under this name.
    // Otherwise the value is compared against defaults instead.
    return ancestor && propertyOf(ancestor, property->Name) == property ? property : nullptr;
}

// The plain name is used when the component is the root, is owned by the root, has no owner, or
// has an unnamed owner; otherwise it is "Owner.Name". For example, Button1 owned by Form2 while
// writing Form1 gives "Form2.Button1". A null component gives an empty name.
AnsiString referenceName(TComponent* component, TComponent* root) {
    if (!component) return {};
    if (component == root || component->Owner() == root || !component->Owner() ||
        component->Owner()->Name().empty())
        return component->Name();
    return component->Owner()->Name() + "." + component->Name();
}
// Whether two references, each within its own form, name the same component.
bool sameReference(TComponent* component, TComponent* root, TComponent* other, TComponent* otherRoot) {
    // A root matches only the other form's root; everything else is compared by reference name.
    if (component == root || other == otherRoot) return component == root && other == otherRoot;
    return SameText(referenceName(component, root), referenceName(other, otherRoot));
}
} // namespace

// Float and string values are skipped when they equal the ancestor's value or, without an
// ancestor, when they are 0 or empty.
void TWriter::writeProperty(TObject* Instance, const TPropInfo* Property) {
    const TPropInfo* inAncestor = ancestorProperty(ancestor_, Property);
    switch (Property->PropType->Kind) {
    case tkFloat: {
        double value = GetFloatProp(Instance, Property);
        if (inAncestor ? value == GetFloatProp(ancestor_, inAncestor) : value == 0) return;
        return addProperty(Property->Name, FloatValue(value));
    }
    case tkLString: {
        AnsiString value = GetStrProp(Instance, Property);
        if (inAncestor ? value == GetStrProp(ancestor_, inAncestor) : value.empty()) return;
        return addProperty(Property->Name, StringValue(value));
    }
    case tkWString: {
        WideString value = GetWideStrProp(Instance, Property);
        if (inAncestor ? value == GetWideStrProp(ancestor_, inAncestor) : value.empty()) return;
        return addProperty(Property->Name, WideStringValue(value));
    }
    // Handlers are compared by name: this root's method name against the ancestor's handler name
    // in the ancestor root's class.
    case tkMethod: {
        const TTypeInfo* type = Property->PropType;
        std::any method = GetMethodProp(Instance, Property);
        AnsiString name = type->MethodAssigned(method)
                              ? ClassTypeOf(lookupRoot_)->MethodName(method, type, lookupRoot_)
                              : "";
        AnsiString ancestorName;
        if (inAncestor && state_->rootAncestor) {
            std::any inherited = GetMethodProp(ancestor_, inAncestor);
            if (type->MethodAssigned(inherited))
                ancestorName =
                    ClassTypeOf(state_->rootAncestor)->MethodName(inherited, type, state_->rootAncestor);
        }
        // Compared without regard to case; two unassigned handlers give two empty names and
        // nothing is written.
        if (SameText(name, ancestorName)) return;
        // nil records a handler cleared relative to the ancestor.
        return addProperty(Property->Name, name.empty() ? IdentValue("nil") : IdentValue(name));
    }
    case tkClass:
        return writeObject(Instance, Property);
    default:
        return writeOrdinal(Instance, Property);
    }
}

void TWriter::writeOrdinal(TObject* Instance, const TPropInfo* Property) {
    const TPropInfo* inAncestor = ancestorProperty(ancestor_, Property);
    Int64 value = GetOrdProp(Instance, Property);
    // Skipped when the value equals the ancestor's, or, without an ancestor, when it equals the
    // declared default. A property with no default is always written.
    if (inAncestor ? value == GetOrdProp(ancestor_, inAncestor)
                   : Property->Default && value == *Property->Default)
        return;
    const TTypeInfo* type = Property->PropType;
    FormValue written;
    switch (type->Kind) {
    case tkChar:
        written = StringValue(AnsiString(1, static_cast<char>(value)));
        break;
    case tkWChar:
        written = WideStringValue(WideString(1, static_cast<WideChar>(value)));
        break;
    case tkEnumeration:
        written = IdentValue(GetEnumName(type, static_cast<Integer>(value)));
        break;
    case tkSet:
        written.Type = vaSet;
        // Each set bit below the number of element names is written as that name, so 5 gives the
        // names with ordinals 0 and 2.
        for (std::size_t element = 0; element < type->CompType->EnumNames.size(); ++element)
            if (static_cast<UInt64>(value) & (UInt64{1} << element))
                written.Names.push_back(type->CompType->EnumNames[element]);
        break;
    default: {
        AnsiString ident;
        TIntToIdent intToIdent = FindIntToIdent(type);
        // An identifier is written when the type has an int-to-ident function that accepts the
        // value; otherwise a number is written.
        written = intToIdent && intToIdent(static_cast<Integer>(value), ident) ? IdentValue(ident)
                                                                               : IntegerValue(value);
    }
    }
    addProperty(Property->Name, std::move(written));
}

// Component references (other than subcomponents) are written as names, collections as collection
// values, and other objects as their own properties under a prefix.
void TWriter::writeObject(TObject* Instance, const TPropInfo* Property) {
    const TPropInfo* inAncestor = ancestorProperty(ancestor_, Property);
    TObject* value = GetObjectProp(Instance, Property);
    TObject* inherited = inAncestor ? GetObjectProp(ancestor_, inAncestor) : nullptr;
    auto* component = dynamic_cast<TComponent*>(value);
    if (component && !component->ComponentStyle().Contains(csSubComponent)) {
        AnsiString name = referenceName(component, lookupRoot_);
        if (inAncestor &&
            sameReference(component, lookupRoot_, dynamic_cast<TComponent*>(inherited), state_->rootAncestor))
            return;
        // Without an ancestor, a null reference writes nothing.
        if (!inAncestor && name.empty()) return;
        // nil records a reference cleared relative to the ancestor.
        return addProperty(Property->Name, name.empty() ? IdentValue("nil") : IdentValue(name));
    }
    if (auto* collection = dynamic_cast<TCollection*>(value)) {
        auto* inheritedCollection = dynamic_cast<TCollection*>(inherited);
        // Without an ancestor, only a non-empty collection is written.
        if (inAncestor ? collectionsEqual(collection, inheritedCollection) : collection->Count() == 0) return;
        std::vector<FormValue> values;
        state_->valueSinks.push_back(&values);
        WriteCollection(collection);
        state_->valueSinks.pop_back();
        // WriteCollection writes exactly one value into this sink.
        return addProperty(Property->Name, std::move(values.front()));
    }
    if (!value) return;
    AnsiString savedPrefix = state_->prefix;
    TObject* savedAncestor = ancestor_;
    // For example, "Font." makes the font's Color come out as "Font.Color", which the reader's
    // splitPath takes apart again.
    state_->prefix += Property->Name + ".";
    // The nested object is compared with the ancestor's object held under the same property.
    ancestor_ = inherited;
    writeProperties(value);
    ancestor_ = savedAncestor;
    state_->prefix = savedPrefix;
}

// Compares by writing both collections into one sink and comparing the two values. Items are
// written with no ancestor, so every stored non-default value takes part.
bool TWriter::collectionsEqual(TCollection* A, TCollection* B) {
    if (!A || !B) return A == B;
    if (typeid(*A) != typeid(*B) || A->Count() != B->Count()) return false;
    std::vector<FormValue> values;
    state_->valueSinks.push_back(&values);
    WriteCollection(A);
    WriteCollection(B);
    state_->valueSinks.pop_back();
    return values[0] == values[1];
}

void TWriter::addProperty(const AnsiString& Name, FormValue Value) {
    // The current prefix is applied, so nested objects get dotted names.
    state_->propertyTargets.back()->push_back(FormProperty{state_->prefix + Name, std::move(Value)});
}

void TWriter::writeValue(FormValue Value) {
    // Values have somewhere to go only inside a DefineProperty writer or collection writing;
    // elsewhere EWriteError is thrown.
    if (state_->valueSinks.empty()) throw EWriteError(SInvalidStream);
    state_->valueSinks.back()->push_back(std::move(Value));
}

void TWriter::WriteInteger(Int64 Value) {
    writeValue(IntegerValue(Value));
}
void TWriter::WriteBoolean(bool Value) {
    writeValue(BooleanValue(Value));
}
void TWriter::WriteChar(AnsiChar Value) {
    writeValue(StringValue(AnsiString(1, Value)));
}
void TWriter::WriteWideChar(WideChar Value) {
    writeValue(WideStringValue(WideString(1, Value)));
}
void TWriter::WriteFloat(double Value) {
    writeValue(FloatValue(Value));
}
void TWriter::WriteString(const AnsiString& Value) {
    writeValue(StringValue(Value));
}
void TWriter::WriteWideString(const WideString& Value) {
    writeValue(WideStringValue(Value));
}
void TWriter::WriteIdent(const AnsiString& Ident) {
    writeValue(IdentValue(Ident));
}

void TWriter::WriteListBegin() {
    FormValue list;
    list.Type = vaList;
    writeValue(std::move(list));
    // Values written after this go into the new list until WriteListEnd.
    state_->valueSinks.push_back(&state_->valueSinks.back()->back().List);
}

void TWriter::WriteListEnd() {
    // Must leave at least the sink that DefineProperty pushed.
    if (state_->valueSinks.size() < 2) throw EWriteError(SInvalidStream);
    state_->valueSinks.pop_back();
}

// Each item's properties are written with an empty prefix and no ancestor into the item's own
// list. A null collection gives an empty collection value.
void TWriter::WriteCollection(TCollection* Value) {
    FormValue collection;
    collection.Type = vaCollection;
    if (Value) {
        AnsiString savedPrefix = std::exchange(state_->prefix, AnsiString());
        TObject* savedAncestor = std::exchange(ancestor_, nullptr);
        for (Integer i = 0; i < Value->Count(); ++i) {
            collection.Items.emplace_back();
            state_->propertyTargets.push_back(&collection.Items.back().Properties);
            writeProperties(Value->Items(i));
            state_->propertyTargets.pop_back();
        }
        ancestor_ = savedAncestor;
        state_->prefix = savedPrefix;
    }
    writeValue(std::move(collection));
}

// Runs the writer into a fresh sink. For example, StringsFiler writes one list value, which is
// stored under Name. More than one value throws EWriteError, and none writes nothing.
void TWriter::DefineProperty(const AnsiString& Name, TReaderProc, TWriterProc WriteData, bool HasData) {
    if (!HasData || !WriteData) return;
    std::vector<FormValue> values;
    state_->valueSinks.push_back(&values);
    try {
        WriteData(this);
    } catch (...) {
        state_->valueSinks.pop_back();
        throw;
    }
    state_->valueSinks.pop_back();
    if (values.size() > 1) throw EWriteError(SInvalidStream);
    if (!values.empty()) addProperty(Name, std::move(values.front()));
}

// The writer fills a memory stream, and its bytes are stored as the text of a vaBinary value.
void TWriter::DefineBinaryProperty(const AnsiString& Name, TStreamProc, TStreamProc WriteData, bool HasData) {
    if (!HasData || !WriteData) return;
    TMemoryStream stream;
    WriteData(&stream);
    FormValue binary;
    binary.Type = vaBinary;
    binary.Text = bytesOf(stream);
    addProperty(Name, std::move(binary));
}

// --- Whole resources --------------------------------------------------------

TComponent* ReadComponentText(const AnsiString& Text, TComponent* Root) {
    // A null Root makes the reader create the root from the resource's class name.
    TReader reader(Text);
    return reader.ReadRootComponent(Root);
}

AnsiString WriteComponentText(TComponent* Root) {
    TWriter writer;
    writer.WriteRootComponent(Root);
    return writer.Text();
}

namespace {

// The parses StartReadingFormResources began, each until a form takes it.
struct FormsReadAhead {
    // Made after the resources' index, so that it is gone first at exit and
    // a worker still parsing is waited for while the resources are there.
    FormsReadAhead() { ResourcesOfKind(rkForm); }

    // Guards both parses and worker.
    std::mutex mutex;
    // Keyed by resource address; each entry is removed when taken.
    std::map<const TResourceFile*, std::future<FormObject>> parses;
    std::future<void> worker;
};

FormsReadAhead& formsReadAhead() {
    // Constructed on first call.
    static FormsReadAhead ahead;
    return ahead;
}

// Takes the pending parse for this resource, removing it so each is used once, or parses on this
// thread when there is none. The lock is released before waiting, and get() rethrows the worker's
// parse error.
FormObject parsedForm(const TResourceFile& Resource) {
    FormsReadAhead& ahead = formsReadAhead();
    std::future<FormObject> parse;
    {
        std::lock_guard lock(ahead.mutex);
        auto found = ahead.parses.find(&Resource);
        if (found == ahead.parses.end()) return ParseFormText(Resource.Text());
        parse = std::move(found->second);
        ahead.parses.erase(found);
    }
    return parse.get();
}

} // namespace

void StartReadingFormResources() {
    FormsReadAhead& ahead = formsReadAhead();
    std::lock_guard lock(ahead.mutex);
    // Only the first call starts a worker.
    if (ahead.worker.valid()) return;
    std::vector<const TResourceFile*> forms = ResourcesOfKind(rkForm);
    // The smallest forms parse first. stable_sort keeps the index order among forms of equal size.
    std::stable_sort(forms.begin(), forms.end(), [](const TResourceFile* a, const TResourceFile* b) {
        return a->Data.size() < b->Data.size();
    });
    std::vector<std::promise<FormObject>> promises(forms.size());
    for (std::size_t i = 0; i < forms.size(); ++i)
        ahead.parses[forms[i]] = promises[i].get_future();
    // The worker owns the promises; every form gets either its parsed tree or the exception thrown
    // while parsing.
    ahead.worker = std::async(std::launch::async, [forms, promises = std::move(promises)]() mutable {
        for (std::size_t i = 0; i < forms.size(); ++i) {
            try {
                promises[i].set_value(ParseFormText(forms[i]->Text()));
            } catch (...) {
                promises[i].set_exception(std::current_exception());
            }
        }
    });
}

// Reads the form resource of each class from just below RootAncestor down to the instance's own
// class, all into one instance, and calls Loaded once after the last. For example, TForm2 derived
// from TForm1 with RootAncestor TForm reads TForm1's resource, then TForm2's. Returns whether any
// resource was found.
bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor) {
    std::vector<TClass> lineage;
    for (TClass current = ClassTypeOf(Instance); current && current != RootAncestor;
         current = current->ClassParent())
        lineage.push_back(current);
    std::vector<TComponent*> loaded;
    bool found = false;
    for (auto it = lineage.rbegin(); it != lineage.rend(); ++it) {
        const TResourceFile* resource = FindResource((*it)->ClassName(), rkForm);
        if (!resource) continue;
        found = true;
        TReader reader(parsedForm(*resource));
        // The shared list keeps ReadRootComponent from calling Loaded before every class's
        // resource is read.
        reader.state_->sharedLoaded = &loaded;
        reader.ReadRootComponent(Instance);
    }
    for (TComponent* component : loaded)
        component->Loaded();
    return found;
}
