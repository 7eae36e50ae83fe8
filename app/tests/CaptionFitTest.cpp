// Every caption of the main window shows whole in each language the program
// ships, at the window's default size: a label's text within its bounds, a
// check box's, radio button's or button's within the size it needs, a group
// box's between its edges, and none of them under a control beside it.
#include "MainFormFixture.h"

#include "platform/core/CodePages.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/ButtonControl.h"
#include "platform/win/DrawText.h"
#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "unicode/TntControls.h"
#include "unicode/TntStdCtrls.h"

#include <filesystem>
#include <functional>

namespace {

// A group box's caption begins this far in; as much is kept free at its end.
constexpr Integer GroupCaptionIndent = 8;

void forEachControl(TWinControl* Parent, const std::function<void(TControl*)>& Visit) {
    for (Integer i = 0; i < Parent->ControlCount(); ++i) {
        TControl* control = Parent->Controls(i);
        Visit(control);
        if (auto* inner = dynamic_cast<TWinControl*>(control)) forEachControl(inner, Visit);
    }
}

// The size of Text in Font, laid as a label lays it: in Width when it wraps.
SIZE textSize(TFont* Font, const WideString& Text, UINT Flags, Integer Width = 0) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, Font->Handle());
    TRect measured{0, 0, Width, 0};
    DrawTextW(dc, Text.c_str(), static_cast<int>(Text.size()), &measured, Flags | DT_CALCRECT);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return {measured.Width(), measured.Height()};
}

// The size a captioned control needs to show its whole text; nullopt for
// the controls without a caption of their own.
std::optional<SIZE> neededSize(TControl* Control) {
    const WideString text = TntControl_GetText(Control);
    if (text.empty()) return std::nullopt;
    if (auto* label = dynamic_cast<TCustomLabel*>(Control)) {
        const UINT flags =
            (label->WordWrap() ? DT_WORDBREAK : DT_SINGLELINE) | (label->ShowAccelChar() ? 0 : DT_NOPREFIX);
        return textSize(label->Font(), text, flags, label->WordWrap() ? label->Width() : 0);
    }
    if (auto* button = dynamic_cast<TButtonControl*>(Control)) {
        SIZE ideal{};
        SendMessageW(button->Handle(), BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal));
        return ideal;
    }
    if (auto* box = dynamic_cast<TCustomGroupBox*>(Control)) {
        const SIZE caption = textSize(box->Font(), text, DT_SINGLELINE);
        return SIZE{caption.cx + 2 * GroupCaptionIndent, caption.cy};
    }
    return std::nullopt;
}

// The window control beside Control that covers part of it, if any.
TControl* coveringSibling(TControl* Control) {
    TWinControl* parent = Control->Parent();
    for (Integer i = 0; i < parent->ControlCount(); ++i) {
        TControl* sibling = parent->Controls(i);
        if (sibling == Control || !sibling->Visible() || !dynamic_cast<TWinControl*>(sibling)) continue;
        const TRect a = Control->BoundsRect(), b = sibling->BoundsRect();
        if (a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom) return sibling;
    }
    return nullptr;
}

class CaptionFitTest : public MainFormFixture {};

TEST_F(CaptionFitTest, EveryCaptionShowsWholeInEveryShippedLanguage) {
    const std::filesystem::path languages = ProgramFolder() + "/Lang";
    int filesChecked = 0;
    for (const auto& file : std::filesystem::directory_iterator(languages)) {
        if (file.path().extension() != ".lng") continue;
        SCOPED_TRACE(file.path().filename().string());
        ++filesChecked;
        form.reset();
        start();
        form->Show();
        // The wizard of a script without parameters, which shows the text saying so.
        form->WizardAction(form.get());
        LoadLanguageFile(file.path().string(), *form->TntMemo1->Lines());
        form->Translate(form.get());
        HeadlessBackend::ProcessMessages();
        int captions = 0;
        forEachControl(form.get(), [&](TControl* control) {
            const std::optional<SIZE> needed = neededSize(control);
            if (!needed) return;
            ++captions;
            SCOPED_TRACE(control->Name() + " \"" + UTF8Encode(TntControl_GetText(control)) + "\"");
            EXPECT_LE(needed->cx, control->Width());
            EXPECT_LE(needed->cy, control->Height());
            if (dynamic_cast<TCustomGroupBox*>(control) || !control->Visible()) return;
            if (TControl* sibling = coveringSibling(control))
                ADD_FAILURE() << "lies under " << sibling->Name();
        });
        EXPECT_GT(captions, 50);
    }
    EXPECT_GE(filesChecked, 2);
}

} // namespace
