/*
 * Holds the base pieces of syntax highlighting: attribute objects carrying a background, a
 * foreground and a font style, and a highlighter base that owns a sorted, name-keyed list of them.
 * The base tells hooked editors when something changes. Attribute setters call Changed only on a
 * real change, and SetAttributesOnChange points each listed attribute's OnChange at one handler
 * and snapshots its values as defaults. DefHighlightChange fires the hook chain, deferring the
 * call while BeginUpdate/EndUpdate nest and dropping it while the component loads; Loaded then
 * fires it once. Attributes persist by section or subkey named after themselves, in INI files or
 * the registry, and can import another environment's registry colours in two forms.
 */
#include "highlighters/SynEditHighlighter.h"

#include "platform/core/IniFiles.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Idents.h"
#include "platform/vcl/Registry.h"

#include <array>
#include <optional>
#include <utility>

namespace {

// The style integer's value of each font style.
constexpr Integer StyleBold = 1;
// The values are distinct bits, so a style integer is the sum of its members: bold plus underline
// stores as 1 + 4 = 5.
constexpr Integer StyleItalic = 2;
constexpr Integer StyleUnderline = 4;
constexpr Integer StyleStrikeOut = 8;

// Value names inside an attribute's own INI section or registry subkey.
constexpr const char* KeyBackground = "Background";
constexpr const char* KeyForeground = "Foreground";
constexpr const char* KeyStyle = "Style";

// The outside environment's colour settings: a palette of 16 colours picked
// by index, and the names of its settings.
constexpr std::array<TColor, 16> OutsidePalette = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                                   0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                                   0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
// The old form's string has seven comma-separated fields. Only the style letters and the four
// colour fields at these indexes are read.
constexpr std::size_t OldStyleFieldCount = 7;
constexpr std::size_t OldStyleStyleField = 2;
constexpr std::size_t OldStyleDefaultForegroundField = 3;
constexpr std::size_t OldStyleDefaultBackgroundField = 4;
constexpr std::size_t OldStyleForegroundField = 5;
constexpr std::size_t OldStyleBackgroundField = 6;
constexpr const char* OutsideForeground = "Foreground Color";
constexpr const char* OutsideBackground = "Background Color";
// Appended to a colour's name for the value holding it as colour text.
constexpr const char* OutsideColourTextSuffix = " New";
// Flag values of the newer form, each read as text through isOutsideTrue.
constexpr const char* OutsideBold = "Bold";
constexpr const char* OutsideItalic = "Italic";
constexpr const char* OutsideUnderline = "Underline";
constexpr const char* OutsideDefaultForeground = "Default Foreground";
constexpr const char* OutsideDefaultBackground = "Default Background";

// WordBreakChars_ starts as this set.
constexpr const char* DefaultWordBreakChars = "!\"'()*+,-./:;=?[\\]^{|}";
// GetLanguageName returns this in the base.
constexpr const char* UnknownLanguageName = "<Unknown>";

// Thrown by each base method a concrete highlighter must supply; [[noreturn]] lets those
// value-returning methods end without a return.
[[noreturn]] void abstractError() {
    throw EAbstractError(SAbstractError);
}

// Describes the attributes' streamable properties. Each is written only when its Stored method
// says so, and both colours carry colour type information.
const TClass describedAttributes =
    DescribeClass<TSynHighlighterAttributes, TPersistent>([](TClassBuilder<TSynHighlighterAttributes>& c) {
        TypeInfoFontStyle();
        c.Property("Background", &TSynHighlighterAttributes::Background,
                   &TSynHighlighterAttributes::SetBackground)
            .Type(TypeInfoColor())
            .Stored(&TSynHighlighterAttributes::GetBackgroundColorStored);
        c.Property("Foreground", &TSynHighlighterAttributes::Foreground,
                   &TSynHighlighterAttributes::SetForeground)
            .Type(TypeInfoColor())
            .Stored(&TSynHighlighterAttributes::GetForegroundColorStored);
        c.Property("Style", &TSynHighlighterAttributes::Style, &TSynHighlighterAttributes::SetStyle)
            .Stored(&TSynHighlighterAttributes::GetFontStyleStored);
    });

// DefaultFilter's storing depends on IsFilterStored, which is true in the base. Enabled is
// declared with a default of true.
const TClass describedHighlighter =
    DescribeClass<TSynCustomHighlighter, TComponent>([](TClassBuilder<TSynCustomHighlighter>& c) {
        c.Property("DefaultFilter", &TSynCustomHighlighter::DefaultFilter,
                   &TSynCustomHighlighter::SetDefaultFilter)
            .Stored(&TSynCustomHighlighter::IsFilterStored);
        c.Property("Enabled", &TSynCustomHighlighter::Enabled, &TSynCustomHighlighter::SetEnabled)
            .Default(true);
    });

// An index outside the palette fails the import like any unreadable setting.
TColor paletteColour(Integer Index) {
    // at() throws for any index outside 0..15. A negative index casts to a huge size_t and throws
    // too, which LoadFromBorlandRegistry catches.
    return OutsidePalette.at(static_cast<std::size_t>(Index));
}

// Up to the first comma, again and again; missing fields are empty.
std::array<AnsiString, OldStyleFieldCount> splitAtCommas(const AnsiString& Text) {
    std::array<AnsiString, OldStyleFieldCount> fields;
    AnsiString rest = Text;
    for (AnsiString& field : fields) {
        const std::size_t comma = rest.find(',');
        field = rest.substr(0, comma);
        rest = comma == AnsiString::npos ? AnsiString() : rest.substr(comma + 1);
    }
    return fields;
}

// One string value: style letters, default flags and palette indexes. Each
// setting is taken as soon as it is read, so an unreadable later field keeps
// the earlier ones.
bool importOldStyleSettings(TSynHighlighterAttributes& Attri, TRegistry& Reg, const AnsiString& AttrKey,
                            const AnsiString& AttrName) {
    // A missing key or value returns false with the attribute unchanged.
    if (!Reg.OpenKeyReadOnly(AttrKey) || !Reg.ValueExists(AttrName)) return false;
    const auto fields = splitAtCommas(Reg.ReadString(AttrName));
    // Background comes first, so a bad foreground field still leaves the new background in place.
    // Only exactly "1" picks the window colour. Any other text, empty included, goes to StrToInt,
    // which throws on a non-number.
    Attri.SetBackground(fields[OldStyleDefaultBackgroundField] == "1"
                            ? clWindow
                            : paletteColour(StrToInt(fields[OldStyleBackgroundField])));
    Attri.SetForeground(fields[OldStyleDefaultForegroundField] == "1"
                            ? clWindowText
                            : paletteColour(StrToInt(fields[OldStyleForegroundField])));
    // Letters count wherever they appear in the field, so "UB" gives bold and underline. Strikeout
    // has no letter, and the style is replaced whole, so an existing strikeout is cleared.
    const AnsiString& letters = fields[OldStyleStyleField];
    TFontStyles style;
    if (letters.find('B') != AnsiString::npos) style.Include(fsBold);
    if (letters.find('I') != AnsiString::npos) style.Include(fsItalic);
    if (letters.find('U') != AnsiString::npos) style.Include(fsUnderline);
    Attri.SetStyle(style);
    return true;
}

// A palette index, or else the colour as text (a colour name or a number).
std::optional<TColor> readOutsideColour(TRegistry& Reg, const AnsiString& Name) {
    // The index form wins when both forms exist. The text form's name is, for example, "Foreground
    // Color New".
    if (Reg.ValueExists(Name)) return paletteColour(Reg.ReadInteger(Name));
    const AnsiString textName = Name + OutsideColourTextSuffix;
    if (Reg.ValueExists(textName)) return StringToColor(Reg.ReadString(textName));
    return std::nullopt;
}

bool isOutsideTrue(const AnsiString& Text) {
    // Only "false" in any case and "0" count as false; any other text, empty included, is true.
    return UpperCase(Text) != "FALSE" && Text != "0";
}

// A key per attribute with a value per setting, every one of them required;
// as above, each setting is taken as soon as it is read.
bool importNewStyleSettings(TSynHighlighterAttributes& Attri, TRegistry& Reg, const AnsiString& AttrKey,
                            const AnsiString& AttrName) {
    // The attribute's own key lies under AttrKey, e.g. AttrKey\Comment.
    if (!Reg.OpenKeyReadOnly(AttrKey + "\\" + AttrName)) return false;
    const std::optional<TColor> foreground = readOutsideColour(Reg, OutsideForeground);
    if (!foreground) return false;
    const std::optional<TColor> background = readOutsideColour(Reg, OutsideBackground);
    if (!background) return false;
    // Both colours and all five flags are checked before anything is set, so a missing value
    // leaves the attribute unchanged.
    for (const char* flag :
         {OutsideBold, OutsideItalic, OutsideUnderline, OutsideDefaultForeground, OutsideDefaultBackground})
        if (!Reg.ValueExists(flag)) return false;
    // A true default flag replaces the read colour with the window colours.
    Attri.SetBackground(isOutsideTrue(Reg.ReadString(OutsideDefaultBackground)) ? clWindow : *background);
    Attri.SetForeground(isOutsideTrue(Reg.ReadString(OutsideDefaultForeground)) ? clWindowText : *foreground);
    TFontStyles style;
    for (const auto& [flag, member] : {std::pair{OutsideBold, fsBold}, std::pair{OutsideItalic, fsItalic},
                                       std::pair{OutsideUnderline, fsUnderline}})
        if (isOutsideTrue(Reg.ReadString(flag))) style.Include(member);
    Attri.SetStyle(style);
    return true;
}

} // namespace

// ---- TSynHighlighterAttributes -----------------------------------------------

TSynHighlighterAttributes::TSynHighlighterAttributes(const AnsiString& AttribName) : Name_(AttribName) {
    // Both colours start as clNone; the style keeps its member default.
    SetBackground(clNone);
    SetForeground(clNone);
}

void TSynHighlighterAttributes::Assign(TPersistent* Source) {
    // The name is copied along with colours and style. Any other kind of source goes to the base
    // class.
    if (auto* source = dynamic_cast<TSynHighlighterAttributes*>(Source)) {
        Name_ = source->Name_;
        AssignColorAndStyle(source);
    } else {
        TPersistent::Assign(Source);
    }
}

void TSynHighlighterAttributes::Changed() {
    if (OnChange) OnChange(this);
}

void TSynHighlighterAttributes::AssignColorAndStyle(TSynHighlighterAttributes* Source) {
    // Collects the three comparisons into a single Changed call, where three setter calls could
    // fire up to three times.
    bool changed = false;
    if (Background_ != Source->Background_) {
        Background_ = Source->Background_;
        changed = true;
    }
    if (Foreground_ != Source->Foreground_) {
        Foreground_ = Source->Foreground_;
        changed = true;
    }
    if (Style_ != Source->Style_) {
        Style_ = Source->Style_;
        changed = true;
    }
    if (changed) Changed();
}

void TSynHighlighterAttributes::InternalSaveDefaultValues() {
    // Called from SetAttributesOnChange, so the defaults are the values held when the change
    // handler is attached.
    BackgroundDefault_ = Background_;
    ForegroundDefault_ = Foreground_;
    StyleDefault_ = Style_;
}

void TSynHighlighterAttributes::SetBackground(TColor Value) {
    // Equal values return early, so Changed fires only on a real change; the same holds for the
    // other two setters.
    if (Background_ == Value) return;
    Background_ = Value;
    Changed();
}

void TSynHighlighterAttributes::SetForeground(TColor Value) {
    if (Foreground_ == Value) return;
    Foreground_ = Value;
    Changed();
}

void TSynHighlighterAttributes::SetStyle(TFontStyles Value) {
    if (Style_ == Value) return;
    Style_ = Value;
    Changed();
}

Integer TSynHighlighterAttributes::GetStyleFromInt() const {
    // Bold with italic gives 1 + 2 = 3.
    Integer value = 0;
    if (Style_.Contains(fsBold)) value += StyleBold;
    if (Style_.Contains(fsItalic)) value += StyleItalic;
    if (Style_.Contains(fsUnderline)) value += StyleUnderline;
    if (Style_.Contains(fsStrikeOut)) value += StyleStrikeOut;
    return value;
}

// One setter call per member, as each may be announced to the editors.
void TSynHighlighterAttributes::SetStyleFromInt(Integer Value) {
    // The first call replaces the whole style, clearing members that Value lacks. With Value 6 the
    // style goes to empty, then italic, then italic and underline, firing up to three changes.
    SetStyle((Value & StyleBold) != 0 ? TFontStyles{fsBold} : TFontStyles{});
    if ((Value & StyleItalic) != 0) SetStyle(Style_ + TFontStyles{fsItalic});
    if ((Value & StyleUnderline) != 0) SetStyle(Style_ + TFontStyles{fsUnderline});
    if ((Value & StyleStrikeOut) != 0) SetStyle(Style_ + TFontStyles{fsStrikeOut});
}

bool TSynHighlighterAttributes::LoadFromFile(TIniFile* Ini) {
    TStringList keys;
    // The section carries the attribute's name. A missing or empty section returns false with
    // nothing changed.
    Ini->ReadSection(Name_, &keys);
    if (keys.Count() == 0) return false;
    // Each value is read only when its key exists, with the current value as the fallback.
    if (keys.IndexOf(KeyBackground) >= 0) SetBackground(Ini->ReadInteger(Name_, KeyBackground, Background_));
    if (keys.IndexOf(KeyForeground) >= 0) SetForeground(Ini->ReadInteger(Name_, KeyForeground, Foreground_));
    if (keys.IndexOf(KeyStyle) >= 0) SetStyleFromInt(Ini->ReadInteger(Name_, KeyStyle, GetStyleFromInt()));
    return true;
}

bool TSynHighlighterAttributes::SaveToFile(TIniFile* Ini) {
    // All three values are written under the attribute's section, and the result is true
    // regardless.
    Ini->WriteInteger(Name_, KeyBackground, Background_);
    Ini->WriteInteger(Name_, KeyForeground, Foreground_);
    Ini->WriteInteger(Name_, KeyStyle, GetStyleFromInt());
    return true;
}

bool TSynHighlighterAttributes::LoadFromRegistry(TRegistry* Reg) {
    // The current path is remembered as absolute so it can be reopened. The next attribute's
    // relative OpenKeyReadOnly(Name_) would otherwise start inside this attribute's subkey.
    const AnsiString openKey = "\\" + Reg->CurrentPath();
    if (!Reg->OpenKeyReadOnly(Name_)) return false;
    if (Reg->ValueExists(KeyBackground)) SetBackground(Reg->ReadInteger(KeyBackground));
    if (Reg->ValueExists(KeyForeground)) SetForeground(Reg->ReadInteger(KeyForeground));
    if (Reg->ValueExists(KeyStyle)) SetStyleFromInt(Reg->ReadInteger(KeyStyle));
    // Returns to the highlighter's key so the next attribute opens its subkey beside this one.
    Reg->OpenKeyReadOnly(openKey);
    return true;
}

bool TSynHighlighterAttributes::SaveToRegistry(TRegistry* Reg) {
    const AnsiString openKey = "\\" + Reg->CurrentPath();
    // Creates the attribute's subkey when missing; failure returns false.
    if (!Reg->OpenKey(Name_, true)) return false;
    Reg->WriteInteger(KeyBackground, Background_);
    Reg->WriteInteger(KeyForeground, Foreground_);
    Reg->WriteInteger(KeyStyle, GetStyleFromInt());
    Reg->OpenKey(openKey, false);
    return true;
}

bool TSynHighlighterAttributes::LoadFromBorlandRegistry(HKEY RootKey, const AnsiString& AttrKey,
                                                        const AnsiString& AttrName, bool OldStyle) {
    try {
        // A fresh registry object at the given root, used only by this import.
        TRegistry reg;
        reg.SetRootKey(RootKey);
        return OldStyle ? importOldStyleSettings(*this, reg, AttrKey, AttrName)
                        : importNewStyleSettings(*this, reg, AttrKey, AttrName);
    } catch (...) {
        // Settings of the wrong type or form end the import; what was read
        // before them stays.
        return false;
    }
}

// ---- TSynCustomHighlighter ---------------------------------------------------

TSynCustomHighlighter::TSynCustomHighlighter(TComponent* AOwner)
    : TComponent(AOwner), Attributes(std::make_unique<TStringList>()),
      AttrChangeHooks(std::make_unique<TSynNotifyEventChain>(this)), WordBreakChars_(DefaultWordBreakChars) {
    // Sorted with dupError: a second attribute of the same name throws in AddAttribute. Indexes
    // follow name order, not the order of adding.
    Attributes->SetDuplicates(dupError);
    Attributes->SetSorted(true);
}

TSynCustomHighlighter::~TSynCustomHighlighter() {
    // Editors unhook from the attribute-change chain when they hear that the
    // highlighter goes, so they must hear it while the chain exists.
    Destroying();
    RemoveFreeNotifications();
    // Owned components may still look at the attributes while they go.
    DestroyComponents();
    FreeHighlighterAttributes();
}

// Attributes are matched by name: unmatched ones of this highlighter keep their values, and extra
// ones of the source are ignored.
void TSynCustomHighlighter::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TSynCustomHighlighter*>(Source);
    if (!source) {
        TComponent::Assign(Source);
        return;
    }
    for (Integer i = 0; i < GetAttribCount(); ++i) {
        TSynHighlighterAttributes* own = GetAttribute(i);
        for (Integer j = 0; j < source->GetAttribCount(); ++j) {
            TSynHighlighterAttributes* theirs = source->GetAttribute(j);
            if (theirs->Name() == own->Name()) {
                own->Assign(theirs);
                break;
            }
        }
    }
    // The sample source is copied only when the source is of this class or derived from it.
    if (ClassTypeOf(source)->InheritsFrom(ClassTypeOf(this))) SetSampleSource(source->GetSampleSource());
    WordBreakChars_ = source->WordBreakChars_;
    SetDefaultFilter(source->GetDefaultFilter());
    // SetEnabled fires a change notice when the value differs.
    SetEnabled(source->Enabled());
}

void TSynCustomHighlighter::Loaded() {
    TComponent::Loaded();
    // Notices are dropped while csLoading is set, so one notice here covers everything changed
    // during loading.
    DefHighlightChange(nullptr);
}

Integer TSynCustomHighlighter::GetAttribCount() const {
    return Attributes->Count();
}

TSynHighlighterAttributes* TSynCustomHighlighter::GetAttribute(Integer Index) const {
    // Out-of-range indexes return null, unlike TSynHighlighterList::GetItem, which throws.
    if (Index < 0 || Index >= Attributes->Count()) return nullptr;
    return static_cast<TSynHighlighterAttributes*>(Attributes->Objects(Index));
}

TSynHighlighterAttributes* TSynCustomHighlighter::GetDefaultAttribute(Integer) const {
    // A concrete highlighter must override this; the base throws EAbstractError.
    abstractError();
}

AnsiString TSynCustomHighlighter::GetDefaultFilter() const {
    return DefaultFilter_;
}

TSynIdentChars TSynCustomHighlighter::GetIdentChars() const {
    TSynIdentChars chars;
    // Every character from '!' up to 0xFF counts, so only space and control characters break
    // identifiers in the base.
    chars.IncludeRange('\x21', '\xFF');
    return chars;
}

AnsiString TSynCustomHighlighter::GetSampleSource() const {
    return AnsiString();
}

bool TSynCustomHighlighter::IsFilterStored() const {
    // Always true, so DefaultFilter is always written.
    return true;
}

void TSynCustomHighlighter::SetDefaultFilter(const AnsiString& Value) {
    DefaultFilter_ = Value;
}

// The base keeps no sample source; GetSampleSource returns empty.
void TSynCustomHighlighter::SetSampleSource(const AnsiString&) {}

void TSynCustomHighlighter::SetWordBreakChars(const TSynIdentChars& Value) {
    WordBreakChars_ = Value;
}

TSynHighlighterCapabilities TSynCustomHighlighter::GetCapabilities() {
    // The base offers registry support only.
    return {hcRegistry};
}

AnsiString TSynCustomHighlighter::GetLanguageName() {
    return UnknownLanguageName;
}

bool TSynCustomHighlighter::GetEol() const {
    abstractError();
}

TSynRangeValue TSynCustomHighlighter::GetRange() const {
    // The base keeps no state between lines: the range is always 0, and SetRange and ResetRange do
    // nothing.
    return 0;
}

AnsiString TSynCustomHighlighter::GetToken() const {
    abstractError();
}

TSynHighlighterAttributes* TSynCustomHighlighter::GetTokenAttribute() const {
    abstractError();
}

Integer TSynCustomHighlighter::GetTokenKind() const {
    abstractError();
}

Integer TSynCustomHighlighter::GetTokenPos() const {
    abstractError();
}

Integer TSynCustomHighlighter::GetTokenLen() const {
    // Built from GetToken's length, so a subclass that does not override this builds the token
    // text for each call.
    return static_cast<Integer>(GetToken().size());
}

TSynTokenSpan TSynCustomHighlighter::NextTokenSpan() {
    // Advances to the next token, then describes the token now current.
    Next();
    return GetTokenSpan();
}

TSynTokenSpan TSynCustomHighlighter::GetTokenSpan() const {
    // Asks four methods that throw in the base, so a subclass must supply GetTokenPos, GetEol,
    // GetTokenAttribute and GetToken or GetTokenLen. The end-of-line flag becomes 1 or 0.
    return {GetTokenPos(), GetTokenLen(), GetEol() ? 1 : 0, GetTokenAttribute()};
}

bool TSynCustomHighlighter::IsKeyword(const AnsiString&) const {
    return false;
}

void TSynCustomHighlighter::Next() {
    abstractError();
}

void TSynCustomHighlighter::SetLine(const AnsiString&, Integer) {
    abstractError();
}

void TSynCustomHighlighter::SetRange(TSynRangeValue) {}

void TSynCustomHighlighter::ResetRange() {}

bool TSynCustomHighlighter::UseUserSettings(Integer) {
    // The base has no user settings: this returns false, and EnumUserSettings empties the caller's
    // list.
    return false;
}

void TSynCustomHighlighter::EnumUserSettings(TStrings* Settings) {
    Settings->Clear();
}

void TSynCustomHighlighter::BeginUpdate() {
    // Nesting counts: Begin, Begin, SetEnabled(false), End leaves the count at 1 with no notice.
    // The second End fires exactly one notice.
    ++UpdateCount;
}

void TSynCustomHighlighter::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored.
    if (UpdateCount < 1) return;
    --UpdateCount;
    // A notice fires at the outermost EndUpdate only if a change was deferred while the count was
    // above zero.
    if (UpdateCount == 0 && UpdateChange) {
        UpdateChange = false;
        DefHighlightChange(nullptr);
    }
}

void TSynCustomHighlighter::HookAttrChangeEvent(const TNotifyEvent& ANotifyEvent) {
    // Every hooked event hears each change DefHighlightChange fires, with the sender set on the
    // chain.
    AttrChangeHooks->Add(ANotifyEvent);
}

void TSynCustomHighlighter::UnhookAttrChangeEvent(const TNotifyEvent& ANotifyEvent) {
    AttrChangeHooks->Remove(ANotifyEvent);
}

void TSynCustomHighlighter::NextToEol() {
    // Calls Next until GetEol reports the end of the current line.
    while (!GetEol())
        Next();
}

bool TSynCustomHighlighter::LoadFromFile(const AnsiString& AFileName) {
    TIniFile ini(AFileName);
    bool result = true;
    for (Integer i = 0; i < GetAttribCount(); ++i)
        result = GetAttribute(i)->LoadFromFile(&ini) && result;
    return result;
}

bool TSynCustomHighlighter::SaveToFile(const AnsiString& AFileName) {
    TIniFile ini(AFileName);
    bool result = true;
    for (Integer i = 0; i < GetAttribCount(); ++i)
        result = GetAttribute(i)->SaveToFile(&ini) && result;
    return result;
}

bool TSynCustomHighlighter::LoadFromRegistry(HKEY RootKey, const AnsiString& Key) {
    TRegistry reg;
    reg.SetRootKey(RootKey);
    // Each attribute opens its own subkey under Key and returns to Key afterwards.
    if (!reg.OpenKeyReadOnly(Key)) return false;
    bool result = true;
    for (Integer i = 0; i < GetAttribCount(); ++i)
        result = GetAttribute(i)->LoadFromRegistry(&reg) && result;
    return result;
}

bool TSynCustomHighlighter::SaveToRegistry(HKEY RootKey, const AnsiString& Key) {
    TRegistry reg;
    reg.SetRootKey(RootKey);
    // Creates Key when missing; failure returns false before any attribute is written.
    if (!reg.OpenKey(Key, true)) return false;
    bool result = true;
    for (Integer i = 0; i < GetAttribCount(); ++i)
        result = GetAttribute(i)->SaveToRegistry(&reg) && result;
    return result;
}

void TSynCustomHighlighter::SetEnabled(bool Value) {
    // Equal values return early, so no notice fires.
    if (Enabled_ == Value) return;
    Enabled_ = Value;
    DefHighlightChange(nullptr);
}

void TSynCustomHighlighter::AddAttribute(TSynHighlighterAttributes* AAttrib) {
    // The list owns the attribute from here on, even when adding it fails.
    try {
        // A duplicate name throws because of dupError. The attribute is then deleted and the
        // exception rethrown, so the caller must not use the pointer afterwards.
        Attributes->AddObject(AAttrib->Name(), AAttrib);
    } catch (...) {
        delete AAttrib;
        throw;
    }
}

void TSynCustomHighlighter::DefHighlightChange(TObject* Sender) {
    // Inside an update the notice is only noted; the outermost EndUpdate sends it.
    if (UpdateCount > 0) {
        UpdateChange = true;
        return;
    }
    // While loading the notice is dropped without noting it; Loaded sends one afterwards.
    if (ComponentState().Contains(csLoading)) return;
    AttrChangeHooks->Sender = Sender;
    AttrChangeHooks->Fire();
}

void TSynCustomHighlighter::FreeHighlighterAttributes() {
    // The owned attributes are deleted, then the list is cleared, so no entry points at a freed
    // object.
    for (Integer i = Attributes->Count() - 1; i >= 0; --i)
        delete Attributes->Objects(i);
    Attributes->Clear();
}

void TSynCustomHighlighter::SetAttributesOnChange(const TNotifyEvent& AEvent) {
    for (Integer i = Attributes->Count() - 1; i >= 0; --i) {
        auto* attribute = static_cast<TSynHighlighterAttributes*>(Attributes->Objects(i));
        // Null entries are skipped; every other attribute gets the handler and snapshots its
        // current values as defaults.
        if (!attribute) continue;
        attribute->OnChange = AEvent;
        attribute->InternalSaveDefaultValues();
    }
}

// ---- Helpers and the list of highlighter classes -----------------------------

TSynIdentChars WordIdentChars() {
    // A word character is the underscore, a digit, an ASCII letter or a character from 0xC0 to
    // 0xFF.
    TSynIdentChars chars("_");
    chars.IncludeRange('0', '9');
    chars.IncludeRange('A', 'Z');
    chars.IncludeRange('a', 'z');
    chars.IncludeRange('\xC0', '\xFF');
    // The multiplication and division signs sit among the accented letters.
    chars.Exclude('\xD7');
    chars.Exclude('\xF7');
    return chars;
}

AnsiString JoinSampleLines(std::span<const char* const> Lines) {
    // {"a", "b"} gives "a\r\nb", with no line break after the last line; an empty span gives empty
    // text.
    AnsiString text;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += Lines[i];
    }
    return text;
}

TSynCustomHighlighterClass TSynHighlighterList::GetItem(Integer Index) const {
    // The message carries the bad index.
    if (Index < 0 || Index >= Count()) throw EListError(Format(SListIndexError, {Index}));
    return HighlighterList[Index];
}

Integer TSynHighlighterList::FindByClass(const TComponent* Comp) const {
    // Returns the first listed class whose IsInstance accepts the component, or -1.
    for (Integer i = 0; i < Count(); ++i)
        if (HighlighterList[i]->IsInstance(Comp)) return i;
    return -1;
}

Integer TSynHighlighterList::FindByName(const AnsiString& Name) const {
    // Returns the first class whose language name matches exactly, or -1.
    for (Integer i = 0; i < Count(); ++i)
        if (HighlighterList[i]->GetLanguageName() == Name) return i;
    return -1;
}

void TSynHighlighterList::Add(TSynCustomHighlighterClass Class) {
    HighlighterList.push_back(Class);
}

TSynHighlighterList* GetPlaceableHighlighters() {
    // Created on first call and shared by every caller.
    static TSynHighlighterList list;
    return &list;
}

void RegisterPlaceableHighlighter(TSynCustomHighlighterClass HighlighterClass) {
    TSynHighlighterList* list = GetPlaceableHighlighters();
    // A class already listed is not added again, so it keeps its first position.
    for (Integer i = 0; i < list->Count(); ++i)
        if (list->GetItem(i) == HighlighterClass) return;
    list->Add(HighlighterClass);
}
