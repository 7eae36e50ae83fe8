/*
 * Reads and writes the settings file's keys. ReadSettings starts from the defaults in
 * TQuorvaneSettings and gives each one to the file reader as the fallback, so a missing key keeps
 * its default. Colours are read by name or by number. Closing writes the bounds, the language file
 * and the last database, whose name RememberedDatabaseName shortens beforehand.
 * SettingsNotSavedText builds the message shown when that save fails.
 */
#include "app/Settings.h"

#include "app/LanguageFile.h"
#include "platform/core/CodePages.h"
#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Idents.h"

using namespace settings;

namespace {

// A colour that is neither a colour name nor a number reads as the key's
// default: one garbled value must not keep the program from starting.
TColor readColor(const TIniFile& Ini, const char* Key, const char* Default) {
    const AnsiString text = Ini.ReadString(ColorSection, Key, Default);
    Integer colour = 0;
    // The name is tried first, so "clRed" resolves as a colour constant, and a number such as
    // "255" is taken next. The default is itself a name, such as "clWindow", and StringToColor
    // turns it into the colour.
    if (IdentToColor(text, colour) || TryStrToInt(text, colour)) return static_cast<TColor>(colour);
    return StringToColor(Default);
}

void readBounds(const TIniFile& Ini, TQuorvaneSettings& Settings) {
    // Each read passes the field's current value as its fallback, so a missing Top stays at 100.
    Settings.Top = Ini.ReadInteger(FormSection, "Top", Settings.Top);
    Settings.Left = Ini.ReadInteger(FormSection, "Left", Settings.Left);
    Settings.Height = Ini.ReadInteger(FormSection, "Height", Settings.Height);
    Settings.Width = Ini.ReadInteger(FormSection, "Width", Settings.Width);
}

void readColors(const TIniFile& Ini, TQuorvaneSettings& Settings) {
    Settings.Event = readColor(Ini, "Event", "clRed");
    Settings.Identifier = readColor(Ini, "Identifier", "clBlue");
    Settings.Key = readColor(Ini, "Key", "clGreen");
    Settings.NonReserved = readColor(Ini, "NonReserved", "clBlack");
    Settings.Number = readColor(Ini, "Number", "clBlack");
    Settings.String = readColor(Ini, "String", "clBlack");
    Settings.Symbol = readColor(Ini, "Symbol", "clBlack");
    Settings.Back = readColor(Ini, "Back", "clWindow");
}

} // namespace

AnsiString SettingsFileName() {
    return ChangeFileExt(ProgramFileName(), ".ini");
}

TQuorvaneSettings ReadSettings(const TIniFile& Ini) {
    TQuorvaneSettings settings;
    readBounds(Ini, settings);
    settings.LangFile = Ini.ReadString(FormSection, "LangFile", settings.LangFile);
    settings.LastDBase = Ini.ReadString(DatabaseSection, "LastDBase", settings.LastDBase);
    settings.Opera = Ini.ReadString(PathSection, "Opera", settings.Opera);
    settings.FireFox = Ini.ReadString(PathSection, "FireFox", settings.FireFox);
    readColors(Ini, settings);
    settings.ShowExport = Ini.ReadBool(FormSection, "ShowExport", settings.ShowExport);
    settings.InfoPanel = Ini.ReadBool(FormSection, "InfoPanel", settings.InfoPanel);
    settings.Wrap = Ini.ReadBool(FormSection, "Wrap", settings.Wrap);
    settings.Highlight = Ini.ReadBool(FormSection, "Highlight", settings.Highlight);
    return settings;
}

WideString SettingsNotSavedText(const Exception& Failure) {
    AnsiString reasons = Failure.Message;
    // The settings file's write error names only the file; the system's last
    // error tells why.
    const DWORD reason = GetLastOSError();
    // The system's message is added on its own line only for a settings file error, and only when
    // an error code other than success was left.
    if (dynamic_cast<const EIniFileException*>(&Failure) && reason != OSErrorCode::Success)
        reasons += "\n" + SysErrorMessage(reason);
    return MessNotSaved + u"\n" + AnsiToWide(reasons);
}

AnsiString RememberedDatabaseName(const AnsiString& AppDir, const AnsiString& DBName) {
    // An empty name is remembered as empty.
    if (DBName.empty()) return DBName;
    // A name not starting with a slash or backslash is taken from AppDir. With AppDir "/prog", the
    // name "/prog/x.zelk" expands to a file whose folder is "/prog", so "x.zelk" is kept. The name
    // "/prog/data/x.zelk" lies in "/prog/data", so it is kept whole.
    const bool relative = DBName[0] != '/' && DBName[0] != '\\';
    const AnsiString whole = ExpandFileName(relative ? AppDir + PathDelim + DBName : DBName);
    if (ExtractFileDir(whole) == ExpandFileName(AppDir)) return ExtractFileName(whole);
    return DBName;
}

void WriteClosingSettings(TIniFile& Ini, const TRect& Bounds, const AnsiString& LangFile,
                          const AnsiString& LastDBase) {
    Ini.WriteInteger(FormSection, "Top", Bounds.Top);
    Ini.WriteInteger(FormSection, "Left", Bounds.Left);
    // The size comes from the rectangle's edges: Top 20 and Bottom 620 give Height 600, Left 10
    // and Right 710 give Width 700.
    Ini.WriteInteger(FormSection, "Height", Bounds.Bottom - Bounds.Top);
    Ini.WriteInteger(FormSection, "Width", Bounds.Right - Bounds.Left);
    Ini.WriteString(FormSection, "LangFile", LangFile);
    Ini.WriteString(DatabaseSection, "LastDBase", LastDBase);
}
