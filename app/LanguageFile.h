// Language files: one "key=value" line per user-interface text, read whole by
// the wide string list (its byte-order mark picks the encoding) and applied
// line by line in file order, so that a later line for the same key wins.
// The hint table and the message texts live here; the window's own texts are
// set by the main window (MainLanguage.cpp).
#pragma once

#include "platform/core/Types.h"

#include <array>

class Exception;
class TTntStrings;
class TWideStrings;

struct TLanguageEntry {
    // The characters before the line's first "=", as 8 bits; empty when the
    // line has no "=".
    AnsiString Key;
    // Everything after that "=", as it stands.
    WideString Value;
};

TLanguageEntry SplitLanguageLine(const WideString& Line);

// The language of the form's own texts, which is never read at start.
inline constexpr const char* EnglishLanguageFile = "English.lng";

// The file a stored language name stands for: its bare name in the language
// folder below AppDir, whatever folder the name leads to; empty when the
// name leaves no file name.
AnsiString LanguageFilePath(const AnsiString& AppDir, const AnsiString& Name);

// Reads a language file whole into Lines. Only a regular file is opened: a
// FIFO or a device would keep the program waiting for its end. Raises
// EFOpenError for anything else, and the wide string list's errors.
void LoadLanguageFile(const AnsiString& FileName, TTntStrings& Lines);

// Every control's Tag picks its hint: entries 1 to 22 come from the language
// file, 0 and 23 to 30 stay empty.
inline constexpr Integer HintCount = 31;
extern std::array<WideString, HintCount> HintTexts;

// The captions and texts of the two message boxes of the copy and the export.
extern WideString MessCopyTxtCap;
extern WideString MessCopyTxt1;
extern WideString MessCopyTxt2;
extern WideString MessExportCap;
extern WideString MessExport1;
extern WideString MessExport2;

// The program's own notices: files an export could not copy, settings that
// could not be saved, a language file that could not be read (with what
// follows for the texts at start and on a later choice), and a start that
// failed; no temporary folder and what the program does without one; a page
// that could not be written; the attached files and their list that could
// not be written into the temporary folder.
extern WideString MessNotExported;
extern WideString MessNotSaved;
extern WideString MessLangNotRead;
extern WideString MessLangGoesOnInEnglish;
extern WideString MessLangStays;
extern WideString MessStartFailed;
extern WideString MessNoTempFolder;
extern WideString MessNoTempFolderOutcome;
extern WideString MessPageNotWritten;
extern WideString MessNotCopied;

// Sets the hint or message text the entry names; false for any other key.
bool ApplyLanguageText(const TLanguageEntry& Entry);

// Back to the English start values (the program's start and the tests).
void ResetLanguageTexts();

// A notice of the program's own in a box with the program's title; Icon
// is one of the MB_ICON flags.
void ShowProgramBox(const WideString& Text, unsigned Icon);

// The box of a start that failed, in the language the settings name: the
// main window may have failed before it applied that language.
void ShowStartFailure(const Exception& Failure);
