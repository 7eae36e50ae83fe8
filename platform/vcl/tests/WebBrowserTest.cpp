// The browser control over the headless backend's web view: progress, title
// and completion of a local page raised on the message loop, the later of two
// quick navigations, the history, the kept copies of pages, new windows and
// stopping.
#include "VisualTestSupport.h"

#include "platform/core/CodePages.h"
#include "platform/vcl/Filers.h"
#include "platform/vcl/WebBrowser.h"

#include <filesystem>
#include <fstream>

namespace {

// What the browser reported, in order.
class TBrowserLog : public TObject {
public:
    // One entry per report, in the order the handlers ran; the tests compare whole vectors or
    // index into it, so every report counts, including the progress ones.
    std::vector<std::string> events;
    // Each report becomes "progress P/M", for example "progress 0/100" when a page starts loading
    // and "progress 100/100" when it has finished.
    void Progress(TObject*, Integer Progress, Integer ProgressMax) {
        events.push_back("progress " + std::to_string(Progress) + "/" + std::to_string(ProgressMax));
    }
    void Title(TObject*, const WideString& Text) { events.push_back("title " + WideToAnsi(Text)); }
    void Completed(TObject*, const WideString& URL) { events.push_back("complete " + WideToAnsi(URL)); }

    // Setting the three handlers replaces any set before. More than one browser may be watched,
    // and all of them log into this one vector, as the late-window test does.
    void Watch(TCppWebBrowser* Browser) {
        Browser->OnProgressChange = TWebBrowserProgressChange(this, &TBrowserLog::Progress);
        Browser->OnTitleChange = TWebBrowserTitleChange(this, &TBrowserLog::Title);
        Browser->OnDocumentComplete = TWebBrowserDocumentComplete(this, &TBrowserLog::Completed);
    }
};

class WebBrowserTest : public VisualTest {
protected:
    // A folder of each test's own, as ctest runs the tests side by side.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("quorvane-webbrowser-test-" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Declared before `browser` because members are initialized in declaration order, and the
    // browser is made with `form.get()`.
    std::unique_ptr<TForm> form = plainForm(400, 300);
    TCppWebBrowser* browser = child<TCppWebBrowser>(form.get(), alClient, {0, 0, 400, 300});
    TBrowserLog log;

    // The folder must exist before `page` writes into it. The handlers are set before showing, and
    // the messages queued by showing are handled here so they cannot add to a test's log.
    void SetUp() override {
        VisualTest::SetUp();
        std::filesystem::create_directories(folder);
        log.Watch(browser);
        form->Show();
        Application->ProcessMessages();
    }
    // The form, and with it the browser, goes before its pages' folder is removed and before the
    // base class tears down.
    void TearDown() override {
        form.reset();
        std::filesystem::remove_all(folder);
        VisualTest::TearDown();
    }

    // Writes a minimal page whose title is `title` and whose body is the file name, and returns
    // its path as the address to navigate to. Calling it again with the same name rewrites the
    // file at the same address.
    WideString page(const std::string& name, const std::string& title) {
        std::filesystem::path path = folder / name;
        std::ofstream(path) << "<html><head><title>" << title << "</title></head><body>" << name
                            << "</body></html>";
        return AnsiToWide(path.string());
    }
};

TEST_F(WebBrowserTest, ALocalPageReportsProgressTitleAndCompletionFromTheMessageLoop) {
    WideString hello = page("hello.htm", "Hello page");
    // A navigation reports nothing by itself; its progress, title and completion arrive only while
    // the message loop runs.
    browser->Navigate(hello, navNoReadFromCache);
    EXPECT_TRUE(log.events.empty());
    Application->ProcessMessages();
    std::string path = WideToAnsi(hello);
    EXPECT_EQ(log.events, (std::vector<std::string>{"progress 0/100", "title Hello page", "progress 100/100",
                                                    "complete " + path}));
    EXPECT_EQ(browser->LocationURL(), hello);
}

// The second Navigate comes before any messages are handled, so none of the first page's reports
// ever appear.
TEST_F(WebBrowserTest, TheLaterOfTwoQuickNavigationsWins) {
    WideString first = page("first.htm", "First");
    WideString second = page("second.htm", "Second");
    browser->Navigate(first, navNoReadFromCache);
    browser->Navigate(second, navNoReadFromCache);
    Application->ProcessMessages();
    EXPECT_EQ(log.events, (std::vector<std::string>{"progress 0/100", "title Second", "progress 100/100",
                                                    "complete " + WideToAnsi(second)}));
    EXPECT_EQ(browser->LocationURL(), second);
}

TEST_F(WebBrowserTest, HistoryNewWindowsAndStopping) {
    WideString first = page("first.htm", "First");
    WideString second = page("second.htm", "Second");
    browser->Navigate(first);
    Application->ProcessMessages();
    browser->Navigate(second);
    Application->ProcessMessages();
    // Cleared so that only reports from going back are checked; index 1 is the title, after the
    // first progress report.
    log.events.clear();
    browser->GoBack();
    Application->ProcessMessages();
    EXPECT_EQ(browser->LocationURL(), first);
    EXPECT_EQ(log.events.at(1), "title First");
    browser->GoForward();
    // GoForward and Refresh are queued together; the last report must be the completion of
    // `second`.
    browser->Refresh();
    Application->ProcessMessages();
    EXPECT_EQ(browser->LocationURL(), second);
    EXPECT_EQ(log.events.back(), "complete " + WideToAnsi(second));

    WideString exported = page("export.htm", "Export");
    log.events.clear();
    // A new-window navigation goes to the backend's OpenUrl and leaves the view, its address and
    // the log untouched.
    browser->Navigate(exported, navOpenInNewWindow);
    Application->ProcessMessages();
    EXPECT_EQ(backend.OpenedUrls().back(), exported);
    EXPECT_EQ(browser->LocationURL(), second);
    EXPECT_TRUE(log.events.empty());

    browser->Navigate(first);
    // Stop, before the loop runs, drops the pending navigation, so nothing is reported.
    browser->Stop();
    Application->ProcessMessages();
    EXPECT_TRUE(log.events.empty());
}

// A page is kept as read, unless the navigation keeps nothing, and shown as
// kept by a later navigation to its address, unless that one reads anew.
TEST_F(WebBrowserTest, TheCacheFlagsDecideWhetherAChangedPageIsShownAsKept) {
    // `firstFlags` load the page titled "Kept", the file is then rewritten with the title
    // "Changed", and `secondFlags` load it again; `shown` is the title expected.
    struct Case {
        Integer firstFlags;
        Integer secondFlags;
        const char* shown;
    };
    // For example, {navNoWriteToCache, 0} keeps no copy, so the second load reads the changed
    // file. {navNoReadFromCache, 0} still keeps what it read, so the second load shows "Kept".
    const Case cases[] = {
        {0, 0, "Kept"},
        {0, navNoReadFromCache, "Changed"},
        {navNoWriteToCache, 0, "Changed"},
        {navNoReadFromCache, 0, "Kept"},
        {navNoReadFromCache | navNoWriteToCache, navNoReadFromCache, "Changed"},
    };
    int number = 0;
    for (const Case& each : cases) {
        // Traces the case's index, because `number` is only incremented on the next line.
        SCOPED_TRACE(number);
        // Each case uses its own file, so copies kept by one case cannot answer another.
        const std::string name = "page" + std::to_string(number++) + ".htm";
        browser->Navigate(page(name, "Kept"), each.firstFlags);
        Application->ProcessMessages();
        browser->Navigate(page(name, "Changed"), each.secondFlags);
        // Cleared after the second Navigate, which has reported nothing yet, so index 1 is that
        // navigation's title.
        log.events.clear();
        Application->ProcessMessages();
        EXPECT_EQ(log.events.at(1), std::string("title ") + each.shown);
    }
}

// The page replaces the one shown in the history, so going back never
// reaches the page before.
TEST_F(WebBrowserTest, APageNavigatedWithoutHistoryTakesThePlaceOfTheOneShown) {
    WideString first = page("first.htm", "First");
    WideString second = page("second.htm", "Second");
    WideString third = page("third.htm", "Third");
    browser->Navigate(first);
    browser->Navigate(second, navNoHistory);
    // Queued before any loading; since `second` replaced `first`, there is nothing to go back to.
    browser->GoBack();
    Application->ProcessMessages();
    EXPECT_EQ(browser->LocationURL(), second);
    browser->Navigate(third);
    browser->GoBack();
    Application->ProcessMessages();
    EXPECT_EQ(browser->LocationURL(), second);
    // The last four reports are one load: progress, title, progress and completion, so size - 3 is
    // the title.
    EXPECT_EQ(log.events.at(log.events.size() - 3), "title Second");
}

// The browser is owned by the form but has no parent and no window yet. Its address is known at
// once, and the page loads only after HandleNeeded.
TEST_F(WebBrowserTest, AControlWithoutAWindowGoesToItsPageOnceItHasOne) {
    auto* later = new TCppWebBrowser(form.get());
    log.Watch(later);
    WideString hello = page("later.htm", "Later");
    later->Navigate(hello);
    EXPECT_EQ(later->LocationURL(), hello);
    later->SetParent(form.get());
    later->HandleNeeded();
    Application->ProcessMessages();
    EXPECT_EQ(log.events.at(1), "title Later");
}

// The test checks that the reader accepts the ControlData property and still applies the declared
// size.
TEST_F(WebBrowserTest, AFormResourceWithTheSystemControlsDataIsRead) {
    TForm owner(nullptr);
    ReadComponentText("object Main: TForm\n"
                      "  Width = 300\n  Height = 200\n"
                      "  object CppWebBrowser1: TCppWebBrowser\n"
                      "    Left = 0\n    Top = 0\n    Width = 300\n    Height = 150\n"
                      "    ControlData = {4C000000}\n"
                      "  end\n"
                      "end\n",
                      &owner);
    auto* read = dynamic_cast<TCppWebBrowser*>(owner.FindComponent("CppWebBrowser1"));
    // ASSERT ends the test before a null result is used.
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Height(), 150);
}

} // namespace
