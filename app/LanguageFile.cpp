/*
 * Holds the hint table and the message texts with their English start values, and reads language
 * files into them. Each key table pairs a file key with its English text and with either a hint
 * slot or a message variable. ResetLanguageTexts writes the English texts from the tables.
 * ApplyLanguageText looks an entry's key up in the hint table first, then in the message table.
 * ShowStartFailure reads the stored language file by itself, since a start can fail before the
 * main window has applied it.
 */
#include "app/LanguageFile.h"

#include "app/BareNames.h"
#include "app/Settings.h"
#include "platform/core/Classes.h"
#include "platform/core/CodePages.h"
#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "unicode/TntClasses.h"

#include <utility>

// Indexed by a control's Tag; a slot that no hint key names stays empty after a reset.
std::array<WideString, HintCount> HintTexts;
WideString MessCopyTxtCap;
WideString MessCopyTxt1;
WideString MessCopyTxt2;
WideString MessExportCap;
WideString MessExport1;
WideString MessExport2;
WideString MessNotExported;
WideString MessNotSaved;
WideString MessLangNotRead;
WideString MessLangGoesOnInEnglish;
WideString MessLangStays;
WideString MessStartFailed;
WideString MessNoTempFolder;
WideString MessNoTempFolderOutcome;
WideString MessPageNotWritten;
WideString MessNotCopied;

namespace {

// One hint key: Entry is its slot in HintTexts, 1 to 22 in the table below.
struct THintKey {
    const char* Key;
    Integer Entry;
    const char16_t* English;
};

// The English texts are those of "English.lng", which is not read at start.
const THintKey hintKeys[] = {
    {"hOpenDatabase", 1, u"Open a script database"},
    {"hExport", 2, u"Export the page and its files"},
    {"hPreview", 3, u"Preview the page"},
    {"hEdit", 4, u"Show the source code"},
    {"hHtml", 5, u"Show the summary HTML code"},
    {"hSettings", 6, u"Settings"},
    {"hDescription", 7, u"Show or hide the description"},
    {"hWordWrap", 8, u"Word wrap on or off"},
    {"hHelp", 9, u"Help"},
    {"hHighlight", 10, u"Highlight JavaScript or HTML"},
    {"hPreviewIE", 11, u"Show the page in the default browser"},
    {"hPreviewOpera", 12, u"Show the page in Opera"},
    {"hPreviewFireFox", 13, u"Show the page in FireFox"},
    {"hGoBack", 14, u"Back"},
    {"hGoForward", 15, u"Forward"},
    {"hReloadPage", 16, u"Reload the page"},
    {"hReloadScript", 17, u"Reload the script"},
    {"hCopyToClipbrd", 18, u"Copy the code to the clipboard"},
    {"hColorChooser", 19, u"Color Chooser"},
    {"hColorToClipBoard", 20, u"Click to copy the color to the clipboard"},
    {"hClickOnPalette", 21, u"Click on the palette to take its color"},
    {"hZoom", 22, u"Magnifier: take a color from anywhere on the screen"},
};

// One message key: Text points at the global it fills, so applying and resetting both write
// through it.
struct TMessageKey {
    const char* Key;
    WideString* Text;
    const char16_t* English;
};

const TMessageKey messageKeys[] = {
    {"MessCopyTxtCap", &MessCopyTxtCap, u"Copy text"},
    {"MessCopyTxt1", &MessCopyTxt1, u"The text is copied in clipboard. Add the code to the"},
    {"MessCopyTxt2", &MessCopyTxt2, u"section in your html-document."},
    {"MessExportCap", &MessExportCap, u"Export"},
    {"MessExport1", &MessExport1, u"Following files: "},
    {"MessExport2", &MessExport2, u"also exported in: "},
    {"MessNotExported", &MessNotExported, u"These files could not be exported:"},
    {"MessNotSaved", &MessNotSaved, u"The settings could not be saved."},
    {"MessLangNotRead", &MessLangNotRead, u"This language file could not be read:"},
    {"MessLangGoesOnInEnglish", &MessLangGoesOnInEnglish, u"The program goes on in English."},
    {"MessLangStays", &MessLangStays, u"The language in use stays as it is."},
    {"MessStartFailed", &MessStartFailed, u"The program could not start:"},
    {"MessNoTempFolder", &MessNoTempFolder, u"No folder for temporary files could be made in any of these places:"},
    {"MessNoTempFolderOutcome", &MessNoTempFolderOutcome,
     u"The preview, and the copying and export of attached files, are switched off."},
    {"MessPageNotWritten", &MessPageNotWritten, u"Cannot write the page"},
    {"MessNotCopied", &MessNotCopied, u"These files could not be written to the temporary folder:"},
};

// The texts are in force from the program's start.
const bool startValuesSet = (ResetLanguageTexts(), true);

// The hints and notices of the language the settings name; the window's
// captions are not there to take theirs.
void applyStoredLanguageTexts() {
    // Reads the settings file anew instead of using the main window's state, which may not exist
    // yet. The English file is the start state and is not read at all.
    const AnsiString stored = ReadSettings(TIniFile(SettingsFileName())).LangFile;
    if (stored == EnglishLanguageFile) return;
    const AnsiString path = LanguageFilePath(ProgramFolder(), stored);
    // An empty path means the stored name left no file name; a missing file leaves the texts
    // already in force.
    if (path.empty() || !FileExists(path)) return;
    TTntStringList lines;
    LoadLanguageFile(path, lines);
    // A line without "=" gives an empty key, which matches no table entry and is skipped.
    for (Integer i = 0; i < lines.Count(); ++i)
        ApplyLanguageText(SplitLanguageLine(lines.Strings(i)));
}

} // namespace

TLanguageEntry SplitLanguageLine(const WideString& Line) {
    // Only the first "=" splits: "a=b=c" gives key "a" and value "b=c". Spaces around either side
    // are kept.
    const std::size_t equals = Line.find(u'=');
    if (equals == WideString::npos) return {};
    return {WideToAnsi(Line.substr(0, equals)), Line.substr(equals + 1)};
}

AnsiString LanguageFilePath(const AnsiString& AppDir, const AnsiString& Name) {
    // Any folder in the stored name is dropped, so "..\x.lng" reads x.lng from the language
    // folder.
    const AnsiString bare = BareName(Name);
    return bare.empty() ? AnsiString() : AppDir + "/Lang/" + bare;
}

void LoadLanguageFile(const AnsiString& FileName, TTntStrings& Lines) {
    // The refusal is built like an ordinary open failure, naming the expanded path and the
    // system's "not supported" text, so callers treat it like any file that could not be opened.
    if (!IsRegularFile(FileName))
        throw EFOpenError(
            Format(SFOpenErrorEx, {ExpandFileName(FileName), SysErrorMessage(OSErrorCode::NotSupported)}));
    Lines.LoadFromFile(AnsiToWide(FileName));
}

bool ApplyLanguageText(const TLanguageEntry& Entry) {
    // The first match wins, and keys are compared with their letter case as it stands, so
    // "hopendatabase" matches nothing.
    for (const THintKey& hint : hintKeys)
        if (Entry.Key == hint.Key) {
            HintTexts[hint.Entry] = Entry.Value;
            return true;
        }
    for (const TMessageKey& message : messageKeys)
        if (Entry.Key == message.Key) {
            *message.Text = Entry.Value;
            return true;
        }
    return false;
}

void ResetLanguageTexts() {
    // Every slot is emptied first, so that a slot the table does not name holds no text left by a
    // language.
    HintTexts = {};
    for (const THintKey& hint : hintKeys)
        HintTexts[hint.Entry] = hint.English;
    for (const TMessageKey& message : messageKeys)
        *message.Text = message.English;
}

void ShowStartFailure(const Exception& Failure) {
    // The stored language is applied even as the program stops, so that the box's first line is in
    // the user's language. Texts set before a failure stay, and the rest keep the values they had.
    try {
        applyStoredLanguageTexts();
    } catch (...) {
        // The box must come whatever keeps the language from being read: in English then.
    }
    // The notice comes first and the failure's own message follows on the next line; that message
    // is 8-bit text and is widened for the box.
    ShowProgramBox(MessStartFailed + u"\n" + AnsiToWide(Failure.Message), MB_ICONSTOP);
}

void ShowProgramBox(const WideString& Text, unsigned Icon) {
    // The box's caption is the application's title, and MB_OK is always added to the caller's icon
    // flag.
    Application->MessageBox(Text.c_str(), AnsiToWide(Application->Title()).c_str(), MB_OK | Icon);
}
