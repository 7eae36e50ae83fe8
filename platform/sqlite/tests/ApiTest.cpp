// The C calls' contracts: opening missing, foreign and unreadable files, handles,
// callbacks, result memory and error texts.
#include "platform/sqlite/sqlite.h"
#include "platform/sqlite/tests/DatabaseWriter.h"
#include "platform/sqlite/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC marks an address-sanitized build with __SANITIZE_ADDRESS__ and Clang answers through
// __has_feature; either way the macro makes heapBytesInUse ask the sanitizer's allocator.
#define QUORVANE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVANE_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef QUORVANE_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>
#endif

using namespace sqlite2test;
namespace fs = std::filesystem;

// Defined in C; the test expects the number of rows of a database and -1 for a file that is none.
extern "C" int cProgramCountRows(const char* path);

namespace {

// The error every query gives on a file opened as an empty database, since it holds no
// MarrowindScript table.
const Text NoSuchTable = "no such table: MarrowindScript";

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "sqlite-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TemporaryFolder() { fs::remove_all(path); }
    fs::path path;
};

// Binary, so database images are written byte for byte.
void writeFile(const fs::path& path, std::string_view content) {
    std::ofstream(path, std::ios::binary) << content;
}

// The address sanitizer's allocator stands in for the C library's, whose
// figures then stay still.
long long heapBytesInUse() {
#ifdef QUORVANE_ADDRESS_SANITIZER
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    // uordblks is the number of bytes malloc has handed out and not yet taken back.
    return static_cast<long long>(mallinfo2().uordblks);
#endif
}

// rowCount rows whose Body texts of bodySize bytes differ from row to row.
std::string imageOfBodies(int rowCount, std::size_t bodySize) {
    std::vector<Row> rows;
    for (std::int32_t id = 1; id <= rowCount; ++id)
        rows.push_back({id, {std::nullopt, std::string(bodySize, static_cast<char>('a' + id % 26))}});
    DatabaseWriter writer;
    writer.addTable("MarrowindScript", "CREATE TABLE MarrowindScript(Id INTEGER PRIMARY KEY, Body TEXT)",
                    rows);
    return writer.image();
}

} // namespace

TEST(Open, FilesShorterThanAPageAreEmptyDatabasesLongerOnesMustBeDatabases) {
    struct Case {
        std::size_t size;
        bool opens;
    };
    MemoryFile file;
    // The cases straddle 1024 bytes: 1023 still opens as empty, while 1024 must already be a
    // database and all 'x' bytes are not.
    for (const Case& test :
         {Case{0, true}, Case{33, true}, Case{1023, true}, Case{1024, false}, Case{1920, false}}) {
        // One file serves every case; replaceContent truncates first, so each case sees exactly
        // test.size bytes.
        file.replaceContent(std::string(test.size, 'x'));
        const OpenResult opened = openDatabase(file.path());
        ASSERT_EQ(opened.db != nullptr, test.opens) << test.size;
        if (!opened.db) {
            EXPECT_EQ(opened.error, "file is encrypted or is not a database");
            continue;
        }
        EXPECT_EQ(opened.error, std::nullopt);
        EXPECT_EQ(getTable(opened.db, SelectAll).error, NoSuchTable);
        sqlite_close(opened.db);
    }
}

TEST(Open, MissingFileOpensAsAnEmptyDatabaseWithoutCreatingIt) {
    TemporaryFolder folder;
    const fs::path missing = folder.path / "missing.zelk";
    const OpenResult opened = openDatabase(missing.string());
    ASSERT_NE(opened.db, nullptr);
    const TableResult table = getTable(opened.db, SelectAll);
    EXPECT_EQ(table.code, SQLITE_ERROR);
    EXPECT_EQ(table.error, NoSuchTable);
    sqlite_close(opened.db);
    EXPECT_FALSE(fs::exists(missing));
}

TEST(Open, NamesThatCannotBeOpenedAreReportedAsPassed) {
    TemporaryFolder folder;
    // One name inside a folder that does not exist and one that is a folder; the error text
    // repeats the name exactly as passed.
    const std::string missingFolder = (folder.path / "nowhere" / "x.zelk").string();
    const std::string directory = folder.path.string();
    for (const std::string& name : {missingFolder, directory}) {
        const OpenResult opened = openDatabase(name);
        EXPECT_EQ(opened.db, nullptr) << name;
        EXPECT_EQ(opened.error, "unable to open database: " + name);
    }
}

TEST(Open, FileWithoutReadPermissionIsRefused) {
    // Root passes permission checks, so the refusal could not be seen.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TemporaryFolder folder;
    const fs::path locked = folder.path / "locked.zelk";
    writeFile(locked, readFile(fixturePath("tiny.db")));
    fs::permissions(locked, fs::perms::none);
    const OpenResult opened = openDatabase(locked.string());
    EXPECT_EQ(opened.db, nullptr);
    EXPECT_EQ(opened.error, "unable to open database: " + locked.string());
}

TEST(Open, EmptyNameGivesAnEmptyDatabase) {
    const OpenResult opened = openDatabase("");
    ASSERT_NE(opened.db, nullptr);
    EXPECT_EQ(getTable(opened.db, SelectAll).error, NoSuchTable);
    sqlite_close(opened.db);
}

// Opening and reading a real file changes neither its bytes nor its modification time, and leaves
// no other file beside it.
TEST(Open, ReadingLeavesTheFileAndItsFolderUntouched) {
    TemporaryFolder folder;
    const fs::path database = folder.path / "small.zelk";
    const std::string original = readFile(fixturePath("small.db"));
    writeFile(database, original);
    const auto modified = fs::last_write_time(database);
    const OpenResult opened = openDatabase(database.string());
    ASSERT_NE(opened.db, nullptr);
    EXPECT_EQ(getTable(opened.db, SelectAll).rowCount, 8);
    EXPECT_EQ(exec(opened.db, categoryStatement("Menus")).rows.size(), 2u);
    sqlite_close(opened.db);
    EXPECT_EQ(readFile(database.string()), original);
    EXPECT_EQ(fs::last_write_time(database), modified);
    // Exactly one entry, the database itself: a journal or lock file left in the folder would fail
    // this.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1);
}

TEST(Handle, NullHandleIsMisuseNotACrash) {
    char* error = nullptr;
    char** result = nullptr;
    int rows = -1, columns = -1;
    // Each output pointer is reset even on misuse, so rows and columns read 0 instead of their -1.
    EXPECT_EQ(sqlite_get_table(nullptr, SelectAll, &result, &rows, &columns, &error), SQLITE_MISUSE);
    EXPECT_STREQ(error, "library routine called out of sequence");
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(rows, 0);
    sqlite_freemem(error);
    EXPECT_EQ(sqlite_exec(nullptr, SelectAll, nullptr, nullptr, &error), SQLITE_MISUSE);
    EXPECT_STREQ(error, "library routine called out of sequence");
    // sqlite_freemem and std::free release error texts alike, as both texts come from malloc.
    std::free(error);
    sqlite_close(nullptr);
    sqlite_free_table(nullptr);
}

TEST(Exec, CallbackGetsValuesThenNamesAndDeclaredTypesEachEndedByNull) {
    const OpenResult opened = openDatabase(fixturePath("schema.db"));
    ASSERT_NE(opened.db, nullptr);
    struct Seen {
        int calls = 0;
        bool valuesEnded = false, namesEnded = false;
        std::string firstType, headType = "not null";
    } seen;
    // argv holds argc values and then a null; names holds argc names, then argc declared types,
    // then a null at 2 * argc. Only the last call's findings are kept.
    auto callback = [](void* argument, int argc, char** argv, char** names) {
        auto* state = static_cast<Seen*>(argument);
        ++state->calls;
        state->valuesEnded = argv[argc] == nullptr;
        state->namesEnded = names[2 * argc] == nullptr;
        state->firstType = names[argc];
        // names[argc + 4] is the declared type of the fifth column; a null slot is recorded as the
        // text NULL.
        state->headType = names[argc + 4] ? names[argc + 4] : "NULL";
        return 0;
    };
    EXPECT_EQ(sqlite_exec(opened.db, categoryStatement("Shapes").c_str(), callback, &seen, nullptr),
              SQLITE_OK);
    EXPECT_EQ(seen.calls, 2);
    EXPECT_TRUE(seen.valuesEnded);
    EXPECT_TRUE(seen.namesEnded);
    EXPECT_EQ(seen.firstType, "int");
    EXPECT_EQ(seen.headType, "NULL");
    sqlite_close(opened.db);
}

TEST(Exec, NonZeroFromTheCallbackStopsWithAbortAndNoText) {
    const OpenResult opened = openDatabase(fixturePath("small.db"));
    ASSERT_NE(opened.db, nullptr);
    // collectRow returns nonzero once it holds 2 rows, so the run stops there with SQLITE_ABORT
    // and leaves the error text null.
    const ExecResult result = exec(opened.db, SelectAll, 2);
    EXPECT_EQ(result.code, SQLITE_ABORT);
    EXPECT_EQ(result.error, std::nullopt);
    EXPECT_EQ(result.rows.size(), 2u);
    sqlite_close(opened.db);
}

TEST(Exec, NullCallbackEmptyStatementAndNoErrorPointerAreAccepted) {
    const OpenResult opened = openDatabase(fixturePath("small.db"));
    ASSERT_NE(opened.db, nullptr);
    // With no callback each row is taken as accepted, so the whole statement runs to SQLITE_OK.
    EXPECT_EQ(sqlite_exec(opened.db, SelectAll, nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(exec(opened.db, "").rows.size(), 0u);
    // Text of only blanks, separators and a comment holds no statement and still succeeds.
    EXPECT_EQ(exec(opened.db, " ; -- nothing\n;").code, SQLITE_OK);
    EXPECT_EQ(sqlite_exec(opened.db, "SELECT * FROM Nope", nullptr, nullptr, nullptr), SQLITE_ERROR);
    sqlite_close(opened.db);
}

TEST(Exec, RowsBeforeTheDamageStayDelivered) {
    // Cut before tiny.db's overflow page: row 1 reads, row 2 runs out of the file.
    MemoryFile file;
    file.replaceContent(readFile(fixturePath("tiny.db")).substr(0, 3 * 1024));
    const OpenResult opened = openDatabase(file.path());
    ASSERT_NE(opened.db, nullptr);
    const ExecResult result = exec(opened.db, SelectAll);
    EXPECT_EQ(result.code, SQLITE_CORRUPT);
    EXPECT_EQ(result.error, "database disk image is malformed");
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0][3], "Hi");
    // sqlite_get_table keeps no rows when a statement fails, unlike sqlite_exec, so the result
    // pointer stays null.
    EXPECT_TRUE(getTable(opened.db, SelectAll).resultIsNull);
    sqlite_close(opened.db);
}

// Pages are read ahead in runs; a later statement still sees what the file
// holds when it starts, as the engine re-reads a file another program changed.
TEST(GetTable, EachStatementReadsTheFileAsItIsThen) {
    auto imageWithTitle = [](const std::string& title) {
        DatabaseWriter writer;
        writer.addTable("MarrowindScript", "CREATE TABLE MarrowindScript(Id INTEGER PRIMARY KEY, Title TEXT)",
                        {{1, {std::nullopt, title}}});
        return writer.image();
    };
    MemoryFile file;
    file.replaceContent(imageWithTitle("Before"));
    const OpenResult opened = openDatabase(file.path());
    ASSERT_NE(opened.db, nullptr);
    EXPECT_EQ(getTable(opened.db, SelectAll).cells.back(), "Before");
    // Afters has as many letters as Before, so the image keeps its size and layout and only the
    // text bytes change; a page kept from the first read would still show Before.
    file.replaceContent(imageWithTitle("Afters"));
    EXPECT_EQ(getTable(opened.db, SelectAll).cells.back(), "Afters");
    sqlite_close(opened.db);
}

TEST(GetTable, StatementsOfOneTextAddUpAndMustAgreeOnColumns) {
    const OpenResult opened = openDatabase(fixturePath("multi.db"));
    ASSERT_NE(opened.db, nullptr);
    const TableResult twice =
        getTable(opened.db, "SELECT * FROM MarrowindScript; select * from marrowindscript");
    EXPECT_EQ(twice.code, SQLITE_OK);
    // Two statements of 6 rows each give one table of 12 rows under a single header row.
    EXPECT_EQ(twice.rowCount, 12);
    const TableResult mixed = getTable(opened.db, "SELECT * FROM MarrowindScript; SELECT * FROM Authors;");
    // The second statement's rows have a different column count, so addRow throws SQLITE_ERROR
    // partway through.
    EXPECT_EQ(mixed.code, SQLITE_ERROR);
    EXPECT_TRUE(mixed.resultIsNull);
    // nrow was zeroed on entry and is only set on success, so the rows added before the error are
    // not counted.
    EXPECT_EQ(mixed.rowCount, 0);
    sqlite_close(opened.db);
}

// A program reads its library again and again: the freed result's memory serves
// the next read instead of going back to the system, and no more of it is kept
// than the latest freed result used.
TEST(GetTable, ARepeatedReadReusesTheFreedResultsMemoryKeepingNoMoreThanTheLatestNeeds) {
    constexpr int RowCount = 2000;
    constexpr std::size_t BodySize = 1000;
    // Tolerance of 256 KiB, room for four 64 KiB chunks and unrelated allocations.
    constexpr long long Slack = 256 * 1024;
    MemoryFile large, small;
    // 2000 bodies of 1000 bytes plus terminators need about 2 MB of text, some 31 chunks of 64 KiB
    // at 65 texts each.
    large.replaceContent(imageOfBodies(RowCount, BodySize));
    small.replaceContent(imageOfBodies(3, 10));
    const OpenResult opened = openDatabase(large.path());
    ASSERT_NE(opened.db, nullptr);
    const long long before = heapBytesInUse();
    char** result = nullptr;
    int rows = 0, columns = 0;
    ASSERT_EQ(sqlite_get_table(opened.db, SelectAll, &result, &rows, &columns, nullptr), SQLITE_OK);
    sqlite_free_table(result);
    const long long kept = heapBytesInUse() - before;
    // Freeing the result kept its chunks, so at least half of the body bytes stay allocated after
    // sqlite_free_table.
    EXPECT_GT(kept, RowCount * BodySize / 2);

    ASSERT_EQ(sqlite_get_table(opened.db, SelectAll, &result, &rows, &columns, nullptr), SQLITE_OK);
    // The second read takes over the kept chunks instead of allocating about 2 MB more.
    EXPECT_LT(heapBytesInUse() - before, kept + Slack);
    ASSERT_EQ(rows, RowCount);
    for (int row = 1; row <= RowCount; ++row)
        EXPECT_EQ(result[row * columns + 1], std::string(BodySize, static_cast<char>('a' + row % 26))) << row;
    sqlite_free_table(result);
    sqlite_close(opened.db);

    const OpenResult other = openDatabase(small.path());
    ASSERT_NE(other.db, nullptr);
    EXPECT_EQ(getTable(other.db, SelectAll).rowCount, 3);
    sqlite_close(other.db);
    // Freeing the small result keeps only the one chunk it used and releases the large result's
    // chunks, so the heap returns to within Slack of where it began.
    EXPECT_LT(heapBytesInUse() - before, Slack);
}

TEST(Version, NamesTheEmulatedEngine) {
    // The emulated engine's version, given both by the call and by the exported text.
    EXPECT_STREQ(sqlite_libversion(), "2.8.17");
    EXPECT_STREQ(sqlite_version, SQLITE_VERSION);
    EXPECT_STREQ(sqlite_encoding, "iso8859");
}

TEST(CProgram, UsesTheInterfaceFromC) {
    EXPECT_EQ(cProgramCountRows(fixturePath("small.db").c_str()), 8);
    EXPECT_EQ(cProgramCountRows(fixturePath("notadb.txt").c_str()), -1);
}
