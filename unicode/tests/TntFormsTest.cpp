// The wide application and its message hook: characters above 255 for a
// Unicode window are dispatched wide before the framework's loop sees them,
// everything else is left to the loop; the pending title; the wide hint
// action; the wide form.
#include "platform/vcl/tests/VisualTestSupport.h"

#include "platform/core/CodePages.h"
#include "platform/vcl/Filers.h"
#include "platform/vcl/StdActns.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Focus.h"
#include "platform/win/LayeredWindows.h"
#include "platform/win/Messages.h"
#include "platform/win/Profile.h"
#include "platform/win/Windows.h"
#include "unicode/TntActnList.h"
#include "unicode/TntComCtrls.h"
#include "unicode/TntForms.h"
#include "unicode/TntMenus.h"
#include "unicode/TntStdActns.h"
#include "unicode/TntStdCtrls.h"
#include "unicode/TntSystem.h"
#include "unicode/tests/TemporaryFolder.h"
#include "unicode/tests/WideEdit.h"

#include <fstream>

namespace {

// Collects only WM_CHAR and WM_NULL as the application's OnMessage sees them, so a test can tell
// characters the framework's loop received as characters from ones that reached it as WM_NULL.
class MessageLog : public TObject {
public:
    std::vector<UINT> messages;
    void OnMessage(MSG& Msg, bool&) {
        if (Msg.message == WM_CHAR || Msg.message == WM_NULL) messages.push_back(Msg.message);
    }
};

class HookTest : public VisualTest {
protected:
    // Members are initialized in declaration order, so the form exists before the two edits are
    // placed on it; wideEdit stands for a Unicode window and ansiEdit for an ANSI one, the two
    // sides the hook tells apart.
    std::unique_ptr<TForm> form = plainForm();
    TWideEdit* wideEdit = child<TWideEdit>(form.get(), alNone, {10, 10, 120, 24});
    TEdit* ansiEdit = child<TEdit>(form.get(), alNone, {10, 40, 120, 24});
    MessageLog log;

    // InitializeTntForms runs and the form is shown and its pending messages drained before the
    // log is attached, so messages from showing the form are not recorded.
    void SetUp() override {
        VisualTest::SetUp();
        InitializeTntForms();
        form->Show();
        Application->ProcessMessages();
        Application->OnMessage = TMessageEvent(&log, &MessageLog::OnMessage);
    }
    // OnMessage is detached first so the log, a member about to be destroyed, gets no further
    // calls; the dialog handle is cleared in case a test stopped before clearing it, and the form
    // goes before the base fixture's teardown.
    void TearDown() override {
        Application->OnMessage = nullptr;
        Application->SetDialogHandle(nullptr);
        form.reset();
        VisualTest::TearDown();
    }
    // Posted rather than sent, so the character travels through the message queue where the hook
    // and the framework's loop can see it; an lParam of 1 is a repeat count of one, and
    // ProcessMessages drains the queue before the test checks.
    void post(TWinControl* Control, WPARAM Char) {
        PostMessageW(Control->Handle(), WM_CHAR, Char, 1);
        Application->ProcessMessages();
    }
};

// 0x3042 is above 255 and the target window is Unicode, so the hook dispatches it wide and the
// edit holds the character itself; the log shows a WM_CHAR followed by a WM_NULL, so OnMessage ran
// twice for the one posted character.
TEST_F(HookTest, ACharacterBeyondAnsiForAUnicodeWindowIsDispatchedWide) {
    post(wideEdit, 0x3042);
    EXPECT_EQ(TntControl_GetText(wideEdit), u"\u3042");
    EXPECT_EQ(wideEdit->keysPressed, std::vector<unsigned char>{255});
    EXPECT_EQ(log.messages, (std::vector<UINT>{WM_CHAR, WM_NULL}));
}

// Four cases the hook leaves alone, each reaching the loop as a plain WM_CHAR: 200 is not above
// 255 and arrives as U+00C8; the ANSI edit turns 0x3042 into "?"; with the dialog handle set, and
// with manual PeekMessage removal enabled, the wide edit gets "?" as well. The log then holds four
// WM_CHAR and no WM_NULL.
TEST_F(HookTest, OtherCharactersAndWindowsAreLeftToTheLoop) {
    post(wideEdit, 200);
    EXPECT_EQ(TntControl_GetText(wideEdit), u"\u00C8");
    post(ansiEdit, 0x3042);
    EXPECT_EQ(ansiEdit->Text(), "?");
    Application->SetDialogHandle(ansiEdit->Handle());
    post(wideEdit, 0x3043);
    Application->SetDialogHandle(nullptr);
    EnableManualPeekMessageWithRemove();
    post(wideEdit, 0x3044);
    DisableManualPeekMessageWithRemove();
    DisableManualPeekMessageWithRemove();
    EXPECT_EQ(TntControl_GetText(wideEdit), u"\u00C8??");
    EXPECT_EQ(log.messages, (std::vector<UINT>{WM_CHAR, WM_CHAR, WM_CHAR, WM_CHAR}));
    // The counter stayed at 0: the hook takes characters again.
    post(wideEdit, 0x3045);
    EXPECT_EQ(TntControl_GetText(wideEdit), u"\u00C8??\u3045");
}

// Typed through the backend rather than posted, two CJK characters reach the edit whole; once
// manual PeekMessage removal is on, a third is reduced to "?" on its way through the ANSI loop.
TEST_F(HookTest, TypedCjkLandsWholeUnlessTheHookIsKeptOut) {
    SetFocus(wideEdit->Handle());
    backend.TypeText(u"中文");
    Application->ProcessMessages();
    EXPECT_EQ(TntControl_GetText(wideEdit), u"中文");
    EnableManualPeekMessageWithRemove();
    backend.TypeText(u"字");
    Application->ProcessMessages();
    DisableManualPeekMessageWithRemove();
    EXPECT_EQ(TntControl_GetText(wideEdit), u"中文?");
}

TEST_F(HookTest, ATitleSetWhileItCannotBeShownIsAppliedWhenTheWindowIsMade) {
    Win32PlatformIsUnicode = false;
    TntApplication()->SetTitle(u"Заголовок");
    Win32PlatformIsUnicode = true;
    EXPECT_EQ(Application->Title(), "?????????");
    TMessage create{WM_CREATE, 0, 0, 0};
    EXPECT_FALSE(TntApplication()->WndProc(create));
    EXPECT_EQ(TntApplication()->Title(), u"Заголовок");
    TntApplication()->SetTitle(u"Заголовок 2");
    EXPECT_EQ(TntApplication()->Title(), u"Заголовок 2");
    EXPECT_EQ(Application->Title(), "????????? 2");
}

// A subclass adding nothing, so the test can check that replacement depends on the action's exact
// class and not merely on its being a THintAction.
class THintActionDescendant : public THintAction {
public:
    using THintAction::THintAction;
};

// The application's wide hint is set first; an exact THintAction whose ANSI hint equals that
// hint's ANSI form is handled, SendMessageW returning 1. A descendant carrying the same hint, and
// the exact class with a different hint ("other"), are both left unhandled: WndProc returns false.
TEST_F(HookTest, TheFrameworksHintActionIsReplacedByTheWideOneButNotADescendant) {
    TntApplication()->SetHint(u"Подсказка");
    THintAction action(nullptr);
    action.SetHint(WideToAnsi(u"Подсказка"));
    EXPECT_EQ(SendMessageW(Application->Handle(), CM_ACTIONEXECUTE, 0, reinterpret_cast<LPARAM>(&action)), 1);
    THintActionDescendant descendant(nullptr);
    descendant.SetHint(action.Hint());
    TMessage message{CM_ACTIONEXECUTE, 0, reinterpret_cast<LPARAM>(&descendant), 0};
    EXPECT_FALSE(TntApplication()->WndProc(message));
    action.SetHint("other");
    message.LParam = reinterpret_cast<LPARAM>(&action);
    EXPECT_FALSE(TntApplication()->WndProc(message));
}

// A wide form's window is Unicode and keeps the mixed Cyrillic and CJK caption as given; once its
// style is fsMDIChild, recreating the window is expected to throw EInvalidOperation.
TEST_F(HookTest, AWideFormShowsItsWideCaption) {
    auto* wideForm = new TTntForm(nullptr);
    std::unique_ptr<TTntForm> owner(wideForm);
    wideForm->SetCaption(u"Окно 窓");
    wideForm->SetBounds(0, 0, 100, 100);
    wideForm->Show();
    EXPECT_TRUE(IsWindowUnicode(wideForm->Handle()));
    EXPECT_EQ(wideForm->Caption(), u"Окно 窓");
    wideForm->SetFormStyle(fsMDIChild);
    EXPECT_THROW(wideForm->RecreateWnd(), EInvalidOperation);
}

// Made either way, the wide form's window is layered and shown with the
// opacity or without the colour its form resource gives, the first window and
// the ones after it.
TEST_F(HookTest, AWideFormsNewWindowsAreLayeredAsItsResourceSays) {
    // One form-resource fragment and the layered attributes it should give: flags is the expected
    // LWA flag, alpha the opacity the backend reports, key the colour key. The alpha case expects
    // key 0, and the colour-key case an opacity of 255 with clFuchsia as RGB(255, 0, 255).
    struct Case {
        const char* properties;
        DWORD flags;
        BYTE alpha;
        COLORREF key;
    };
    for (const Case& c : {Case{"  AlphaBlend = True\n  AlphaBlendValue = 77\n", LWA_ALPHA, 77, 0},
                          Case{"  TransparentColor = True\n  TransparentColorValue = clFuchsia\n", LWA_COLORKEY, 255,
                               RGB(255, 0, 255)}}) {
        // Each fragment is read into a fresh form on a Unicode and on an ANSI platform, and
        // IsWindowUnicode of the window must follow the flag.
        for (bool unicodePlatform : {true, false}) {
            SCOPED_TRACE(c.properties);
            SCOPED_TRACE(unicodePlatform ? "Unicode platform" : "ANSI platform");
            Win32PlatformIsUnicode = unicodePlatform;
            std::unique_ptr<TTntForm> wideForm(new TTntForm(nullptr));
            ReadComponentText(AnsiString("object Layered: TTntForm\n  Width = 200\n  Height = 100\n") +
                                  c.properties + "end\n",
                              wideForm.get());
            wideForm->Show();
            // The first pass checks the window made by Show; RecreateWnd at the end of that pass
            // makes the second pass check a new window, so the attributes must be applied again
            // and not only at first creation.
            for (int window = 0; window < 2; ++window) {
                const HWND handle = wideForm->Handle();
                EXPECT_EQ(IsWindowUnicode(handle), unicodePlatform);
                EXPECT_TRUE(GetWindowLongW(handle, GWL_EXSTYLE) & WS_EX_LAYERED);
                COLORREF key = 0;
                BYTE alpha = 0;
                DWORD flags = 0;
                EXPECT_TRUE(GetLayeredWindowAttributes(handle, &key, &alpha, &flags));
                EXPECT_EQ(flags, c.flags);
                EXPECT_EQ(key, c.key);
                EXPECT_EQ(backend.Opacity(handle), c.alpha);
                wideForm->RecreateWnd();
            }
        }
    }
    // The inner loop ends on the ANSI platform, so the flag is put back for the tests that follow.
    Win32PlatformIsUnicode = true;
}

// A real selection in a wide form's menu bar: the form, not the menu's own
// handling, turns the highlighted item's hint into the application's wide hint.
TEST_F(HookTest, AHighlightedMenuItemOfAWideFormGivesItsWideLongHint) {
    std::unique_ptr<TTntForm> wideForm(new TTntForm(nullptr));
    wideForm->SetBounds(0, 0, 200, 150);
    auto* menu = new TTntMainMenu(wideForm.get());
    auto* file = new TTntMenuItem(wideForm.get());
    file->SetCaption(u"&Файл");
    menu->Items()->Add(file);
    auto* open = new TTntMenuItem(wideForm.get());
    open->SetCaption(u"Открыть");
    open->SetHint(u"Откр|Открывает файл");
    file->Add(open);
    wideForm->SetMenu(menu);
    wideForm->Show();
    Application->ProcessMessages();
    WideString hintWhileOpen;
    // The handler clears itself first so it runs only once, on the first idle while the menu is
    // open; it reads the hint there and presses Escape twice to leave the menu.
    backend.SetIdleHandler([&] {
        backend.SetIdleHandler(nullptr);
        hintWhileOpen = TntApplication()->Hint();
        backend.PressKey(VK_ESCAPE);
        backend.PressKey(VK_ESCAPE);
    });
    // Alt held while the key 'Q' produces "ф" selects "&Файл" by its Cyrillic hot key, opening it
    // with "Открыть" highlighted.
    backend.KeyDown(VK_MENU);
    backend.KeyDown('Q', u"ф");
    backend.KeyUp('Q');
    backend.KeyUp(VK_MENU);
    Application->ProcessMessages();
    // The long hint is the part after "|", "Открывает файл"; once the menu has closed the hint is
    // empty again.
    EXPECT_EQ(hintWhileOpen, u"Открывает файл");
    EXPECT_EQ(TntApplication()->Hint(), u"");
}

// A scroll box whose every size change sets off another follows them 31 deep.
TEST_F(HookTest, AScrollBoxFollowsNestedSizeChanges31Deep) {
    // Every OnResize widens the box by one pixel, which sets off the next resize; the first comes
    // from SetWidth(120), and the chain is expected to stop after 31 calls.
    struct TGrowing {
        TTntScrollBox* box = nullptr;
        Integer resizes = 0;
        void Resized(TObject*) {
            ++resizes;
            box->SetWidth(box->Width() + 1);
        }
    } growing;
    growing.box = child<TTntScrollBox>(form.get(), alNone, {150, 10, 100, 100});
    // The handle is made before the event is attached, so creating the window adds nothing to the
    // count.
    growing.box->HandleNeeded();
    EXPECT_TRUE(IsWindowUnicode(growing.box->Handle()));
    growing.box->OnResize = TNotifyEvent(&growing, &TGrowing::Resized);
    growing.box->SetWidth(120);
    EXPECT_EQ(growing.resizes, 31);
}

// The frame's hint holds both parts; WideGetHint reads it wide and WideGetLongHint keeps the part
// after "|".
TEST_F(HookTest, AFrameHasAUnicodeWindowAndAWideHint) {
    auto* frame = child<TTntFrame>(form.get(), alNone, {150, 10, 100, 100});
    frame->SetHint(u"Рамка|Подробно");
    EXPECT_TRUE(IsWindowUnicode(frame->Handle()));
    EXPECT_EQ(WideGetLongHint(WideGetHint(frame)), u"Подробно");
}

// A caption or hint an action supplies is the action's: the form resource leaves it out.
TEST_F(HookTest, CaptionsAndHintsFromAnActionAreNotWrittenToTheFormResource) {
    // Both the button and the form get the action, after which the caption and hint come from it
    // rather than from "Окно" and "Своя"; the written resource must then hold no Caption or Hint
    // at all. Once the button loses its action its caption is its own again and is written.
    std::unique_ptr<TTntForm> wideForm(new TTntForm(nullptr));
    wideForm->SetName("WideForm");
    auto* button = child<TTntButton>(wideForm.get(), alNone, {0, 0, 80, 24});
    button->SetName("Button");
    TTntAction action(nullptr);
    action.SetName("FileAction");
    action.SetCaption(u"Файл");
    action.SetHint(u"Открывает");
    wideForm->SetCaption(u"Окно");
    wideForm->SetHint(u"Своя");
    button->SetAction(&action);
    wideForm->SetAction(&action);
    const AnsiString text = WriteComponentText(wideForm.get());
    EXPECT_EQ(text.find("Caption"), AnsiString::npos) << text;
    EXPECT_EQ(text.find("Hint"), AnsiString::npos) << text;
    button->SetAction(nullptr);
    EXPECT_NE(WriteComponentText(button).find("Caption"), AnsiString::npos);
}

// Alt with a Cyrillic letter, typed into a Unicode edit: the hook takes the
// WM_SYSCHAR out of the ANSI loop, so the hot keys of the wide controls and
// of the menu bar see the letter itself rather than "?".
class AltKeyTest : public HookTest {
protected:
    // The controls with Cyrillic hot keys, created at construction in declaration order after the
    // base's form and edits; first sits inside the group box so the group's hot key has a control
    // to focus, and menu is attached only by a test that calls SetFormMenu.
    Integer clicks = 0;
    TTntButton* button = captioned<TTntButton>({140, 10, 100, 24}, u"&Кнопка");
    TTntCheckBox* box = captioned<TTntCheckBox>({140, 40, 100, 22}, u"&Флажок");
    TTntRadioButton* radio = captioned<TTntRadioButton>({140, 70, 100, 22}, u"&Выбор");
    TTntLabel* label = captioned<TTntLabel>({250, 10, 40, 20}, u"&Метка");
    TTntGroupBox* group = captioned<TTntGroupBox>({10, 100, 120, 80}, u"&Группа");
    TTntEdit* first = child<TTntEdit>(group, alNone, {10, 20, 80, 22});
    TTntEdit* typing = child<TTntEdit>(form.get(), alNone, {10, 70, 120, 22});
    TTntPageControl* pages = child<TTntPageControl>(form.get(), alNone, {140, 100, 150, 90});
    TTntMainMenu* menu = new TTntMainMenu(form.get());

    // Everything is wired before HookTest::SetUp runs InitializeTntForms and shows the form, so
    // the windows are made with their final captions and events; the label's hot key passes focus
    // to wideEdit.
    void SetUp() override {
        button->OnClick = TNotifyEvent(this, &AltKeyTest::clicked);
        label->SetFocusControl(wideEdit);
        addSheet(u"Один");
        addSheet(u"&Два");
        auto* fileMenu = new TTntMenuItem(form.get());
        fileMenu->SetCaption(u"&Правка");
        menu->Items()->Add(fileMenu);
        auto* open = new TTntMenuItem(form.get());
        open->SetCaption(u"Открыть");
        open->OnClick = TNotifyEvent(this, &AltKeyTest::clicked);
        fileMenu->Add(open);
        HookTest::SetUp();
    }
    void clicked(TObject*) { ++clicks; }
    template <typename T> T* captioned(Place Bounds, const WideString& Caption) {
        T* control = child<T>(form.get(), alNone, Bounds);
        control->SetCaption(Caption);
        return control;
    }
    void addSheet(const WideString& Caption) {
        auto* sheet = new TTntTabSheet(form.get());
        sheet->SetPageControl(pages);
        sheet->SetCaption(Caption);
    }
    // Focus goes to the empty typing edit first, so a letter no hot key took would show up in its
    // text; the keys mimic Alt held down while the key 'Q' produces Letter.
    void pressAlt(WideChar Letter) {
        typing->SetFocus();
        backend.KeyDown(VK_MENU);
        backend.KeyDown('Q', WideString(1, Letter));
        backend.KeyUp('Q');
        backend.KeyUp(VK_MENU);
        Application->ProcessMessages();
    }
};

// Hot keys match regardless of case: "к" clicks "&Кнопка", "Ф" checks "&Флажок", "в" focuses the
// radio button, "м" goes through the label to wideEdit, "г" through the group box to its first
// edit, and "д" picks the second tab "&Два". The typing edit stays empty, so no letter leaked into
// it.
TEST_F(AltKeyTest, CyrillicHotKeysOfTheWideControlsAct) {
    pressAlt(u'к');
    EXPECT_EQ(clicks, 1);
    pressAlt(u'Ф');
    EXPECT_TRUE(box->Checked());
    pressAlt(u'в');
    EXPECT_EQ(Screen->ActiveControl(), radio);
    pressAlt(u'м');
    EXPECT_EQ(Screen->ActiveControl(), wideEdit);
    pressAlt(u'г');
    EXPECT_EQ(Screen->ActiveControl(), first);
    pressAlt(u'д');
    EXPECT_EQ(pages->ActivePageIndex(), 1);
    EXPECT_EQ(TntControl_GetText(typing), u"");
}

// The menu is attached only here; the idle handler presses Enter once the menu opened by "п" is
// showing, choosing "Открыть", whose OnClick shares the click counter.
TEST_F(AltKeyTest, ACyrillicHotKeyOpensTheMenuBarItem) {
    SetFormMenu(form.get(), menu);
    backend.SetIdleHandler([&] {
        backend.SetIdleHandler(nullptr);
        backend.PressKey(VK_RETURN);
    });
    pressAlt(u'п');
    EXPECT_EQ(clicks, 1);
}

// With manual PeekMessage removal on, the letter arrives as "?", which matches no hot key, so the
// button is not clicked.
TEST_F(AltKeyTest, KeptOutOfTheHookTheLetterArrivesAsAQuestionMark) {
    EnableManualPeekMessageWithRemove();
    pressAlt(u'к');
    DisableManualPeekMessageWithRemove();
    EXPECT_EQ(clicks, 0);
}

} // namespace

namespace {

// Section names from every WM_WININICHANGE the listener window receives, cleared in SetUp; global
// because the window procedure is a plain function with no object to reach.
std::vector<std::string> settingChanges;

// For WM_WININICHANGE, lParam points to the changed section's wide name, converted to ANSI for
// comparison; every message still goes on to DefWindowProcW.
LRESULT recordSettingChange(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_WININICHANGE)
        settingChanges.push_back(WideToAnsi(reinterpret_cast<const WCHAR*>(lParam)));
    return DefWindowProcW(window, message, wParam, lParam);
}

// A profile of the test's own and a top-level window that notes every settings change.
class TntEnvironmentTest : public ::testing::Test {
protected:
    // The profile is redirected to win.ini in the test's temporary folder before anything reads or
    // writes it, and the listener is made as a top-level popup window for the change announcements
    // to reach.
    void SetUp() override {
        SetProfileFile(folder.NativePath() + "/win.ini");
        WNDCLASSEXW windowClass{};
        windowClass.lpfnWndProc = WindowProcFromFunction(recordSettingChange);
        windowClass.lpszClassName = u"SettingsListener";
        RegisterClassExW(&windowClass);
        listener = CreateWindowExW(0, u"SettingsListener", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
        settingChanges.clear();
    }
    // Undoes what the tests change: the default font name and hint window class go back to the
    // values captured when the fixture was built.
    void TearDown() override {
        DestroyWindow(listener);
        SetDefaultNewFontName(fontNameBefore);
        HintWindowClass = hintClassBefore;
        SetProfileFile("");
    }

    // Read in binary so the "\r\n" line ends of the expected texts are compared as written.
    std::string profileText() const {
        std::ifstream file(folder.NativePath() + "/win.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    test::TemporaryFolder folder;
    HWND listener = nullptr;
    // Captured at construction, before any test calls InitTntEnvironment.
    const TFontName fontNameBefore = DefaultNewFontName();
    const TClass hintClassBefore = HintWindowClass;
};

// With no substitutes in the profile, both are written and each write is announced, giving two
// notices for one section; "MS Shell Dlg 2" maps to Tahoma when the screen lists that font and to
// MS Sans Serif otherwise, and new fonts take that name. The hint window class becomes
// TTntHintWindow.
TEST_F(TntEnvironmentTest, MissingDialogFontSubstitutesAreWrittenAnnouncedAndGiveNewFontsTheirName) {
    InitTntEnvironment();
    const bool hasTahoma = Screen->Fonts()->IndexOf("Tahoma") >= 0;
    const std::string dialog2 = hasTahoma ? "Tahoma" : "MS Sans Serif";
    EXPECT_EQ(profileText(),
              "[FontSubstitutes]\r\nMS Shell Dlg=MS Sans Serif\r\nMS Shell Dlg 2=" + dialog2 + "\r\n");
    EXPECT_EQ(settingChanges, (std::vector<std::string>{"FontSubstitutes", "FontSubstitutes"}));
    EXPECT_EQ(TFont().Name(), dialog2);
    EXPECT_EQ(HintWindowClass, ClassOf<TTntHintWindow>());
}

// A substitute already present is kept and only the missing one is added after it, with a single
// notice; the dialog font name comes from the profile, "Courier New". A second call finds both
// entries and announces nothing.
TEST_F(TntEnvironmentTest, PresentSubstitutesAreKeptAndTheDialogFontIsReadFromTheProfile) {
    ASSERT_TRUE(WriteProfileStringA("FontSubstitutes", "MS Shell Dlg 2", "Courier New"));
    InitTntEnvironment();
    EXPECT_EQ(profileText(),
              "[FontSubstitutes]\r\nMS Shell Dlg 2=Courier New\r\nMS Shell Dlg=MS Sans Serif\r\n");
    EXPECT_EQ(settingChanges, std::vector<std::string>{"FontSubstitutes"});
    EXPECT_EQ(TFont().Name(), "Courier New");

    settingChanges.clear();
    InitTntEnvironment();
    EXPECT_TRUE(settingChanges.empty());
}

} // namespace
