/*
 * Tests reading and writing of component text. Small component classes (font, column, timer,
 * panel, and three forms) are described to the streaming system with DescribeClass. They are then
 * read from form resources with ReadComponentText or InitInheritedComponent and written back with
 * WriteComponentText or TWriter. Panels link into a parent and children tree through
 * SetParentComponent, and GetChildren hands that tree to the writer; the form first passes its
 * owned components that have no parent. Every Loaded call appends to the shared loadedLog, so a
 * test that checks order must clear it first.
 */
#include "platform/vcl/Filers.h"

#include "platform/vcl/Idents.h"
#include "platform/vcl/Resources.h"

#include <gtest/gtest.h>

namespace {

// The values are given names by DefineEnum below, so the text can hold identifiers such as taTop
// for the Align property.
enum TTestAlign { taNone, taTop, taBottom, taClient };
enum TTestOption { toBold, toItalic, toUnderline };
using TTestOptions = TSet<TTestOption>;

// The names are listed in the same order as the enumerators they stand for.
const TTypeInfo* const testAlignType =
    DefineEnum<TTestAlign>("TTestAlign", {"taNone", "taTop", "taBottom", "taClient"});
const TTypeInfo* const testOptionType =
    DefineEnum<TTestOption>("TTestOption", {"toBold", "toItalic", "toUnderline"});

// Components log their Loaded calls here, in order.
std::vector<AnsiString> loadedLog;

// Has no owner and is reached through TTestPanel::GetFont. The field initializers match the
// Default values declared in testFontClass, so a fresh font differs from no default.
class TTestFont : public TPersistent {
public:
    AnsiString Name;
    Integer Size = 8;
    TColor Color = clWindowText;
    TTestOptions Style;
};

// Items are created by the panel's TOwnedCollection, which is given this class in TTestPanel's
// constructor.
class TTestColumn : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;
    AnsiString Caption;
    Integer Width = 64;
    // An item with an empty Caption falls back to the base display name, so only named columns
    // show their caption.
    AnsiString GetDisplayName() override {
        return Caption.empty() ? TCollectionItem::GetDisplayName() : Caption;
    }
};

// Does not override HasParent, so TTestForm::GetChildren passes it in its owner loop rather than
// through a parent.
class TTestTimer : public TComponent {
public:
    using TComponent::TComponent;
    Integer Interval = 1000;
    TNotifyEvent OnTimer;
};

// A container control in miniature: nests in a parent and keeps a
// reference to a buddy, which it drops when the buddy goes.
class TTestPanel : public TComponent {
public:
    explicit TTestPanel(TComponent* AOwner) : TComponent(AOwner) {
        // The collection is owned by this panel, which lets an item build a path through it, such
        // as "Panel1.Columns[1]".
        Columns.reset(new TOwnedCollection(this, ClassOf<TTestColumn>()));
    }
    // Clears each child's back pointer and removes itself from its parent's list, so no panel
    // keeps a pointer to a destroyed one.
    ~TTestPanel() override {
        for (TTestPanel* child : children_)
            child->parent_ = nullptr;
        if (parent_) std::erase(parent_->children_, this);
    }

    Integer Left = 0;
    Integer Top = 0;
    AnsiString Caption;
    WideString Hint;
    TTestAlign Align = taNone;
    TTestOptions Options;
    bool Visible = true;
    TColor Color = clBtnFace;
    TCursor Cursor = crDefault;
    double Ratio = 0;
    TTestFont Font;
    std::unique_ptr<TCollection> Columns;
    TStringList Lines;
    TNotifyEvent OnClick;
    TNotifyEvent OnChange;
    // Not a registered property; it is streamed only through DefineProperties.
    Integer FullHeight = 0;
    // Holds raw bytes, streamed as a binary property.
    AnsiString Glyph;

    // The getters below are registered as read-only properties, so the reader fills the returned
    // object in place rather than replacing it.
    TTestFont* GetFont() { return &Font; }
    TCollection* GetColumns() const { return Columns.get(); }
    TStrings* GetLines() { return &Lines; }
    TTestPanel* Buddy() const { return buddy_; }
    // Registering for free notification makes Notification clear buddy_ when the buddy is
    // destroyed; a null Value just clears the link.
    void SetBuddy(TTestPanel* Value) {
        buddy_ = Value;
        if (Value) Value->FreeNotification(this);
    }

    // Returning true keeps panels out of TTestForm's owner loop, so they are written only under
    // their parent.
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override { return parent_; }
    // Leaves the old parent's list first, so a panel is in at most one children list; a parent
    // that is not a TTestPanel leaves parent_ null.
    void SetParentComponent(TComponent* Value) override {
        if (parent_) std::erase(parent_->children_, this);
        parent_ = dynamic_cast<TTestPanel*>(Value);
        if (parent_) parent_->children_.push_back(this);
    }
    // Only children owned by Root are passed on, so panels owned by another root are not written
    // under this one.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
        for (TTestPanel* child : children_)
            if (child->Owner() == Root) Proc(child);
    }
    const std::vector<TTestPanel*>& Children() const { return children_; }

    // The base Loaded runs before the name is logged.
    void Loaded() override {
        TComponent::Loaded();
        loadedLog.push_back(Name());
    }
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == buddy_) buddy_ = nullptr;
    }

    // With no ancestor, FullHeight is always written, even 0, while Glyph is written only when it
    // is non-empty and differs from the ancestor's.
    void DefineProperties(TFiler* Filer) override {
        TComponent::DefineProperties(Filer);
        auto* ancestor = dynamic_cast<TTestPanel*>(Filer->Ancestor());
        Filer->DefineProperty("FullHeight", TReaderProc(this, &TTestPanel::ReadFullHeight),
                              TWriterProc(this, &TTestPanel::WriteFullHeight),
                              !ancestor || ancestor->FullHeight != FullHeight);
        Filer->DefineBinaryProperty("Glyph", TStreamProc(this, &TTestPanel::ReadGlyph),
                                    TStreamProc(this, &TTestPanel::WriteGlyph),
                                    !Glyph.empty() && (!ancestor || ancestor->Glyph != Glyph));
    }

private:
    void ReadFullHeight(TReader* Reader) { FullHeight = Reader->ReadInteger(); }
    void WriteFullHeight(TWriter* Writer) { Writer->WriteInteger(FullHeight); }
    // Takes the whole stream size as the glyph length, so the stream must hold the glyph bytes and
    // nothing else.
    void ReadGlyph(TStream* Stream) {
        Glyph.resize(static_cast<std::size_t>(Stream->Size()));
        Stream->ReadBuffer(Glyph.data(), static_cast<Integer>(Glyph.size()));
    }
    void WriteGlyph(TStream* Stream) {
        Stream->WriteBuffer(Glyph.data(), static_cast<Integer>(Glyph.size()));
    }

    // Only SetParentComponent and the destructors change parent_ and children_, and they keep both
    // sides in step.
    TTestPanel* parent_ = nullptr;
    std::vector<TTestPanel*> children_;
    TTestPanel* buddy_ = nullptr;
};

// A root: its fields are set to the components of their names, its handlers
// are found by name; non-visual components are written before the panels.
class TTestForm : public TTestPanel {
public:
    using TTestPanel::TTestPanel;
    // Set by the reader to the components of these names through the Field registrations in
    // testFormClass.
    TTestTimer* Clock = nullptr;
    TTestPanel* Panel1 = nullptr;
    TTestPanel* Button1 = nullptr;
    std::vector<AnsiString> events;

    // The handlers below are found by name through the Method registrations, so event values in
    // the text name them.
    void FormChange(TObject*) { events.push_back("FormChange"); }
    void PanelClick(TObject* Sender) {
        events.push_back("PanelClick " + static_cast<TComponent*>(Sender)->Name());
    }
    void ClockTimer(TObject*) { events.push_back("ClockTimer"); }

    // Owned components without a parent, such as the timer, go first; then the panel children
    // follow in their parent order.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
        for (Integer i = 0; i < ComponentCount(); ++i)
            if (!Components(i)->HasParent()) Proc(Components(i));
        TTestPanel::GetChildren(Proc, Root);
    }
};

class TTestChildForm : public TTestForm {
public:
    using TTestForm::TTestForm;
    TTestPanel* Extra = nullptr;
};

// Its resource, TBrokenForm.dfm, does not parse.
class TBrokenForm : public TTestForm {
public:
    using TTestForm::TTestForm;
};

// Registers the published properties; each Default matches the field's initializer, and the writer
// omits a value equal to it.
const TClass testFontClass = DescribeClass<TTestFont, TPersistent>([](TClassBuilder<TTestFont>& c) {
    c.Property("Name", &TTestFont::Name, &TTestFont::Name);
    c.Property("Size", &TTestFont::Size, &TTestFont::Size).Default(8);
    c.Property("Color", &TTestFont::Color, &TTestFont::Color).Type(TypeInfoColor()).Default(clWindowText);
    c.Property("Style", &TTestFont::Style, &TTestFont::Style).Default(TTestOptions{});
});

const TClass testColumnClass = DescribeClass<TTestColumn, TCollectionItem>([](TClassBuilder<TTestColumn>& c) {
    c.Property("Caption", &TTestColumn::Caption, &TTestColumn::Caption);
    c.Property("Width", &TTestColumn::Width, &TTestColumn::Width).Default(64);
});

const TClass testTimerClass = DescribeClass<TTestTimer, TComponent>([](TClassBuilder<TTestTimer>& c) {
    c.Property("Interval", &TTestTimer::Interval, &TTestTimer::Interval).Default(1000);
    c.Property("OnTimer", &TTestTimer::OnTimer, &TTestTimer::OnTimer);
});

// Font, Columns and Lines have only getters, and Buddy goes through SetBuddy, so a resolved
// reference also gets free notification.
const TClass testPanelClass = DescribeClass<TTestPanel, TComponent>([](TClassBuilder<TTestPanel>& c) {
    c.Property("Left", &TTestPanel::Left, &TTestPanel::Left).Default(0);
    c.Property("Top", &TTestPanel::Top, &TTestPanel::Top).Default(0);
    c.Property("Caption", &TTestPanel::Caption, &TTestPanel::Caption);
    c.Property("Hint", &TTestPanel::Hint, &TTestPanel::Hint);
    c.Property("Align", &TTestPanel::Align, &TTestPanel::Align).Default(taNone);
    c.Property("Options", &TTestPanel::Options, &TTestPanel::Options).Default(TTestOptions{});
    c.Property("Visible", &TTestPanel::Visible, &TTestPanel::Visible).Default(true);
    c.Property("Color", &TTestPanel::Color, &TTestPanel::Color).Type(TypeInfoColor()).Default(clBtnFace);
    c.Property("Cursor", &TTestPanel::Cursor, &TTestPanel::Cursor).Type(TypeInfoCursor()).Default(crDefault);
    c.Property("Ratio", &TTestPanel::Ratio, &TTestPanel::Ratio);
    c.Property("Font", &TTestPanel::GetFont);
    c.Property("Columns", &TTestPanel::GetColumns);
    c.Property("Lines", &TTestPanel::GetLines);
    c.Property("Buddy", &TTestPanel::Buddy, &TTestPanel::SetBuddy);
    c.Property("OnClick", &TTestPanel::OnClick, &TTestPanel::OnClick);
    c.Property("OnChange", &TTestPanel::OnChange, &TTestPanel::OnChange);
});

// The fields and methods named here are what the reader links component names and event handler
// names to.
const TClass testFormClass = DescribeClass<TTestForm, TTestPanel>([](TClassBuilder<TTestForm>& c) {
    c.Field("Clock", &TTestForm::Clock);
    c.Field("Panel1", &TTestForm::Panel1);
    c.Field("Button1", &TTestForm::Button1);
    c.Method("FormChange", &TTestForm::FormChange);
    c.Method("PanelClick", &TTestForm::PanelClick);
    c.Method("ClockTimer", &TTestForm::ClockTimer);
});

const TClass testChildFormClass = DescribeClass<TTestChildForm, TTestForm>(
    [](TClassBuilder<TTestChildForm>& c) { c.Field("Extra", &TTestChildForm::Extra); });
// Adds nothing to TTestForm; only its resource, which does not parse, makes it differ.
const TClass brokenFormClass = DescribeClass<TBrokenForm, TTestForm>([](TClassBuilder<TBrokenForm>&) {});

// Fetches the form resource for the class name as text; the tests use it both as input and as
// expected output.
AnsiString formText(const AnsiString& className) {
    return GetResource(className, rkForm).Text();
}

// The root already exists, so the reader fills it rather than creating one from the text's class
// name.
std::unique_ptr<TTestForm> readTestForm() {
    auto form = std::make_unique<TTestForm>(nullptr);
    ReadComponentText(formText("TTestForm"), form.get());
    return form;
}

// Components are created through the form's field classes; the timer and
// the panel class are also registered, as a unit would register them.
struct RegisterTestClasses {
    // Runs at static initialization, before any test reads a form.
    RegisterTestClasses() { RegisterClasses({ClassOf<TTestForm>(), ClassOf<TTestChildForm>()}); }
} registerTestClasses;

} // namespace

TEST(Reader, BuildsNestedComponentsWithTheirPropertiesAndReferences) {
    // loadedLog is global and other tests also read forms, so it is cleared before the order
    // check.
    loadedLog.clear();
    std::unique_ptr<TTestForm> form = readTestForm();

    EXPECT_EQ(form->Name(), "TestForm");
    EXPECT_EQ(form->Tag(), 7);
    EXPECT_EQ(form->Color, clWindow);
    ASSERT_NE(form->Clock, nullptr);
    ASSERT_NE(form->Panel1, nullptr);
    ASSERT_NE(form->Button1, nullptr);
    EXPECT_EQ(form->Clock->Interval, 250);
    // Button1 is parented by Panel1 but owned by the form, so the form owns three components:
    // Clock, Panel1 and Button1.
    EXPECT_EQ(form->ComponentCount(), 3);

    TTestPanel* panel = form->Panel1;
    EXPECT_EQ(panel->Owner(), form.get());
    EXPECT_EQ(panel->GetParentComponent(), form.get());
    EXPECT_EQ(form->Button1->GetParentComponent(), panel);
    EXPECT_EQ(panel->Caption, "It's a panel\r\non two lines");
    EXPECT_EQ(panel->Hint, u"Caf\u00e9 \u0416");
    EXPECT_EQ(panel->Align, taTop);
    EXPECT_EQ(panel->Options, (TTestOptions{toBold, toUnderline}));
    EXPECT_FALSE(panel->Visible);
    EXPECT_EQ(panel->Cursor, crHandPoint);
    EXPECT_DOUBLE_EQ(panel->Ratio, 1.5);
    EXPECT_EQ(panel->Font.Name, "Arial");
    EXPECT_EQ(panel->Font.Size, 12);
    EXPECT_EQ(panel->Font.Color, clRed);
    EXPECT_EQ(panel->Font.Style, TTestOptions{toItalic});
    ASSERT_EQ(panel->Columns->Count(), 2);
    auto* first = static_cast<TTestColumn*>(panel->Columns->Items(0));
    auto* second = static_cast<TTestColumn*>(panel->Columns->Items(1));
    EXPECT_EQ(first->Caption, "Name");
    EXPECT_EQ(first->Width, 120);
    EXPECT_EQ(second->Width, 64);
    // The path is built from the owning panel's name, the collection property and the item index.
    EXPECT_EQ(second->GetNamePath(), "Panel1.Columns[1]");
    EXPECT_EQ(panel->Lines.Text(), "first line\r\nsecond line\r\n");
    EXPECT_EQ(panel->FullHeight, 64);
    // The length is given explicitly because the bytes include a zero.
    EXPECT_EQ(panel->Glyph, AnsiString("\x00\x01\x02\x03\xFF", 5));
    EXPECT_EQ(form->Button1->Caption, "A caption long enough to be split over two lines of the form text");
    EXPECT_EQ(form->Button1->Left, -5);
    EXPECT_EQ(form->Button1->Color, 0x123456);

    // References resolved after reading, forward ones and the root included.
    EXPECT_EQ(panel->Buddy(), form->Button1);
    // A reference may name the root itself, not only its children.
    EXPECT_EQ(form->Button1->Buddy(), form.get());
    // Loaded once everything is read, in creation order.
    EXPECT_EQ(loadedLog, (std::vector<AnsiString>{"TestForm", "Panel1", "Button1"}));
    // Neither loading state may remain on a component once reading has finished.
    EXPECT_FALSE(panel->ComponentState().Contains(csLoading));
    EXPECT_FALSE(panel->ComponentState().Contains(csReading));
}

TEST(Reader, ConnectsEventsToTheRootsHandlersByName) {
    std::unique_ptr<TTestForm> form = readTestForm();
    form->OnChange(form.get());
    form->Panel1->OnClick(form->Panel1);
    form->Button1->OnClick(form->Button1);
    form->Clock->OnTimer(form->Clock);
    EXPECT_EQ(form->events, (std::vector<AnsiString>{"FormChange", "PanelClick Panel1", "PanelClick Button1",
                                                     "ClockTimer"}));
    // A handler absent from the text leaves the event unassigned.
    EXPECT_FALSE(form->Button1->OnChange);
}

// The resource text is expected in exactly the writer's layout, so any change in formatting shows
// up here.
TEST(Writer, WritesAReadFormBackToTheSameText) {
    std::unique_ptr<TTestForm> form = readTestForm();
    EXPECT_EQ(WriteComponentText(form.get()), formText("TTestForm"));
}

// FullHeight = 0 appears at both levels because, with no ancestor, DefineProperties always asks
// for it to be written. Properties left at their defaults do not appear at all.
TEST(Writer, OmitsDefaultsAndWritesWhatWasChanged) {
    TTestForm form(nullptr);
    form.SetName("Plain");
    auto* panel = new TTestPanel(&form);
    panel->SetName("Side");
    // Without a parent the panel would not be written at all, since HasParent is true and the
    // form's owner loop skips it.
    panel->SetParentComponent(&form);
    panel->Lines.Add("x");
    panel->Options = {toItalic};
    EXPECT_EQ(WriteComponentText(&form), "object Plain: TTestForm\n"
                                         "  FullHeight = 0\n"
                                         "  object Side: TTestPanel\n"
                                         "    Options = [toItalic]\n"
                                         "    Lines.Strings = (\n"
                                         "      'x')\n"
                                         "    FullHeight = 0\n"
                                         "  end\n"
                                         "end\n");
}

// The child form's resource is expected to hold only what differs from the TTestForm read as its
// ancestor.
TEST(Writer, WritesOnlyTheDifferencesFromAnAncestor) {
    std::unique_ptr<TTestForm> ancestor = readTestForm();
    TTestChildForm child(nullptr);
    // The inherited read yields the ancestor's font name along with the child's own changed
    // caption and its Extra component.
    ASSERT_TRUE(InitInheritedComponent(&child, ClassOf<TTestPanel>()));
    EXPECT_EQ(child.Name(), "TestChildForm");
    EXPECT_EQ(child.Panel1->Caption, "Changed");
    EXPECT_EQ(child.Panel1->Font.Name, "Arial");
    ASSERT_NE(child.Extra, nullptr);

    TWriter writer;
    writer.WriteDescendent(&child, ancestor.get());
    EXPECT_EQ(writer.Text(), formText("TTestChildForm"));
}

// The first form read from a resource takes the parse begun ahead; a form
// read after it parses the resource itself, and both come out alike, a
// resource that does not parse with the parser's error either way.
TEST(Reader, FormsReadFromResourcesParsedAheadReadAsOnTheSpot) {
    // The parse started here is the one the first InitInheritedComponent below is meant to take.
    StartReadingFormResources();
    TTestChildForm ahead(nullptr);
    ASSERT_TRUE(InitInheritedComponent(&ahead, ClassOf<TTestPanel>()));
    TTestChildForm onTheSpot(nullptr);
    ASSERT_TRUE(InitInheritedComponent(&onTheSpot, ClassOf<TTestPanel>()));
    // Comparing the written text checks the whole component tree, not just the one property
    // checked next.
    EXPECT_EQ(WriteComponentText(&ahead), WriteComponentText(&onTheSpot));
    EXPECT_EQ(ahead.Panel1->Caption, "Changed");
    // Two passes: the first read of the broken form and a second one, both expected to give the
    // same parser error.
    for (const char* read : {"ahead", "on the spot"}) {
        TBrokenForm broken(nullptr);
        try {
            InitInheritedComponent(&broken, ClassOf<TTestPanel>());
            ADD_FAILURE() << "no error when read " << read;
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message, "Identifier expected on line 2") << read;
        }
    }
}

TEST(Reader, ReportsBadResourcesWithTheirPlace) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each message names the root and the property where reading failed. The last case shows that
    // component names are compared without regard to case: A and a clash.
    const Case cases[] = {
        {"object F: TTestForm\n  Bogus = 1\nend\n", "Error reading F.Bogus: Property Bogus does not exist"},
        {"object F: TTestForm\n  Left = 'x'\nend\n", "Error reading F.Left: Invalid property value"},
        {"object F: TTestForm\n  Align = taNowhere\nend\n", "Error reading F.Align: Invalid property value"},
        {"object F: TTestForm\n  OnClick = NoSuchHandler\nend\n",
         "Error reading F.OnClick: Invalid property value"},
        {"object F: TTestForm\n  object X: TNoSuchClass\n  end\nend\n", "Class TNoSuchClass not found"},
        {"object F: TTestForm\n  inherited X: TTestPanel\n  end\nend\n", "Ancestor for 'X' not found"},
        {"object F: TTestForm\n  object 1X: TTestPanel\n  end\nend\n", "Identifier expected on line 2"},
        {"object F: TTestForm\n  object A: TTestPanel\n  end\n  object a: TTestPanel\n  end\nend\n",
         "A component named a already exists"},
    };
    // A fresh form for each case keeps components left by a failed read out of the next one.
    for (const Case& c : cases) {
        TTestForm form(nullptr);
        try {
            ReadComponentText(c.text, &form);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message, c.message) << c.text;
        }
    }
}

TEST(Reader, CreatesTheRootFromARegisteredClassAndFreesItOnFailure) {
    // With a null root the reader creates the root from the registered class named in the text,
    // and the caller owns it.
    TComponent* root = ReadComponentText("object Made: TTestForm\n  Left = 3\nend\n", nullptr);
    std::unique_ptr<TComponent> owned(root);
    ASSERT_NE(dynamic_cast<TTestForm*>(root), nullptr);
    EXPECT_EQ(static_cast<TTestForm*>(root)->Left, 3);
    // A bad value in a created root must surface as EReadError.
    EXPECT_THROW(ReadComponentText("object Made: TTestForm\n  Left = x\nend\n", nullptr), EReadError);
}

TEST(Reader, GivesValuesToDefinedPropertiesThroughTheValueCalls) {
    // A defined property whose value is a list of mixed values.
    class TListHolder : public TComponent {
    public:
        using TComponent::TComponent;
        std::vector<AnsiString> seen;
        void DefineProperties(TFiler* Filer) override {
            // There is no writer and the flag is false, so Mixed is only ever read.
            Filer->DefineProperty("Mixed", TReaderProc(this, &TListHolder::ReadMixed), nullptr, false);
        }
        void ReadMixed(TReader* Reader) {
            // The reads must follow the list's order and types; each call takes the next value.
            EXPECT_EQ(Reader->NextValue(), vaList);
            Reader->ReadListBegin();
            // -70000 does not fit in 16 bits, so this checks that wider integers come back whole.
            seen.push_back(std::to_string(Reader->ReadInteger()));
            // The text holds 'a' + 'b', which comes back as the single string ab.
            seen.push_back(Reader->ReadString());
            seen.push_back(Reader->ReadBoolean() ? "true" : "false");
            seen.push_back(Reader->ReadIdent());
            // The text holds the integer 2, read as a float; std::to_string then gives 2.000000.
            seen.push_back(std::to_string(Reader->ReadFloat()));
            EXPECT_TRUE(Reader->EndOfList());
            Reader->ReadListEnd();
        }
    };
    // Describes the local class without any properties; Mixed is reached only through
    // DefineProperties.
    DescribeClass<TListHolder, TComponent>();
    TListHolder holder(nullptr);
    ReadComponentText(
        "object H: TListHolder\n  Mixed = (\n    -70000\n    'a' + 'b'\n    True\n    clRed\n    2)\nend\n",
        &holder);
    EXPECT_EQ(holder.seen, (std::vector<AnsiString>{"-70000", "ab", "true", "clRed", "2.000000"}));
}
