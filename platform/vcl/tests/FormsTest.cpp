/*
 * Tests forms and the application loop on the headless backend: forms read from text resources,
 * stock form properties, the order of form events, modal runs, close actions, timers, exceptions
 * raised in the loop, thread synchronization, the screen's cursors and form placement. TLayoutForm
 * is bound to its resource through layoutFormClass, which registers its fields and handlers by the
 * names the resource uses. Each handler appends to the shared formLog, which FormsTest empties
 * before each test so the tests can compare whole sequences. Input is scripted through the
 * backend's idle handler, which runs whenever the loop waits for input, so a click or key press
 * can land inside a modal loop or an open message box. Tests that end the process run in
 * death-test child processes.
 */
#include "VisualTestSupport.h"

#include "platform/core/SysUtils.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Filers.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Thread.h"
#include "platform/win/Cursors.h"
#include "platform/win/Focus.h"
#include "platform/win/Gdi.h"
#include "platform/win/Icons.h"
#include "platform/win/LayeredWindows.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/ResourceImages.h"
#include "platform/win/WindowTree.h"
#include "platform/win/Windows.h"

#include <functional>

namespace {

// Event names in the order they fired, shared by every TLayoutForm; FormsTest::SetUp clears it, so
// each test's expected sequence starts from empty.
std::vector<std::string> formLog;

// The form of the TLayoutForm resource: every event logs itself.
class TLayoutForm : public TForm {
public:
    using TForm::TForm;
    // The expected sequences put "gone" after "destroy", so OnDestroy has already fired by the
    // time this body runs.
    ~TLayoutForm() override { formLog.push_back("gone"); }

    // Start null; the reader fills each from the component of the same name, as registered in
    // layoutFormClass.
    TBox* Toolbar = nullptr;
    TMark* Button = nullptr;
    TBox* Body = nullptr;
    TBox* First = nullptr;
    TBox* Second = nullptr;
    TTimer* Clock = nullptr;
    // Set by FormCreate: true only if First, Second and Clock were already bound when OnCreate
    // fired.
    bool controlsExistedAtCreate = false;
    // Optional test hooks; while empty, the matching handler only logs.
    std::function<void()> onButton;
    std::function<void(TCloseAction&)> onClose;
    std::function<void(bool&)> onCloseQuery;

    void FormCreate(TObject*) {
        formLog.push_back("create");
        controlsExistedAtCreate = First && Second && Clock;
    }
    void FormShow(TObject*) { formLog.push_back("show"); }
    void FormActivate(TObject*) { formLog.push_back("activate"); }
    // Back-to-back paints are logged once, so the expected sequences don't depend on how many
    // WM_PAINTs arrive.
    void FormPaint(TObject*) {
        if (formLog.empty() || formLog.back() != "paint") formLog.push_back("paint");
    }
    // Collapsed the same way as paints: a run of resizes counts as one entry.
    void FormResize(TObject*) {
        if (formLog.empty() || formLog.back() != "resize") formLog.push_back("resize");
    }
    // The query is logged before the hook runs, so a refused close still leaves "close query" in
    // the log.
    void FormCloseQuery(TObject*, bool& CanClose) {
        formLog.push_back("close query");
        if (onCloseQuery) onCloseQuery(CanClose);
    }
    // The hook may change Action; CloseWithCaFree sets caFree here to have the form freed.
    void FormClose(TObject*, TCloseAction& Action) {
        formLog.push_back("close");
        if (onClose) onClose(Action);
    }
    void FormDestroy(TObject*) { formLog.push_back("destroy"); }
    void ButtonClick(TObject*) {
        formLog.push_back("button");
        if (onButton) onButton();
    }
    void ClockTimer(TObject*) { formLog.push_back("tick"); }
};

// Binds fields and handlers by name, so the resource's object names and its OnXxx = Name
// references reach TLayoutForm's members when NewForm reads it.
const TClass layoutFormClass = DescribeClass<TLayoutForm, TForm>([](TClassBuilder<TLayoutForm>& c) {
    c.Field("Toolbar", &TLayoutForm::Toolbar);
    c.Field("Button", &TLayoutForm::Button);
    c.Field("Body", &TLayoutForm::Body);
    c.Field("First", &TLayoutForm::First);
    c.Field("Second", &TLayoutForm::Second);
    c.Field("Clock", &TLayoutForm::Clock);
    c.Method("FormCreate", &TLayoutForm::FormCreate);
    c.Method("FormShow", &TLayoutForm::FormShow);
    c.Method("FormActivate", &TLayoutForm::FormActivate);
    c.Method("FormPaint", &TLayoutForm::FormPaint);
    c.Method("FormResize", &TLayoutForm::FormResize);
    c.Method("FormCloseQuery", &TLayoutForm::FormCloseQuery);
    c.Method("FormClose", &TLayoutForm::FormClose);
    c.Method("FormDestroy", &TLayoutForm::FormDestroy);
    c.Method("ButtonClick", &TLayoutForm::ButtonClick);
    c.Method("ClockTimer", &TLayoutForm::ClockTimer);
});

class FormsTest : public VisualTest {
protected:
    // The base SetUp runs first, then the log is emptied for this test.
    void SetUp() override {
        VisualTest::SetUp();
        formLog.clear();
    }

    // Clicks the form's button the next time the program waits for input.
    void clickButtonWhenIdle(TLayoutForm* Form) {
        // The handler removes itself before clicking, so the click happens once even though the
        // loop goes idle again right after it.
        backend.SetIdleHandler([this, Form] {
            backend.SetIdleHandler(nullptr);
            clickButton(Form);
        });
    }
    // Each click lands elsewhere on the button, so that two never make a double click.
    void clickButton(TLayoutForm* Form) {
        // The offset alternates 0 and 12: the first click lands at (5,5), the second at (17,17),
        // the third at (5,5) again, in the toolbar's client coordinates.
        const Integer offset = (clicksMade_++ % 2) * 12;
        backend.Click(Form->Toolbar->Handle(), {5 + offset, 5 + offset});
    }

private:
    // Counts clicks across the whole test, so the alternation carries on between
    // clickButtonWhenIdle and direct clickButton calls.
    int clicksMade_ = 0;
};

// The caption and body text read from a shown message box.
struct MessageBoxSeen {
    WideString caption;
    WideString text;
};

// Reads the box's caption, then the text of its child of MessageBoxTextClassName, into one reused
// 256-character buffer; a longer text is cut to fit.
MessageBoxSeen readMessageBox(HWND Box) {
    MessageBoxSeen seen;
    WCHAR buffer[256] = {};
    GetWindowTextW(Box, buffer, 256);
    seen.caption = buffer;
    GetWindowTextW(FindWindowExW(Box, nullptr, MessageBoxTextClassName, nullptr), buffer, 256);
    seen.text = buffer;
    return seen;
}

// ---- Stock form properties, the menu bar and actions ----------------------------------

// Disables its action while `locked`, as an OnUpdate handler does.
struct TLockUpdater : TObject {
    // While true, Update disables the action.
    bool locked = false;
    Integer updates = 0;
    // Counts each call and sets Enabled from locked; Sender must be a TAction, since it is cast
    // unchecked.
    void Update(TObject* Sender) {
        ++updates;
        static_cast<TAction*>(Sender)->SetEnabled(!locked);
    }
};

class StockFormTest : public VisualTest {};

// Reads a resource with a main menu, an action list and a button linked to an action, checks the
// links and stock properties, then writes it back.
TEST_F(StockFormTest, AFormResourceOfThePeriodLoadsWithItsMenuAndActions) {
    TForm read(nullptr);
    ReadComponentText("object Main: TForm\n  Width = 300\n  Height = 200\n"
                      "  Menu = MainMenu1\n  Scaled = False\n  PixelsPerInch = 120\n  TextHeight = 16\n"
                      "  OldCreateOrder = True\n  Position = poScreenCenter\n  FormStyle = fsStayOnTop\n"
                      "  KeyPreview = True\n  WindowState = wsNormal\n"
                      "  object Save: TButton\n    Left = 8\n    Top = 8\n    Width = 75\n"
                      "    Height = 25\n    Action = SaveAction\n  end\n"
                      "  object MainMenu1: TMainMenu\n    object FileItem: TMenuItem\n"
                      "      Caption = '&File'\n    end\n  end\n"
                      "  object Actions: TActionList\n    object SaveAction: TAction\n"
                      "      Caption = '&Save'\n      Hint = 'Saves'\n    end\n  end\nend\n",
                      &read);
    auto* menu = static_cast<TMainMenu*>(read.FindComponent("MainMenu1"));
    ASSERT_NE(menu, nullptr);
    // The Menu property and GetFormMenu both return the menu the resource named.
    EXPECT_EQ(read.Menu(), menu);
    EXPECT_EQ(GetFormMenu(&read), menu);
    EXPECT_FALSE(read.Scaled());
    EXPECT_TRUE(read.KeyPreview());
    EXPECT_EQ(read.Position(), poScreenCenter);
    EXPECT_EQ(read.FormStyle(), fsStayOnTop);
    auto* save = static_cast<TButton*>(read.FindComponent("Save"));
    auto* action = static_cast<TAction*>(read.FindComponent("SaveAction"));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->Action(), action);
    // The button's Caption and Hint come from its action, since the resource sets neither on the
    // button itself.
    EXPECT_EQ(save->Caption(), "&Save");
    EXPECT_EQ(save->Hint(), "Saves");
    // References are written back as component names, not as nested objects.
    const AnsiString written = WriteComponentText(&read);
    for (const char* expected : {"Action = SaveAction", "Menu = MainMenu1", "Scaled = False"})
        EXPECT_NE(written.find(expected), AnsiString::npos) << expected << "\n" << written;
    // Clearing the menu leaves the form with none.
    read.SetMenu(nullptr);
    EXPECT_EQ(read.Menu(), nullptr);
}

// A form is read before it has a window: a control anchored to all sides
// must keep the room it was given to the client edges, below the menu bar
// and inside the frame, not to the window's outer edges.
TEST_F(StockFormTest, AControlAnchoredInAFormResourceKeepsItsDistancesToTheClientEdges) {
    TForm read(nullptr);
    ReadComponentText("object Main: TForm\n  Width = 300\n  Height = 200\n  Menu = MainMenu1\n"
                      "  object MainMenu1: TMainMenu\n    object FileItem: TMenuItem\n"
                      "      Caption = '&File'\n    end\n  end\n"
                      "  object Body: TPanel\n    Left = 10\n    Top = 10\n    Width = 100\n    Height = 50\n"
                      "    Anchors = [akLeft, akTop, akRight, akBottom]\n  end\nend\n",
                      &read);
    auto* body = static_cast<TPanel*>(read.FindComponent("Body"));
    ASSERT_NE(body, nullptr);
    // Gaps measured against the client area as read: for example, with the panel's Left 10 and
    // Width 100, the right gap is the client width less 110.
    const TRect designed = read.ClientRect();
    const Integer rightGap = designed.Right - body->Left() - body->Width();
    const Integer bottomGap = designed.Bottom - body->Top() - body->Height();
    read.Show();
    // Widening the window by 100 widens the client area by 100, and the all-side anchors widen the
    // panel by the same amount, so both gaps stay as measured.
    read.SetBounds(read.Left(), read.Top(), 400, 300);
    EXPECT_EQ(read.ClientWidth() - body->Left() - body->Width(), rightGap);
    EXPECT_EQ(read.ClientHeight() - body->Top() - body->Height(), bottomGap);
}

// UpdateActions fires OnUpdate only for actions of visible controls on a showing form.
TEST_F(StockFormTest, IdleTimeUpdatesTheActionsOfVisibleControls) {
    std::unique_ptr<TForm> form = plainForm();
    TActionList actions(form.get());
    auto* action = new TAction(form.get());
    // Each action belongs to the list and is updated through it.
    action->SetActionList(&actions);
    TLockUpdater updater;
    action->OnUpdate = TNotifyEvent(&updater, &TLockUpdater::Update);
    auto* shown = child<TButton>(form.get(), alNone, {0, 0, 50, 20});
    shown->SetAction(action);
    auto* hidden = child<TButton>(form.get(), alNone, {0, 30, 50, 20});
    auto* other = new TAction(form.get());
    other->SetActionList(&actions);
    hidden->SetAction(other);
    hidden->SetVisible(false);
    TLockUpdater otherUpdater;
    other->OnUpdate = TNotifyEvent(&otherUpdater, &TLockUpdater::Update);
    // The form isn't shown yet, so OnUpdate doesn't fire even though a control uses the action.
    form->UpdateActions();
    EXPECT_EQ(updater.updates, 0) << "a form that is not showing";
    form->Show();
    updater.locked = true;
    // The locked updater disables the action, and the button linked to it follows.
    form->UpdateActions();
    EXPECT_FALSE(shown->Enabled());
    EXPECT_EQ(otherUpdater.updates, 0) << "hidden controls are left out";
    updater.locked = false;
    form->UpdateActions();
    EXPECT_TRUE(shown->Enabled());
    // Clearing the action unlinks the button.
    shown->SetAction(nullptr);
    EXPECT_EQ(shown->Action(), nullptr);
}

// Setting the form's Icon sets the big icon of its window.
TEST_F(StockFormTest, TheIconGoesToTheWindow) {
    std::unique_ptr<TForm> form = plainForm();
    form->Show();
    TIcon icon;
    // CopyIcon gives a handle of its own rather than the shared system icon.
    icon.SetHandle(CopyIcon(LoadIconA(nullptr, IDI_QUESTION)));
    form->SetIcon(&icon);
    EXPECT_NE(SendMessageA(form->Handle(), WM_GETICON, ICON_BIG, 0), 0);
    // Compared with the form's Icon, not the local one, because SetIcon may keep its own handle.
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(form->Handle(), WM_GETICON, ICON_BIG, 0)),
              form->Icon()->Handle());
}

// The window's translucency as the desktop is told it: none while the window
// is not layered.
struct Translucency {
    // From the WS_EX_LAYERED extended style.
    bool layered = false;
    // The opacity the headless backend applies to the window.
    BYTE backendOpacity = 0;
    // Read with GetLayeredWindowAttributes; the checks compare alpha and flags only when the
    // window is layered.
    BYTE alpha = 0;
    DWORD flags = 0;
};

Translucency translucencyOf(HWND Window) {
    Translucency seen;
    seen.layered = GetWindowLongA(Window, GWL_EXSTYLE) & WS_EX_LAYERED;
    seen.backendOpacity = Headless().Opacity(Window);
    GetLayeredWindowAttributes(Window, nullptr, &seen.alpha, &seen.flags);
    return seen;
}

// AlphaBlend read from a resource makes the shown window layered at AlphaBlendValue; the setting
// is reapplied to a recreated window and written back.
TEST_F(StockFormTest, AlphaBlendShowsTheWindowWithItsOpacityAndSurvivesANewWindow) {
    TForm read(nullptr);
    ReadComponentText("object Main: TForm\n  Width = 300\n  Height = 200\n"
                      "  AlphaBlend = True\n  AlphaBlendValue = 128\nend\n",
                      &read);
    EXPECT_TRUE(read.AlphaBlend());
    EXPECT_EQ(read.AlphaBlendValue(), 128);
    read.Show();
    // Backend opacity is always checked; alpha and flags only when the window should be layered.
    auto expectTranslucency = [&read](bool Layered, BYTE Opacity) {
        const Translucency seen = translucencyOf(read.Handle());
        EXPECT_EQ(seen.layered, Layered);
        EXPECT_EQ(seen.backendOpacity, Opacity);
        if (!Layered) return;
        EXPECT_EQ(seen.alpha, Opacity);
        EXPECT_EQ(seen.flags, LWA_ALPHA);
    };
    expectTranslucency(true, 128);
    read.SetAlphaBlendValue(200);
    expectTranslucency(true, 200);
    const HWND first = read.Handle();
    // A new window handle must get the layered style and alpha again from the form's properties.
    read.RecreateWnd();
    ASSERT_NE(read.Handle(), first);
    expectTranslucency(true, 200);
    // Turning blending off drops the layered style and makes the window fully opaque at 255.
    read.SetAlphaBlend(false);
    expectTranslucency(false, 255);
    // A value set while blending is off is stored but not applied: the window stays at 255 until
    // blending is turned back on, and then 90 takes effect.
    read.SetAlphaBlendValue(90);
    expectTranslucency(false, 255);
    read.SetAlphaBlend(true);
    expectTranslucency(true, 90);

    const AnsiString written = WriteComponentText(&read);
    EXPECT_NE(written.find("AlphaBlend = True"), AnsiString::npos) << written;
    EXPECT_NE(written.find("AlphaBlendValue = 90"), AnsiString::npos) << written;
    TForm plain(nullptr);
    // A form at its defaults writes no AlphaBlend property at all.
    EXPECT_EQ(WriteComponentText(&plain).find("AlphaBlend"), AnsiString::npos);
}

// A form keyed on a colour is shown without its pixels of that colour, as
// they are after each paint: here all but a panel of another colour.
TEST_F(StockFormTest, TransparentColorCutsThePixelsOfTheKeyOutOfTheShownWindow) {
    TForm read(nullptr);
    ReadComponentText("object Keyed: TForm\n  BorderStyle = bsNone\n  Width = 200\n  Height = 100\n"
                      "  Color = clFuchsia\n  TransparentColor = True\n  TransparentColorValue = clFuchsia\n"
                      "  object Block: TPanel\n    Left = 10\n    Top = 20\n    Width = 30\n    Height = 40\n"
                      "    BevelOuter = bvNone\n    Color = clRed\n  end\nend\n",
                      &read);
    EXPECT_TRUE(read.TransparentColor());
    EXPECT_EQ(read.TransparentColorValue(), clFuchsia);
    read.Show();
    // The cut follows the painted pixels, so the window is painted before its shape is checked.
    read.Update();
    const Region block(TRect{10, 20, 40, 60});
    EXPECT_EQ(Headless().Shape(read.Handle()), block);
    // Keying on red instead keeps the fuchsia background and cuts out only the panel: the full 200
    // by 100 rectangle less the block.
    read.SetTransparentColorValue(clRed);
    read.Update();
    EXPECT_EQ(Headless().Shape(read.Handle()), Region(TRect{0, 0, 200, 100}).Subtract(block));
    // A new window gets the same shape after its first paint.
    read.RecreateWnd();
    read.Update();
    EXPECT_EQ(Headless().Shape(read.Handle()), Region(TRect{0, 0, 200, 100}).Subtract(block));

    const AnsiString written = WriteComponentText(&read);
    EXPECT_NE(written.find("TransparentColor = True"), AnsiString::npos) << written;
    EXPECT_NE(written.find("TransparentColorValue = clRed"), AnsiString::npos) << written;
    // Turning the key off drops both the shape and the layered style.
    read.SetTransparentColor(false);
    EXPECT_EQ(Headless().Shape(read.Handle()), std::nullopt);
    EXPECT_FALSE(GetWindowLongA(read.Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
    // A form at its defaults writes no TransparentColor property.
    TForm plain(nullptr);
    EXPECT_EQ(WriteComponentText(&plain).find("TransparentColor"), AnsiString::npos);
}

// A form scrolls its controls as a scroll box does; a form resource may turn it off.
TEST_F(StockFormTest, AFormScrollsControlsReachingPastItsClientArea) {
    TForm read(nullptr);
    ReadComponentText("object Main: TForm\n  AutoScroll = False\n  HorzScrollBar.Increment = 12\nend\n",
                      &read);
    EXPECT_FALSE(read.AutoScroll());
    EXPECT_EQ(read.HorzScrollBar()->Increment(), 12);

    std::unique_ptr<TForm> form = plainForm(300, 200);
    // The child's top 150 plus its height 150 reach 300, which is the vertical range; scrolling to
    // 60 moves its top from 150 to 90.
    auto* low = child<TBox>(form.get(), alNone, {10, 150, 50, 150});
    form->Show();
    Application->ProcessMessages();
    EXPECT_NE(GetWindowLongA(form->Handle(), GWL_STYLE) & WS_VSCROLL, 0);
    EXPECT_EQ(form->VertScrollBar()->Range(), 300);
    form->VertScrollBar()->SetPosition(60);
    EXPECT_EQ(low->Top(), 90);
    // Turning AutoScroll off takes the vertical scroll bar away.
    form->SetAutoScroll(false);
    EXPECT_EQ(GetWindowLongA(form->Handle(), GWL_STYLE) & WS_VSCROLL, 0);
}

// A window of the system's own controls made the application's dialog:
// the loop lets IsDialogMessage move the focus with Tab.
TEST_F(StockFormTest, TheLoopHandsTheDialogWindowsKeysToIsDialogMessage) {
    // A popup Static window with two system Edit children, made without any framework form.
    const HWND dialog = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                        nullptr, nullptr, nullptr);
    auto edit = [dialog](int top) {
        return CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, top, 100, 20, dialog,
                               nullptr, nullptr, nullptr);
    };
    const HWND first = edit(0);
    const HWND second = edit(30);
    SetFocus(first);
    backend.PressKey(VK_TAB);
    Application->ProcessMessages();
    // The dialog handle isn't set yet, so the Tab goes to the edit as an ordinary key and focus
    // stays put.
    EXPECT_EQ(GetFocus(), first) << "without a dialog handle the edit takes the Tab";
    Application->SetDialogHandle(dialog);
    backend.PressKey(VK_TAB);
    Application->ProcessMessages();
    // Reset before checking, so later loops don't pass keys to a window about to be destroyed.
    Application->SetDialogHandle(nullptr);
    EXPECT_EQ(GetFocus(), second);
    DestroyWindow(dialog);
}

// A form that keeps the accelerator characters its controls pass up to it.
class TAcceleratorForm : public TForm {
public:
    using TForm::TForm;
    std::vector<WPARAM> dialogChars;
    // Records CM_DIALOGCHAR, then passes every message on so the form's own handling still runs.
    void Dispatch(TMessage& Message) override {
        if (Message.Msg == CM_DIALOGCHAR) dialogChars.push_back(Message.WParam);
        TForm::Dispatch(Message);
    }
};

// The key step reaches the form as CM_DIALOGCHAR with all 16 bits of a
// character beyond the ANSI code page; a message that is no key is not its.
TEST_F(FormsTest, TheKeyStepPassesAWideSystemCharacterToTheFormWhole) {
    TAcceleratorForm form(nullptr);
    auto* edit = child<TEdit>(&form, alNone, {10, 10, 100, 20});
    form.Show();
    // WM_SYSCHAR carrying 0x0416, a value above 0xFF, so the form receives it unchanged only if no
    // high bits are dropped; lParam 1 is a repeat count of one.
    MSG character{edit->Handle(), WM_SYSCHAR, 0x0416, 1, 0, {}};
    // IsKeyMsg returns false for this message, yet the form still got the character.
    EXPECT_FALSE(Application->IsKeyMsg(character));
    EXPECT_EQ(form.dialogChars, std::vector<WPARAM>{0x0416});
    // A non-key message produces no further CM_DIALOGCHAR.
    MSG paint{edit->Handle(), WM_PAINT, 0, 0, 0, {}};
    EXPECT_FALSE(Application->IsKeyMsg(paint));
    EXPECT_EQ(form.dialogChars.size(), 1u);
}

// With no MDI parent form, making the window of an MDI child throws EInvalidOperation and leaves
// no handle allocated.
TEST_F(FormsTest, AnMdiChildFindsNoMdiForm) {
    auto form = plainForm();
    form->SetFormStyle(fsMDIChild);
    try {
        form->HandleNeeded();
        FAIL() << "an MDI child was made";
    } catch (const EInvalidOperation& error) {
        EXPECT_EQ(error.Message, "Cannot create form. No MDI forms are currently active");
    }
    EXPECT_FALSE(form->HandleAllocated());
}

} // namespace

TEST_F(FormsTest, AFormIsBuiltFromItsTextResourceWithNestedControls) {
    // NewForm reads the TLayoutForm resource, binding fields and handlers by name through
    // layoutFormClass.
    std::unique_ptr<TLayoutForm> form(NewForm<TLayoutForm>(nullptr));
    ASSERT_NE(form->Button, nullptr);
    EXPECT_EQ(form->Name(), "LayoutForm");
    EXPECT_EQ(form->Caption(), "Layout test");
    EXPECT_EQ(form->Color(), clWindow);
    EXPECT_EQ(form->BorderStyle(), bsSingle);
    EXPECT_EQ(form->ClientWidth(), 240);
    EXPECT_EQ(form->ClientHeight(), 150);
    EXPECT_EQ(form->Toolbar->Parent(), form.get());
    EXPECT_EQ(form->Button->Parent(), form->Toolbar);
    EXPECT_EQ(form->First->Parent(), form->Body);
    EXPECT_EQ(form->Button->Owner(), form.get());
    EXPECT_EQ(form->Button->Color(), clRed);
    EXPECT_EQ(form->Clock->Interval(), 250u);
    EXPECT_FALSE(form->Clock->Enabled());
    // Second has tab order 0, and it is also the form's ActiveControl, so it takes the focus on
    // Show.
    EXPECT_EQ(form->Second->TabOrder(), 0);
    EXPECT_EQ(form->First->TabOrder(), 1);
    EXPECT_EQ(form->ActiveControl(), form->Second);
    EXPECT_TRUE(form->controlsExistedAtCreate);
    // Reading the resource and OnCreate log nothing else; the first resize arrives only when the
    // window is made at Show.
    EXPECT_EQ(formLog, std::vector<std::string>{"create"});
    EXPECT_FALSE(form->Visible());

    form->Show();
    Application->ProcessMessages();
    // The 24-pixel-high toolbar sits at the top of the 240 by 150 client area, and the body fills
    // the rest, from 24 to 150.
    EXPECT_EQ(form->Toolbar->BoundsRect(), (TRect{0, 0, 240, 24}));
    EXPECT_EQ(form->Body->BoundsRect(), (TRect{0, 24, 240, 150}));
    // Centred horizontally: half of what the screen width leaves beside the form.
    EXPECT_EQ(form->Left(), (Screen->Width() - form->Width()) / 2);
    EXPECT_TRUE(form->Second->Focused());
}

TEST_F(FormsTest, EventsComeInTheFrameworksOrder) {
    TLayoutForm* form = NewForm<TLayoutForm>(nullptr);
    form->Show();
    form->Update();
    Application->ProcessMessages();
    form->SetWidth(form->Width() + 10);
    // When the first Close runs, the log holds 7 entries (create through the first close query),
    // and 7 is not above 20, so that close is refused and the form stays visible.
    form->onCloseQuery = [](bool& CanClose) { CanClose = formLog.size() > 20; };
    form->Close();
    EXPECT_TRUE(form->Visible());
    // With the hook cleared, the query allows the close.
    form->onCloseQuery = nullptr;
    form->Close();
    EXPECT_FALSE(form->Visible());
    // Deleting logs OnDestroy and then the destructor's "gone".
    delete form;
    // The window's first size comes with its making, before it shows.
    EXPECT_EQ(formLog, (std::vector<std::string>{"create", "resize", "show", "activate", "paint", "resize",
                                                 "close query", "close query", "close", "destroy", "gone"}));
}

// ShowModal disables the other shown form while it runs, returns the ModalResult the button's
// handler sets, then hides the form and clears fsModal.
TEST_F(FormsTest, AModalFormRunsUntilModalResultIsSet) {
    auto owner = plainForm();
    owner->Show();
    std::unique_ptr<TLayoutForm> form(NewForm<TLayoutForm>(nullptr));
    bool ownerDisabled = false;
    // Runs inside the modal loop, so it sees the other form disabled.
    form->onButton = [&] {
        ownerDisabled = !IsWindowEnabled(owner->Handle());
        form->SetModalResult(mrOk);
    };
    clickButtonWhenIdle(form.get());
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->FormState().Contains(fsModal));
    // Setting ModalResult ends the loop through a close query and OnClose, like Close does.
    EXPECT_EQ(formLog, (std::vector<std::string>{"create", "resize", "show", "activate", "paint", "button",
                                                 "close query", "close"}));
}

TEST_F(FormsTest, CloseQueryCanKeepAModalFormOpenAndCloseEndsItWithCancel) {
    std::unique_ptr<TLayoutForm> form(NewForm<TLayoutForm>(nullptr));
    int queries = 0;
    // The first query refuses and every later one allows.
    form->onCloseQuery = [&](bool& CanClose) { CanClose = ++queries > 1; };
    form->onButton = [&] {
        // First click: mrYes triggers a close query, which refuses, so the loop keeps running and
        // the next click is scheduled. Second click: Close, whose query allows.
        if (queries == 0) {
            form->SetModalResult(mrYes);
            clickButtonWhenIdle(form.get());
        } else {
            form->Close();
        }
    };
    clickButtonWhenIdle(form.get());
    // Ended by Close, so the result is mrCancel, not the refused mrYes.
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(queries, 2);
}

// An exception leaving a handler inside the modal loop shows an error box titled with the
// application's title; the loop continues, and the next click ends it.
TEST_F(FormsTest, AnExceptionInAnEventIsShownInTheErrorBoxAndTheLoopGoesOn) {
    std::unique_ptr<TLayoutForm> form(NewForm<TLayoutForm>(nullptr));
    Application->SetTitle("Layout program");
    int clicks = 0;
    std::vector<MessageBoxSeen> boxes;
    form->onButton = [&] {
        // Only the first click throws; the second sets the modal result.
        if (++clicks == 1) throw EConvertError("'x' is not a valid integer value");
        form->SetModalResult(mrOk);
    };
    // When a box is open, it is read and dismissed with Enter. Otherwise a click is sent only
    // while fewer than two clicks have been made and every earlier click's box has been seen: 0
    // boxes for 0 clicks, then 1 for 1. This keeps a click from going out while the first box is
    // still pending.
    backend.SetIdleHandler([&] {
        if (HWND box = FindWindowW(MessageBoxClassName, nullptr)) {
            boxes.push_back(readMessageBox(box));
            backend.PressKey(VK_RETURN);
        } else if (clicks < 2 && boxes.size() == static_cast<std::size_t>(clicks)) {
            clickButton(form.get());
        }
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(boxes.size(), 1u);
    // The box shows the message with a final period added.
    EXPECT_EQ(boxes[0].text, u"'x' is not a valid integer value.");
    EXPECT_EQ(boxes[0].caption, u"Layout program");
}

// OnException receives the loop's exceptions in place of the error box. The silent exception from
// Abort doesn't reach it, and the sender is the timer.
TEST_F(FormsTest, OnExceptionTakesTheExceptionsOfTheLoopInsteadOfTheBox) {
    struct Catcher : TObject {
        std::vector<std::string> messages;
        TObject* sender = nullptr;
        void Caught(TObject* Sender, Exception& E) {
            sender = Sender;
            messages.push_back(E.Message);
        }
    } catcher;
    // Cleared again before the test ends, so later tests see the default box.
    Application->OnException = TExceptionEvent(&catcher, &Catcher::Caught);
    TTimer timer(nullptr);
    struct Thrower : TObject {
        int ticks = 0;
        void Tick(TObject*) {
            ++ticks;
            if (ticks == 1) throw Exception("first tick failed");
            if (ticks == 2) Abort();
        }
    } thrower;
    // Stepped time: each AdvanceTime(100) plus one pass of the loop makes exactly one 100 ms tick,
    // so three passes give three ticks.
    backend.UseSteppedTime(true);
    timer.SetInterval(100);
    timer.SetOnTimer(TNotifyEvent(&thrower, &Thrower::Tick));
    for (int i = 0; i < 3; ++i) {
        backend.AdvanceTime(100);
        Application->ProcessMessages();
    }
    backend.UseSteppedTime(false);
    Application->OnException = nullptr;
    // The third tick ran normally: neither exception stopped the timer.
    EXPECT_EQ(thrower.ticks, 3);
    EXPECT_EQ(catcher.messages, std::vector<std::string>{"first tick failed"});
    EXPECT_EQ(catcher.sender, &timer);
}

// A timer ticks only while it is enabled, has a handler and has a non-zero interval.
TEST_F(FormsTest, ATimerTicksEveryIntervalWhileEnabledWithAHandler) {
    struct Counter : TObject {
        int ticks = 0;
        void Tick(TObject*) { ++ticks; }
    } counter;
    backend.UseSteppedTime(true);
    TTimer timer(nullptr);
    timer.SetInterval(50);
    auto step = [&](int times) {
        for (int i = 0; i < times; ++i) {
            backend.AdvanceTime(50);
            Application->ProcessMessages();
        }
    };
    step(2);
    // Two steps with no OnTimer handler give no ticks.
    EXPECT_EQ(counter.ticks, 0);
    timer.SetOnTimer(TNotifyEvent(&counter, &Counter::Tick));
    // Each 50 ms step is one tick at a 50 ms interval: 3 steps, 3 ticks.
    step(3);
    EXPECT_EQ(counter.ticks, 3);
    timer.SetEnabled(false);
    step(2);
    EXPECT_EQ(counter.ticks, 3);
    timer.SetEnabled(true);
    // Enabled again, but an interval of 0 keeps it from ticking.
    timer.SetInterval(0);
    step(2);
    EXPECT_EQ(counter.ticks, 3);
    backend.UseSteppedTime(false);
}

// With caFree, Close logs "close" and leaves the form alive; it is freed on the next pass of the
// loop. The pointer is not used after that.
TEST_F(FormsTest, CloseWithCaFreeReleasesTheFormAfterPendingMessages) {
    TLayoutForm* form = NewForm<TLayoutForm>(nullptr);
    form->onClose = [](TCloseAction& Action) { Action = caFree; };
    form->Show();
    Application->ProcessMessages();
    form->Close();
    EXPECT_EQ(formLog.back(), "close");
    // The pending free runs here: OnDestroy, then the destructor.
    Application->ProcessMessages();
    EXPECT_EQ(formLog.back(), "gone");
    EXPECT_EQ(formLog[formLog.size() - 2], "destroy");
}

TEST_F(FormsTest, AWorkersSynchronizeRunsInTheApplicationsLoop) {
    class TWorker : public TThread {
    public:
        // Created suspended, so it starts only at Resume.
        TWorker() : TThread(true) {}
        // Terminate and WaitFor make sure the thread has ended before its members go away.
        ~TWorker() override {
            Terminate();
            WaitFor();
        }
        bool done = false;
        std::thread::id ranOn;

    protected:
        // Synchronize blocks the worker until OnMain has run in the thread that pumps the
        // application's loop; done is set only afterwards.
        void Execute() override {
            Synchronize(TThreadMethod(this, &TWorker::OnMain));
            done = true;
        }

    private:
        // Records which thread ran the call.
        void OnMain() { ranOn = std::this_thread::get_id(); }
    };
    Application->Handle();
    TWorker worker;
    worker.Resume();
    // The call itself ends the waiting: the loop wakes for it and runs it.
    while (worker.ranOn == std::thread::id())
        Application->HandleMessage();
    // done is written after Synchronize returns, so the test waits for the thread to end before
    // reading it.
    worker.WaitFor();
    // The call ran on the test's own thread, the one in HandleMessage.
    EXPECT_EQ(worker.ranOn, std::this_thread::get_id());
    EXPECT_TRUE(worker.done);
}

TEST_F(FormsTest, TheFirstFormMadeIsTheMainFormAndClosingItEndsRun) {
    // The threadsafe style re-runs the test binary for the child, so the child's application
    // starts fresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Terminating the application is for good, so it happens in a process of its own.
    EXPECT_EXIT(
        {
            TLayoutForm* main = nullptr;
            TLayoutForm* second = nullptr;
            Application->CreateForm(main);
            Application->CreateForm(second);
            const bool mainChosen = Application->MainForm() == main && main->HandleAllocated();
            Headless().SetIdleHandler([&] {
                Headless().SetIdleHandler(nullptr);
                main->Close();
            });
            Application->Run();
            const bool ended = Application->Terminated() && formLog.back() == "close";
            DoneApplication();
            std::exit(mainChosen && ended && Application->ComponentCount() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// An unknown cursor id falls back to crDefault; registering nullptr for an id drops it back to the
// default too.
TEST_F(FormsTest, ScreenKeepsTheProgramsCursorsAndKnowsItsSize) {
    const HCURSOR hand = Screen->Cursors(crHandPoint);
    EXPECT_NE(hand, nullptr);
    EXPECT_EQ(Screen->Cursors(1234), Screen->Cursors(crDefault));
    Screen->SetCursors(14000, hand);
    EXPECT_EQ(Screen->Cursors(14000), hand);
    Screen->SetCursors(14000, nullptr);
    EXPECT_EQ(Screen->Cursors(14000), Screen->Cursors(crDefault));
    // The screen's size is the headless backend's default size.
    EXPECT_EQ(Screen->Width(), HeadlessBackend::DefaultScreenWidth);
    EXPECT_EQ(Screen->Height(), HeadlessBackend::DefaultScreenHeight);
    EXPECT_GE(Screen->Fonts()->IndexOf("Courier New"), 0);
}

TEST_F(FormsTest, TheProgramsCursorFilesLoadByNameForTheScreen) {
    Screen->Cursors(crDefault);
    // Loads the program's cursor resource by name.
    HCURSOR cursor = LoadCursorA(HInstance(), "TESTARROW");
    ASSERT_NE(cursor, nullptr);
    ICONINFO info{};
    // GetIconInfo makes mask and colour bitmaps that the caller deletes, hence the DeleteObject
    // calls below.
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    // The cursor resource's hot spot is at 3,5.
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 5u);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    Screen->SetCursors(14000, cursor);
    EXPECT_EQ(Screen->Cursors(14000), cursor);
    // An unknown name gives no cursor.
    EXPECT_EQ(LoadCursorA(HInstance(), "NOSUCHCURSOR"), nullptr);
}

// Each Position setting places the form when it is shown, and again on every later show after it
// has been moved back.
TEST_F(FormsTest, PositionPlacesTheFormEachTimeItShows) {
    auto owner = plainForm(300, 200);
    owner->SetBounds(100, 100, 300, 200);
    struct Case {
        TPosition position;
        TPoint expected;
    };
    const Case cases[] = {
        {poDesigned, {10, 10}},
        {poScreenCenter,
         {(HeadlessBackend::DefaultScreenWidth - 200) / 2, (HeadlessBackend::DefaultScreenHeight - 100) / 2}},
        {poDesktopCenter,
         {(HeadlessBackend::DefaultScreenWidth - 200) / 2, (HeadlessBackend::DefaultScreenHeight - 100) / 2}},
        {poOwnerFormCenter, {150, 150}},
    };
    for (const Case& each : cases) {
        auto* form = new TForm(owner.get());
        form->SetBorderStyle(bsNone);
        form->SetBounds(10, 10, 200, 100);
        form->SetPosition(each.position);
        form->Show();
        EXPECT_EQ((TPoint{form->Left(), form->Top()}), each.expected) << each.position;
        // Moving back to the designed spot, then hiding and showing, must apply the position
        // again.
        form->SetBounds(10, 10, 200, 100);
        form->Hide();
        form->Show();
        EXPECT_EQ((TPoint{form->Left(), form->Top()}), each.expected) << each.position;
        delete form;
    }
}

// FormStyle sets and clears WS_EX_TOPMOST on the existing window.
TEST_F(FormsTest, AStayOnTopFormIsATopmostWindow) {
    auto form = plainForm();
    form->SetFormStyle(fsStayOnTop);
    EXPECT_TRUE(GetWindowLongA(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    form->SetFormStyle(fsNormal);
    EXPECT_FALSE(GetWindowLongA(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

// A box of the application comes up over the active window, a stay-on-top
// one included: owned by it, topmost and first in the z-order; a wide box
// shows its text as given, beyond the ANSI code page too.
TEST_F(FormsTest, AnApplicationBoxComesUpAboveTheActiveStayOnTopForm) {
    auto form = plainForm();
    form->SetFormStyle(fsStayOnTop);
    form->Show();
    // Showing and activating go through the backend's queue before the active window is checked.
    HeadlessBackend::ProcessMessages();
    ASSERT_EQ(GetActiveWindow(), form->Handle());
    const WideString wideText = u"\u0421\u0442\u0430\u0440\u0442 \u2260 Start";
    const struct {
        const char* kind;
        std::function<Integer()> show;
        WideString text;
    } boxes[] = {
        {"ANSI", [] { return Application->MessageBox("Could not start.", "Program", MB_OK); },
         u"Could not start."},
        {"wide", [&] { return Application->MessageBox(wideText.c_str(), u"Program", MB_OK); }, wideText},
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.kind);
        HWND owner = nullptr, first = nullptr;
        LONG_PTR exStyle = 0;
        MessageBoxSeen seen;
        // Runs while the box waits for input: it records the owner, style, z-order and text, then
        // presses Enter to close the box with IDOK.
        backend.SetIdleHandler([&] {
            if (HWND shown = FindWindowW(MessageBoxClassName, nullptr)) {
                owner = GetWindow(shown, GW_OWNER);
                exStyle = GetWindowLongPtrW(shown, GWL_EXSTYLE);
                first = GetWindow(GetDesktopWindow(), GW_CHILD);
                seen = readMessageBox(shown);
                EXPECT_EQ(first, shown);
                backend.PressKey(VK_RETURN);
            }
        });
        EXPECT_EQ(box.show(), IDOK);
        // Owned by the active stay-on-top form.
        EXPECT_EQ(owner, form->Handle());
        EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
        EXPECT_NE(first, nullptr);
        // After the box closes, the form is active again.
        EXPECT_EQ(GetActiveWindow(), form->Handle());
        EXPECT_EQ(seen.text, box.text);
        EXPECT_EQ(seen.caption, u"Program");
    }
}

// ShowModal throws EInvalidOperation for a form that is already visible.
TEST_F(FormsTest, ShowModalRefusesAVisibleForm) {
    auto form = plainForm();
    form->Show();
    EXPECT_THROW(form->ShowModal(), EInvalidOperation);
}

// A form kept in a function's static made before the first window outlives
// every table of the window system made after it; freeing it at exit must
// still end the process cleanly.
TEST(FormsAtExitDeathTest, AFormFreedAtExitAfterTheWindowSystemsTablesEndsTheProcessCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit destroys function-local statics, so the form and its edit are freed after exit has
    // begun; exit code 0 shows that teardown finished.
    EXPECT_EXIT(
        {
            static std::unique_ptr<TForm> form;
            HeadlessBackendInstalled();
            form = std::make_unique<TForm>(nullptr);
            form->SetBounds(10, 10, 200, 100);
            auto* edit = new TEdit(form.get());
            edit->SetParent(form.get());
            form->Show();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
