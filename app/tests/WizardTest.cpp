/*
 * Tests of the main form's wizard, run through a headless fixture. Scripts with wizard definition
 * lines are shown, their rows' controls are changed, and the resulting head, body and exported
 * pages are compared with expected files and with simple reference computations. A seeded random
 * generator builds texts and values full of overlapping keys. A reference substitution made
 * through the editor's selection is the model that SubstituteInEditor must match in text, caret,
 * selection and undo history. WizardTest adds helpers that choose a library's only script, press
 * keys in the head editor and change each kind of row; file rows are checked against the temporary
 * folder and its attached list.
 */
#include "WizardFixture.h"

#include "app/PlaceholderSubstitution.h"
#include "app/WizardDefinitions.h"
#include "components/ColorPickerButton.h"
#include "editor/SynEdit.h"
#include "gl/glGrBox.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "platform/sqlite/tests/DatabaseWriter.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/RichEdits.h"
#include "platform/vcl/ToolBars.h"
#include "platform/win/Messages.h"
#include "platform/win/WinUser.h"
#include "rx/RXSpin.h"
#include "rx/ToolEdit.h"
#include "unicode/TntComCtrls.h"
#include "unicode/TntExtCtrls.h"
#include "unicode/TntStdCtrls.h"

#include <algorithm>
#include <map>
#include <random>
#include <string>

namespace {

// The trailing slash lets file names such as "05.htm" be appended directly.
const std::string expectedPages = QUORVANE_EXPECTED_PAGES_DIR "/";

// The values the expected "-changed" pages hold (make_pages.py).
AnsiString changedText(Integer Row) {
    // The text holds bytes above 0x7F and HTML special characters, so the "-changed" pages show
    // whether these pass through the wizard unchanged; row 2 gives "Text 2: " followed by the same
    // fixed tail.
    return "Text " + std::to_string(Row) + ": caf\xe9 \x80 & <b>";
}
TColor pickedColour(Integer Row) {
    // Each row gets its own colour: row 1 gives (0xA1 << 16) | (0x20 << 8) | 0x10 = 0xA12010, and
    // row 3 gives 0xA32030.
    return static_cast<TColor>((0xA0 + Row) << 16 | 0x20 << 8 | 16 * Row);
}
AnsiString pastedColour(Integer Row) {
    // Row 2 gives "#ABCD02"; changeValue uses this only for even rows, and all of them are below
    // 10.
    return "#ABCD0" + std::to_string(Row);
}
// The name has a blank, so the file-row tests also check that names are kept whole.
const char* const chosenPicture = "chosen picture.gif";

// Texts and values made of the keys, pieces of them and line breaks, so that
// keys come in values, across their edges and overlapping one another.
class RandomScripts {
public:
    // A fixed seed reproduces the same texts and values, so a failing seed can be rerun on its
    // own.
    explicit RandomScripts(unsigned Seed) : random_(Seed) {}

    // Draws a piece count from 0 to Pieces inclusive, so the text may be empty, and concatenates
    // that many randomly picked pieces.
    AnsiString text(std::size_t Pieces) {
        // Halves such as "#Te" followed by "xt1#" join into a whole key, and "#Int_" followed by
        // "_1#" does not, so keys arise across piece edges; the last entry is read as an empty C
        // string and marks a NUL byte.
        static const char* const pieces[] = {"#Text1#", "#Text2#", "#Color1", "#Int_1#", "#Te",   "xt1#",
                                             "xt2#",    "#",       "Color1",  "_1#",     "a",     " ",
                                             "\r\n",    "\r",      "\n",      "\t",      "#Int_", "\0"};
        AnsiString made;
        for (std::size_t i = std::uniform_int_distribution<std::size_t>(0, Pieces)(random_); i > 0; --i) {
            const char* piece = pieces[pick(std::size(pieces))];
            // An empty C string would add nothing, so the NUL piece is appended as an explicit
            // one-character string.
            made += *piece ? AnsiString(piece) : AnsiString(1, '\0');
        }
        return made;
    }
    // Builds 0 to Count values with keys picked at random, duplicates allowed; each value is
    // itself a short random text, so values can contain keys.
    std::vector<TPlaceholderValue> values(std::size_t Count) {
        static const char* const keys[] = {"#Text1#", "#Text2#", "#Color1", "#Int_1#"};
        std::vector<TPlaceholderValue> made;
        // pick(Count + 1) yields 0..Count inclusive.
        for (std::size_t i = pick(Count + 1); i > 0; --i)
            made.push_back({keys[pick(std::size(keys))], text(4)});
        return made;
    }

private:
    // Returns a uniform index in 0..Count-1; every caller passes a nonzero count.
    std::size_t pick(std::size_t Count) {
        return std::uniform_int_distribution<std::size_t>(0, Count - 1)(random_);
    }
    std::mt19937 random_;
};

// The wizard's substitution as it used to be: each value searches the
// editor's whole text again and replaces the key's first occurrence there.
void substituteOneAfterAnother(TSynEdit& Editor, const std::vector<TPlaceholderValue>& Values) {
    // Each value searches the current text from its start, so a key brought in by an earlier value
    // can be replaced later: on "#Text1#", the values "#Text1#a" and then "b" for #Text1# give
    // "#Text1#a" and then "ba".
    for (const TPlaceholderValue& value : Values) {
        const std::size_t offset = Editor.Text().find(value.Key);
        if (offset == AnsiString::npos) continue;
        // The key is selected and then replaced through SetSelTextExternal, so each replacement
        // leaves undo items the way an edit of the selection does; the test compares those items
        // item by item.
        Editor.SetSelStart(static_cast<Integer>(offset));
        Editor.SetSelLength(static_cast<Integer>(value.Key.size()));
        Editor.SetSelTextExternal(value.Value);
    }
}

std::string positionOf(TBufferCoord Position) {
    return std::to_string(Position.Char) + "," + std::to_string(Position.Line);
}

// What the user sees of an editor: its text, caret and selection.
std::string stateOf(const TSynEdit& Editor) {
    // The text is quoted, so differences in leading or trailing blanks and line breaks show in a
    // failure message.
    return "\"" + Editor.Text() + "\" caret " + positionOf(Editor.CaretXY()) + " selection " +
           positionOf(Editor.BlockBegin()) + "-" + positionOf(Editor.BlockEnd());
}

// The undo items, oldest first, each marked where a new step starts.
std::vector<std::string> undoItemsOf(const TSynEdit& Editor) {
    TSynEditUndoList& undo = *Editor.UndoList();
    std::vector<std::string> items;
    for (Integer i = 0; i < undo.GetItemCount(); ++i) {
        const TSynEditUndoItem& item = *undo.GetItems(i);
        // Items sharing a ChangeNumber undo together, so a new step starts at the first item and
        // wherever the number changes from the item before.
        const bool newStep = i == 0 || undo.GetItems(i - 1)->ChangeNumber != item.ChangeNumber;
        items.push_back(std::string(newStep ? "step: " : "") + std::to_string(item.Reason) + " " +
                        positionOf(item.StartPos) + "-" + positionOf(item.EndPos) + " \"" +
                        item.ChangeText() + "\" mode " + std::to_string(item.SelectionMode));
    }
    return items;
}

// The first of the editor's lines that is not as expected, with its number;
// empty when the editor holds exactly the lines expected.
std::string firstLineNotAsExpected(const TSynEdit& Editor, const std::vector<AnsiString>& Expected) {
    const TSynEditStringList& lines = *Editor.Lines();
    // Walking to the longer of the two counts reports lines that are missing or extra as
    // "nothing".
    const std::size_t count = std::max<std::size_t>(lines.Count(), Expected.size());
    for (std::size_t i = 0; i < count; ++i) {
        const AnsiString held =
            i < std::size_t(lines.Count()) ? "\"" + lines.Get(Integer(i)) + "\"" : "nothing";
        const AnsiString expected = i < Expected.size() ? "\"" + Expected[i] + "\"" : "nothing";
        if (held != expected) return "line " + std::to_string(i + 1) + " holds " + held + ", not " + expected;
    }
    // Tests compare the result with "" to assert that the editor holds exactly the expected lines.
    return {};
}

// The texts a template goes through as its values replace their keys one after another.
std::vector<AnsiString> textsOneAfterAnother(const AnsiString& Template,
                                             const std::vector<TPlaceholderValue>& Values) {
    // texts[0] is the template and texts[i] is the text after i values, so there are Values.size()
    // + 1 entries; they are the expected states when stepping through undo.
    std::vector<AnsiString> texts{Template};
    for (const TPlaceholderValue& value : Values)
        texts.push_back(SubstituteFirst(texts.back(), value.Key, value.Value));
    return texts;
}

class WizardTest : public WizardFixture {
protected:
    // Pictures live under the scratch folder; the trailing slash allows direct concatenation.
    std::string pictures = scratch / "pictures/";

    void SetUp() override {
        WizardFixture::SetUp();
        // The picture exists in every test, so chooseFile has a real file to copy.
        WriteFile(pictures + chosenPicture, "GIF89a chosen");
    }

    AnsiString head() const { return form->HeadEdit->Text(); }

    // The window started anew over a library of one script, which is chosen in its list.
    void chooseOnlyScriptOfLibrary(const AnsiString& Wizard, const AnsiString& Head) {
        WriteFile(scratch / "one.zelk",
                  ScriptLibrary({{.Title = "The only script", .Wizard = Wizard, .Head = Head}}));
        // The old form is destroyed before start builds a new one from the ini text, whose
        // LastDBase opens the one-script library; clickTitle(0) then chooses its only title.
        form.reset();
        start("[Form]\nTop=0\nLeft=0\nWidth=1000\nHeight=760\n[Database]\nLastDBase=" + scratch / "one.zelk" +
              "\n");
        form->Show();
        HeadlessBackend::ProcessMessages();
        clickTitle(0);
    }
    void typeInHead() {
        // The change handler is called explicitly after the page is set, and the head editor is
        // focused so that the key presses that follow reach it.
        form->PageControl1->SetActivePageIndex(TMainForm::SourcePage);
        form->PageControlChange(form->PageControl1);
        form->HeadEdit->SetFocus();
        HeadlessBackend::ProcessMessages();
    }
    void pressKey(UINT Key, std::initializer_list<UINT> Modifiers) {
        backend.PressKey(Key, Modifiers);
        HeadlessBackend::ProcessMessages();
    }
    // Ctrl+Z takes back one value at a time, newest first, down to the
    // template, each placeholder coming back selected; Ctrl+Shift+Z puts them
    // in again.
    void expectUndoneAndRedoneValueByValue(const std::vector<AnsiString>& Texts,
                                           const std::vector<TPlaceholderValue>& Values) {
        typeInHead();
        // made counts the values still applied; undoing value made must leave Texts[made - 1] with
        // that value's key selected where PlaceholderOffset finds it.
        for (std::size_t made = Values.size(); made > 0; --made) {
            SCOPED_TRACE("undoing value " + std::to_string(made));
            pressKey('Z', {VK_CONTROL});
            // ASSERT stops the walk at the first wrong text, since every later step depends on it.
            ASSERT_EQ(head(), Texts[made - 1]);
            EXPECT_EQ(form->HeadEdit->SelText(), Values[made - 1].Key);
            EXPECT_EQ(form->HeadEdit->SelStart(),
                      static_cast<Integer>(PlaceholderOffset(Texts[made - 1], Values[made - 1].Key)));
        }
        // One more undo past the last value must leave the template in place, so the values' steps
        // are the only ones that change the head.
        pressKey('Z', {VK_CONTROL});
        EXPECT_EQ(head(), Texts.front());
        for (std::size_t made = 1; made <= Values.size(); ++made) {
            pressKey('Z', {VK_CONTROL, VK_SHIFT});
            EXPECT_EQ(head(), Texts[made]) << "redoing value " << made;
        }
    }

    // File row Row's button pressed and Path chosen in its dialog.
    void chooseFile(Integer Row, const std::string& Path) {
        // The dialog's answer is queued before the click because the dialog runs inside Click.
        backend.AnswerFileDialog({AnsiToWide(Path)});
        control<TFilenameEdit>("WFilenameEdit", Row)->Button()->Click();
    }
    // The colour edit's text selected, the clipboard holding Text, the edit's button pressed.
    void pasteColour(Integer Row, const AnsiString& Text) {
        auto* edit = control<TComboEdit>("WColorEdit", Row);
        // SelectAll makes the pasted clipboard text replace the edit's whole text rather than land
        // at the caret.
        edit->SelectAll();
        Clipboard()->SetAsText(Text);
        edit->Button()->Click();
    }
    void changeValue(const TWizardDefinition& Definition) {
        const Integer row = Definition.Row;
        switch (Definition.Kind) {
        case TWizardKind::Text:
            control<TTntEdit>("WTextEdit", row)->SetText(AnsiToWide(changedText(row)));
            break;
        case TWizardKind::Colour:
            // Odd rows go through the picker and even rows through a paste, so both paths reach
            // the expected pages: row 1 picks 0xA12010, and row 2 pastes "#ABCD02".
            if (row % 2)
                control<TColorPickerButton>("WColorBtn", row)->SetSelectionColor(pickedColour(row));
            else
                pasteColour(row, pastedColour(row));
            break;
        case TWizardKind::Number:
            // Row 3, for example, gets "43".
            control<TRxSpinEdit>("WIntEdit", row)->SetText(IntToStr(40 + row));
            break;
        case TWizardKind::File:
            // Only file row one chooses a file; other file rows keep their defaults.
            if (row == 1) chooseFile(row, pictures + chosenPicture);
            break;
        }
    }
    void changeEveryValue() {
        // Lines that ParseWizardLine rejects are skipped, so only real definitions are changed.
        for (Integer i = 0; i < form->WizardLines->Count(); ++i)
            if (std::optional<TWizardDefinition> definition = ParseWizardLine((*form->WizardLines)[i]))
                changeValue(*definition);
    }

    std::vector<TControl*> shownRows() const {
        std::vector<TControl*> shown;
        // Collects rows in container order and then by number, 1 to 7, skipping controls that
        // WizardControl does not return or that are hidden; callers compare this order with the
        // order on screen.
        for (const char* panel : {"WizColorPanel", "WizEditPanel", "WizIntPanel", "WizFilePanel"})
            for (Integer row = 1; row <= 7; ++row)
                if (auto* control = static_cast<TControl*>(form->WizardControl(panel, row));
                    control && control->Visible())
                    shown.push_back(control);
        return shown;
    }
};

TEST_F(WizardTest, EveryDemoScriptTakesItsDefaultsAndTheValuesAppliedAndExportsThem) {
    std::vector<AnsiString> exported;
    forEachDemoScript([&](const AnsiString& id) {
        SCOPED_TRACE("script " + id);
        exported.push_back(id);
        // "%.2d" pads the id, so id "7" reads the pages "07.htm" and "07-changed.htm".
        const std::string number = Format("%.2d", {StrToInt(id)});
        EXPECT_EQ(page(), ReadFile(expectedPages + number + ".htm"));

        form->WizGroupBox->Collapse(false);
        changeEveryValue();
        applyButton()->Click();
        const std::string changed = ReadFile(expectedPages + number + "-changed.htm");
        EXPECT_EQ(page(), changed);
        // A second apply must give the same page, so applying is stable when repeated.
        applyButton()->Click();
        EXPECT_EQ(page(), changed);
        form->HeadEdit->SetText("edited by hand");
        form->WizGroupBox->Collapse(true);
        EXPECT_EQ(page(), changed);

        const std::string folder = scratch / ("export" + number + "/");
        ForceDirectories(folder);
        backend.AnswerFileDialog({AnsiToWide(folder + "page.htm")});
        // Clearing boxes keeps only the message boxes shown by this export.
        boxes.clear();
        form->MenuExport1Click(form->ExportButton);
        EXPECT_EQ(ReadFile(folder + "page.htm"), changed);
        EXPECT_EQ(WideToAnsi(backend.OpenedUrls().back()), folder + "page.htm");
        // Without an attached list no message box may appear; return ends only this script's pass.
        if (!Exists(tempDir + AttachedListFile)) {
            EXPECT_TRUE(boxes.empty());
            return;
        }
        TStringList listed;
        listed.LoadFromFile(tempDir + AttachedListFile);
        for (Integer i = 0; i < listed.Count(); ++i) {
            // Each listed file must be non-empty in the temporary folder and copied byte for byte
            // into the export folder.
            EXPECT_FALSE(ReadFile(tempDir + listed[i]).empty()) << listed[i];
            EXPECT_EQ(ReadFile(folder + listed[i]), ReadFile(tempDir + listed[i])) << listed[i];
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, u"Export");
        // listed.Text() ends each name with a line break, so the message carries these breaks as
        // well as the literal ones.
        EXPECT_EQ(WideToAnsi(boxes[0].text),
                  "Following files: \n\n" + listed.Text() + "\n\nalso exported in: \n\n" + folder);
    });
    // Each script's id is recorded before its checks, so the count of 30 holds even when a check
    // inside fails.
    EXPECT_EQ(exported.size(), 30u);
}

TEST_F(WizardTest, OnlyTheScriptsRowsShowInNumberOrderInTheirContainers) {
    // The definition lines come out of order on purpose; the expected list groups them by
    // container and sorts them by number within each.
    showScript("#Int_2#5|b\r\n#Text3#x|c\r\n#Color2#FFFFFF|d\r\n#File1#a.gif$*.gif%e\r\n#Color1#000000|f\r\n"
               "#Text1#y|g\r\n#Int_1#3|h",
               "");
    form->WizGroupBox->Collapse(false);
    HeadlessBackend::ProcessMessages();
    const std::vector<AnsiString> expected = {"WizColorPanel1", "WizColorPanel2", "WizEditPanel1",
                                              "WizEditPanel3",  "WizIntPanel1",   "WizIntPanel2",
                                              "WizFilePanel1"};
    std::vector<AnsiString> shown;
    // Each row's top must lie at or below the previous row's bottom in screen coordinates; -1 lets
    // the first row start anywhere from 0 down.
    Integer previousBottom = -1;
    for (TControl* row : shownRows()) {
        shown.push_back(row->Name());
        const TRect bounds = row->BoundsRect();
        const TPoint top = row->Parent()->ClientToScreen(TPoint{bounds.Left, bounds.Top});
        EXPECT_GE(top.y, previousBottom) << row->Name();
        EXPECT_GT(bounds.Height(), 0) << row->Name();
        previousBottom = top.y + bounds.Height();
    }
    EXPECT_EQ(shown, expected);
    // The label shows the text after '|', and the file filter is the part between '$' and '%'.
    EXPECT_EQ(WideToAnsi(control<TTntLabel>("WTextLabel", 3)->Caption()), "c");
    EXPECT_EQ(control<TFilenameEdit>("WFilenameEdit", 1)->Filter(), "*.gif");
    EXPECT_EQ(form->Width(), 1000);

    // With an empty wizard no row shows and the head keeps its key unreplaced.
    showScript("", "#Text1# stays");
    EXPECT_TRUE(shownRows().empty());
    EXPECT_EQ(head(), "#Text1# stays");
    // The pickers of rows never used hold clBtnFace, read as the text of 0x8000000F.
    for (Integer row = 3; row <= 7; ++row)
        EXPECT_EQ(control<TComboEdit>("WColorEdit", row)->Text(), "#000080") << row;
}

// The rows of every demo script, met after all the scripts before it, the
// wizard open as a user keeps it: top to bottom in container and number order.
TEST_F(WizardTest, EveryDemoScriptsRowsShowInOrderWhateverWasShownBefore) {
    // The wizard is opened once and left open, so each script meets whatever rows the scripts
    // before it left behind.
    form->WizGroupBox->Collapse(false);
    forEachDemoScript([&](const AnsiString& id) {
        HeadlessBackend::ProcessMessages();
        std::vector<AnsiString> expected;
        std::vector<std::pair<Integer, AnsiString>> onScreen;
        for (TControl* row : shownRows()) {
            expected.push_back(row->Name());
            const TPoint top = row->Parent()->ClientToScreen(TPoint{row->Left(), row->Top()});
            onScreen.emplace_back(top.y, row->Name());
        }
        // stable_sort by screen top keeps list order for equal tops, so the result equals the list
        // only when the screen order matches container-then-number order.
        std::stable_sort(onScreen.begin(), onScreen.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<AnsiString> shown;
        for (const auto& [top, name] : onScreen)
            shown.push_back(name);
        EXPECT_EQ(shown, expected) << "script " << id;
    });
}

TEST_F(WizardTest, DefinitionLinesSubstituteInOrderAndOddLinesAreTolerated) {
    // Two definitions of one key replace its first and second occurrences and leave the third; a
    // colour key has no closing '#' and replaces only its first occurrence; a value may itself
    // begin with '#'; lines without '|' or without a value substitute empty text; unknown, cut or
    // lower-case keys leave the head alone.
    const struct {
        const char* wizard;
        const char* head;
        const char* expected;
    } cases[] = {
        {"#Text1#first|One\r\n#Text1#second|Two", "#Text1# and #Text1# and #Text1#",
         "first and second and #Text1#"},
        {"#Color1#FF0000|c", "color: #Color1; border: #Color1;", "color: #FF0000; border: #Color1;"},
        {"#Text1##top|Address", "href=\"#Text1#\"", "href=\"#top\""},
        {"#Text1#no bar\r\n#Int_1#\r\n#File1#name.gif", "[#Text1#][#Int_1#][#File1#]", "[][][]"},
        {"#Text9#x|y\r\n#Tex\r\n\r\n#text1#x|y\r\n#Int_7#1|n", "#Text1#", "#Text1#"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wizard);
        // The third text goes to Body_Edit and the fourth to BodyEdit, as the checks below show.
        showScript(c.wizard, c.head, "#Text1#", "<p>#Color1</p>");
        EXPECT_EQ(head(), c.expected);
    }
    // Each part is substituted on its own, starting again from the first definition, so both
    // bodies get "first" while the head gets "first and second".
    showScript("#Text1#first|One\r\n#Text1#second|Two", "#Text1# and #Text1#", "#Text1#", "#Text1#");
    EXPECT_EQ(form->Body_Edit->Text(), "first");
    EXPECT_EQ(form->BodyEdit->Text(), "first");
    // The row shows the last definition of a repeated key, both its value and its label.
    EXPECT_EQ(WideToAnsi(control<TTntEdit>("WTextEdit", 1)->Text()), "second");
    EXPECT_EQ(WideToAnsi(control<TTntLabel>("WTextLabel", 1)->Caption()), "Two");
    control<TTntEdit>("WTextEdit", 1)->SetText(u"X");
    // Applying starts again from the template kept in TmpHeadEdit, and the row holds one value for
    // the key, so both occurrences become "X".
    form->WizardPrevAction(applyButton());
    EXPECT_EQ(head(), "X and X");
    EXPECT_EQ(form->TmpHeadEdit->Text(), "#Text1# and #Text1#");

    showScript("#Text1#no bar", "");
    // Without a '|' the label falls back to the whole definition line.
    EXPECT_EQ(WideToAnsi(control<TTntLabel>("WTextLabel", 1)->Caption()), "#Text1#no bar");
}

// The editor ends where the replacements made one after another through its
// selection leave it, with their undo items, and steps back and forth through
// the same texts, carets and selections.
TEST_F(WizardTest, AnEditorTakesTheValuesAndGivesThemBackAsOneReplacementAfterAnother) {
    TSynEdit& substituted = *form->HeadEdit;
    TSynEdit& oneAfterAnother = *form->BodyEdit;
    // 2000 seeds cover many overlaps of keys, pieces and line breaks; HeadEdit and BodyEdit serve
    // only as two independent editors.
    for (unsigned seed = 0; seed < 2000; ++seed) {
        SCOPED_TRACE(seed);
        RandomScripts random(seed);
        const AnsiString text = random.text(30);
        const std::vector<TPlaceholderValue> values = random.values(12);
        substituted.SetText(text);
        oneAfterAnother.SetText(text);
        SubstituteInEditor(substituted, values);
        substituteOneAfterAnother(oneAfterAnother, values);
        ASSERT_EQ(stateOf(substituted), stateOf(oneAfterAnother));
        ASSERT_EQ(undoItemsOf(substituted), undoItemsOf(oneAfterAnother));
        // Each undo and redo must leave both editors in the same state, and SubstituteInEditor's
        // editor must run out of steps exactly when the reference does.
        while (oneAfterAnother.CanUndo()) {
            oneAfterAnother.Undo();
            substituted.Undo();
            ASSERT_EQ(stateOf(substituted), stateOf(oneAfterAnother));
        }
        ASSERT_FALSE(substituted.CanUndo());
        while (oneAfterAnother.CanRedo()) {
            oneAfterAnother.Redo();
            substituted.Redo();
            ASSERT_EQ(stateOf(substituted), stateOf(oneAfterAnother));
        }
        ASSERT_FALSE(substituted.CanRedo());
    }
}

TEST_F(WizardTest, EachValueOfAChosenScriptOrOfApplyIsAnUndoStepOfItsOwn) {
    const AnsiString wizard = "#Text1#A longer title|Title\r\n#Color1#336699|Colour\r\n#Int_1#12|Size";
    const AnsiString templateHead = "<title>#Text1# (#Int_1#)</title>\r\n<style>b { color: #Color1 }</style>";
    chooseOnlyScriptOfLibrary(wizard, templateHead);
    // TmpHeadEdit keeps the template, which applying starts from later.
    ASSERT_EQ(form->TmpHeadEdit->Text(), templateHead);
    std::vector<TPlaceholderValue> values = {
        {"#Text1#", "A longer title"}, {"#Color1", "#336699"}, {"#Int_1#", "12"}};
    std::vector<AnsiString> texts = textsOneAfterAnother(templateHead, values);
    ASSERT_EQ(head(), texts.back());
    expectUndoneAndRedoneValueByValue(texts, values);

    form->WizGroupBox->Collapse(false);
    control<TTntEdit>("WTextEdit", 1)->SetText(u"Short");
    click(applyButton());
    // The expected texts are rebuilt from the template with the new first value, since applying
    // replaces keys in the template rather than in the head as it stands.
    values[0].Value = "Short";
    texts = textsOneAfterAnother(templateHead, values);
    ASSERT_EQ(head(), texts.back());
    expectUndoneAndRedoneValueByValue(texts, values);
}

// Outside the wizard's own pass a replacement is made at once.
TEST_F(WizardTest, AReplacementAskedForOnItsOwnIsMadeAtOnceInEachPart) {
    showScript("", "#Text1# #Text1#", "<body #Text1#>", "none");
    form->WizFindText = "#Text1#";
    form->WizReplaceText = "x";
    // The replacement takes the first occurrence in the head and in Body_Edit; BodyEdit has no key
    // and stays as it was.
    form->ReplaceDialog1Replace(form.get());
    EXPECT_EQ(head(), "x #Text1#");
    EXPECT_EQ(form->Body_Edit->Text(), "<body x>");
    EXPECT_EQ(form->BodyEdit->Text(), "none");
    // An empty search text changes nothing.
    form->WizFindText = "";
    form->ReplaceDialog1Replace(form.get());
    EXPECT_EQ(head(), "x #Text1#");
    // One undo restores the whole head, so the replacement was a single step.
    form->HeadEdit->Undo();
    EXPECT_EQ(head(), "#Text1# #Text1#");
}

// The values' places are counted in one pass too: the last of many lines
// is taken back where it stood.
TEST_F(WizardTest, FortyThousandDefinitionLinesEachReplaceTheirOwnLineOfThePart) {
    const std::pair<const char*, const char*> keysAndDefaults[] = {
        {"#Text1#", "Text value"}, {"#Int_1#", "42"}, {"#Color1", "#336699"}, {"#Text2#", ""}};
    AnsiString wizard;
    std::vector<AnsiString> templateLines;
    std::vector<AnsiString> substitutedLines;
    for (int line = 0; line < 40000; ++line) {
        const auto& [key, defaultValue] = keysAndDefaults[line % std::size(keysAndDefaults)];
        wizard += std::string(key) + defaultValue + "|Line " + std::to_string(line) + "\r\n";
        templateLines.push_back("<p>" + std::string(key) + " in line " + std::to_string(line) + "</p>");
        substitutedLines.push_back("<p>" + std::string(defaultValue) + " in line " + std::to_string(line) +
                                   "</p>");
    }
    AnsiString body;
    for (const AnsiString& line : templateLines)
        body += line + "\r\n";
    showScript(wizard, "", "", body);
    EXPECT_EQ(firstLineNotAsExpected(*form->BodyEdit, substitutedLines), "");
    // One undo takes back only the last value, leaving that line's key in place and selected.
    form->BodyEdit->Undo();
    substitutedLines.back() = templateLines.back();
    EXPECT_EQ(firstLineNotAsExpected(*form->BodyEdit, substitutedLines), "");
    EXPECT_EQ(form->BodyEdit->SelText(), keysAndDefaults[39999 % std::size(keysAndDefaults)].first);
}

TEST_F(WizardTest, EveryByteOfATextSurvivesTheEditAndLineBreaksCountTwice) {
    AnsiString bytes;
    // Every byte from 0x20 to 0xFF goes into the value except '|', which separates the value from
    // the label.
    for (int byte = 0x20; byte <= 0xFF; ++byte)
        if (byte != '|') bytes += static_cast<char>(byte);
    // The key sits on the third line, after two CRLF breaks, so its offset counts each break as
    // two characters.
    showScript("#Text1#" + bytes + "|all", "a\r\nb\r\n<#Text1#>\r\nc");
    EXPECT_EQ(head(), "a\r\nb\r\n<" + bytes + ">\r\nc");
    form->WizardPrevAction(applyButton());
    EXPECT_EQ(head(), "a\r\nb\r\n<" + bytes + ">\r\nc");
}

TEST_F(WizardTest, APickedColourGoesToItsOwnEditOnly) {
    showScript("#Color3#000000|c\r\n#Color4#000000|d", "");
    control<TColorPickerButton>("WColorBtn", 3)->SetSelectionColor(clRed);
    // clRed reads as "#FF0000", and row 4's edit keeps its own default.
    EXPECT_EQ(control<TComboEdit>("WColorEdit", 3)->Text(), "#FF0000");
    EXPECT_EQ(control<TComboEdit>("WColorEdit", 4)->Text(), "#000000");
    // The wizard's start resets every picker to the button face; the first
    // one was made with that colour already, so its edit keeps the form's text.
    EXPECT_EQ(control<TComboEdit>("WColorEdit", 1)->Text(), "....");
    for (Integer row : {2, 5, 6, 7})
        EXPECT_EQ(control<TComboEdit>("WColorEdit", row)->Text(), "#000080") << row;
    // A paste lands at the caret, nothing selected first.
    auto* edit = control<TComboEdit>("WColorEdit", 4);
    // The caret is at 0 with nothing selected, so "#1" lands in front of the existing text.
    edit->SetSelStart(0);
    edit->SetSelLength(0);
    Clipboard()->SetAsText("#1");
    edit->Button()->Click();
    EXPECT_EQ(edit->Text(), "#1#000000");
}

TEST_F(WizardTest, FileRowOneCopiesTheChosenFileAndListsItOnce) {
    showScript("#File1#a.gif$*.gif%Picture", "<img src=\"#File1#\">");
    // The default name is listed as soon as the script is shown.
    EXPECT_EQ(attachedList(), "a.gif\r\n");
    WriteFile(pictures + "b.gif", "GIF b");
    // A stale copy of a.gif lies in the temporary folder so that choosing another file can be seen
    // to remove it.
    WriteFile(tempDir + "a.gif", "copy of a");

    chooseFile(1, pictures + "b.gif");
    EXPECT_EQ(control<TFilenameEdit>("WFilenameEdit", 1)->Text(), "b.gif");
    EXPECT_EQ(ReadFile(tempDir + "b.gif"), "GIF b");
    EXPECT_FALSE(Exists(tempDir + "a.gif"));
    EXPECT_EQ(attachedList(), "b.gif\r\n");

    // The same file again: the copy stays, listed once.
    chooseFile(1, pictures + "b.gif");
    // Choosing the same file again keeps the copy and lists its name once.
    EXPECT_EQ(ReadFile(tempDir + "b.gif"), "GIF b");
    EXPECT_EQ(attachedList(), "b.gif\r\n");

    // A name with blanks is shown and listed whole, copied from where the dialog found it.
    SetCurrentDir(scratch.Path());
    chooseFile(1, pictures + chosenPicture);
    EXPECT_EQ(control<TFilenameEdit>("WFilenameEdit", 1)->Text(), chosenPicture);
    EXPECT_EQ(ReadFile(tempDir + chosenPicture), "GIF89a chosen");
    EXPECT_FALSE(Exists(tempDir + "b.gif"));
    EXPECT_EQ(attachedList(), std::string(chosenPicture) + "\r\n");

    form->WizardPrevAction(applyButton());
    // File row one substitutes the bare file name, not its path.
    EXPECT_EQ(head(), "<img src=\"chosen picture.gif\">");
}

// An empty row names no copy: an empty line in "Att.lst" would name the
// temporary folder itself.
TEST_F(WizardTest, FileRowOneLeftEmptyDropsItsOldCopyAndListsNoEmptyName) {
    showScript("#File1#a.gif$*.gif%Picture", "<img src=\"#File1#\">");
    WriteFile(tempDir + "a.gif", "copy of a");
    WriteFile(tempDir + AttachedListFile, "a.gif\r\nkept.gif\r\n");
    // The button pressed and the dialog cancelled: the row's name is kept as the old one.
    backend.AnswerFileDialog({});
    // A cancelled dialog leaves WOldFileName as the row's earlier name.
    control<TFilenameEdit>("WFilenameEdit", 1)->Button()->Click();
    ASSERT_EQ(form->WOldFileName, "a.gif");

    // An empty default removes the old copy and its line, keeping other listed names and adding no
    // empty line.
    showScript("#File1#$*.gif%Picture", "<img src=\"#File1#\">");
    EXPECT_EQ(control<TFilenameEdit>("WFilenameEdit", 1)->Text(), "");
    EXPECT_FALSE(Exists(tempDir + "a.gif"));
    EXPECT_EQ(attachedList(), "kept.gif\r\n");

    // A chosen file named as the program's own list does not replace it.
    WriteFile(pictures + "Att.lst", "../../elsewhere.gif\r\n");
    // A chosen file that has the list's own name leaves the edit empty and the list as it was.
    chooseFile(1, pictures + "Att.lst");
    EXPECT_EQ(control<TFilenameEdit>("WFilenameEdit", 1)->Text(), "");
    EXPECT_EQ(attachedList(), "kept.gif\r\n");
}

TEST_F(WizardTest, AFileRowOneDefaultWithBlanksIsKeptWhole) {
    showScript("#File1#my pic.gif$*.gif%Picture", "<img src=\"#File1#\">");
    EXPECT_EQ(control<TFilenameEdit>("WFilenameEdit", 1)->Text(), "my pic.gif");
    // The blank stays in the edit, in the head and in the list, both when shown and when applied
    // again.
    EXPECT_EQ(head(), "<img src=\"my pic.gif\">");
    EXPECT_EQ(attachedList(), "my pic.gif\r\n");
    form->WizardPrevAction(applyButton());
    EXPECT_EQ(head(), "<img src=\"my pic.gif\">");
}

TEST_F(WizardTest, OtherFileRowsSubstituteTheNameOnly) {
    showScript("#File2#a.gif$*.gif%Picture", "<img src=\"#File2#\">");
    // Rows other than one neither write an attached list nor copy the chosen file.
    EXPECT_FALSE(Exists(tempDir + AttachedListFile));
    WriteFile(pictures + "b.gif", "GIF b");
    chooseFile(2, pictures + "b.gif");
    form->WizardPrevAction(applyButton());
    // Their value is the full path the dialog returned.
    EXPECT_EQ(head(), "<img src=\"" + pictures + "b.gif\">");
    EXPECT_FALSE(Exists(tempDir + "b.gif"));
    EXPECT_FALSE(Exists(tempDir + AttachedListFile));
}

TEST_F(WizardTest, AStaleOldNameDeletesNothingOutsideTheTemporaryFolder) {
    const std::string canary = scratch / "canary.gif";
    WriteFile(canary, "keep me");
    showScript("#File1#a.gif$*.gif%Picture", "");
    // The old name points outside the temporary folder.
    form->WOldFileName = "../canary.gif";
    WriteFile(pictures + "b.gif", "GIF b");
    backend.AnswerFileDialog({AnsiToWide(pictures + "b.gif")});
    // The dialog alone, as if the button's press had not been seen.
    auto* edit = control<TFilenameEdit>("WFilenameEdit", 1);
    // The dialog is run directly and the edit's text set from it, so only the edit's change
    // handling runs; the canary file must survive and the new name is added after the old listed
    // one.
    ASSERT_TRUE(edit->Dialog()->Execute());
    edit->SetText(edit->Dialog()->FileName());
    EXPECT_EQ(ReadFile(canary), "keep me");
    EXPECT_EQ(attachedList(), "a.gif\r\nb.gif\r\n");
}

TEST_F(WizardTest, ThePreviewButtonAppliesWhileTheWizardPageIsShown) {
    showScript("#Text1#default|t", "#Text1#");
    control<TTntEdit>("WTextEdit", 1)->SetText(u"typed");
    // The wizard page is not shown, so preview leaves the default in place; once page index 2 is
    // shown, WizardTabShown is set and preview applies the typed value.
    form->MenuPreviewClick(form->PreviewButton);
    EXPECT_EQ(head(), "default");
    form->SourcePageControl->SetActivePageIndex(2);
    form->SourcePageControlChange(form->SourcePageControl);
    EXPECT_TRUE(form->WizardTabShown);
    form->MenuPreviewClick(form->PreviewButton);
    EXPECT_EQ(head(), "typed");
    form->SourcePageControl->SetActivePageIndex(0);
    // Switching back to page 0 clears WizardTabShown again.
    form->SourcePageControlChange(form->SourcePageControl);
    EXPECT_FALSE(form->WizardTabShown);
}

} // namespace
