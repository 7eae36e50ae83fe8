// The editor control in a headless form: its defaults, and what it paints
// for text, selection, right edge and gutter, checked by pixels.
#include "editor/SynEdit.h"
#include "editor/tests/SynEditTestSupport.h"
#include "highlighters/SynHighlighterJScript.h"
#include "platform/vcl/Filers.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/tests/VisualTestSupport.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/Windows.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <string>

namespace {

// The family the system's font match gives for Family: another one when Family is not installed.
std::string matchedFamily(const char* Family) {
    // Fontconfig wants the config substitutions and then the default ones applied to a pattern
    // before it is matched, so both run here ahead of FcFontMatch; nullptr stands for the current
    // configuration.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* family = nullptr;
    std::string matched;
    // The family string belongs to the match pattern, so it is copied into matched before that
    // pattern is destroyed below. With no match, or no family in it, the result stays an empty
    // string, which never equals a requested family.
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
        matched = reinterpret_cast<const char*>(family);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return matched;
}

// Tests the editor and form that SynEditOnFormTest prepares, reading pixels straight from the
// editor window after a synchronous paint.
class SynEditTest : public SynEditOnFormTest {
protected:
    void SetUp() override {
        // The base set-up runs first so that edit exists before its options are changed.
        SynEditOnFormTest::SetUp();
        // The caret would invert the pixels of the cell it stands on.
        edit->SetOptions(edit->Options() + TSynEditorOptions{eoNoCaret});
    }

    // The handlers of a test live on its stack; the form outlives them.
    void TearDown() override {
        // Every handler slot that a test below assigns is cleared here, before the base tear-down
        // runs and can still paint or notify.
        edit->OnChange = nullptr;
        edit->OnPaint = nullptr;
        edit->OnPaintTransient = nullptr;
        edit->OnSpecialLineColors = nullptr;
        edit->OnGutterGetText = nullptr;
        edit->OnGutterPaint = nullptr;
        edit->OnStatusChange = nullptr;
        edit->OnPlaceBookmark = nullptr;
        VisualTest::TearDown();
    }

    void paint() {
        // Invalidate marks the whole client area, and Update paints it at once, so pixels read
        // right after this call show the current state of the editor.
        edit->Invalidate();
        edit->Update();
    }

    // Reads one pixel of the editor window in its client coordinates.
    TColor pixel(Integer X, Integer Y) { return PixelAt(edit->Handle(), TPoint{X, Y}); }

    // The x of the left side of display column Column.
    Integer columnX(Integer Column) const { return edit->TextOffset() + (Column - 1) * edit->CharWidth(); }
    // Rows are counted from TopLine, so a row above it gives a negative y. With TopLine 1 and
    // LineHeight 16, row 3 starts at y 32; with TextOffset 30 and CharWidth 8, columnX(3) is 46.
    Integer rowY(Integer Row) const { return (Row - edit->TopLine()) * edit->LineHeight(); }

    // Whether any pixel of the cell differs from Background.
    bool cellHasInk(Integer Column, Integer Row, TColor Background) {
        // The cell is scanned with its top and left edges inclusive and its bottom and right edges
        // exclusive. The scan stops at the first pixel that differs, so even an anti-aliased
        // fringe counts as ink.
        for (Integer y = rowY(Row); y < rowY(Row) + edit->LineHeight(); ++y)
            for (Integer x = columnX(Column); x < columnX(Column) + edit->CharWidth(); ++x)
                if (pixel(x, y) != Background) return true;
        // Every pixel of the cell matched Background.
        return false;
    }

    // The cell's colour that is not Ink: the background it was painted on.
    TColor cellBackground(Integer Column, Integer Row) { return pixel(columnX(Column), rowY(Row) + 1); }
};

TEST_F(SynEditTest, ConstructionDefaults) {
    // Built with no owner and no parent, so what is read below comes from the constructor alone
    // and not from the fixture.
    TSynEdit plain(nullptr);
    // The raw bit pattern and the named set on the next line must both hold. Reordering the option
    // enum, or changing the default set, breaks one of them.
    EXPECT_EQ(plain.Options().Bits(), 0x026C0192u);
    EXPECT_EQ(plain.Options(), (TSynEditorOptions{eoAutoIndent, eoDragDropEditing, eoEnhanceEndKey,
                                                  eoGroupUndo, eoScrollPastEol, eoShowScrollHint,
                                                  eoSmartTabDelete, eoSmartTabs, eoTabsToSpaces}));
    EXPECT_EQ(plain.Font()->Name(), "Courier New");
    EXPECT_EQ(plain.Font()->Size(), 10);
    EXPECT_EQ(plain.Width(), 200);
    EXPECT_EQ(plain.Height(), 150);
    EXPECT_EQ(plain.Cursor(), crIBeam);
    EXPECT_EQ(plain.Color(), clWindow);
    EXPECT_FALSE(plain.ParentFont());
    EXPECT_FALSE(plain.ParentColor());
    EXPECT_TRUE(plain.TabStop());
    EXPECT_EQ(plain.RightEdge(), 80);
    EXPECT_EQ(plain.RightEdgeColor(), clSilver);
    EXPECT_EQ(plain.ScrollHintColor(), clInfoBk);
    EXPECT_EQ(plain.ScrollHintFormat(), shfTopLineOnly);
    EXPECT_EQ(plain.ScrollBars(), ssBoth);
    EXPECT_EQ(plain.BorderStyle(), bsSingle);
    EXPECT_EQ(plain.ActiveLineColor(), clNone);
    EXPECT_EQ(plain.SelectedColor()->Background(), clHighlight);
    EXPECT_EQ(plain.SelectedColor()->Foreground(), clHighlightText);
    EXPECT_EQ(plain.InsertCaret(), ctVerticalLine);
    EXPECT_EQ(plain.OverwriteCaret(), ctBlock);
    EXPECT_TRUE(plain.InsertMode());
    EXPECT_FALSE(plain.ReadOnly());
    EXPECT_EQ(plain.MaxScrollWidth(), 1024);
    EXPECT_EQ(plain.MaxUndo(), 1024);
    EXPECT_EQ(plain.TabWidth(), 8);
    EXPECT_TRUE(plain.WantReturns());
    EXPECT_FALSE(plain.WantTabs());
    EXPECT_FALSE(plain.WordWrap());
    EXPECT_EQ(plain.SelectionMode(), smNormal);
    EXPECT_EQ(plain.ActiveSelectionMode(), smNormal);
    EXPECT_EQ(plain.ExtraLineSpacing(), 0);
    EXPECT_FALSE(plain.HideSelection());
    EXPECT_EQ(plain.TopLine(), 1);
    EXPECT_EQ(plain.LeftChar(), 1);
    EXPECT_EQ(plain.CaretX(), 1);
    EXPECT_EQ(plain.CaretY(), 1);
    EXPECT_EQ(plain.BlockBegin(), BufferCoord(1, 1));
    EXPECT_EQ(plain.BlockEnd(), BufferCoord(1, 1));
    // GutterWidth mirrors the gutter object's own width.
    EXPECT_EQ(plain.GutterWidth(), plain.Gutter()->Width());
    // The text starts two pixels past the gutter. The same two pixels come back in CharsInWindow
    // and in the gutter scans below, which stop at GutterWidth minus 2.
    EXPECT_EQ(plain.TextOffset(), plain.GutterWidth() + 2);
    // Only positivity is checked, because the cell metrics depend on how the installed fonts
    // render.
    EXPECT_GT(plain.CharWidth(), 0);
    EXPECT_GT(plain.LineHeight(), 0);
    EXPECT_EQ(plain.Highlighter(), nullptr);
    EXPECT_TRUE(plain.WordWrapGlyph()->Visible());
}

TEST_F(SynEditTest, ExtraLineSpacingMakesRowsTaller) {
    // Extra spacing adds its pixels to every row, for example 16 becomes 18.
    const Integer height = edit->LineHeight();
    edit->SetExtraLineSpacing(2);
    EXPECT_EQ(edit->LineHeight(), height + 2);
}

TEST_F(SynEditTest, WindowSizeGivesVisibleCellsAndRows) {
    // Both counts round down, so a partial cell or row is not counted. With ClientWidth 396,
    // gutter 30 and CharWidth 8, the count is (396-30-2)/8 = 45; with ClientHeight 296 and
    // LineHeight 16, it is 18.
    EXPECT_EQ(edit->CharsInWindow(), (edit->ClientWidth() - edit->GutterWidth() - 2) / edit->CharWidth());
    EXPECT_EQ(edit->LinesInWindow(), edit->ClientHeight() / edit->LineHeight());
}

TEST_F(SynEditTest, PaintsTextCellsInFontColourOnBackground) {
    // Three lines: "ab", an empty line, and "x". Display row 4 lies past the text.
    edit->Lines()->SetText("ab\r\n\r\nx");
    paint();
    const TColor background = ColorToRGB(clWindow);
    EXPECT_TRUE(cellHasInk(1, 1, background));
    EXPECT_TRUE(cellHasInk(2, 1, background));
    // Column 3 lies past "ab", so it shows background only.
    EXPECT_FALSE(cellHasInk(3, 1, background));
    EXPECT_FALSE(cellHasInk(1, 2, background));
    EXPECT_TRUE(cellHasInk(1, 3, background));
    EXPECT_FALSE(cellHasInk(1, 4, background));
}

TEST_F(SynEditTest, SelectionIsPaintedInSelectedColours) {
    // BufferCoord takes the character first and the line second.
    edit->Lines()->SetText("abcdef\r\nghijkl");
    edit->SelectedColor()->SetBackground(clRed);
    edit->SetBlockBegin(BufferCoord(3, 1));
    edit->SetBlockEnd(BufferCoord(2, 2));
    paint();
    EXPECT_EQ(cellBackground(2, 1), ColorToRGB(clWindow));
    EXPECT_EQ(cellBackground(3, 1), ColorToRGB(clRed));
    EXPECT_EQ(cellBackground(10, 1), ColorToRGB(clRed)) << "the selection runs to the end of the row";
    EXPECT_EQ(cellBackground(1, 2), ColorToRGB(clRed));
    EXPECT_EQ(cellBackground(2, 2), ColorToRGB(clWindow));
}

TEST_F(SynEditTest, HiddenSelectionWithoutFocusIsPaintedUnselected) {
    edit->Lines()->SetText("abcdef");
    edit->SelectedColor()->SetBackground(clRed);
    edit->SetBlockBegin(BufferCoord(1, 1));
    edit->SetBlockEnd(BufferCoord(4, 1));
    edit->SetHideSelection(true);
    // The form owns the second editor and frees it; taking focus into it leaves edit unfocused.
    TSynEdit* other = new TSynEdit(form.get());
    other->SetBounds(0, 0, 10, 10);
    other->SetParent(form.get());
    other->SetFocus();
    // Without this precondition, the unselected colour below would prove nothing.
    ASSERT_FALSE(edit->Focused());
    paint();
    EXPECT_EQ(cellBackground(2, 1), ColorToRGB(clWindow));
}

TEST_F(SynEditTest, SpecialLineSelectionSwapsLineColours) {
    struct Handler : TObject {
        void Colours(TObject*, Integer Line, bool& Special, TColor& FG, TColor& BG) {
            if (Line != 1) return;
            Special = true;
            FG = clYellow;
            BG = clNavy;
        }
    } handler;
    edit->OnSpecialLineColors = TSpecialLineColorsEvent(&handler, &Handler::Colours);
    edit->Lines()->SetText("abcdef");
    edit->SetBlockBegin(BufferCoord(1, 1));
    edit->SetBlockEnd(BufferCoord(3, 1));
    paint();
    // On a special line the selected cells (columns 1 and 2) swap its colours, so their background
    // shows the special foreground, yellow. The unselected cells keep the special background,
    // navy.
    EXPECT_EQ(cellBackground(1, 1), ColorToRGB(clYellow));
    EXPECT_EQ(cellBackground(5, 1), ColorToRGB(clNavy));
}

TEST_F(SynEditTest, AnEmptySpecialLineTakesItsColourUnderAHighlighter) {
    struct Handler : TObject {
        void Colours(TObject*, Integer Line, bool& Special, TColor&, TColor& BG) {
            // Only the empty second line is special, and only its background is set.
            Special = Line == 2;
            if (Special) BG = clNavy;
        }
    } handler;
    TSynJScriptSyn highlighter(nullptr);
    // The highlighter is a local of the test, so the test detaches it again before returning,
    // while the fixture's editor lives on.
    edit->SetHighlighter(&highlighter);
    edit->OnSpecialLineColors = TSpecialLineColorsEvent(&handler, &Handler::Colours);
    edit->Lines()->SetText("a\r\n\r\nb");
    paint();
    EXPECT_EQ(cellBackground(3, 2), ColorToRGB(clNavy));
    EXPECT_EQ(cellBackground(3, 3), ColorToRGB(clWindow));
    edit->SetHighlighter(nullptr);
}

TEST_F(SynEditTest, RightEdgeLineSitsLeftOfTheColumnAfterIt) {
    edit->Lines()->SetText("a");
    // RightEdge counts columns: a value of 10 puts the line after the tenth cell.
    edit->SetRightEdge(10);
    edit->SetRightEdgeColor(clLime);
    paint();
    // This is the left side of column 11, the same value as columnX(11). For example, with
    // TextOffset 30 and CharWidth 8 the line sits at x 110.
    const Integer x = edit->TextOffset() + 10 * edit->CharWidth();
    EXPECT_EQ(pixel(x, 2), ColorToRGB(clLime));
    EXPECT_EQ(pixel(x, 200), ColorToRGB(clLime)) << "below the text as well";
    // A right edge of 0 draws no line.
    edit->SetRightEdge(0);
    paint();
    EXPECT_EQ(pixel(x, 2), ColorToRGB(clWindow));
}

TEST_F(SynEditTest, GutterShowsRightAlignedLineNumbers) {
    edit->Gutter()->SetShowLineNumbers(true);
    edit->Gutter()->SetColor(clAqua);
    edit->Lines()->SetText("one\r\ntwo");
    paint();
    // Pixels from 0 to GutterWidth minus 3 hold the numbers; the check below finds the border
    // colour at x = GutterWidth minus 2.
    const Integer gutter = edit->GutterWidth();
    auto inkInGutterRow = [&](Integer Row) {
        for (Integer y = rowY(Row); y < rowY(Row) + edit->LineHeight(); ++y)
            for (Integer x = 0; x < gutter - 2; ++x)
                if (pixel(x, y) != ColorToRGB(clAqua)) return true;
        return false;
    };
    EXPECT_TRUE(inkInGutterRow(1));
    EXPECT_TRUE(inkInGutterRow(2));
    // Row 3 has no line, so it has no number.
    EXPECT_FALSE(inkInGutterRow(3));
    // The numbers are right-aligned, so the far left of a row stays gutter colour.
    EXPECT_EQ(pixel(1, rowY(1) + 1), ColorToRGB(clAqua));
    EXPECT_EQ(pixel(gutter - 2, 5), ColorToRGB(edit->Gutter()->BorderColor()));
    // Clear leaves the editor with a single empty line, which still gets the number 1.
    edit->Lines()->Clear();
    paint();
    EXPECT_TRUE(inkInGutterRow(1)) << "an empty editor numbers its one row";
    EXPECT_FALSE(inkInGutterRow(2));
}

// Without the gutter's own font the numbers are drawn in the editor's font
// with no style, whatever the last token painted, and drawing them leaves the
// cell width alone. Bold is wider than normal in DejaVu Sans.
TEST_F(SynEditTest, LineNumbersKeepTheirStyleAndTheCellWidth) {
    // When the family is not installed, fontconfig substitutes another one, and the width
    // comparison would no longer rest on a face whose bold is wider.
    const std::string family = matchedFamily("DejaVu Sans");
    if (family != "DejaVu Sans")
        GTEST_SKIP() << "DejaVu Sans is not installed; the font match gives " << family;
    TSynJScriptSyn highlighter(nullptr);
    edit->Font()->SetName("DejaVu Sans");
    edit->SetHighlighter(&highlighter);
    edit->Gutter()->SetShowLineNumbers(true);
    // Without the gutter's own font style, the numbers must take the editor font with no style.
    edit->Gutter()->SetUseFontStyle(false);
    // ColorToRGB turns the gutter's system colour into the RGB value that pixels compare against.
    const TColor gutterColor = ColorToRGB(edit->Gutter()->Color());
    // The lambda counts every pixel that is not gutter colour over the number areas of rows 1 and
    // 2.
    auto numberInk = [&](const char* Text) {
        edit->Lines()->SetText(Text);
        // The second paint starts with the style the first one ended in.
        paint();
        paint();
        int ink = 0;
        for (Integer y = rowY(1); y < rowY(3); ++y)
            for (Integer x = 0; x < edit->GutterWidth() - 2; ++x)
                if (pixel(x, y) != gutterColor) ++ink;
        return ink;
    };
    const int afterNormal = numberInk("mmmmmmmmmm\r\nvalue");
    EXPECT_GT(afterNormal, 0);
    // Equal counts mean the numbers drew in the same style after a bold keyword as after a plain
    // identifier.
    EXPECT_EQ(numberInk("mmmmmmmmmm\r\nreturn"), afterNormal) << "numbers painted after a bold keyword";
    const TColor background = ColorToRGB(edit->Color());
    // The tenth m filling cell 10, and cell 11 staying blank, show that the cell width was not
    // changed by painting the numbers.
    EXPECT_TRUE(cellHasInk(10, 1, background)) << "the tenth m stands in the tenth cell";
    EXPECT_FALSE(cellHasInk(11, 1, background));
    edit->SetHighlighter(nullptr);
}

TEST_F(SynEditTest, PaintEventsAndGutterTextFire) {
    struct Recorder : TObject {
        int paints = 0;
        std::vector<Integer> gutterLines;
        std::vector<Integer> gutterPaints;
        void Painted(TObject*, TCanvas*) { ++paints; }
        // Records only the line number; the two other Integer arguments are ignored.
        void GutterPainted(TObject*, Integer aLine, Integer, Integer) { gutterPaints.push_back(aLine); }
        void GutterText(TObject*, Integer aLine, AnsiString& aText) {
            gutterLines.push_back(aLine);
            // Replaces each number with an asterisk.
            aText = "*";
        }
    } recorder;
    edit->OnPaint = TPaintEvent(&recorder, &Recorder::Painted);
    edit->OnGutterGetText = TGutterGetTextEvent(&recorder, &Recorder::GutterText);
    edit->OnGutterPaint = TGutterPaintEvent(&recorder, &Recorder::GutterPainted);
    edit->Gutter()->SetShowLineNumbers(true);
    edit->Lines()->SetText("a\r\nb\r\nc");
    paint();
    // Only at least one paint is required, because Update may paint more than once.
    EXPECT_GE(recorder.paints, 1);
    // Exact equality means one paint asked each of the three lines once, in top-to-bottom order,
    // for both the text and the gutter paint.
    EXPECT_EQ(recorder.gutterLines, (std::vector<Integer>{1, 2, 3}));
    EXPECT_EQ(recorder.gutterPaints, (std::vector<Integer>{1, 2, 3}));
}

TEST_F(SynEditTest, StatusChangesWaitForThePaintLock) {
    struct Recorder : TObject {
        std::vector<TSynStatusChanges> changes;
        void Changed(TObject*, TSynStatusChanges Changes) { changes.push_back(Changes); }
    } recorder;
    edit->OnStatusChange = TStatusChangeEvent(&recorder, &Recorder::Changed);
    // While the paint lock is held, status changes are collected instead of reported.
    edit->IncPaintLock();
    edit->SetReadOnly(true);
    edit->SetInsertMode(false);
    EXPECT_TRUE(recorder.changes.empty());
    // Releasing the last lock reports once, with both flags merged into one set.
    edit->DecPaintLock();
    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0], (TSynStatusChanges{scReadOnly, scInsertMode}));
    // One release more than the locks taken fails an assertion.
    EXPECT_THROW(edit->DecPaintLock(), EAssertionFailed);
}

TEST_F(SynEditTest, HighlightedJavaScriptPaintsAndSavesAPicture) {
    TSynJScriptSyn highlighter(nullptr);
    edit->SetHighlighter(&highlighter);
    edit->Gutter()->SetShowLineNumbers(true);
    edit->Lines()->SetText("// greeting\r\nfunction hello(name) {\r\n  return \"Hi \" + name;\r\n}");
    edit->SetBlockBegin(BufferCoord(3, 2));
    edit->SetBlockEnd(BufferCoord(9, 3));
    paint();
    // The text background depends on the highlighter, so ink in "f" or "u" is judged against the
    // colour the cell was painted on.
    EXPECT_TRUE(cellHasInk(1, 2, cellBackground(1, 2)) || cellHasInk(2, 2, cellBackground(1, 2)));
    // Column 12 falls inside "function hello(name) {" and inside the selection, so it shows the
    // default selection background.
    EXPECT_EQ(cellBackground(12, 2), ColorToRGB(clHighlight));
    // For a person to look at: ctest runs the tests in the build folder of this layer.
    const std::filesystem::path picture = std::filesystem::current_path() / "synedit-javascript.png";
    // The PNG file is kept so that a person can inspect it; the test only checks that saving
    // reported success and that the file exists.
    EXPECT_TRUE(backend.SavePng(edit->Handle(), picture.string(), true));
    EXPECT_TRUE(std::filesystem::exists(picture));
    edit->SetHighlighter(nullptr);
}

// An editor that records the rectangles it invalidates.
class TRecordingSynEdit : public TSynEdit {
public:
    using TSynEdit::TSynEdit;
    // The rectangles, in the order InvalidateRect was called.
    std::vector<TRect> invalidated;
    void InvalidateRect(const TRect& aRect, bool aErase) override {
        // The rectangle is recorded and then passed on unchanged, so painting still works as
        // usual.
        invalidated.push_back(aRect);
        TSynEdit::InvalidateRect(aRect, aErase);
    }
};

// Uses its own form and the recording editor instead of the shared fixture editor.
class SynEditInvalidationTest : public VisualTest {
protected:
    // The member initialiser creates the form before SetUp runs.
    std::unique_ptr<TForm> form = plainForm(400, 300);
    TRecordingSynEdit* edit = nullptr;

    void SetUp() override {
        VisualTest::SetUp();
        edit = placeEditor<TRecordingSynEdit>(*form);
        form->Show();
        edit->Lines()->SetText("1\r\n2\r\n3\r\n4\r\n5");
        // The initial paint and the invalidations from loading text are flushed and then dropped,
        // so each test sees only the rectangles it causes itself.
        edit->Update();
        edit->invalidated.clear();
    }
};

TEST_F(SynEditInvalidationTest, LinesAndGutterLinesInvalidateTheirRows) {
    const Integer h = edit->LineHeight();
    const Integer g = edit->GutterWidth();
    const Integer w = edit->ClientWidth();
    edit->InvalidateLines(4, 2);
    edit->InvalidateGutterLine(3);
    edit->InvalidateGutterLine(0);
    edit->InvalidateGutterLine(6);
    // -1, -1 stands for all lines, giving the whole text area from the gutter to the right side.
    edit->InvalidateLines(-1, -1);
    edit->InvalidateGutter();
    // A single line ends at its own row bottom, {g, 4h, w, 5h}, unlike InvalidateLines with the
    // last line in the next test.
    edit->InvalidateLine(5);
    EXPECT_EQ(edit->invalidated,
              (std::vector<TRect>{TRect{g, h, w, 4 * h}, TRect{0, 2 * h, g, 3 * h},
                                  TRect{g, 0, w, edit->ClientHeight()}, TRect{0, 0, g, edit->ClientHeight()},
                                  TRect{g, 4 * h, w, 5 * h}}));
}

TEST_F(SynEditInvalidationTest, LastLineStandsForTheBottomOfTheText) {
    const Integer h = edit->LineHeight();
    edit->InvalidateLines(5, 5);
    ASSERT_EQ(edit->invalidated.size(), 1u);
    EXPECT_EQ(edit->invalidated[0].Top, 4 * h);
    EXPECT_EQ(edit->invalidated[0].Bottom, (edit->LinesInWindow() + 1) * h);
}

TEST_F(SynEditInvalidationTest, ChangesWhileTheBufferChangesAreCollected) {
    // While the string list is being updated, line invalidations are held back.
    edit->Lines()->BeginUpdate();
    edit->InvalidateLines(1, 1);
    edit->InvalidateLines(3, 3);
    EXPECT_TRUE(edit->invalidated.empty());
    edit->Lines()->EndUpdate();
    ASSERT_FALSE(edit->invalidated.empty());
    const Integer h = edit->LineHeight();
    EXPECT_EQ(edit->invalidated[0], (TRect{edit->GutterWidth(), 0, edit->ClientWidth(), 3 * h}));
}

// Line -1 is no row: a mark moved there repaints its old row and the whole gutter.
TEST_F(SynEditInvalidationTest, AMarkMovedToLineMinusOneRepaintsTheWholeGutter) {
    // The mark is created for edit; adding it to the editor's list below hands it over.
    auto* mark = new TSynEditMark(edit);
    mark->SetLine(3);
    mark->SetVisible(true);
    edit->Marks()->Add(mark);
    edit->invalidated.clear();
    mark->SetLine(-1);
    const Integer h = edit->LineHeight();
    const Integer g = edit->GutterWidth();
    EXPECT_EQ(edit->invalidated,
              (std::vector<TRect>{TRect{0, 2 * h, g, 3 * h}, TRect{0, 0, g, edit->ClientHeight()}}));
    edit->invalidated.clear();
    mark->SetLine(2);
    EXPECT_EQ(edit->invalidated, (std::vector<TRect>{TRect{0, h, g, 2 * h}}))
        << "coming back repaints only its new row";
}

TEST_F(SynEditTest, MarkListOwnsMarksAndKeepsOnlyBookmarksOnClearLine) {
    TSynEditMarkList& marks = *edit->Marks();
    auto* bookmark = new TSynEditMark(edit);
    // Bookmark number 1 makes this mark a bookmark.
    bookmark->SetBookmarkNumber(1);
    bookmark->SetLine(2);
    marks.Add(bookmark);
    for (int i = 0; i < 2; ++i) {
        auto* other = new TSynEditMark(edit);
        other->SetLine(2);
        marks.Add(other);
    }
    marks.ClearLine(2);
    ASSERT_EQ(marks.Count(), 1);
    EXPECT_EQ(marks.First(), bookmark);
    EXPECT_TRUE(edit->IsBookmark(1));
    // No mark carries bookmark number 2.
    EXPECT_FALSE(edit->IsBookmark(2));

    // Extract takes the mark out of the list without freeing it, so the test deletes it itself.
    marks.Extract(bookmark);
    EXPECT_EQ(bookmark->GetEdit(), nullptr) << "a mark out of the list reports no editor";
    delete bookmark;
}

TEST_F(SynEditTest, MarksForALineStopAtSixteen) {
    for (int i = 0; i < 20; ++i) {
        auto* mark = new TSynEditMark(edit);
        mark->SetLine(i % 2 == 0 ? 1 : 2);
        mark->SetImage(i);
        edit->Marks()->Add(mark);
    }
    TSynEditMarks found;
    edit->Marks()->GetMarksForLine(1, found);
    EXPECT_EQ(found[0]->ImageIndex(), 0);
    EXPECT_EQ(found[9]->ImageIndex(), 18);
    // The slot after the last found mark is empty.
    EXPECT_EQ(found[10], nullptr);
    for (int i = 0; i < 20; ++i)
        edit->Marks()->Items(i)->SetLine(3);
    edit->Marks()->GetMarksForLine(3, found);
    EXPECT_EQ(found[15]->ImageIndex(), 15);
}

TEST_F(SynEditTest, DeletedAndInsertedLinesMoveMarks) {
    const std::vector<Integer> lines{2, 3, 4, 6};
    for (Integer line : lines) {
        auto* mark = new TSynEditMark(edit);
        mark->SetLine(line);
        edit->Marks()->Add(mark);
    }
    edit->DoLinesDeleted(3, 2);
    std::vector<Integer> moved;
    for (Integer i = 0; i < edit->Marks()->Count(); ++i)
        moved.push_back(edit->Marks()->Items(i)->Line());
    EXPECT_EQ(moved, (std::vector<Integer>{2, 3, 3, 4}));
    // Inserting one line at 3 pushes the last mark from 4 to 5. The mark at 2, above the
    // insertion, stays.
    edit->DoLinesInserted(3, 1);
    EXPECT_EQ(edit->Marks()->Items(0)->Line(), 2);
    EXPECT_EQ(edit->Marks()->Items(3)->Line(), 5);
}

TEST_F(SynEditTest, PlaceLetsTheHandlerDropTheMark) {
    struct Handler : TObject {
        void Place(TObject*, TSynEditMark*& Mark) {
            // The handler deletes the mark and hands back a null pointer, so Place adds nothing
            // and the count stays 0.
            delete Mark;
            Mark = nullptr;
        }
    } handler;
    edit->OnPlaceBookmark = TPlaceMarkEvent(&handler, &Handler::Place);
    edit->Marks()->Place(new TSynEditMark(edit));
    EXPECT_EQ(edit->Marks()->Count(), 0);
}

TEST_F(SynEditTest, GutterDrawsInternalBookmarkImages) {
    edit->Lines()->SetText("a\r\nb");
    edit->Gutter()->SetColor(clAqua);
    auto* mark = new TSynEditMark(edit);
    mark->SetLine(2);
    mark->SetImage(3);
    // With an internal image, the mark is drawn from the editor's built-in pictures, indexed by
    // its image.
    mark->SetInternalImage(true);
    mark->SetVisible(true);
    edit->Marks()->Add(mark);
    paint();
    auto gutterRowHasPicture = [&](Integer Row) {
        for (Integer y = rowY(Row); y < rowY(Row) + edit->LineHeight(); ++y)
            for (Integer x = 0; x < edit->GutterWidth() - 2; ++x)
                if (pixel(x, y) != ColorToRGB(clAqua)) return true;
        return false;
    };
    EXPECT_FALSE(gutterRowHasPicture(1));
    EXPECT_TRUE(gutterRowHasPicture(2));
    // Index 10 lies past the built-in pictures, so nothing is drawn.
    mark->SetImage(10);
    paint();
    EXPECT_FALSE(gutterRowHasPicture(2)) << "only pictures 0 to 9 exist";
}

TEST_F(SynEditTest, AFreedBookmarkImageListIsLetGo) {
    edit->Lines()->SetText("a\r\nb");
    auto* images = new TImageList(nullptr);
    // The image list has no owner; the test frees it below while the editor still refers to it.
    edit->BookMarkOptions()->SetBookmarkImages(images);
    auto* mark = new TSynEditMark(edit);
    mark->SetLine(1);
    mark->SetVisible(true);
    edit->Marks()->Add(mark);
    delete images;
    // Deleting the list clears the editor's reference to it.
    EXPECT_EQ(edit->BookMarkOptions()->BookmarkImages(), nullptr);
    // This paint draws the visible mark's gutter row after the list has been freed.
    paint();
}

struct CommandHooks : TObject {
    std::vector<std::pair<bool, void*>> calls;
    void Consume(TObject*, bool AfterProcessing, bool& Handled, TSynEditorCommand&, char&, void*,
                 void* HandlerData) {
        calls.emplace_back(AfterProcessing, HandlerData);
        // Claims the command only before it is processed, so after processing it never marks it
        // handled.
        Handled = !AfterProcessing;
    }
    void Watch(TObject*, bool AfterProcessing, bool&, TSynEditorCommand&, char&, void*, void* HandlerData) {
        // Records the call and leaves the command alone.
        calls.emplace_back(AfterProcessing, HandlerData);
    }
};

TEST_F(SynEditTest, HookedCommandHandlersRegisterOnceAndCanConsumeCommands) {
    CommandHooks hooks;
    int first = 0;
    int second = 0;
    const THookedCommandEvent consume(&hooks, &CommandHooks::Consume);
    edit->RegisterCommandHandler(consume, &first);
    // Registering the same event again adds no second entry. The calls below show that the data of
    // the first registration, &first, is the one kept.
    edit->RegisterCommandHandler(consume, &second);
    // A null event is not registered.
    edit->RegisterCommandHandler(nullptr, &second);
    EXPECT_EQ(edit->GetHookedCommandHandlersCount(), 1);
    // Unregistering an event that was never registered changes nothing.
    edit->UnregisterCommandHandler(THookedCommandEvent(&hooks, &CommandHooks::Watch));
    EXPECT_EQ(edit->GetHookedCommandHandlersCount(), 1);

    TSynEditorCommand command = ecUserFirst;
    char key = 'a';
    // On the notification after processing, the handler leaves Handled false, so the command stays
    // as it was.
    edit->NotifyHookedCommandHandlers(true, command, key, nullptr);
    EXPECT_EQ(command, ecUserFirst);
    // Before processing, the handler sets Handled, and the command comes back as ecNone.
    edit->NotifyHookedCommandHandlers(false, command, key, nullptr);
    EXPECT_EQ(command, ecNone);
    EXPECT_EQ(hooks.calls, (std::vector<std::pair<bool, void*>>{{true, &first}, {false, &first}}));
    edit->UnregisterCommandHandler(consume);
    EXPECT_EQ(edit->GetHookedCommandHandlersCount(), 0);
}

class TRecordingPlugin : public TSynEditPlugin {
public:
    using TSynEditPlugin::TSynEditPlugin;
    // One text entry per callback, in the order they arrive.
    std::vector<std::string> calls;
    void AfterPaint(TCanvas*, const TRect&, Integer FirstLine, Integer LastLine) override {
        calls.push_back("paint " + std::to_string(FirstLine) + "-" + std::to_string(LastLine));
    }
    void LinesInserted(Integer FirstLine, Integer Count) override {
        calls.push_back("inserted " + std::to_string(FirstLine) + "+" + std::to_string(Count));
    }
    void LinesDeleted(Integer FirstLine, Integer Count) override {
        calls.push_back("deleted " + std::to_string(FirstLine) + "+" + std::to_string(Count));
    }
};

// Creating the plug-in with edit registers it with that editor.
TEST_F(SynEditTest, PluginsHearPaintingAndLineChangesUntilFreed) {
    edit->Lines()->SetText("a\r\nb\r\nc");
    auto* plugin = new TRecordingPlugin(edit);
    paint();
    edit->DoLinesInserted(2, 1);
    edit->DoLinesDeleted(1, 2);
    ASSERT_EQ(plugin->calls.size(), 3u);
    // rfind with start position 0 acts as a starts-with test. The last painted line depends on the
    // window height, so only "paint 1-" is fixed.
    EXPECT_EQ(plugin->calls[0].rfind("paint 1-", 0), 0u);
    EXPECT_EQ(plugin->calls[1], "inserted 2+1");
    EXPECT_EQ(plugin->calls[2], "deleted 1+2");
    delete plugin;
    // Once the plug-in is deleted, this paint must not call it.
    paint();
    // The editor frees the plug-ins that remain.
    new TRecordingPlugin(edit);
}

TEST_F(SynEditTest, TransientPaintWaitsForTheOutermostBracket) {
    struct Recorder : TObject {
        std::vector<TTransientType> calls;
        void Transient(TObject*, TCanvas*, TTransientType Type) { calls.push_back(Type); }
    } recorder;
    edit->OnPaintTransient = TPaintTransient(&recorder, &Recorder::Transient);
    // Each call with true opens or closes one bracket level. Only the first ttBefore, at the
    // outermost level, reaches the handler.
    edit->DoOnPaintTransientEx(ttBefore, true);
    edit->DoOnPaintTransientEx(ttBefore, true);
    // This closes the inner bracket only, so no ttAfter is reported yet.
    edit->DoOnPaintTransientEx(ttAfter, true);
    EXPECT_EQ(recorder.calls, (std::vector<TTransientType>{ttBefore}));
    // Closing the outermost bracket reports ttAfter.
    edit->DoOnPaintTransientEx(ttAfter, true);
    EXPECT_EQ(recorder.calls, (std::vector<TTransientType>{ttBefore, ttAfter}));
}

TEST_F(SynEditTest, ChangesOutsideUndoBlocksFireOnChangeAndSetModified) {
    struct Recorder : TObject {
        int changes = 0;
        void Changed(TObject*) { ++changes; }
    } recorder;
    edit->OnChange = TNotifyEvent(&recorder, &Recorder::Changed);
    edit->BeginUndoBlock();
    // Changes made inside an undo block do not fire OnChange one by one.
    edit->UndoList()->AddChange(crInsert, BufferCoord(1, 1), BufferCoord(2, 1), "", smNormal);
    edit->UndoList()->AddChange(crInsert, BufferCoord(2, 1), BufferCoord(3, 1), "", smNormal);
    EXPECT_EQ(recorder.changes, 0);
    edit->EndUndoBlock();
    EXPECT_EQ(recorder.changes, 1) << "closing the block reports the block";
    // Outside a block, each change fires on its own.
    edit->UndoList()->AddChange(crInsert, BufferCoord(3, 1), BufferCoord(4, 1), "", smNormal);
    EXPECT_EQ(recorder.changes, 2);
    EXPECT_TRUE(edit->Modified());
    // Clearing Modified marks the current undo position as the initial state.
    edit->SetModified(false);
    EXPECT_TRUE(edit->UndoList()->GetInitialState());
}

TEST_F(SynEditTest, FocusGoesToTheLastFocusControl) {
    TSynEdit* other = new TSynEdit(form.get());
    other->SetParent(form.get());
    // While a focus control is registered, focusing edit hands focus to the last one added.
    edit->AddFocusControl(other);
    edit->SetFocus();
    EXPECT_TRUE(other->Focused());
    edit->RemoveFocusControl(other);
    edit->SetFocus();
    EXPECT_TRUE(edit->Focused());
}

TEST_F(SynEditTest, SpecialCharactersShowSpacesAndLineEnds) {
    edit->Lines()->SetText("a b\r\n");
    const TColor background = ColorToRGB(clWindow);
    paint();
    EXPECT_FALSE(cellHasInk(2, 1, background));
    EXPECT_FALSE(cellHasInk(4, 1, background));
    edit->SetOptions(edit->Options() + TSynEditorOptions{eoShowSpecialChars});
    paint();
    EXPECT_TRUE(cellHasInk(2, 1, background)) << "a space shows as a middle dot";
    EXPECT_TRUE(cellHasInk(4, 1, background)) << "the line end shows as a pilcrow";
    // Only one glyph marks the line end; cell 5 stays blank.
    EXPECT_FALSE(cellHasInk(5, 1, background));
}

TEST_F(SynEditTest, HighlightedRowsEndInTheCommentOrWhitespaceColours) {
    TSynJScriptSyn highlighter(nullptr);
    highlighter.CommentAttri()->SetBackground(clYellow);
    highlighter.SpaceAttri()->SetBackground(clAqua);
    edit->SetHighlighter(&highlighter);
    edit->Lines()->SetText("x; // note\r\n\r\ny;");
    edit->SetOptions(edit->Options() + TSynEditorOptions{eoShowSpecialChars});
    paint();
    EXPECT_EQ(cellBackground(11, 1), ColorToRGB(clYellow))
        << "the line end after a comment takes its colours";
    EXPECT_EQ(cellBackground(20, 1), ColorToRGB(clAqua)) << "the whitespace background is the editor's";
    EXPECT_EQ(cellBackground(1, 2), ColorToRGB(clAqua));
    EXPECT_TRUE(cellHasInk(1, 2, ColorToRGB(clAqua))) << "an empty line shows only the pilcrow";
    EXPECT_FALSE(cellHasInk(2, 2, ColorToRGB(clAqua)));
    edit->SetHighlighter(nullptr);
}

TEST_F(SynEditTest, ActiveLineColourPaintsTheCaretLine) {
    edit->Lines()->SetText("a\r\nb");
    edit->SetActiveLineColor(clYellow);
    paint();
    EXPECT_EQ(cellBackground(5, 1), ColorToRGB(clYellow));
    EXPECT_EQ(cellBackground(5, 2), ColorToRGB(clWindow));
}

TEST_F(SynEditTest, SingleBorderIsASunkenClientEdge) {
    TSynEdit* bordered = new TSynEdit(form.get());
    bordered->SetParent(form.get());
    // A new editor keeps the default bsSingle border, shown as the client-edge extended style,
    // which makes its client area narrower than the window.
    EXPECT_NE(GetWindowLongPtrA(bordered->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    EXPECT_LT(bordered->ClientWidth(), bordered->Width());
    // The fixture's editor has no client edge.
    EXPECT_EQ(GetWindowLongPtrA(edit->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
}

// A highlighter that counts the lines it is given.
class TCountingJScriptSyn : public TSynJScriptSyn {
public:
    using TSynJScriptSyn::TSynJScriptSyn;
    // The number of SetLine calls, that is, how many lines the highlighter has been handed.
    int lines = 0;
    // Counts the line and then hands it on, so highlighting is unchanged.
    void SetLine(const AnsiString& NewValue, Integer LineNumber) override {
        ++lines;
        TSynJScriptSyn::SetLine(NewValue, LineNumber);
    }
};

TEST_F(SynEditTest, RepaintingOnlyTheGutterAsksNoHighlighter) {
    TCountingJScriptSyn highlighter(nullptr);
    edit->SetHighlighter(&highlighter);
    edit->Lines()->SetText("var a;\r\nvar b;");
    edit->Update();
    // The count is reset after the first full paint, so only the repaints below are counted.
    highlighter.lines = 0;
    edit->InvalidateGutter();
    edit->Update();
    // Repainting only the gutter hands no line to the highlighter.
    EXPECT_EQ(highlighter.lines, 0);
    edit->InvalidateLine(2);
    edit->Update();
    // Repainting one text row hands the highlighter exactly one line.
    EXPECT_EQ(highlighter.lines, 1);
    edit->SetHighlighter(nullptr);
}

TEST(SynEditStreaming, FormResourcesSetPropertiesAndLeaveDefaultsOut) {
    // A plain TEST has no fixture, so the headless backend is installed here before any form is
    // created.
    HeadlessBackendInstalled();
    TForm read(nullptr);
    ReadComponentText("object Main: TForm\n"
                      "  Left = 0\n  Top = 0\n  Width = 300\n  Height = 200\n"
                      "  object HeadEdit: TSynEdit\n"
                      "    Left = 0\n    Top = 0\n    Width = 250\n    Height = 150\n"
                      "    Gutter.ShowLineNumbers = True\n"
                      "    Lines.Strings = (\n      'first'\n      'second')\n"
                      "    Options = [eoAutoIndent, eoShowSpecialChars]\n"
                      "    RightEdge = 60\n    RightEdgeColor = clRed\n    TabWidth = 4\n"
                      "    SelectionMode = smColumn\n    InsertCaret = ctBlock\n"
                      "  end\n"
                      "end\n",
                      &read);
    auto* edit = static_cast<TSynEdit*>(read.FindComponent("HeadEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->Gutter()->ShowLineNumbers());
    EXPECT_EQ(edit->Lines()->Count(), 2);
    // Get counts from 0, so index 1 is the second string.
    EXPECT_EQ(edit->Lines()->Get(1), "second");
    EXPECT_EQ(edit->Options(), (TSynEditorOptions{eoAutoIndent, eoShowSpecialChars}));
    EXPECT_EQ(edit->RightEdge(), 60);
    EXPECT_EQ(edit->RightEdgeColor(), clRed);
    EXPECT_EQ(edit->TabWidth(), 4);
    EXPECT_EQ(edit->SelectionMode(), smColumn);
    EXPECT_EQ(edit->InsertCaret(), ctBlock);

    TForm written(nullptr);
    written.SetName("Plain");
    (new TSynEdit(&written))->SetName("Fresh");
    const AnsiString text = WriteComponentText(&written);
    // Child properties are written with four spaces of indent. None of these, left at their
    // defaults, may appear in the written text.
    for (const char* property :
         {"Options", "RightEdge", "TabWidth", "Cursor", "Color", "MaxUndo", "InsertMode"})
        EXPECT_EQ(text.find(std::string("    ") + property + " ="), AnsiString::npos) << property;
}

TEST_F(SynEditTest, WheelNotchesScrollWholeClicks) {
    AnsiString text;
    for (int line = 1; line <= 100; ++line)
        text += "line\r\n";
    edit->Lines()->SetText(text);
    edit->SetTopLine(20);
    UINT systemLines = 0;
    // The system's lines-per-notch value, clamped below to the rows the window shows.
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &systemLines, 0);
    // For example, with 3 system lines and 18 rows in the window, TopLine goes 20, 17, 17, 14, and
    // then 32 after the Ctrl page.
    const Integer perNotch = std::min(static_cast<Integer>(systemLines), edit->LinesInWindow());
    const POINT inside{100, 50};
    // The turned wheel arrives through the message queue, so ProcessMessages delivers it. Perform
    // sends directly and needs no such step.
    backend.TurnWheel(edit->Handle(), inside, 1);
    Application->ProcessMessages();
    EXPECT_EQ(edit->TopLine(), 20 - perNotch);
    // MAKEWPARAM puts the key state in the low word and the wheel delta in the high word. Half a
    // notch is held until a second half adds up to a full one.
    edit->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA / 2), 0);
    EXPECT_EQ(edit->TopLine(), 20 - perNotch) << "half a notch waits";
    edit->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA / 2), 0);
    EXPECT_EQ(edit->TopLine(), 20 - 2 * perNotch);
    // The cast encodes -WHEEL_DELTA in the 16-bit high word. A negative delta scrolls down, and
    // with Ctrl held it moves by one page.
    edit->Perform(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(edit->TopLine(), 20 - 2 * perNotch + edit->LinesInWindow()) << "Ctrl scrolls a page";
}

TEST_F(SynEditTest, AFreedHighlighterIsDetached) {
    // The form owns the highlighter, but the test frees it first while it is still attached to the
    // editor.
    auto* highlighter = new TSynJScriptSyn(form.get());
    edit->SetHighlighter(highlighter);
    delete highlighter;
    EXPECT_EQ(edit->Highlighter(), nullptr);
    edit->Lines()->SetText("var a;");
    // This paint, with text present, runs after the highlighter is gone.
    paint();
}

TEST_F(SynEditTest, ATabShowsOneGlyphInTheMiddleOfItsSpan) {
    edit->Lines()->SetText("\tx");
    // With a tab width of 4, the tab covers columns 1 to 4 and "x" stands in column 5.
    edit->SetTabWidth(4);
    const TColor background = ColorToRGB(clWindow);
    paint();
    for (Integer column = 1; column <= 4; ++column)
        EXPECT_FALSE(cellHasInk(column, 1, background)) << column;
    EXPECT_TRUE(cellHasInk(5, 1, background));
    edit->SetOptions(edit->Options() + TSynEditorOptions{eoShowSpecialChars});
    paint();
    EXPECT_FALSE(cellHasInk(1, 1, background));
    // Either middle cell may hold the tab glyph, but not both edges of its span.
    EXPECT_TRUE(cellHasInk(2, 1, background) || cellHasInk(3, 1, background));
    EXPECT_FALSE(cellHasInk(4, 1, background));
}

} // namespace
