// The browser control. What the web view reports is stamped with the
// navigation it arrived during and raised from a posted message; reports of
// an earlier navigation still waiting then are dropped.
#include "platform/vcl/WebBrowser.h"

#include "platform/vcl/Filers.h"
#include "platform/win/Messages.h"

namespace {

// The control's own message: reports are waiting to be raised.
constexpr UINT CM_WEBVIEWREPORTS = CM_BASE + 0x100;

// Each result field is true unless its flag is set: Flags 0x0A (navNoHistory | navNoWriteToCache)
// gives intoHistory false, fromKeptCopies true and keepsCopies false. navOpenInNewWindow is not
// looked at here.
WebNavigation navigationOf(Integer flags) {
    return {.intoHistory = !(flags & navNoHistory),
            .fromKeptCopies = !(flags & navNoReadFromCache),
            .keepsCopies = !(flags & navNoWriteToCache)};
}

} // namespace

TCppWebBrowser::TCppWebBrowser(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 300, 150);
    SetTabStop(true);
}

// webView_ is the first member declared, so it would otherwise be destroyed last, after reports_
// and reportsMutex_. Releasing it here first removes the view, whose callbacks reach back into
// this object, while those members still exist.
TCppWebBrowser::~TCppWebBrowser() {
    webView_.reset();
}

void TCppWebBrowser::CreateWnd() {
    TWinControl::CreateWnd();
    // The view covers the whole client area. If the backend gives no view, the control stays an
    // empty window and the navigation methods only record location_.
    webView_ = CurrentBackend().CreateWebView(WindowHandle(), {0, 0, Width(), Height()}, makeEvents());
    if (!webView_) return;
    webView_->SetVisible(Showing());
    // Replays the address that Navigate recorded before the window existed, or that DestroyWnd
    // kept across a recreation, with the flags of the last Navigate.
    if (!location_.empty()) webView_->Navigate(location_, locationNavigation_);
}

void TCppWebBrowser::DestroyWnd() {
    // Keeps where the view has got to, so the view made by the next CreateWnd resumes there rather
    // than at the last requested address.
    if (webView_) location_ = webView_->LocationUrl();
    webView_.reset();
    TWinControl::DestroyWnd();
}

// Each callback only copies its values into a closure and queues it. The closure runs later from
// raiseReports and checks the handler at that moment, so a handler assigned or cleared in between
// is honoured.
WebViewEvents TCppWebBrowser::makeEvents() {
    WebViewEvents events;
    events.TitleChanged = [this](const WideString& title) {
        queue([title](TCppWebBrowser& browser) {
            if (browser.OnTitleChange) browser.OnTitleChange(&browser, title);
        });
    };
    events.StatusTextChanged = [this](const WideString& text) {
        queue([text](TCppWebBrowser& browser) {
            if (browser.OnStatusTextChange) browser.OnStatusTextChange(&browser, text);
        });
    };
    events.ProgressChanged = [this](int progress, int progressMax) {
        queue([progress, progressMax](TCppWebBrowser& browser) {
            if (browser.OnProgressChange) browser.OnProgressChange(&browser, progress, progressMax);
        });
    };
    events.NavigationCompleted = [this](const WideString& url) {
        queue([url](TCppWebBrowser& browser) {
            if (browser.OnNavigateComplete2) browser.OnNavigateComplete2(&browser, url);
            if (browser.OnDocumentComplete) browser.OnDocumentComplete(&browser, url);
        });
    };
    return events;
}

// Stamps the report with the navigation current when the view reports it. Every report posts its
// own message, so one batch may bring several messages; the first drains the list and the rest
// find it empty. Without a window handle nothing is posted, and the report waits for a later
// message.
void TCppWebBrowser::queue(std::function<void(TCppWebBrowser&)> Raise) {
    {
        std::lock_guard lock(reportsMutex_);
        reports_.push_back({navigation_, std::move(Raise)});
    }
    if (HandleAllocated()) PostMessageW(WindowHandle(), CM_WEBVIEWREPORTS, 0, 0);
}

// Swapping under the lock and raising after it is released lets code run from a handler add
// reports: queue locks reportsMutex_ again, a non-recursive std::mutex. Reports that fail the
// check are dropped, not put back.
void TCppWebBrowser::raiseReports() {
    std::vector<Report> waiting;
    {
        std::lock_guard lock(reportsMutex_);
        waiting.swap(reports_);
    }
    for (Report& report : waiting)
        // A handler may navigate again: what is left of the older navigation goes unreported.
        if (report.navigation == navigation_ && !stopped_) report.raise(*this);
}

// Reports queued before this call keep the old number and no longer match. Clearing stopped_ lets
// the new navigation's reports through after a Stop.
void TCppWebBrowser::newNavigation() {
    ++navigation_;
    stopped_ = false;
}

void TCppWebBrowser::Navigate(const WideString& URL, Integer Flags, const WideString&,
                              const std::vector<Byte>&, const WideString&) {
    // Handed off before newNavigation, so the current page's waiting reports are still raised.
    if (Flags & navOpenInNewWindow) {
        CurrentBackend().OpenUrl(URL);
        return;
    }
    newNavigation();
    location_ = URL;
    locationNavigation_ = navigationOf(Flags);
    // Making the window makes the view, which then goes to the location.
    if (!HandleAllocated() && Parent()) {
        HandleNeeded();
        return;
    }
    if (webView_) webView_->Navigate(URL, locationNavigation_);
}

void TCppWebBrowser::GoBack() {
    newNavigation();
    if (webView_) webView_->GoBack();
}

void TCppWebBrowser::GoForward() {
    newNavigation();
    if (webView_) webView_->GoForward();
}

void TCppWebBrowser::Refresh() {
    newNavigation();
    if (webView_) webView_->Refresh();
}

// The view itself is not told to stop. Bumping navigation_ discards the waiting reports, and
// stopped_ also blocks reports stamped with the new number until GoBack, GoForward, Refresh or
// Navigate calls newNavigation.
void TCppWebBrowser::Stop() {
    ++navigation_;
    stopped_ = true;
}

WideString TCppWebBrowser::LocationURL() const {
    return webView_ ? webView_->LocationUrl() : location_;
}

void TCppWebBrowser::followBounds() {
    if (!webView_) return;
    webView_->SetBounds({0, 0, Width(), Height()});
    webView_->SetVisible(Showing());
}

// For size, move and showing changes the base class runs first; followBounds then copies the
// resulting size and visibility onto the view.
void TCppWebBrowser::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case CM_WEBVIEWREPORTS:
        raiseReports();
        break;
    case WM_SIZE:
    case WM_MOVE:
    case CM_SHOWINGCHANGED:
        TWinControl::Dispatch(Message);
        followBounds();
        break;
    default:
        TWinControl::Dispatch(Message);
    }
}

void TCppWebBrowser::DefineProperties(TFiler* Filer) {
    TWinControl::DefineProperties(Filer);
    // No writer is given, so the data is read when a form is loaded but never written back.
    Filer->DefineBinaryProperty("ControlData", TStreamProc(this, &TCppWebBrowser::skipControlData), nullptr,
                                false);
}

// The system control's saved state means nothing to the backend's view.
void TCppWebBrowser::skipControlData(TStream*) {}

namespace {

const TClass webBrowserClass =
    DescribeClass<TCppWebBrowser, TWinControl>([](TClassBuilder<TCppWebBrowser>& c) {
        c.Property("OnDocumentComplete", &TCppWebBrowser::OnDocumentComplete,
                   &TCppWebBrowser::OnDocumentComplete);
        c.Property("OnNavigateComplete2", &TCppWebBrowser::OnNavigateComplete2,
                   &TCppWebBrowser::OnNavigateComplete2);
        c.Property("OnProgressChange", &TCppWebBrowser::OnProgressChange, &TCppWebBrowser::OnProgressChange);
        c.Property("OnStatusTextChange", &TCppWebBrowser::OnStatusTextChange,
                   &TCppWebBrowser::OnStatusTextChange);
        c.Property("OnTitleChange", &TCppWebBrowser::OnTitleChange, &TCppWebBrowser::OnTitleChange);
    });

struct RegisterWebBrowserClass {
    RegisterWebBrowserClass() { RegisterClass(ClassOf<TCppWebBrowser>()); }
} registerWebBrowserClass;

} // namespace
