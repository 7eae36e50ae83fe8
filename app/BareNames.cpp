/*
 * Turns script-table and list entries into names that stay inside one folder. The predicates
 * refuse parent parts, drive or host paths, NUL bytes, device names and the program's own file
 * names. The builders join what is left to the folder with "/". AttachedFilePath runs
 * IsAttachableEntry before it joins, and ProgramFolderFile takes only a name that BareName leaves
 * unchanged.
 */
#include "app/BareNames.h"

#include "app/TempFiles.h"
#include "platform/core/SysUtils.h"

namespace {

bool isSeparator(char C) {
    return C == '\\' || C == '/';
}

// Walks the entry part by part between separators and tests each part for exactly "..", so
// "a\..\b" is caught at its second part. The loop runs while start <= size, so that a part after a
// trailing separator is still looked at.
bool hasParentPart(const AnsiString& Entry) {
    std::size_t start = 0;
    while (start <= Entry.size()) {
        std::size_t end = start;
        while (end < Entry.size() && !isSeparator(Entry[end]))
            ++end;
        if (Entry.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

// "C:..." or "\\host\...": a place the program folder does not lead to.
bool isAbsoluteElsewhere(const AnsiString& Entry) {
    // Index 1 is ':' for "C:\x" and also for the drive-relative "C:x", so both count as another
    // drive.
    const bool drive = Entry.size() >= 2 && Entry[1] == ':';
    const bool host = Entry.size() >= 2 && isSeparator(Entry[0]) && isSeparator(Entry[1]);
    return drive || host;
}

// The system's device names stand for the device whatever extension follows.
bool isDeviceName(const AnsiString& Name) {
    // The stem is the text before the first dot, or all of it when there is none: "nul.txt" and
    // "Nul" both give "NUL".
    const AnsiString stem = UpperCase(Name.substr(0, Name.find('.')));
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" ||
        stem == "CONOUT$")
        return true;
    // Only COM1 to COM9 and LPT1 to LPT9 count; "COM0" and "COM10" pass as ordinary names.
    const bool numberedPort =
        stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0);
    return numberedPort && stem[3] >= '1' && stem[3] <= '9';
}

bool isProgramsOwnFile(const AnsiString& Name) {
    return SameText(Name, AttachedListFile) || SameText(Name, PreviewPageFile);
}

} // namespace

// Either separator counts, so "a/b\c" gives "c", and "dir\" gives an empty text.
AnsiString AfterLastSeparator(const AnsiString& Path) {
    const std::size_t last = Path.find_last_of("\\/");
    return last == AnsiString::npos ? Path : Path.substr(last + 1);
}

AnsiString BareName(const AnsiString& Entry) {
    AnsiString name = AfterLastSeparator(Entry);
    // A trailing separator leaves an empty name, which comes back empty as well.
    if (name == "." || name == ".." || isProgramsOwnFile(name)) return {};
    return name;
}

// The system reads a path only up to a NUL byte: "..\0x" would be "..".
bool IsAttachableEntry(const AnsiString& Entry) {
    const AnsiString name = BareName(Entry);
    return !name.empty() && !isDeviceName(name) && !hasParentPart(Entry) && !isAbsoluteElsewhere(Entry) &&
           Entry.find('\0') == AnsiString::npos;
}

AnsiString OfferedFileName(const AnsiString& Default) {
    const std::size_t lastBackslash = Default.rfind('\\');
    // Only "\" separates here, so "a/b" is offered whole; ProgramFolderFile then refuses it
    // because it holds a folder.
    const AnsiString name = lastBackslash == AnsiString::npos ? Default : Default.substr(lastBackslash + 1);
    return isDeviceName(name) || isProgramsOwnFile(name) ? AnsiString() : name;
}

AnsiString ProgramFolderFile(const AnsiString& AppDir, const AnsiString& Name) {
    // A name equal to its own BareName holds no separator and is not ".", ".." or one of the
    // program's files.
    const bool plainName = !Name.empty() && BareName(Name) == Name && Name.find('\0') == AnsiString::npos;
    return plainName ? AppDir + "/" + Name : AnsiString();
}

// Empty and "." parts name no folder; ".." parts were refused before.
AnsiString AttachedFilePath(const AnsiString& AppDir, const AnsiString& Entry) {
    if (!IsAttachableEntry(Entry)) return {};
    AnsiString path = AppDir;
    std::size_t start = 0;
    // Unlike hasParentPart, this loop stops at size, so a trailing separator adds no empty part.
    // For example, AppDir "C:/p" with "\img\.\a.gif" gives "C:/p/img/a.gif".
    while (start < Entry.size()) {
        std::size_t end = start;
        while (end < Entry.size() && !isSeparator(Entry[end]))
            ++end;
        const AnsiString part = Entry.substr(start, end - start);
        if (!part.empty() && part != ".") path += "/" + part;
        start = end + 1;
    }
    return path;
}
