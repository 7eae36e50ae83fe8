// Speed of the editor control with word wrap on for texts made of one huge
// line: a 10 MB plain text, and a minified script of 1 MB (the size of the
// largest libraries shipped that way) under the JavaScript highlighter. Each
// step a user waits for is timed on its own, painting included: opening the
// text, scrolling to its end, typing one character there. Then pasting many
// short lines into an editor the size of the program's script editors, whose
// cost must grow with the lines pasted, not with their square; for 50 MB
// copied in the program or in another program, the whole paste with Ctrl+V.
#include "editor/SynEdit.h"
#include "editor/SynEditKeyCmds.h"
#include "highlighters/SynHighlighterJScript.h"
#include "platform/backend/Backend.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/core/CodePages.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Forms.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr std::size_t PlainTextSize = 10 * 1024 * 1024;
constexpr std::size_t ScriptSize = 1024 * 1024;
constexpr int WindowWidth = 800;
constexpr int WindowHeight = 600;
// The program's script editors as its main form lays them out.
constexpr int ScriptEditorWidth = 592;
constexpr int ScriptEditorHeight = 312;

enum TextKind { PlainText, MinifiedScript };

AnsiString singleLine(TextKind Kind) {
    const AnsiString piece =
        Kind == PlainText ? AnsiString("lorem ipsum dolor sit amet consectetur adipiscing elit ")
                          : AnsiString("function f(a,b){var c=a+b*2;if(c>9){return \"s\"+c}/*x*/return c};");
    const std::size_t size = Kind == PlainText ? PlainTextSize : ScriptSize;
    AnsiString text;
    text.reserve(size + piece.size());
    while (text.size() < size)
        text += piece;
    return text;
}

// A shown editor with word wrap on, and the highlighter the kind of text asks for.
struct WrappedEditor {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TSynJScriptSyn highlighter{nullptr};
    TSynEdit* edit = nullptr;

    explicit WrappedEditor(TextKind Kind, int Width = WindowWidth, int Height = WindowHeight) {
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, Width, Height);
        edit = new TSynEdit(form.get());
        edit->SetBorderStyle(bsNone);
        edit->SetBounds(0, 0, Width, Height);
        edit->SetParent(form.get());
        edit->Gutter()->SetShowLineNumbers(true);
        if (Kind == MinifiedScript) edit->SetHighlighter(&highlighter);
        edit->SetWordWrap(true);
        form->Show();
    }
    ~WrappedEditor() { edit->SetHighlighter(nullptr); }

    void open(const AnsiString& Text) {
        edit->SetText(Text);
        edit->Update();
    }
    void scrollToEnd() {
        edit->SetTopLine(edit->DisplayLineCount());
        edit->Update();
    }
    void typeAtEnd() {
        edit->ExecuteCommand(ecChar, 'x', nullptr);
        edit->Update();
    }
    void paste() {
        edit->ExecuteCommand(ecPaste, '\0', nullptr);
        edit->Update();
    }
};

enum TLineLength { ShortLines, WrappingLines };

// Script lines as a page's head holds them: short ones of about 60 bytes, or
// about three times as long, so that each takes several rows.
AnsiString scriptLines(int Count, TLineLength Length) {
    static const AnsiString pieces[] = {
        "var clockTimer = window.setInterval(\"showTime()\", 1000); //",
        "function showTime() { var now = new Date(); return now; }",
        "  document.getElementById(\"clock\").innerHTML = text + 1;",
        "if (hours > 12) { hours = hours - 12; suffix = \"PM\"; } //",
    };
    AnsiString text;
    for (int line = 0; line < Count; ++line) {
        text += pieces[line % 4];
        if (Length == WrappingLines) text += " " + pieces[(line + 1) % 4] + " " + pieces[(line + 2) % 4];
        text += "\r\n";
    }
    return text;
}

HeadlessBackend& installBackend() {
    static const std::shared_ptr<HeadlessBackend> backend = [] {
        auto made = std::make_shared<HeadlessBackend>();
        InstallAsBackend(made);
        return made;
    }();
    return *backend;
}

void BM_WrapOpen(benchmark::State& state) {
    installBackend();
    const auto kind = static_cast<TextKind>(state.range(0));
    const AnsiString text = singleLine(kind);
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<WrappedEditor>(kind);
        state.ResumeTiming();
        editor->open(text);
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WrapOpen)->Arg(PlainText)->Arg(MinifiedScript)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WrapScrollToEnd(benchmark::State& state) {
    installBackend();
    const auto kind = static_cast<TextKind>(state.range(0));
    WrappedEditor editor(kind);
    editor.open(singleLine(kind));
    for (auto _ : state) {
        state.PauseTiming();
        editor.edit->SetTopLine(1);
        editor.edit->Update();
        state.ResumeTiming();
        editor.scrollToEnd();
    }
}
BENCHMARK(BM_WrapScrollToEnd)
    ->Arg(PlainText)
    ->Arg(MinifiedScript)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_WrapTypeAtEnd(benchmark::State& state) {
    installBackend();
    const auto kind = static_cast<TextKind>(state.range(0));
    WrappedEditor editor(kind);
    editor.open(singleLine(kind));
    editor.edit->ExecuteCommand(ecEditorBottom, '\0', nullptr);
    editor.scrollToEnd();
    for (auto _ : state)
        editor.typeAtEnd();
}
BENCHMARK(BM_WrapTypeAtEnd)
    ->Arg(PlainText)
    ->Arg(MinifiedScript)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Where the pasted text was copied: in the program, or in another program,
// whose copy the program's clipboard takes over at the paste.
enum TCopySource { CopiedHere, CopiedElsewhere };

// The whole text lands in the editor, rows wrapped, painted, caret at the end.
void pasteLines(benchmark::State& state, TLineLength Length, TCopySource Source = CopiedHere) {
    HeadlessBackend& desktop = installBackend();
    const int lineCount = static_cast<int>(state.range(0));
    const AnsiString text = scriptLines(lineCount, Length);
    const WideString desktopText = Source == CopiedElsewhere ? AnsiToWide(text) : WideString();
    if (Source == CopiedHere) Clipboard()->SetAsText(text);
    for (auto _ : state) {
        state.PauseTiming();
        if (Source == CopiedElsewhere) desktop.SetClipboardText(desktopText);
        auto editor = std::make_unique<WrappedEditor>(MinifiedScript, ScriptEditorWidth, ScriptEditorHeight);
        state.ResumeTiming();
        editor->paste();
        state.PauseTiming();
        if (editor->edit->Lines()->Count() != lineCount + 1) state.SkipWithError("the paste lost lines");
        state.counters["rows"] = editor->edit->DisplayLineCount();
        editor.reset();
        state.ResumeTiming();
    }
}

void BM_PasteLinesWithWordWrap(benchmark::State& state) {
    pasteLines(state, ShortLines);
}
BENCHMARK(BM_PasteLinesWithWordWrap)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);
// 50 MB.
BENCHMARK(BM_PasteLinesWithWordWrap)->Arg(824409)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PasteLinesCopiedElsewhereWithWordWrap(benchmark::State& state) {
    pasteLines(state, ShortLines, CopiedElsewhere);
}
BENCHMARK(BM_PasteLinesCopiedElsewhereWithWordWrap)
    ->Arg(824409)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_PasteWrappingLinesWithWordWrap(benchmark::State& state) {
    pasteLines(state, WrappingLines);
}
BENCHMARK(BM_PasteWrappingLinesWithWordWrap)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

enum TRemoval { UndoOfThePaste, DeletionOfAll };

// Taking a pasted block out again: undoing the paste, or selecting all and deleting.
void BM_RemovePastedLinesWithWordWrap(benchmark::State& state) {
    installBackend();
    const int lineCount = static_cast<int>(state.range(0));
    const auto removal = static_cast<TRemoval>(state.range(1));
    Clipboard()->SetAsText(scriptLines(lineCount, ShortLines));
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<WrappedEditor>(MinifiedScript, ScriptEditorWidth, ScriptEditorHeight);
        editor->paste();
        state.ResumeTiming();
        if (removal == UndoOfThePaste) {
            editor->edit->ExecuteCommand(ecUndo, '\0', nullptr);
        } else {
            editor->edit->ExecuteCommand(ecSelectAll, '\0', nullptr);
            editor->edit->ExecuteCommand(ecDeleteChar, '\0', nullptr);
        }
        editor->edit->Update();
        state.PauseTiming();
        if (editor->edit->Lines()->Count() > 1) state.SkipWithError("lines were left behind");
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemovePastedLinesWithWordWrap)
    ->Args({50000, UndoOfThePaste})
    ->Args({200000, UndoOfThePaste})
    ->Args({50000, DeletionOfAll})
    ->Args({200000, DeletionOfAll})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
