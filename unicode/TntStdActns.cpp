/*
 * Provides the wide-text standard actions and registers them under their class names when the
 * program starts. Each TTnt action class is described against its framework base, and most of them
 * publish Caption and Hint as properties that are always stored. TntStdActn_AfterInherited_Assign
 * runs after an action is assigned and copies the per-class state the shared wide assignment does
 * not cover. The delete action widens an empty selection so that a whole surrogate pair is
 * removed. The file actions create wide open and save dialogs and return them through a checked
 * cast.
 */
#include "unicode/TntStdActns.h"

#include "platform/core/SysUtils.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"
#include "unicode/TntControls.h"

namespace {

// A UTF-16 lead unit. It forms one character with a following unit that isLowSurrogate accepts.
bool isHighSurrogate(WideChar Char) {
    return Char >= 0xD800 && Char <= 0xDBFF;
}

bool isLowSurrogate(WideChar Char) {
    return Char >= 0xDC00 && Char <= 0xDFFF;
}

// dynamic_cast gives null both for a null dialog and for a dialog of another class, so either case
// throws EInvalidCast instead of returning null.
template <typename T> T* checkedDialog(TCommonDialog* Dialog) {
    auto* dialog = dynamic_cast<T*>(Dialog);
    if (!dialog) throw EInvalidCast(SInvalidCast);
    return dialog;
}

} // namespace

// Runs after the shared wide action assign. Each block copies only when Action and Source are both
// of that framework class, so a source of a different kind leaves those members as they were.
void TntStdActn_AfterInherited_Assign(TCustomAction* Action, TPersistent* Source) {
    TntAction_AfterInherited_Assign(Action, Source);
    if (auto* dialogAction = dynamic_cast<TCommonDialogAction*>(Action))
        if (auto* dialogSource = dynamic_cast<TCommonDialogAction*>(Source)) {
            dialogAction->BeforeExecute = dialogSource->BeforeExecute;
            dialogAction->OnAccept = dialogSource->OnAccept;
            dialogAction->OnCancel = dialogSource->OnCancel;
        }
    // The file name and the linked search action are the only class-specific values copied besides
    // the dialog events.
    if (auto* openWith = dynamic_cast<TFileOpenWith*>(Action))
        if (auto* openWithSource = dynamic_cast<TFileOpenWith*>(Source))
            openWith->SetFileName(openWithSource->FileName());
    if (auto* findNext = dynamic_cast<TSearchFindNext*>(Action))
        if (auto* findNextSource = dynamic_cast<TSearchFindNext*>(Source))
            findNext->SetSearchFind(findNextSource->SearchFind());
}

void TTntEditDelete::UpdateTarget(TObject*) {
    // Enabled whatever the target's state, even when it has no selection, because ExecuteTarget
    // can then select one character itself.
    SetEnabled(true);
}

// Without a selection the character after the caret is selected first; a
// surrogate pair goes whole.
void TTntEditDelete::ExecuteTarget(TObject* Target) {
    TCustomEdit* edit = GetControl(Target);
    // Through the pointers: the packed answer is -1 once a position passes 65535.
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // For example, with the caret at 2 in a four-unit text whose units 2 and 3 are a surrogate
    // pair, this selects 2 to 4 and both units are cleared.
    if (end == start) {
        const WideString text = TntControl_GetText(edit);
        // The bound test keeps text[start + 1] inside the string. At the last unit, or on a lone
        // lead unit, only one unit is selected.
        const bool pair =
            start + 1 < text.size() && isHighSurrogate(text[start]) && isLowSurrogate(text[start + 1]);
        SendMessageW(edit->Handle(), EM_SETSEL, start, static_cast<LPARAM>(start + (pair ? 2 : 1)));
    }
    // A selection that was already there is cleared as it stands.
    edit->ClearSelection();
}

// Throws EInvalidCast if DialogObject is null or is not a TTntOpenDialog.
TTntOpenDialog* TTntFileOpen::Dialog() {
    return checkedDialog<TTntOpenDialog>(DialogObject());
}

// The dialog is created with no owner component, and the returned unique_ptr is its only owner.
std::unique_ptr<TCommonDialog> TTntFileOpen::CreateDialog() {
    return std::make_unique<TTntOpenDialog>(nullptr);
}

TTntOpenDialog* TTntFileOpenWith::Dialog() {
    return checkedDialog<TTntOpenDialog>(DialogObject());
}

std::unique_ptr<TCommonDialog> TTntFileOpenWith::CreateDialog() {
    return std::make_unique<TTntOpenDialog>(nullptr);
}

TTntSaveDialog* TTntFileSaveAs::Dialog() {
    return checkedDialog<TTntSaveDialog>(DialogObject());
}

std::unique_ptr<TCommonDialog> TTntFileSaveAs::CreateDialog() {
    return std::make_unique<TTntSaveDialog>(nullptr);
}

namespace {

// The wide Caption and Hint are published and always written.
template <typename T> void publishCaptionAndHint(TClassBuilder<T>& c) {
    c.Property("Caption", &T::Caption, &T::SetCaption).Stored(true);
    c.Property("Hint", &T::Hint, &T::SetHint).Stored(true);
}

// A described class adds only the wide Caption and Hint to what its framework base publishes.
template <typename T, typename Base> TClass describeCaptioned() {
    return DescribeClass<T, Base>([](TClassBuilder<T>& c) { publishCaptionAndHint(c); });
}

// A wide file action publishes its own dialog: the framework's property names
// a dialog class the wide one need not derive from.
template <typename T, typename Base> TClass describeFileAction() {
    // Dialog is published read-only, with no setter, and its value comes from the checked Dialog
    // accessor.
    return DescribeClass<T, Base>([](TClassBuilder<T>& c) {
        publishCaptionAndHint(c);
        c.Property("Dialog", &T::Dialog);
    });
}

// The hint action publishes only Hint, and with default storage rather than the forced
// Stored(true) of the other actions.
const TClass tntHintActionClass =
    DescribeClass<TTntHintAction, THintAction>([](TClassBuilder<TTntHintAction>& c) {
        c.Property("Hint", &TTntHintAction::Hint, &TTntHintAction::SetHint);
    });
// TTntCommonDialogAction, TTntFileAction and TTntSearchAction are described with no added
// properties.
const TClass tntStandardActionClasses[] = {
    describeCaptioned<TTntEditAction, TEditAction>(),
    describeCaptioned<TTntEditCut, TEditCut>(),
    describeCaptioned<TTntEditCopy, TEditCopy>(),
    describeCaptioned<TTntEditPaste, TEditPaste>(),
    describeCaptioned<TTntEditSelectAll, TEditSelectAll>(),
    describeCaptioned<TTntEditUndo, TEditUndo>(),
    describeCaptioned<TTntEditDelete, TEditDelete>(),
    describeCaptioned<TTntWindowAction, TWindowAction>(),
    describeCaptioned<TTntWindowClose, TWindowClose>(),
    describeCaptioned<TTntWindowCascade, TWindowCascade>(),
    describeCaptioned<TTntWindowTileHorizontal, TWindowTileHorizontal>(),
    describeCaptioned<TTntWindowTileVertical, TWindowTileVertical>(),
    describeCaptioned<TTntWindowMinimizeAll, TWindowMinimizeAll>(),
    describeCaptioned<TTntWindowArrange, TWindowArrange>(),
    describeCaptioned<TTntHelpAction, THelpAction>(),
    describeCaptioned<TTntHelpContents, THelpContents>(),
    describeCaptioned<TTntHelpTopicSearch, THelpTopicSearch>(),
    describeCaptioned<TTntHelpOnHelp, THelpOnHelp>(),
    describeCaptioned<TTntHelpContextAction, THelpContextAction>(),
    DescribeClass<TTntCommonDialogAction, TCommonDialogAction>(),
    DescribeClass<TTntFileAction, TFileAction>(),
    describeFileAction<TTntFileOpen, TFileOpen>(),
    describeFileAction<TTntFileOpenWith, TFileOpenWith>(),
    describeFileAction<TTntFileSaveAs, TFileSaveAs>(),
    describeCaptioned<TTntFilePrintSetup, TFilePrintSetup>(),
    describeCaptioned<TTntFileExit, TFileExit>(),
    DescribeClass<TTntSearchAction, TSearchAction>(),
    describeCaptioned<TTntSearchFind, TSearchFind>(),
    describeCaptioned<TTntSearchReplace, TSearchReplace>(),
    describeCaptioned<TTntSearchFindFirst, TSearchFindFirst>(),
    describeCaptioned<TTntSearchFindNext, TSearchFindNext>(),
    describeCaptioned<TTntFontEdit, TFontEdit>(),
    describeCaptioned<TTntColorSelect, TColorSelect>(),
    describeCaptioned<TTntPrintDlg, TPrintDlg>(),
};

// Form resources find the actions by class name.
struct RegisterWideStandardActions {
    // Runs during static initialization. tntHintActionClass and the array are defined earlier in
    // this translation unit, so they are already initialized when this constructor reads them.
    RegisterWideStandardActions() {
        RegisterClass(tntHintActionClass);
        for (TClass type : tntStandardActionClasses)
            RegisterClass(type);
    }
} registerWideStandardActions;

} // namespace
