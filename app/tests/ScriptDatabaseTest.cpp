/*
 * Tests the script database against fixture files and against small tables built in memory. Each
 * test opens a file, reads the whole table into rows, then often reads one category into the same
 * rows. After any read, row 0 holds the column names and the records follow in table order.
 * Failures come back as an optional Failure holding the program's and the engine's texts. A failed
 * query closes the database, and later reads on it report nothing and leave rows empty.
 */
#include "app/ScriptDatabase.h"

#include "ScratchFolder.h"
#include "platform/sqlite/tests/DatabaseWriter.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The macro must expand to a string literal, because it is joined to "/" by literal concatenation;
// the slash lets open append a bare file name.
const std::string fixtures = QUORVANE_DATABASE_FIXTURES_DIR "/";

// Row 0 holds the column names, so titles start at row 1; with zero or one rows the list is empty.
std::vector<AnsiString> titlesOf(const TScriptRows& Rows) {
    std::vector<AnsiString> titles;
    for (std::size_t row = 1; row < Rows.size(); ++row)
        titles.push_back(ColumnText(Rows[row], scriptcolumn::Title));
    return titles;
}

// A script table of the given columns with one record.
std::string narrowTable(const std::string& Columns, const sqlite2test::Fields& Record) {
    sqlite2test::DatabaseWriter writer;
    // The one record gets row id 1. Each case pairs Columns with a record of as many fields, such
    // as "Id, Wizard" with {"1", ""}.
    writer.addTable("MarrowindScript", "CREATE TABLE MarrowindScript(" + Columns + ")", {{1, Record}});
    return writer.image();
}

// Each test stops at a fixture that does not open: what follows would read
// records that are not there.
class ScriptDatabaseTest : public ::testing::Test {
protected:
    // One database and one row buffer serve a whole test, so each read overwrites rows; this is
    // how tests see whether a read empties them.
    TScriptDatabase database;
    TScriptRows rows;

    // The fixture is opened by bare name; nullopt means it opened.
    std::optional<TScriptDatabase::Failure> open(const char* Name) { return database.Open(fixtures + Name); }
};

// The category goes between single quotes with each apostrophe doubled, so "It''s" grows to four
// apostrophes, and the empty category gives ''.
TEST(CategoryStatementTest, QuotesTheCategoryWithEveryApostropheDoubled) {
    EXPECT_EQ(CategoryStatement("Menus"), "SELECT * FROM MarrowindScript WHERE Effect ='Menus';");
    EXPECT_EQ(CategoryStatement("Rock'n Roll"),
              "SELECT * FROM MarrowindScript WHERE Effect ='Rock''n Roll';");
    EXPECT_EQ(CategoryStatement("It''s"), "SELECT * FROM MarrowindScript WHERE Effect ='It''''s';");
    EXPECT_EQ(CategoryStatement(""), "SELECT * FROM MarrowindScript WHERE Effect ='';");
}

// rows.size() of 9 is the header row plus eight records, so titlesOf index 7 is the last record.
TEST_F(ScriptDatabaseTest, TheTableComesWithColumnNamesFirstAndRecordsInTableOrder) {
    ASSERT_EQ(open("small.db"), std::nullopt);
    ASSERT_EQ(database.ReadTable(rows), std::nullopt);
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0][scriptcolumn::Files], "Files");
    EXPECT_EQ(titlesOf(rows)[0], "Glowing button");
    EXPECT_EQ(titlesOf(rows)[7], "Scrolling text");
    EXPECT_EQ(CategoriesOf(rows), (std::vector<AnsiString>{"Buttons", "Menus", "Text effects"}));
    // ReadCategory rebuilds rows with only that category's records, in table order, and row 0 is
    // again the column names, as the Title check shows.
    ASSERT_EQ(database.ReadCategory("Text effects", rows), std::nullopt);
    EXPECT_EQ(titlesOf(rows), (std::vector<AnsiString>{"Typewriter", "Rainbow text", "Scrolling text"}));
    EXPECT_EQ(rows[0][scriptcolumn::Title], "Title");
}

// Categories that differ only in case collapse to the spelling met first, but a trailing space
// makes "Effects " a category of its own.
TEST_F(ScriptDatabaseTest, CategoriesDifferingInCaseAppearOnceAsFirstMet) {
    ASSERT_EQ(open("case.db"), std::nullopt);
    ASSERT_EQ(database.ReadTable(rows), std::nullopt);
    EXPECT_EQ(CategoriesOf(rows), (std::vector<AnsiString>{"Buttons", "effects", "Effects "}));
    ASSERT_EQ(database.ReadCategory("effects", rows), std::nullopt);
    EXPECT_EQ(titlesOf(rows), (std::vector<AnsiString>{"Lower one", "Lower two"}));
}

// Each category is read back through its own quoted statement, so the quoting is tested against
// the engine: "It's" and "It''s" stay apart, and a trailing apostrophe must not end the literal
// early.
TEST_F(ScriptDatabaseTest, EveryCategoryWithApostrophesListsItsTitles) {
    ASSERT_EQ(open("apostrophe.db"), std::nullopt);
    ASSERT_EQ(database.ReadTable(rows), std::nullopt);
    const std::map<AnsiString, std::vector<AnsiString>> expected = {
        {"It's", {"Apostrophe s"}},
        {"It''s", {"Doubled apostrophe"}},
        {"L'art", {"French"}},
        {"Plain", {"Plain one", "Plain two"}},
        {"Rock'", {"Trailing apostrophe"}},
        {"Rock'n Roll", {"Elvis", "Chuck"}},
    };
    const std::vector<AnsiString> categories = CategoriesOf(rows);
    // Checking the size first means a category missing from the list fails here; an unexpected
    // category fails in the loop, because map::at throws for a key the map lacks.
    ASSERT_EQ(categories.size(), expected.size());
    for (const AnsiString& category : categories) {
        SCOPED_TRACE(category);
        ASSERT_EQ(database.ReadCategory(category, rows), std::nullopt);
        EXPECT_EQ(titlesOf(rows), expected.at(category));
    }
}

// A NULL field reads as empty text, so a null Effect gives the empty category, listed before
// "Misc", and null titles give empty titles.
TEST_F(ScriptDatabaseTest, NullsReadAsEmptyTextAndLatinBytesPassUnchanged) {
    ASSERT_EQ(open("nulls.db"), std::nullopt);
    ASSERT_EQ(database.ReadTable(rows), std::nullopt);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1][scriptcolumn::Body], "");
    EXPECT_EQ(CategoriesOf(rows), (std::vector<AnsiString>{"", "Misc"}));
    ASSERT_EQ(database.ReadCategory("Misc", rows), std::nullopt);
    EXPECT_EQ(titlesOf(rows), (std::vector<AnsiString>{"All null", "", "", "Null id"}));

    // The second fixture stores single-byte non-ASCII text, which goes into the category query and
    // comes back byte for byte, with no conversion.
    ASSERT_EQ(open("latin1.db"), std::nullopt);
    ASSERT_EQ(database.ReadTable(rows), std::nullopt);
    ASSERT_EQ(database.ReadCategory("Caf\xe9", rows), std::nullopt);
    // The literal is split in two because a \x escape takes every hex digit after it, and the
    // trailing "e" would otherwise join the escape.
    EXPECT_EQ(titlesOf(rows), (std::vector<AnsiString>{"Cr\xe8me br\xfbl\xe9"
                                                       "e",
                                                       "Euro \x80 and \x93quotes\x94"}));
}

// With no records there is not even a header row: rows is empty, not of size 1, and CategoriesOf
// gives nothing.
TEST_F(ScriptDatabaseTest, AnEmptyTableGivesNoRowsAndNoCategories) {
    ASSERT_EQ(open("empty.db"), std::nullopt);
    ASSERT_EQ(database.ReadTable(rows), std::nullopt);
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(CategoriesOf(rows).empty());
}

// A failed query returns only the engine's text, closes the database and empties rows.
TEST_F(ScriptDatabaseTest, AFailedQueryReportsTheEnginesTextAndClosesTheDatabase) {
    struct Case {
        const char* file;
        const char* text;
    } cases[] = {{"corrupt.db", "database disk image is malformed"},
                 {"othertable.db", "no such table: MarrowindScript"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(open(c.file), std::nullopt);
        EXPECT_EQ(database.ReadTable(rows), TScriptDatabase::Failure{c.text});
        EXPECT_FALSE(database.IsOpen());
        EXPECT_TRUE(rows.empty());
        // A stale row is put in to show that a read on the closed database still empties rows,
        // while reporting no failure.
        rows = {{"stale"}};
        EXPECT_EQ(database.ReadCategory("Buttons", rows), std::nullopt);
        EXPECT_TRUE(rows.empty());
    }
}

// A failed open carries two texts, the program's own and then the engine's. No handle stays open,
// so ReadTable afterwards reports nothing.
TEST_F(ScriptDatabaseTest, AFailedOpenReportsBothTextsAndLeavesNoHandle) {
    struct Case {
        const char* file;
        const char* text;
    } cases[] = {{"badmaster.db", "database disk image is malformed"},
                 {"notadb.txt", "file is encrypted or is not a database"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(open(c.file), (TScriptDatabase::Failure{"Can't open DataBase", c.text}));
        EXPECT_FALSE(database.IsOpen());
        EXPECT_EQ(database.ReadTable(rows), std::nullopt);
    }
}

// ColumnText gives empty text for any index past the record's end, even index 0 of an empty
// record. Effect is index 2 here, and Title and Files lie beyond it.
TEST(ColumnTextTest, AColumnTheRecordDoesNotReachIsEmpty) {
    const std::vector<AnsiString> record = {"1", "wizard", "Buttons"};
    EXPECT_EQ(ColumnText(record, scriptcolumn::Effect), "Buttons");
    EXPECT_EQ(ColumnText(record, scriptcolumn::Title), "");
    EXPECT_EQ(ColumnText(record, scriptcolumn::Files), "");
    EXPECT_EQ(ColumnText({}, 0), "");
}

// Records without the category or the title column fail as the category
// query does on a table without its Effect column.
TEST_F(ScriptDatabaseTest, ATableWithoutTheTitleOrCategoryColumnFailsNamingIt) {
    // ReadTable fails naming Title when only Title is missing, and naming Effect when Effect is
    // missing too; the category query fails in the same way.
    struct Case {
        const char* columns;
        sqlite2test::Fields record;
        const char* text;
    } cases[] = {{"Id, Wizard, Effect", {"1", "", "Buttons"}, "no such column: Title"},
                 {"Id, Wizard", {"1", ""}, "no such column: Effect"},
                 {"Id", {"1"}, "no such column: Effect"}};
    // The same file name is rewritten for each case. By then the previous failure has closed the
    // database that had the file open.
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        WriteFile(folder / "narrow.db", narrowTable(c.columns, c.record));
        ASSERT_EQ(database.Open(folder / "narrow.db"), std::nullopt);
        EXPECT_EQ(database.ReadTable(rows), TScriptDatabase::Failure{c.text});
        EXPECT_FALSE(database.IsOpen());
        EXPECT_TRUE(rows.empty());

        // The failed ReadTable closed the database, so it must be opened again before ReadCategory
        // can fail on its own account.
        ASSERT_EQ(database.Open(folder / "narrow.db"), std::nullopt);
        EXPECT_EQ(database.ReadCategory("Buttons", rows), TScriptDatabase::Failure{c.text});
        EXPECT_FALSE(database.IsOpen());
        EXPECT_TRUE(rows.empty());
    }
}

// A table whose columns end at Title reads without failure in both reads, so neither read needs
// any column after Title.
TEST_F(ScriptDatabaseTest, ATableEndingAtTheTitleColumnReadsWhole) {
    ScratchFolder folder;
    WriteFile(folder / "titles.db", narrowTable("Id, Wizard, Effect, Title", {"1", "", "Buttons", "Glow"}));
    ASSERT_EQ(database.Open(folder / "titles.db"), std::nullopt);
    ASSERT_EQ(database.ReadTable(rows), std::nullopt);
    EXPECT_EQ(titlesOf(rows), std::vector<AnsiString>{"Glow"});
    ASSERT_EQ(database.ReadCategory("Buttons", rows), std::nullopt);
    EXPECT_EQ(titlesOf(rows), std::vector<AnsiString>{"Glow"});
}

} // namespace
