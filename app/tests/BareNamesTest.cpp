/*
 * Table tests of the name rules for attached files. BareName and AfterLastSeparator cut a path to
 * its last name. IsAttachableEntry and AttachedFilePath keep entries below the program folder.
 * OfferedFileName with ProgramFolderFile decide what a wizard file row offers and copies.
 */
#include "app/BareNames.h"

#include <gtest/gtest.h>

namespace {

TEST(BareNamesTest, TheBareNameIsTheTextAfterTheLastSeparatorOfEitherKind) {
    // The cut falls after the last backslash or slash. A result of "." or "..", or Att.lst or
    // marrowind.htm in any letter case, becomes empty, while "..." and "Att.lst.gif" stay.
    struct Case {
        const char* entry;
        const char* bare;
    } cases[] = {
        {"\\Scripts\\Images\\tile.gif", "tile.gif"},
        {"/Scripts/Images/tile.gif", "tile.gif"},
        {"\\Scripts/mixed\\name.png", "name.png"},
        {"plain.gif", "plain.gif"},
        {"", ""},
        {"\\Scripts\\", ""},
        {"\\Scripts\\.", ""},
        {"..", ""},
        {"\\a\\..", ""},
        {"\\a\\...", "..."},
        {"\\Scripts\\Att.lst", ""},
        {"ATT.LST", ""},
        {"/x/marrowind.htm", ""},
        {"Marrowind.HTM", ""},
        {"Att.lst.gif", "Att.lst.gif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(BareName(c.entry), c.bare);
    }
}

TEST(BareNamesTest, OnlyEntriesBelowTheProgramFolderMayBeAttached) {
    // Refused: any ".." segment, a drive or UNC start, an empty bare name and a reserved list or
    // page name. Device names such as CON, NUL, COM7, LPT1 or CONOUT$ are refused too, with or
    // without an extension. COM0, CONSOLE and LPT10 are not device names here.
    struct Case {
        const char* entry;
        bool attachable;
    } cases[] = {
        {"\\Scripts\\Images\\tile.gif", true},
        {"\\x..y\\a..b.gif", true},
        {"\\Scripts\\..\\..\\secret.txt", false},
        {"..\\secret.txt", false},
        {"\\Scripts/../x.gif", false},
        {"C:\\Windows\\win.ini", false},
        {"\\\\host\\share\\x.gif", false},
        {"//host/share/x.gif", false},
        {"", false},
        {"\\Scripts\\", false},
        {"\\Att.lst", false},
        {"\\Scripts\\CON", false},
        {"\\nul.gif", false},
        {"\\Com7.txt", false},
        {"\\lpt1", false},
        {"\\CONOUT$", false},
        {"\\COM0.gif", true},
        {"\\CONSOLE.gif", true},
        {"\\LPT10", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(IsAttachableEntry(c.entry), c.attachable);
    }
    // Built with explicit lengths, so a NUL stays inside the entry; an entry containing one is
    // refused.
    EXPECT_FALSE(IsAttachableEntry(AnsiString("..\0x", 4)));
    EXPECT_FALSE(IsAttachableEntry(AnsiString("\\a.gif\0", 7)));
}

// File row 1 offers the name after its default's last backslash and copies
// that from the program folder, never from a folder the name would lead to.
TEST(BareNamesTest, FileRowOneOffersTheDefaultsLastNameAndCopiesItFromTheProgramFolderOnly) {
    // Only a backslash cuts the default, so "/img/tile.gif" is offered as it stands.
    // ProgramFolderFile then gives "" for it, for "..", and for an empty offer, so nothing outside
    // the program folder is copied.
    struct Case {
        const char* defaultName;
        const char* offered;
        const char* copied;
    } cases[] = {
        {"tile.gif", "tile.gif", "/app/tile.gif"},
        {"\\Scripts\\Images\\tile.gif", "tile.gif", "/app/tile.gif"},
        {"..\\pics\\a.gif", "a.gif", "/app/a.gif"},
        {"C:\\Windows\\my pic.gif", "my pic.gif", "/app/my pic.gif"},
        {"/img/tile.gif", "/img/tile.gif", ""},
        {"../outside.gif", "../outside.gif", ""},
        {"..", "..", ""},
        {"Scripts\\..", "..", ""},
        {"NUL", "", ""},
        {"Scripts\\com1.gif", "", ""},
        {"Att.lst", "", ""},
        {"\\MARROWIND.HTM", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultName);
        EXPECT_EQ(OfferedFileName(c.defaultName), c.offered);
        EXPECT_EQ(ProgramFolderFile("/app", OfferedFileName(c.defaultName)), c.copied);
    }
    EXPECT_EQ(ProgramFolderFile("/app", AnsiString("..\0x", 4)), "");
}

TEST(BareNamesTest, AnAttachedFileLiesBelowTheProgramFolderWithOrWithoutALeadingSeparator) {
    // Backslashes become slashes, and empty and "." segments drop out, so a doubled separator or a
    // lone dot leaves no trace. Dots inside a name stay. A ".." segment, a drive, a UNC start or a
    // trailing separator gives "".
    struct Case {
        const char* entry;
        const char* path;
    } cases[] = {
        {"\\Scripts\\Images\\tile.gif", "/app/Scripts/Images/tile.gif"},
        {"Scripts\\tile.gif", "/app/Scripts/tile.gif"},
        {"-sibling/secret.txt", "/app/-sibling/secret.txt"},
        {"....", "/app/...."},
        {"x\\Sc..\\y", "/app/x/Sc../y"},
        {"\\a\\.\\\\b", "/app/a/b"},
        {"\\..\\x", ""},
        {"C:\\x", ""},
        {"\\\\host\\x", ""},
        {"\\Scripts\\", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(AttachedFilePath("/app", c.entry), c.path);
    }
}

// Splits on either kind of separator, and a name without a folder comes back whole.
TEST(BareNamesTest, AfterLastSeparatorKeepsANameWithoutFolder) {
    EXPECT_EQ(AfterLastSeparator("C:\\Data\\mine.zelk"), "mine.zelk");
    EXPECT_EQ(AfterLastSeparator("/home/ann/mine.quorvane"), "mine.quorvane");
    EXPECT_EQ(AfterLastSeparator("demo.zelk"), "demo.zelk");
}

} // namespace
