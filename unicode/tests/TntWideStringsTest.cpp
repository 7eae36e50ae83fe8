/*
 * Tests of the wide string list. Each test builds a fresh TTntStringList, drives it through its
 * text, comma text, name=value, sorting, update or assignment calls, and checks the lines, text or
 * events that result. The helpers at the top turn a list into a vector of its lines, so a whole
 * result compares in one EXPECT_EQ. Event order is seen through ChangeLog, whose methods are wired
 * to OnChanging and OnChange. No state is shared between tests.
 */
#include "unicode/TntWideStrings.h"
#include "unicode/TntClasses.h"

#include "platform/core/SysUtils.h"
#include "unicode/TntWideStrUtils.h"

#include <gtest/gtest.h>

namespace {

// Reads through Count and operator[] in index order, so the vector follows list order, which is
// sorted order on a sorted list.
std::vector<WideString> linesOf(const TWideStrings& list) {
    std::vector<WideString> lines;
    for (Integer i = 0; i < list.Count(); ++i)
        lines.push_back(list[i]);
    return lines;
}

// Each helper starts from an empty unsorted list, so the result shows only how the one call parsed
// its text.
std::vector<WideString> linesFromText(const WideString& text) {
    TTntStringList list;
    list.SetText(text);
    return linesOf(list);
}

std::vector<WideString> linesFromCommaText(const WideString& text) {
    TTntStringList list;
    list.SetCommaText(text);
    return linesOf(list);
}

// Lines are added in the given order to a default list, and the comma text is read straight back.
WideString commaTextOf(std::initializer_list<WideString> lines) {
    TTntStringList list;
    for (const WideString& line : lines)
        list.Add(line);
    return list.CommaText();
}

// ---- Text ----------------------------------------------------------------------------------

TEST(WideStringsText, SplitsAtEveryKindOfLineBreak) {
    using Lines = std::vector<WideString>;
    EXPECT_EQ(linesFromText(u"a\r\nb"), (Lines{u"a", u"b"}));
    // "\n\r" is two breaks, not one pair: LF ends "a", then CR ends an empty line, giving three
    // lines.
    EXPECT_EQ(linesFromText(u"a\n\rb"), (Lines{u"a", u"", u"b"}));
    EXPECT_EQ(linesFromText(u"a\rb\nc\u2028d"), (Lines{u"a", u"b", u"c", u"d"}));
    EXPECT_EQ(linesFromText(u"a\r\n\u2028b"), (Lines{u"a", u"b"}));
    // A trailing break leaves no empty last line.
    EXPECT_EQ(linesFromText(u"a\r\n"), (Lines{u"a"}));
    // The length 9 keeps the NUL inside the string; parsing stops there, so "c" and "d" never
    // appear.
    EXPECT_EQ(linesFromText(WideString(u"a\r\nb\0c\r\nd", 9)), (Lines{u"a", u"b"}));
    EXPECT_EQ(linesFromText(u""), Lines{});
}

TEST(WideStringsText, EndsEveryLineWithCrLf) {
    TTntStringList list;
    // An empty list gives empty text, not a lone CRLF.
    EXPECT_EQ(list.Text(), u"");
    list.Add(u"\u0416");
    list.Add(u"");
    // Every line, including the empty last one, ends with CRLF.
    EXPECT_EQ(list.Text(), u"\u0416\r\n\r\n");
}

// ---- Delimited text ------------------------------------------------------------------------------

TEST(WideStringsCommaText, QuotesWhatNeedsQuoting) {
    // An item with a space is quoted; the plain one is not.
    EXPECT_EQ(commaTextOf({u"a b", u"c"}), u"\"a b\",c");
    // A lone empty item is written as a quote pair so it reads back as one item, while beside
    // other items it stays bare.
    EXPECT_EQ(commaTextOf({u""}), u"\"\"");
    EXPECT_EQ(commaTextOf({}), u"");
    // Quotes inside an item are doubled and the whole item is wrapped.
    EXPECT_EQ(commaTextOf({u"say \"hi\""}), u"\"say \"\"hi\"\"\"");
    EXPECT_EQ(commaTextOf({u"a", u""}), u"a,");
    EXPECT_EQ(commaTextOf({u"", u"a"}), u",a");
    EXPECT_EQ(commaTextOf({u"\u0416,\u0418"}), u"\"\u0416,\u0418\"");
}

TEST(WideStringsCommaText, ReadsItemsQuotesAndEmptyItems) {
    using Lines = std::vector<WideString>;
    // Unquoted spaces also split items when reading, so "a b,c" gives three items; that is why the
    // writer quotes "a b".
    EXPECT_EQ(linesFromCommaText(u"a b,c"), (Lines{u"a", u"b", u"c"}));
    // Consecutive commas give an empty item between them.
    EXPECT_EQ(linesFromCommaText(u"a,,b"), (Lines{u"a", u"", u"b"}));
    EXPECT_EQ(linesFromCommaText(u"a,"), (Lines{u"a", u""}));
    EXPECT_EQ(linesFromCommaText(u",a"), (Lines{u"", u"a"}));
    // Spaces around a quoted item are skipped, and the comma inside the quotes stays part of the
    // item.
    EXPECT_EQ(linesFromCommaText(u" \"p,q\" , r"), (Lines{u"p,q", u"r"}));
    // An unclosed quote runs to the end of the text.
    EXPECT_EQ(linesFromCommaText(u"\"abc"), (Lines{u"abc"}));
    EXPECT_EQ(linesFromCommaText(u"\"say \"\"hi\"\"\""), (Lines{u"say \"hi\""}));
    EXPECT_EQ(linesFromCommaText(u"\"\""), (Lines{u""}));
}

TEST(WideStringsCommaText, ReadsBackWhatItWrote) {
    // The cases cover a trailing empty item, a leading empty item, and items that need quoting for
    // a space and for a quote character.
    for (const auto& lines : {std::vector<WideString>{u"a", u""}, {u"", u"a"}, {u"x y", u"\"", u"z"}}) {
        TTntStringList list;
        for (const WideString& line : lines)
            list.Add(line);
        EXPECT_EQ(linesFromCommaText(list.CommaText()), lines);
    }
}

TEST(WideStringsCommaText, StopsAtAnEmbeddedNul) {
    using Lines = std::vector<WideString>;
    EXPECT_EQ(linesFromCommaText(WideString(u"a,b\0c,d", 7)), (Lines{u"a", u"b"}));
    // A comma just before the NUL still yields the empty item after it.
    EXPECT_EQ(linesFromCommaText(WideString(u"a,\0", 3)), (Lines{u"a", u""}));
    // A NUL at the start leaves no items at all.
    EXPECT_EQ(linesFromCommaText(WideString(u"\0x", 2)), Lines{});
}

TEST(WideStringsCommaText, KeepsTheListsOwnDelimiterAndQuote) {
    TTntStringList list;
    list.SetDelimiter(u';');
    list.SetQuoteChar(u'\'');
    list.Add(u"a;b");
    list.Add(u"c,d");
    // CommaText uses comma and double quote whatever the list's own settings, so "a;b" stays bare
    // and "c,d" is quoted.
    EXPECT_EQ(list.CommaText(), u"a;b,\"c,d\"");
    // With ';' and '\'' the roles swap: now "a;b" needs quotes and "c,d" does not.
    EXPECT_EQ(list.DelimitedText(), u"'a;b';c,d");
    list.SetCommaText(u"x,y");
    // After SetCommaText the delimiter reads ',' where it was ';' before.
    EXPECT_EQ(list.Delimiter(), u',');
}

// ---- Names and values -------------------------------------------------------------------------------

TEST(WideStringsValues, NamesCompareWithoutRegardToCase) {
    TTntStringList list;
    // "x=1=2" splits at the first '=', giving name "x" and value "1=2".
    list.SetText(u"K=v\r\nplain\r\nx=1=2");
    EXPECT_EQ(list.Values(u"k"), u"v");
    EXPECT_EQ(list.Values(u"x"), u"1=2");
    // A line with no '=' has no name, so "plain" finds no value and Names(1) is empty.
    EXPECT_EQ(list.Values(u"plain"), u"");
    EXPECT_EQ(list.Names(0), u"K");
    EXPECT_EQ(list.Names(1), u"");
    EXPECT_EQ(list.ValueFromIndex(2), u"1=2");
    // Index -1 answers an empty value instead of throwing.
    EXPECT_EQ(list.ValueFromIndex(-1), u"");
    EXPECT_EQ(list.IndexOfName(u"X"), 2);
}

TEST(WideStringsValues, SettingAddsReplacesOrDeletes) {
    TTntStringList list;
    list.SetText(u"K=v\r\nother");
    // The replaced line takes the spelling passed in: "K=v" becomes "k=w".
    list.SetValues(u"k", u"w");
    list.SetValues(u"new", u"\u0416");
    EXPECT_EQ(list.Text(), u"k=w\r\nother\r\nnew=\u0416\r\n");
    // An empty value deletes the named line; for a missing name it changes nothing.
    list.SetValues(u"K", u"");
    list.SetValues(u"missing", u"");
    EXPECT_EQ(list.Text(), u"other\r\nnew=\u0416\r\n");
    list.SetValueFromIndex(1, u"x");
    // Index -1 appends a line with an empty name, "=y".
    list.SetValueFromIndex(-1, u"y");
    EXPECT_EQ(list.Text(), u"other\r\nnew=x\r\n=y\r\n");
    // An empty value by index deletes that line, so "other" goes.
    list.SetValueFromIndex(0, u"");
    EXPECT_EQ(list.Text(), u"new=x\r\n=y\r\n");
}

TEST(WideStringsValues, ASortedListFilesNewValuesInPlaceAndRefusesChangesWithoutLosingLines) {
    TTntStringList list;
    list.SetSorted(true);
    list.Add(u"a=1");
    list.Add(u"c=3");
    // On a sorted list the new line is filed between "a=1" and "c=3".
    list.SetValues(u"b", u"2");
    EXPECT_EQ(list.Text(), u"a=1\r\nb=2\r\nc=3\r\n");
    EXPECT_EQ(list.IndexOfName(u"B"), 1);
    // "bb" does not match "b=2" by prefix.
    EXPECT_EQ(list.IndexOfName(u"bb"), -1);
    // Changing a value already present in a sorted list throws, and the next check shows no line
    // was lost.
    EXPECT_THROW(list.SetValues(u"a", u"9"), EStringListError);
    EXPECT_EQ(list.Text(), u"a=1\r\nb=2\r\nc=3\r\n");
    // "=9" is filed first, and deleting "a" by an empty value still works while sorted.
    list.SetValueFromIndex(-1, u"9");
    list.SetValues(u"a", u"");
    EXPECT_EQ(list.Text(), u"=9\r\nb=2\r\nc=3\r\n");
}

// Records each notification as one entry, so a test can compare the whole sequence.
class ChangeLog : public TObject {
public:
    void Changing(TObject*) { entries.push_back("changing"); }
    void Changed(TObject*) { entries.push_back("changed"); }
    std::vector<std::string> entries;
};

// An unsorted list announces the empty line and then the line put in its
// place; a sorted one cannot put, so it files the whole line in one change.
TEST(WideStringsValues, ANewNameIsAddedEmptyAndThenPutExceptOnASortedList) {
    using Log = std::vector<std::string>;
    const Log twoChanges{"changing", "changed", "changing", "changed"};
    const Log oneChange{"changing", "changed"};
    struct Case {
        const char* name;
        bool sorted;
        void (*set)(TTntStringList&);
        Log expectedLog;
        WideString expectedText;
    };
    const Case cases[] = {
        {"Values", false, [](TTntStringList& L) { L.SetValues(u"b", u"2"); }, twoChanges, u"c=3\r\nb=2\r\n"},
        {"ValueFromIndex", false, [](TTntStringList& L) { L.SetValueFromIndex(-1, u"2"); }, twoChanges,
         u"c=3\r\n=2\r\n"},
        {"sorted Values", true, [](TTntStringList& L) { L.SetValues(u"b", u"2"); }, oneChange, u"b=2\r\nc=3\r\n"},
        {"sorted ValueFromIndex", true, [](TTntStringList& L) { L.SetValueFromIndex(-1, u"2"); }, oneChange,
         u"=2\r\nc=3\r\n"},
    };
    // Handlers are attached after "c=3" is added, so only the call under test is logged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTntStringList list;
        list.SetSorted(c.sorted);
        list.Add(u"c=3");
        ChangeLog log;
        list.OnChanging = TNotifyEvent(&log, &ChangeLog::Changing);
        list.OnChange = TNotifyEvent(&log, &ChangeLog::Changed);
        c.set(list);
        EXPECT_EQ(log.entries, c.expectedLog);
        EXPECT_EQ(list.Text(), c.expectedText);
    }
}

// ---- The sorted list -----------------------------------------------------------------------------------

TEST(TntStringList, DuplicatesFollowThePolicy) {
    TTntStringList list;
    list.SetSorted(true);
    list.Add(u"b");
    list.Add(u"a");
    list.Add(u"c");
    // Under the default policy, adding "B" next to "b" on a case-blind sorted list answers the
    // existing index 1 and adds nothing.
    EXPECT_EQ(list.Add(u"B"), 1);
    EXPECT_EQ(list.Count(), 3);
    list.SetDuplicates(dupError);
    try {
        list.Add(u"b");
        ADD_FAILURE();
    } catch (const EStringListError& error) {
        EXPECT_EQ(error.Message, "String list does not allow duplicates");
    }
    list.SetDuplicates(dupAccept);
    TObject marker;
    // With dupAccept the new "B" goes in at 1, pushing "b" to 2, and IndexOf("b") then finds the
    // "B" at 1, as case is ignored.
    EXPECT_EQ(list.AddObject(u"B", &marker), 1);
    EXPECT_EQ(list.Objects(1), &marker);
    EXPECT_EQ(list[2], u"b");
    EXPECT_EQ(list.IndexOf(u"b"), 1);
}

TEST(TntStringList, RefusesPositionalChangesWhenSorted) {
    TTntStringList list;
    list.Add(u"b");
    list.Add(u"a");
    // Turning Sorted on sorts the lines already there.
    list.SetSorted(true);
    EXPECT_EQ(list.Text(), u"a\r\nb\r\n");
    for (auto change :
         {+[](TTntStringList& l) { l.Put(0, u"z"); }, +[](TTntStringList& l) { l.Insert(0, u"z"); },
          +[](TTntStringList& l) { l.Move(0, 1); }}) {
        try {
            change(list);
            ADD_FAILURE();
        } catch (const EStringListError& error) {
            EXPECT_EQ(error.Message, "Operation not allowed on sorted list");
        }
        EXPECT_EQ(list.Text(), u"a\r\nb\r\n");
    }
}

TEST(TntStringList, MovesAndExchangesItemsWithTheirObjects) {
    TTntStringList list;
    TObject first, last;
    list.AddObject(u"1", &first);
    list.Add(u"2");
    list.AddObject(u"3", &last);
    list.Move(0, 2);
    EXPECT_EQ(list.Text(), u"2\r\n3\r\n1\r\n");
    EXPECT_EQ(list.Objects(2), &first);
    list.Exchange(0, 2);
    EXPECT_EQ(list.Text(), u"1\r\n3\r\n2\r\n");
    EXPECT_EQ(list.Objects(0), &first);
    EXPECT_EQ(list.IndexOfObject(&last), 1);
}

TEST(TntStringList, ChecksIndexes) {
    TTntStringList list;
    list.Add(u"a");
    try {
        // The error message names the offending index.
        list.Get(1);
        ADD_FAILURE();
    } catch (const EStringListError& error) {
        EXPECT_EQ(error.Message, "List index out of bounds (1)");
    }
    EXPECT_THROW(list.Delete(-1), EStringListError);
    EXPECT_THROW(list.InsertObject(2, u"x", nullptr), EStringListError);
    EXPECT_THROW(list.Exchange(0, 1), EStringListError);
    // A capacity below the count of 1 is refused.
    EXPECT_THROW(list.SetCapacity(0), EStringListError);
    // Inserting at index Count appends, while index 2 was refused above.
    list.InsertObject(1, u"b", nullptr);
    EXPECT_EQ(list.Count(), 2);
}

TEST(TntStringList, CaseSensitivityReSortsASortedList) {
    TTntStringList list;
    list.SetDuplicates(dupAccept);
    list.SetSorted(true);
    for (const char16_t* s : {u"b", u"B", u"a", u"A"})
        list.Add(s);
    // Turning case on re-sorts: each lower-case letter before its capital, so "B" is found exactly
    // at 3.
    list.SetCaseSensitive(true);
    const WideString caseSensitive = list.Text();
    EXPECT_EQ(caseSensitive, u"a\r\nA\r\nb\r\nB\r\n");
    EXPECT_EQ(list.IndexOf(u"B"), 3);
    list.SetCaseSensitive(false);
    // With case off again, "B" matches "b" at index 2.
    EXPECT_EQ(list.IndexOf(u"B"), 2);
}

TEST(TntStringList, SortsWithACustomOrder) {
    TTntStringList list;
    for (const char16_t* s : {u"ccc", u"a", u"bb", u"dddd", u"e"})
        list.Add(s);
    // The order answers length of j minus length of i, so longer strings come first: "dddd",
    // "ccc", "bb"; "a" and "e" tie, so only the first three are checked.
    list.CustomSort([](TTntStringList* l, Integer i, Integer j) {
        return static_cast<Integer>(l->Get(j).size()) - static_cast<Integer>(l->Get(i).size());
    });
    EXPECT_EQ(list[0], u"dddd");
    EXPECT_EQ(list[1], u"ccc");
    EXPECT_EQ(list[2], u"bb");
}

TEST(TntStringList, ReportsChangesOnceAfterAnUpdate) {
    ChangeLog log;
    TTntStringList list;
    list.OnChanging = TNotifyEvent(&log, &ChangeLog::Changing);
    list.OnChange = TNotifyEvent(&log, &ChangeLog::Changed);
    list.Add(u"a");
    EXPECT_EQ(log.entries, (std::vector<std::string>{"changing", "changed"}));
    log.entries.clear();
    // Updates nest: nothing is reported until the outer EndUpdate, which sends a single "changed"
    // and no "changing".
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add(u"b");
    list.SetText(u"x\r\ny");
    list.EndUpdate();
    EXPECT_TRUE(log.entries.empty());
    list.EndUpdate();
    EXPECT_EQ(log.entries, std::vector<std::string>{"changed"});
}

TEST(TntStringList, NeverOwnsItsObjects) {
    // The unique_ptr frees the object after the block, so the test needs Delete, Clear and the
    // list's destructor to leave it alone.
    auto object = std::make_unique<TObject>();
    {
        TTntStringList list;
        list.AddObject(u"a", object.get());
        list.Delete(0);
        list.AddObject(u"b", object.get());
        list.Clear();
        list.AddObject(u"c", object.get());
    }
    SUCCEED();
}

// ---- Assignment and enumeration -----------------------------------------------------------------------

TEST(WideStringsAssign, CopiesBetweenWideAndAnsiLists) {
    TStringList ansi;
    TObject marker;
    ansi.SetDelimiter(';');
    ansi.AddObject("caf\xE9", &marker);
    ansi.Add("b");
    TTntStringList wide;
    // Assign carries strings, objects and the delimiter from the ANSI list.
    wide.Assign(&ansi);
    EXPECT_EQ(wide.Text(), u"caf\u00E9\r\nb\r\n");
    EXPECT_EQ(wide.Objects(0), &marker);
    EXPECT_EQ(wide.Delimiter(), u';');

    wide.Add(u"\u0416");
    TStringList back;
    back.Assign(&wide);
    EXPECT_EQ(back.Text(), "caf\xE9\r\nb\r\n?\r\n");
    EXPECT_EQ(back.Delimiter(), ';');

    TTntStringList copy;
    copy.Assign(&wide);
    // Equals compares the strings, so one Put makes the copies differ.
    EXPECT_TRUE(copy.Equals(&wide));
    copy.Put(2, u"\u0417");
    EXPECT_FALSE(copy.Equals(&wide));
}

TEST(WideStringsEnumerator, VisitsEveryString) {
    TTntStringList list;
    list.SetText(u"a\r\nb");
    WideString visited;
    // MoveNext must be called before the first GetCurrent.
    for (auto e = list.GetEnumerator(); e->MoveNext();)
        visited += e->GetCurrent();
    EXPECT_EQ(visited, u"ab");
}

TEST(WideStringsTextBuffer, HandsOutAndTakesNullTerminatedText) {
    TTntStringList list;
    list.SetTextW(u"a\r\n\u0416");
    WideChar* text = list.GetTextW();
    // The buffer carries a trailing CRLF and is freed by the caller with WStrDispose.
    EXPECT_EQ(WideString(text), u"a\r\n\u0416\r\n");
    WStrDispose(text);
}

} // namespace
