// Wide actions: the wide texts beside the framework's ANSI ones, the links
// that carry them to wide clients even when the ANSI form does not change,
// and what a control takes from an action when it is linked.
#include "platform/vcl/tests/VisualTestSupport.h"

#include "platform/core/CodePages.h"
#include "platform/vcl/Filers.h"
#include "unicode/TntActnList.h"
#include "unicode/TntControls.h"
#include "unicode/TntListBoxes.h"
#include "unicode/TntMenus.h"
#include "unicode/TntRichEdits.h"
#include "unicode/TntStdActns.h"
#include "unicode/TntStdCtrls.h"
#include "unicode/TntTreeViews.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ListViews.h"
#include "platform/vcl/ToolBars.h"

namespace {

// The caption goes from an ASCII letter to two Cyrillic letters, and the first of them is checked
// to have the ANSI form "?". The item must still show the second letter. This means the link is
// expected to pass on the wide text itself, not only a change in the ANSI caption.
TEST(WideActions, ANewTextWithTheSameAnsiFormStillReachesTheLinkedItems) {
    TTntAction action(nullptr);
    TTntMenuItem item(nullptr);
    action.SetCaption(u"A");
    item.SetAction(&action);
    EXPECT_EQ(item.Caption(), u"A");
    action.SetCaption(u"Ж");
    EXPECT_EQ(item.Caption(), u"Ж");
    // The framework's own caption holds only the code-page form, so the wide text cannot be
    // rebuilt from it.
    EXPECT_EQ(action.TCustomAction::Caption(), "?");
    action.SetCaption(u"Щ");
    EXPECT_EQ(action.Caption(), u"Щ");
    EXPECT_EQ(item.Caption(), u"Щ");
    action.SetHint(u"Подсказка");
    EXPECT_EQ(item.Hint(), u"Подсказка");
}

// The form's fields and handler are registered by name below. Reading a form resource can then
// bind the "Open", "Menu" and "OpenItem" objects to these pointers and resolve "OnExecute =
// OpenExecute".
class TWideActionForm : public TForm {
public:
    using TForm::TForm;
    TTntAction* Open = nullptr;
    TTntPopupMenu* Menu = nullptr;
    TTntMenuItem* OpenItem = nullptr;
    // Counts OnExecute calls; one click on the menu item must raise it to exactly one.
    Integer runs = 0;
    void OpenExecute(TObject*) { ++runs; }
};
const TClass WideActionFormClass =
    DescribeClass<TWideActionForm, TForm>([](TClassBuilder<TWideActionForm>& c) {
        c.Field("Open", &TWideActionForm::Open);
        c.Field("Menu", &TWideActionForm::Menu);
        c.Field("OpenItem", &TWideActionForm::OpenItem);
        c.Method("OpenExecute", &TWideActionForm::OpenExecute);
    });

TEST(WideActions, AWideActionListAndItsActionsAreReadFromAFormResource) {
    TWideActionForm form(nullptr);
    // The action's caption is stored as character codes, which the reader must turn back into the
    // wide text checked on the item. "Actions" has no registered field, so only the component name
    // records it.
    ReadComponentText("object WideActionForm: TWideActionForm\n"
                      "  object Actions: TTntActionList\n"
                      "    object Open: TTntAction\n"
                      "      Caption = #1054#1090#1082#1088#1099#1090#1100\n"
                      "      OnExecute = OpenExecute\n"
                      "    end\n"
                      "  end\n"
                      "  object Menu: TTntPopupMenu\n"
                      "    object OpenItem: TTntMenuItem\n"
                      "      Action = Open\n"
                      "    end\n"
                      "  end\n"
                      "end\n",
                      &form);
    // The list is found among the form's components by name; dynamic_cast gives null if the object
    // read has another class.
    auto* list = dynamic_cast<TTntActionList*>(form.FindComponent("Actions"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(form.Open, nullptr);
    ASSERT_NE(form.OpenItem, nullptr);
    // The action read inside the list must be attached to that list, not merely owned by the form.
    EXPECT_EQ(form.Open->ActionList(), list);
    EXPECT_EQ(form.OpenItem->Caption(), u"Открыть");
    // The click travels through the item's action link to the handler bound by name.
    form.OpenItem->Click();
    EXPECT_EQ(form.runs, 1);
}

// Setting the item's own caption after linking is expected to end the tie for the caption: a later
// action caption does not overwrite it.
TEST(WideActions, AnItemWithItsOwnCaptionKeepsItAndStopsFollowing) {
    TTntAction action(nullptr);
    TTntMenuItem item(nullptr);
    action.SetCaption(u"Ж");
    item.SetAction(&action);
    item.SetCaption(u"Своё");
    action.SetCaption(u"Щ");
    EXPECT_EQ(item.Caption(), u"Своё");
}

// A plain TAction has no wide storage. The helpers read its ANSI caption through the code page,
// and a wide hint is stored only in ANSI form, "?" for Ж. A null action fails an assertion.
TEST(WideActions, AFrameworkActionIsReadThroughItsAnsiTextsWithoutAHelper) {
    TAction action(nullptr);
    action.SetCaption("Caf\xE9");
    EXPECT_EQ(TntAction_GetCaption(&action), u"Caf\u00E9");
    TntAction_SetHint(&action, u"Ж");
    EXPECT_EQ(action.Hint(), "?");
    // No child component is added to the action to keep the wide hint.
    EXPECT_EQ(action.ComponentCount(), 0);
    EXPECT_THROW(TntAction_GetCaption(nullptr), EAssertionFailed);
}

// Assign copies the wide texts into a TTntAction, a TTntCustomAction and a standard-action
// descendant. From a plain TAction it takes the ANSI caption converted to wide.
TEST(WideActions, AssigningAWideActionCopiesItsWideTexts) {
    TTntAction source(nullptr);
    source.SetCaption(u"Файл");
    // The "|" splits short and long hint; the whole string is expected back unchanged.
    source.SetHint(u"Откр|Открывает файл");
    TTntAction copy(nullptr);
    copy.Assign(&source);
    EXPECT_EQ(copy.Caption(), u"Файл");
    EXPECT_EQ(copy.Hint(), u"Откр|Открывает файл");
    TTntCustomAction custom(nullptr);
    custom.Assign(&source);
    EXPECT_EQ(custom.Caption(), u"Файл");
    TTntEditCut cut(nullptr);
    cut.Assign(&source);
    EXPECT_EQ(cut.Hint(), u"Откр|Открывает файл");

    TAction ansiSource(nullptr);
    ansiSource.SetCaption("Caf\xE9");
    copy.Assign(&ansiSource);
    EXPECT_EQ(copy.Caption(), u"Caf\u00E9");
}

// Each of the four wide control kinds must show the action's hint when linked, and again after the
// hint changes. This means the link keeps forwarding hint updates.
TEST_F(VisualTest, TheWideListControlsTreeAndRichEditFollowAWideActionsHint) {
    auto form = plainForm();
    TTntAction action(nullptr);
    action.SetHint(u"Подсказка");
    const std::vector<TControl*> controls{
        child<TTntComboBox>(form.get(), alNone, {0, 0, 80, 22}),
        child<TTntListBox>(form.get(), alNone, {0, 30, 80, 40}),
        child<TTntTreeView>(form.get(), alNone, {0, 80, 80, 40}),
        child<TTntRichEdit>(form.get(), alNone, {0, 130, 80, 40}),
    };
    for (TControl* control : controls) {
        control->SetAction(&action);
        // The class name in a failure message shows which control kind lost the hint.
        EXPECT_EQ(TntControl_GetHint(control), u"Подсказка") << control->ClassName();
    }
    action.SetHint(u"Другая");
    for (TControl* control : controls)
        EXPECT_EQ(TntControl_GetHint(control), u"Другая") << control->ClassName();
}

// The text equals the control's name, so it counts as a default that the action's caption may
// replace.
TEST_F(VisualTest, AControlNamedAsItsCaptionTakesTheActionsCaptionButKeepsItsOwnHint) {
    auto form = plainForm();
    auto* label = child<TMark>(form.get(), alNone, {0, 0, 10, 10});
    label->SetName("Label1");
    TntControl_SetText(label, u"Label1");
    TntControl_SetHint(label, u"своя");
    TTntAction action(nullptr);
    action.SetCaption(u"Действие");
    action.SetHint(u"чужая");
    // The true argument asks for the default check: the text still equals the name and is
    // replaced, while the hint already set stays.
    TntControl_BeforeInherited_ActionChange(label, &action, true);
    EXPECT_EQ(TntControl_GetText(label), u"Действие");
    EXPECT_EQ(TntControl_GetHint(label), u"своя");
    TntControl_SetText(label, u"другое");
    // The text no longer equals the name, so the same call leaves it alone.
    TntControl_BeforeInherited_ActionChange(label, &action, true);
    EXPECT_EQ(TntControl_GetText(label), u"другое");
    // With false, the default check is skipped and the action's hint replaces the label's own.
    TntControl_BeforeInherited_ActionChange(label, &action, false);
    EXPECT_EQ(TntControl_GetHint(label), u"чужая");
}

// The wide hint stays wide, while the inherited ANSI hint gets its code-page form.
TEST(WideActions, TheWideHintActionCarriesAWideHint) {
    TTntHintAction action(nullptr);
    action.SetHint(u"Строка состояния");
    EXPECT_EQ(action.Hint(), u"Строка состояния");
    EXPECT_EQ(action.THintAction::Hint(), WideToAnsi(u"Строка состояния"));
}

// Wide controls of every kind for the link-class table.
class TWideComboBoxEx : public TTntHinted<TComboBoxEx> {
public:
    using TTntHinted::TTntHinted;
};
class TWideListView : public TTntHinted<TListView> {
public:
    using TTntHinted::TTntHinted;
};
class TWideSpeedButton : public TTntHinted<TSpeedButton> {
public:
    using TTntHinted::TTntHinted;
};
class TWideToolButton : public TTntHinted<TToolButton> {
public:
    using TTntHinted::TTntHinted;
};

// For each control kind, linking must install exactly the listed link class, not a descendant. The
// wide caption must also follow a later change. Each pass puts the caption back and unlinks, so
// the next case starts the same and the control is deleted with no link.
TEST(WideActionLinks, EachControlKindGetsTheWideTwinOfItsLinkClass) {
    TTntAction action(nullptr);
    action.SetCaption(u"Действие");
    struct Case {
        std::function<TControl*()> make;
        TClass link;
    };
    const Case cases[] = {
        {[] { return new TTntLabel(nullptr); }, ClassOf<TTntControlActionLink>()},
        {[] { return new TTntEdit(nullptr); }, ClassOf<TTntWinControlActionLink>()},
        {[] { return new TTntButton(nullptr); }, ClassOf<TTntButtonActionLink>()},
        {[] { return new TTntCheckBox(nullptr); }, ClassOf<TTntButtonActionLink>()},
        {[] { return new TTntRadioButton(nullptr); }, ClassOf<TTntButtonActionLink>()},
        {[] { return new TWideListView(nullptr); }, ClassOf<TTntListViewActionLink>()},
        {[] { return new TWideComboBoxEx(nullptr); }, ClassOf<TTntComboBoxExActionLink>()},
        {[] { return new TWideSpeedButton(nullptr); }, ClassOf<TTntSpeedButtonActionLink>()},
        {[] { return new TWideToolButton(nullptr); }, ClassOf<TTntToolButtonActionLink>()},
    };
    for (const Case& c : cases) {
        // The unique_ptr deletes each control at the end of its pass, while the action lives on.
        std::unique_ptr<TControl> control(c.make());
        control->SetAction(&action);
        EXPECT_EQ(ClassTypeOf(control->ActionLink()), c.link) << c.link->ClassName();
        EXPECT_EQ(TntControl_GetText(control.get()), u"Действие") << c.link->ClassName();
        action.SetCaption(u"Щ");
        EXPECT_EQ(TntControl_GetText(control.get()), u"Щ") << c.link->ClassName();
        action.SetCaption(u"Действие");
        control->SetAction(nullptr);
    }
}

// A plain control asking for the wide twin of the windowed-control link is expected to fail an
// assertion rather than return a class.
TEST(WideActionLinks, ATwinThatDoesNotDeriveFromTheFrameworksLinkIsAnError) {
    TTntLabel label(nullptr);
    EXPECT_THROW(TntControl_GetActionLinkClass(&label, ActionLinkClassOf<TWinControlActionLink>()),
                 EAssertionFailed);
}

// The action's checked state must reach a linked check box through the wide button link.
TEST(WideActionLinks, AButtonIsCheckedWithItsAction) {
    TTntAction action(nullptr);
    TTntCheckBox box(nullptr);
    box.SetAction(&action);
    action.SetChecked(true);
    EXPECT_TRUE(box.Checked());
}

} // namespace
