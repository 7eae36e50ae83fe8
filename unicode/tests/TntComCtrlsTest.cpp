// The wide status bar and panel: panel and simple texts that reach the
// Unicode window wide, with the framework's alignment tabs; owner-drawn
// panels untouched; a panel's wide caption.
#include "platform/vcl/tests/VisualTestSupport.h"

#include "platform/core/CodePages.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"
#include "unicode/TntComCtrls.h"
#include "unicode/TntExtCtrls.h"
#include "unicode/TntForms.h"
#include "unicode/TntStdActns.h"
#include "unicode/TntSystem.h"

#include <functional>
#include <vector>

namespace {

// Members are initialised in declaration order, so the 400x200 form exists before the bar is
// created on it, docked at the bottom.
class StatusBarTest : public VisualTest {
protected:
    std::unique_ptr<TForm> form = plainForm(400, 200);
    TTntStatusBar* bar = child<TTntStatusBar>(form.get(), alBottom, {0, 0, 400, 20});

    // Reads a part's text straight from the window, bypassing the control's properties. The
    // zero-filled 128-unit buffer makes a part without text come back empty.
    WideString windowText(Integer Part) {
        WCHAR buffer[128] = {};
        SendMessageW(bar->Handle(), SB_GETTEXTW, static_cast<WPARAM>(Part), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    // Add returns the base panel type; the static_cast assumes the wide bar creates
    // TTntStatusPanel items.
    TTntStatusPanel* addPanel(Integer Width) {
        auto* panel = static_cast<TTntStatusPanel*>(bar->Panels()->Add());
        panel->SetWidth(Width);
        return panel;
    }
};

// Four panels with widths 50, 50, 200 and 50; part 2 is the wide one.
TEST_F(StatusBarTest, PanelTextsReachTheWindowWide) {
    for (Integer width : {50, 50, 200, 50})
        addPanel(width);
    form->Show();
    bar->GetPanels()->GetItem(2)->SetText(u"Подсказка 提示");
    EXPECT_EQ(windowText(2), u"Подсказка 提示");
    // The framework's ANSI text is kept in step, holding the code-page form of the same string.
    EXPECT_EQ(bar->GetPanels()->GetItem(2)->TStatusPanel::Text(), WideToAnsi(u"Подсказка 提示"));
    // The same ANSI form: still redrawn with the new text.
    bar->GetPanels()->GetItem(2)->SetText(u"Щщщщщщщщщ 字字");
    EXPECT_EQ(windowText(2), u"Щщщщщщщщщ 字字");
    TTntStatusPanel* right = bar->GetPanels()->GetItem(3);
    right->SetAlignment(taRightJustify);
    right->SetText(u"x");
    // Right-justified text reaches the window after two tabs and centred text after one. This is
    // the common-control convention for alignment inside a part.
    EXPECT_EQ(windowText(3), u"\t\tx");
    TTntStatusPanel* centred = bar->GetPanels()->GetItem(0);
    centred->SetAlignment(taCenter);
    centred->SetText(u"Ж");
    EXPECT_EQ(windowText(0), u"\tЖ");
    EXPECT_EQ(bar->GetPanels()->GetItem(2)->Width(), 200);
    // Index 4 lies past the four panels, so GetItem raises EListError.
    EXPECT_THROW(bar->GetPanels()->GetItem(4), EListError);
}

// Before any text is set, part 0 reads empty. In simple mode the text goes to the SB_SIMPLEID
// part, not to part 0.
TEST_F(StatusBarTest, SimpleTextAndABarWithoutPanels) {
    form->Show();
    EXPECT_EQ(windowText(0), u"");
    bar->SetSimplePanel(true);
    bar->SetSimpleText(u"Загрузка 載入");
    EXPECT_EQ(bar->SimpleText(), u"Загрузка 載入");
    EXPECT_EQ(windowText(SB_SIMPLEID), u"Загрузка 載入");
}

// With SBT_OWNERDRAW, lParam carries the panel pointer, not a string. The wide bar must hand it on
// unconverted, and a nonzero result shows the window accepted it.
TEST_F(StatusBarTest, OwnerDrawnPanelsAreNotConverted) {
    TTntStatusPanel* panel = addPanel(100);
    panel->SetStyle(psOwnerDraw);
    form->Show();
    TMessage message{SB_SETTEXTA, SBT_OWNERDRAW, reinterpret_cast<LPARAM>(panel), 0};
    bar->WndProc(message);
    EXPECT_NE(message.Result, 0);
}

// With the platform flag forced off, the text takes only the ANSI road, leaving "?" as the
// framework text for Ж. The flag is restored before the check, so a failing expectation cannot
// leave it off for later tests.
TEST_F(StatusBarTest, TheAnsiRoadKeepsTheFrameworksText) {
    addPanel(100);
    form->Show();
    Win32PlatformIsUnicode = false;
    bar->GetPanels()->GetItem(0)->SetText(u"Ж");
    Win32PlatformIsUnicode = true;
    EXPECT_EQ(bar->GetPanels()->GetItem(0)->TStatusPanel::Text(), "?");
}

// The panel's window must be Unicode, and its wide caption must survive a round of painting.
TEST_F(VisualTest, APanelPaintsItsWideCaption) {
    auto form = plainForm();
    auto* panel = child<TTntPanel>(form.get(), alClient, {0, 0, 300, 200});
    panel->SetCaption(u"Заголовок");
    form->Show();
    Application->ProcessMessages();
    EXPECT_EQ(panel->Caption(), u"Заголовок");
    EXPECT_TRUE(IsWindowUnicode(panel->Handle()));
}

} // namespace

namespace {

// Counts OnChange calls and answers every OnChanging with allow.
class TPageLog : public TObject {
public:
    Integer changes = 0;
    bool allow = true;
    void Changed(TObject*) { ++changes; }
    void Changing(TObject*, bool& AllowChange) { AllowChange = allow; }
};

class PageControlTest : public VisualTest {
protected:
    std::unique_ptr<TForm> form = plainForm(400, 200);
    TTntPageControl* pages = child<TTntPageControl>(form.get(), alClient, {0, 0, 400, 200});
    TPageLog log;

    // The caption is set before the sheet joins the control, so its tab is created with the wide
    // text. The form owns the sheet and deletes it.
    TTntTabSheet* addSheet(const WideString& Caption) {
        auto* sheet = new TTntTabSheet(form.get());
        sheet->SetCaption(Caption);
        sheet->SetPageControl(pages);
        return sheet;
    }
    // Only mask, pszText and cchTextMax are set, the fields that TCM_GETITEMW reads for TCIF_TEXT.
    WideString tabText(Integer Index) {
        WCHAR buffer[64] = {};
        TCITEMW item;
        item.mask = TCIF_TEXT;
        item.pszText = buffer;
        item.cchTextMax = 64;
        SendMessageW(pages->Handle(), TCM_GETITEMW, static_cast<WPARAM>(Index),
                     reinterpret_cast<LPARAM>(&item));
        return buffer;
    }
};

// Sheets added both before and after the window exists reach it wide. A renamed sheet updates its
// tab, and the "&" stays in the caption.
TEST_F(PageControlTest, TabsShowTheSheetsWideCaptions) {
    TTntTabSheet* early = addSheet(u"&Файл");
    addSheet(u"中文");
    form->Show();
    TTntTabSheet* late = addSheet(u"Ελληνικά");
    EXPECT_EQ(tabText(0), u"&Файл");
    EXPECT_EQ(tabText(1), u"中文");
    EXPECT_EQ(tabText(2), u"Ελληνικά");
    late->SetCaption(u"Ещё");
    EXPECT_EQ(tabText(2), u"Ещё");
    EXPECT_EQ(early->Caption(), u"&Файл");
}

// An ANSI TCM_SETITEMA must leave the caller's record as it was, mask and pointer alike, and must
// not replace the sheet's wide tab text.
TEST_F(PageControlTest, TheFrameworksRecordIsLeftAsItWas) {
    addSheet(u"Один");
    form->Show();
    char text[] = "x";
    TCITEMA item;
    item.mask = TCIF_TEXT;
    item.pszText = text;
    SendMessageA(pages->Handle(), TCM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.mask, TCIF_TEXT);
    EXPECT_EQ(item.pszText, text);
    EXPECT_EQ(tabText(0), u"Один");
}

// No error reaches the error box: the text is dropped.
TEST_F(PageControlTest, AnAnsiTextForATabBeyondTheSheetsIsDropped) {
    // Collects the messages passed to the application's exception handler; an empty list shows
    // that none reached it.
    struct TErrors {
        std::vector<AnsiString> messages;
        void Caught(TObject*, Exception& E) { messages.push_back(E.Message); }
    } errors;
    addSheet(u"Один");
    form->Show();
    Application->OnException = TExceptionEvent(&errors, &TErrors::Caught);
    char text[] = "x";
    // Indexes -1, 1 and 7 all lie outside the single tab at 0.
    for (WPARAM index : {static_cast<WPARAM>(-1), WPARAM{1}, WPARAM{7}}) {
        TCITEMA item;
        item.mask = TCIF_TEXT;
        item.pszText = text;
        SendMessageA(pages->Handle(), TCM_SETITEMA, index, reinterpret_cast<LPARAM>(&item));
    }
    // The handler is cleared before errors, a stack object, goes out of scope.
    Application->OnException = TExceptionEvent();
    EXPECT_EQ(errors.messages, std::vector<AnsiString>{});
    EXPECT_EQ(tabText(0), u"Один");
}

// Setting ActivePageIndex in code fires no OnChange. A hot key switches pages and fires OnChange
// once. A refused OnChanging keeps the page but still reports the key handled. A hidden sheet's
// hot key is not handled.
TEST_F(PageControlTest, ActivePageIndexIsQuietAndAHotKeySwitchesUnlessRefused) {
    addSheet(u"&One Один");
    addSheet(u"&Two Два");
    TTntTabSheet* hidden = addSheet(u"T&hree Три");
    hidden->SetTabVisible(false);
    pages->OnChange = TNotifyEvent(&log, &TPageLog::Changed);
    pages->OnChanging = TTabChangingEvent(&log, &TPageLog::Changing);
    form->Show();
    pages->SetActivePageIndex(1);
    EXPECT_EQ(pages->ActivePageIndex(), 1);
    EXPECT_EQ(log.changes, 0);
    // 'o' matches the "&O" of the first sheet; Perform returns 1 for a handled key.
    EXPECT_EQ(pages->Perform(CM_DIALOGCHAR, 'o', 0), 1);
    EXPECT_EQ(pages->ActivePageIndex(), 0);
    EXPECT_EQ(log.changes, 1);
    log.allow = false;
    EXPECT_EQ(pages->Perform(CM_DIALOGCHAR, 't', 0), 1);
    EXPECT_EQ(pages->ActivePageIndex(), 0);
    // "&h" belongs to the hidden sheet, so the result is 0 and no change is logged.
    EXPECT_EQ(pages->Perform(CM_DIALOGCHAR, 'h', 0), 0);
    EXPECT_EQ(log.changes, 1);
}

// ---- Docking ----

TEST_F(PageControlTest, ADockedControlGetsASheetWhoseTabFollowsItsFirstLine) {
    // Docking a panel must create a second wide sheet. The panel is parented on that sheet with
    // client alignment, and the sheet becomes active with the page control as the panel's dock
    // site.
    addSheet(u"Один");
    form->Show();
    auto* client = new TTntPanel(form.get());
    TDragDockObject source(client);
    EXPECT_EQ(pages->Perform(CM_DOCKCLIENT, reinterpret_cast<WPARAM>(&source), 0), 0);
    ASSERT_EQ(pages->PageCount(), 2);
    auto* sheet = dynamic_cast<TTntTabSheet*>(pages->Pages(1));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(client->Parent(), sheet);
    EXPECT_EQ(client->Align(), alClient);
    EXPECT_EQ(pages->ActivePage(), sheet);
    EXPECT_EQ(client->HostDockSite(), pages);

    // The panel's window is Unicode: its notices carry UTF-16.
    TDockNotifyRec notice{WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"A\nB")};
    // Only the text before the first line break, "A", becomes the sheet caption and the tab text.
    pages->Perform(CM_DOCKNOTIFICATION, reinterpret_cast<WPARAM>(client), reinterpret_cast<LPARAM>(&notice));
    EXPECT_EQ(sheet->Caption(), u"A");
    EXPECT_EQ(tabText(1), u"A");
    // The docked control's own caption change reaches the tab, wide.
    client->SetCaption(u"Щит\r\nвторая");
    EXPECT_EQ(tabText(1), u"Щит");
}

// A docked form passes its wide caption to the new sheet, whose tab is expected to stay hidden
// here.
TEST_F(PageControlTest, AFormDocksUnderItsWideCaption) {
    form->Show();
    auto docked = std::make_unique<TTntForm>(nullptr);
    docked->SetCaption(u"Окно");
    TDragDockObject source(docked.get());
    pages->Perform(CM_DOCKCLIENT, reinterpret_cast<WPARAM>(&source), 0);
    ASSERT_EQ(pages->PageCount(), 1);
    EXPECT_EQ(static_cast<TTntTabSheet*>(pages->Pages(0))->Caption(), u"Окно");
    EXPECT_FALSE(pages->Pages(0)->TabVisible());
    // The docked form is destroyed explicitly while the page control still exists.
    docked.reset();
}

// ---- Tab control ----

class TabControlTest : public VisualTest {
protected:
    std::unique_ptr<TForm> form = plainForm(400, 200);
    TTntTabControl* tabs = child<TTntTabControl>(form.get(), alClient, {0, 0, 400, 200});
    WideString windowTab(Integer Index) {
        WCHAR buffer[64] = {};
        TCITEMW item;
        item.mask = TCIF_TEXT;
        item.pszText = buffer;
        item.cchTextMax = 64;
        SendMessageW(tabs->Handle(), TCM_GETITEMW, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&item));
        return buffer;
    }
};

// After RecreateWnd, the window is rebuilt with the wide texts in list order, the inserted tab in
// the middle, and the same TabIndex.
TEST_F(TabControlTest, WideTabsAndTheIndexSurviveANewWindow) {
    form->Show();
    tabs->Tabs()->Add(u"&Файл");
    tabs->Tabs()->Add(u"中文");
    tabs->Tabs()->Insert(1, u"Ελληνικά");
    tabs->SetTabIndex(2);
    EXPECT_EQ(tabs->Tabs()->Strings(1), u"Ελληνικά");
    tabs->RecreateWnd();
    EXPECT_EQ(windowTab(0), u"&Файл");
    EXPECT_EQ(windowTab(1), u"Ελληνικά");
    EXPECT_EQ(windowTab(2), u"中文");
    EXPECT_EQ(tabs->TabIndex(), 2);
    tabs->Tabs()->Put(0, u"Ещё");
    EXPECT_EQ(tabs->Tabs()->Strings(0), u"Ещё");
    EXPECT_EQ(tabs->Tabs()->Count(), 3);
    EXPECT_THROW(tabs->Tabs()->Strings(5), EListError);
}

// A Put at an index with no tab, or a negative Insert, raises EListError naming the text and
// index. An Insert past the end appends instead, so 7 lands at index 2.
TEST_F(TabControlTest, ATabTheWindowLacksFailsWithItsTextAndIndex) {
    form->Show();
    tabs->Tabs()->Add(u"Один");
    tabs->Tabs()->Add(u"Два");
    // Returns the EListError message raised by Change, or "no error" if none was raised.
    const auto failure = [&](const std::function<void()>& Change) {
        try {
            Change();
        } catch (const EListError& E) {
            return E.Message;
        }
        return AnsiString("no error");
    };
    EXPECT_EQ(failure([&] { tabs->Tabs()->Put(7, u"x"); }), "Failed to set tab \"x\" at index 7");
    EXPECT_EQ(failure([&] { tabs->Tabs()->Put(-1, u"x"); }), "Failed to set tab \"x\" at index -1");
    EXPECT_EQ(failure([&] { tabs->Tabs()->Insert(-1, u"x"); }), "Failed to set tab \"x\" at index -1");
    EXPECT_EQ(tabs->Tabs()->Count(), 2);
    tabs->Tabs()->Insert(7, u"Три");
    EXPECT_EQ(tabs->Tabs()->Count(), 3);
    EXPECT_EQ(windowTab(2), u"Три");
}

TEST_F(TabControlTest, AWideHotKeySelectsItsTab) {
    form->Show();
    tabs->Tabs()->Add(u"&Один");
    tabs->Tabs()->Add(u"&Два");
    tabs->SetTabIndex(0);
    // The lower-case letter is expected to match the upper-case hot key of "&Два".
    EXPECT_EQ(tabs->Perform(CM_DIALOGCHAR, u'д', 0), 1);
    EXPECT_EQ(tabs->TabIndex(), 1);
    EXPECT_EQ(tabs->Perform(CM_DIALOGCHAR, u'x', 0), 0);
}

// ---- The status bar shows the wide hint ----

class THintLog : public TObject {
public:
    Integer hints = 0;
    void Hinted(TObject*) { ++hints; }
};

// The application's hint is shared state, so the last line clears it for later tests.
TEST_F(StatusBarTest, AutoHintShowsTheApplicationsWideHint) {
    addPanel(100);
    addPanel(100);
    bar->SetAutoHint(true);
    form->Show();
    TTntHintAction action(nullptr);
    action.SetHint(u"Подсказка");
    // A hint action executed on an AutoHint bar puts its hint into panel 0 and the window.
    EXPECT_TRUE(bar->ExecuteAction(&action));
    EXPECT_EQ(bar->GetPanels()->GetItem(0)->Text(), u"Подсказка");
    EXPECT_EQ(windowText(0), u"Подсказка");

    TntApplication()->SetHint(u"Ещё подсказка");
    EXPECT_EQ(bar->GetPanels()->GetItem(0)->Text(), u"Ещё подсказка");

    THintLog log;
    bar->OnHint = TNotifyEvent(&log, &THintLog::Hinted);
    action.SetHint(u"Третья");
    // With OnHint assigned, the handler receives the hint and the bar reports the action
    // unhandled, keeping panel 0 as it was.
    EXPECT_FALSE(bar->ExecuteAction(&action));
    EXPECT_EQ(log.hints, 1);
    EXPECT_EQ(bar->GetPanels()->GetItem(0)->Text(), u"Ещё подсказка");
    bar->OnHint = nullptr;
    bar->SetSimplePanel(true);
    // In simple mode the hint goes to SimpleText, not to panel 0.
    EXPECT_TRUE(bar->ExecuteAction(&action));
    EXPECT_EQ(bar->SimpleText(), u"Третья");
    TntApplication()->SetHint(u"");
}

} // namespace
