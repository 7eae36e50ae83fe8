// The wide standard actions: wide captions and hints through form resources
// and Assign, what the open-with action copies, and the delete action with
// and without a selection.
#include "platform/vcl/tests/VisualTestSupport.h"

#include "platform/vcl/Filers.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"
#include "unicode/TntStdActns.h"
#include "unicode/TntStdCtrls.h"

#include <algorithm>

namespace {

// Each class name must be registered for FindClass, because makeAction finds it by name. The first
// test names the actions by their position in this array, and reads it back with the same index,
// so the streamed names and these entries stay paired.
const char* const CaptionedActions[] = {"TTntEditAction",
                                        "TTntEditCut",
                                        "TTntEditCopy",
                                        "TTntEditPaste",
                                        "TTntEditSelectAll",
                                        "TTntEditUndo",
                                        "TTntEditDelete",
                                        "TTntWindowAction",
                                        "TTntWindowClose",
                                        "TTntWindowCascade",
                                        "TTntWindowTileHorizontal",
                                        "TTntWindowTileVertical",
                                        "TTntWindowMinimizeAll",
                                        "TTntWindowArrange",
                                        "TTntHelpAction",
                                        "TTntHelpContents",
                                        "TTntHelpTopicSearch",
                                        "TTntHelpOnHelp",
                                        "TTntHelpContextAction",
                                        "TTntFileOpen",
                                        "TTntFileOpenWith",
                                        "TTntFileSaveAs",
                                        "TTntFilePrintSetup",
                                        "TTntFileExit",
                                        "TTntSearchFind",
                                        "TTntSearchReplace",
                                        "TTntSearchFindFirst",
                                        "TTntSearchFindNext",
                                        "TTntFontEdit",
                                        "TTntColorSelect",
                                        "TTntPrintDlg"};
// These classes only go through the Assign round below. They are never written into the form
// resource, so they need no caption of their own.
const char* const UncaptionedActions[] = {"TTntCommonDialogAction", "TTntFileAction", "TTntSearchAction",
                                          "TTntHintAction"};

// The caption carries an "&S" accelerator and the hint a "|" separator. Both strings must come
// back unchanged, separator and all.
const WideString Caption = u"保存(&S)";
const WideString Hint = u"保存|ファイルを保存します";

// The class is created through its registered metaclass, so any class name in the arrays works
// here. The second check records a failure when the action lacks ITntAction, but the action is
// still returned.
TCustomAction* makeAction(const char* ClassName, TComponent* Owner) {
    TClass type = FindClass(ClassName);
    EXPECT_NE(type, nullptr) << ClassName;
    auto* action = dynamic_cast<TCustomAction*>(type->CreateComponent(Owner));
    EXPECT_NE(dynamic_cast<ITntAction*>(action), nullptr) << ClassName;
    return action;
}

// The first half streams every captioned action to text and reads it into an empty form. The
// second half copies each action, captioned or not, with Assign.
TEST(WideStandardActions, CaptionsAndHintsSurviveAFormResourceAndAssign) {
    TForm source(nullptr);
    source.SetName("Holder");
    auto* list = new TActionList(&source);
    list->SetName("Actions");
    std::vector<AnsiString> names;
    for (const char* className : CaptionedActions) {
        TCustomAction* action = makeAction(className, &source);
        // The name is taken before the push, so it is the action's index: the third class in the
        // array becomes "Action2".
        names.push_back(AnsiString("Action") + std::to_string(names.size()));
        action->SetName(names.back());
        action->SetActionList(list);
        TntAction_SetCaption(action, Caption);
        TntAction_SetHint(action, Hint);
    }
    TForm target(nullptr);
    // The target form starts empty, so every action found afterwards was created by reading the
    // resource.
    ReadComponentText(WriteComponentText(&source), &target);
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto* action = dynamic_cast<TCustomAction*>(target.FindComponent(names[i]));
        ASSERT_NE(action, nullptr) << CaptionedActions[i];
        EXPECT_EQ(TntAction_GetCaption(action), Caption) << CaptionedActions[i];
        EXPECT_EQ(TntAction_GetHint(action), Hint) << CaptionedActions[i];
    }

    // The Assign round covers both arrays: the captioned classes first, then the four uncaptioned
    // ones.
    std::vector<const char*> all(std::begin(CaptionedActions), std::end(CaptionedActions));
    all.insert(all.end(), std::begin(UncaptionedActions), std::end(UncaptionedActions));
    for (const char* className : all) {
        // Each action is created with no owner, so the unique_ptr is its only owner and frees it.
        std::unique_ptr<TCustomAction> from(makeAction(className, nullptr));
        std::unique_ptr<TCustomAction> to(makeAction(className, nullptr));
        TntAction_SetCaption(from.get(), Caption);
        TntAction_SetHint(from.get(), Hint);
        to->Assign(from.get());
        EXPECT_EQ(TntAction_GetCaption(to.get()), Caption) << className;
        EXPECT_EQ(TntAction_GetHint(to.get()), Hint) << className;
    }
}

// The published Dialog of a wide file action is its wide dialog; the
// framework's save-as accessor, which names a class the wide dialog does not
// derive from, answers none rather than a miscast object.
TEST(WideStandardActions, FileActionsPublishTheirWideDialog) {
    // Each action class is paired with the dialog class its Dialog property must both declare and
    // hold.
    const std::pair<const char*, const char*> actions[] = {
        {"TTntFileOpen", "TTntOpenDialog"},
        {"TTntFileOpenWith", "TTntOpenDialog"},
        {"TTntFileSaveAs", "TTntSaveDialog"},
    };
    for (const auto& [actionClass, dialogClass] : actions) {
        std::unique_ptr<TCustomAction> action(makeAction(actionClass, nullptr));
        // The published property is looked up through RTTI. Its declared type name and the runtime
        // class of the object it holds are checked separately.
        const TPropInfo* dialog = GetPropInfo(action.get(), "Dialog");
        ASSERT_NE(dialog, nullptr) << actionClass;
        EXPECT_EQ(dialog->PropType->Name, AnsiString(dialogClass)) << actionClass;
        EXPECT_EQ(GetObjectProp(action.get(), dialog)->ClassName(), AnsiString(dialogClass)) << actionClass;
    }
    TTntFileSaveAs saveAs(nullptr);
    // The reference cast reaches the framework's save-as accessor rather than the wide one.
    EXPECT_EQ(static_cast<TFileSaveAs&>(saveAs).Dialog(), nullptr);
    EXPECT_NE(saveAs.Dialog(), nullptr);
}

// The handlers do nothing. They only give three distinct method pointers whose copies Assign can
// be compared against.
class TDialogEvents : public TObject {
public:
    void Before(TObject*) {}
    void Accept(TObject*) {}
    void Cancel(TObject*) {}
};

TEST(WideStandardActions, AssigningAnOpenWithActionCopiesItsFileAndDialogEvents) {
    TDialogEvents events;
    TTntFileOpenWith source(nullptr);
    source.SetFileName("/srv/site/index.htm");
    source.BeforeExecute = TNotifyEvent(&events, &TDialogEvents::Before);
    source.OnAccept = TNotifyEvent(&events, &TDialogEvents::Accept);
    source.OnCancel = TNotifyEvent(&events, &TDialogEvents::Cancel);
    source.SetCaption(u"開く");
    TTntFileOpenWith copy(nullptr);
    // The copy is a fresh action with its own dialog, so the check on Dialog below shows Assign
    // leaves it in place.
    copy.Assign(&source);
    EXPECT_EQ(copy.FileName(), "/srv/site/index.htm");
    EXPECT_TRUE(copy.BeforeExecute == source.BeforeExecute);
    EXPECT_TRUE(copy.OnAccept == source.OnAccept);
    EXPECT_TRUE(copy.OnCancel == source.OnCancel);
    EXPECT_EQ(copy.Caption(), u"開く");
    EXPECT_NE(copy.Dialog(), nullptr) << "a wide open dialog";
}

class WideEditDelete : public VisualTest {};

TEST_F(WideEditDelete, DeletesTheSelectionOrTheCharacterAfterTheCaret) {
    struct Case {
        const char* name;
        WideString text;
        DWORD start;
        DWORD end;
        WideString expected;
    };
    // The numbers are UTF-16 positions. "selection" removes 本語 (1 to 3). In "surrogate pair",
    // U+1F600 fills units 1 and 2, and both go, leaving "ab". "at the end" puts the caret after
    // the last unit of a two-unit text, so nothing is deleted.
    const Case cases[] = {
        {"selection", u"日本語の文", 1, 3, u"日の文"},
        {"none", u"日本語", 1, 1, u"日語"},
        {"surrogate pair", u"a\U0001F600b", 1, 1, u"ab"},
        {"at the end", u"日本", 2, 2, u"日本"},
    };
    auto form = plainForm();
    auto* edit = child<TTntEdit>(form.get(), alNone, {10, 10, 200, 24});
    form->Show();
    TTntEditDelete action(nullptr);
    action.SetControl(edit);
    for (const Case& item : cases) {
        edit->SetText(item.text);
        SendMessageW(edit->Handle(), EM_SETSEL, item.start, item.end);
        // The action is disabled first, so Enabled being true afterwards can only come from
        // UpdateTarget.
        action.SetEnabled(false);
        action.UpdateTarget(edit);
        EXPECT_TRUE(action.Enabled()) << item.name;
        action.ExecuteTarget(edit);
        EXPECT_EQ(edit->Text(), item.expected) << item.name;
    }
}

// The packed selection of EM_GETSEL ends at 65535; past it the action still
// deletes what the user sees selected.
TEST_F(WideEditDelete, DeletesTheRightTextPastTheFirst65535Characters) {
    struct Case {
        const char* name;
        DWORD start;
        DWORD end;
    };
    const Case cases[] = {
        {"caret", 69000, 69000}, {"selection", 69000, 69010}, {"across 65535", 65530, 65540}};
    // The text cycles 'a' to 'z' for 70000 units, far past 65535, so the positions near 69000 do
    // not fit in the packed selection.
    WideString text;
    for (int i = 0; i < 70000; ++i)
        text += static_cast<WideChar>(u'a' + i % 26);
    auto form = plainForm();
    auto* memo = child<TTntMemo>(form.get(), alNone, {10, 10, 300, 100});
    form->Show();
    TTntEditDelete action(nullptr);
    action.SetControl(memo);
    for (const Case& item : cases) {
        memo->SetText(text);
        SendMessageW(memo->Handle(), EM_SETSEL, item.start, item.end);
        action.ExecuteTarget(memo);
        WideString expected = text;
        // A caret deletes the one character after it, hence the minimum of 1. "caret" removes unit
        // 69000; "selection" removes 69000 to 69009; "across 65535" removes 65530 to 65539.
        expected.erase(item.start, std::max<DWORD>(item.end - item.start, 1));
        EXPECT_EQ(memo->Text(), expected) << item.name;
    }
}

} // namespace
