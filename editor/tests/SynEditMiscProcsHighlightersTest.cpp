/*
 * Tests EnumHighlighterAttris, which calls a procedure once for each attribute it reaches and
 * passes the unique name, the owning highlighter, the attribute and the caller's parameters. The
 * procedure's boolean result decides whether the walk goes on. For a multi-language highlighter
 * the expected order is the default highlighter's attributes, then for each scheme its marker
 * followed by that scheme's highlighter. Recorder keeps every call so the order can be compared.
 * PageWithMoreSchemes adds a scheme that reuses the script highlighter and one that uses a second
 * instance of the same class, so both duplicate handling and name numbering are covered.
 */
#include "editor/SynEditMiscProcs.h"

#include "highlighters/tests/PageWithScripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Name suffixes in the order the HTML highlighter reports them. There are nine, so the first
// marker of a multi-language walk lands at index 9.
const std::vector<std::string> HtmlAttributes = {"Comment", "Escape Ampersand", "Identifier", "Reserved Word",
                                                 "Space",   "Symbol",           "Text",       "Unknown Word",
                                                 "Value"};
// Nine script attribute suffixes, expected after the "JScriptN." prefix of whichever script
// highlighter owns them.
const std::vector<std::string> ScriptAttributes = {
    "Comment", "Event",  "Identifier", "Non-reserved Keyword", "Number", "Reserved Word",
    "Space",   "String", "Symbol"};

// Appends prefix plus suffix for each entry in order; for example "HTML1." and "Comment" give
// "HTML1.Comment".
void append(std::vector<std::string>& names, const std::string& prefix,
            const std::vector<std::string>& attributes) {
    for (const std::string& attribute : attributes)
        names.push_back(prefix + attribute);
}

// Keeps what the walk hands over; ends it after StopAfter calls.
struct Recorder {
    // Returning false ends the walk. This happens on the call that brings names.size() up to
    // StopAfter, so with the default -1 the walk is never stopped.
    bool Record(TSynCustomHighlighter* Highlighter, TSynHighlighterAttributes* Attri,
                const AnsiString& UniqueAttriName, std::span<void* const> Params) {
        names.push_back(UniqueAttriName);
        owners.push_back(Highlighter);
        attributes.push_back(Attri);
        // Replaces rather than appends, so params holds only the last call's parameters.
        params.assign(Params.begin(), Params.end());
        return static_cast<Integer>(names.size()) != StopAfter;
    }
    // The bound procedure points at this recorder, which has to stay alive until the walk returns.
    THighlighterAttriProc proc() { return THighlighterAttriProc(this, &Recorder::Record); }

    Integer StopAfter = -1;
    std::vector<std::string> names;
    std::vector<TSynCustomHighlighter*> owners;
    std::vector<TSynHighlighterAttributes*> attributes;
    std::vector<void*> params;
};

// The page with two more schemes: one sharing the script highlighter, one
// with a second highlighter of the same class.
struct PageWithMoreSchemes : PageWithScripts {
    // Both schemes are added after the page's own schemes, so their markers become Marker2 and
    // Marker3.
    PageWithMoreSchemes() {
        // Reuses the page's script highlighter, so its attributes are a duplicate that the walk
        // may skip.
        addScheme("<\\?", "\\?>", &js);
        // A distinct instance of the same class is named "JScript2", and its attributes are
        // expected in both modes.
        addScheme("<%", "%>", &otherJs);
    }
    void addScheme(const AnsiString& start, const AnsiString& end, TSynCustomHighlighter* highlighter) {
        // Add returns the new collection item, which is then cast to a scheme before it is set up.
        auto* scheme = static_cast<TScheme*>(multi.Schemes()->Add());
        scheme->SetStartExpr(start);
        scheme->SetEndExpr(end);
        scheme->SetHighlighter(highlighter);
    }
    TSynJScriptSyn otherJs{nullptr};
};

TEST(EnumHighlighterAttris, WalksIntoTheDefaultHighlighterThenEachSchemesMarkerAndHighlighter) {
    // Each mode gets a fresh page and recorder so that neither run affects the other.
    for (const bool skipDuplicates : {true, false}) {
        SCOPED_TRACE(skipDuplicates ? "skipping duplicates" : "walking duplicates again");
        PageWithMoreSchemes page;
        Recorder recorder;
        EXPECT_TRUE(EnumHighlighterAttris(&page.multi, skipDuplicates, recorder.proc()));

        std::vector<std::string> expected;
        append(expected, "HTML1.", HtmlAttributes);
        expected.push_back("Multi1.Marker1");
        append(expected, "JScript1.", ScriptAttributes);
        expected.push_back("Multi1.Marker2");
        // When duplicates are skipped, the second scheme's marker is still reported but the shared
        // script highlighter is not walked again.
        if (!skipDuplicates) append(expected, "JScript1.", ScriptAttributes);
        expected.push_back("Multi1.Marker3");
        append(expected, "JScript2.", ScriptAttributes);
        EXPECT_EQ(recorder.names, expected);

        // Each name comes with its own highlighter and attribute.
        ASSERT_EQ(recorder.names.size(), expected.size());
        EXPECT_EQ(recorder.owners.front(), &page.html);
        EXPECT_EQ(recorder.attributes.front(), page.html.GetAttribute(0));
        // Index 9, just past the nine HTML entries, is the first marker; it belongs to the
        // multi-language highlighter itself.
        EXPECT_EQ(recorder.owners[HtmlAttributes.size()], &page.multi);
        EXPECT_EQ(recorder.attributes[HtmlAttributes.size()], page.script->MarkerAttri());
        // The last entry is the Symbol attribute, which is the last of ScriptAttributes, and it is
        // owned by the second script highlighter.
        EXPECT_EQ(recorder.owners.back(), &page.otherJs);
        EXPECT_EQ(recorder.attributes.back(), page.otherJs.SymbolAttri());
    }
}

TEST(EnumHighlighterAttris, APlainHighlighterGivesItsOwnAttributes) {
    TSynHTMLSyn html(nullptr);
    Recorder recorder;
    int value = 7;
    // The array is handed through to the procedure as given, nullptr entry included.
    void* const params[] = {&value, nullptr};
    EXPECT_TRUE(EnumHighlighterAttris(&html, true, recorder.proc(), params));
    std::vector<std::string> expected;
    append(expected, "HTML1.", HtmlAttributes);
    EXPECT_EQ(recorder.names, expected);
    EXPECT_EQ(recorder.params, (std::vector<void*>{&value, nullptr}));
}

TEST(EnumHighlighterAttris, TheProcedureEndsTheWalk) {
    PageWithMoreSchemes page;
    Recorder recorder;
    // The tenth attribute is the first marker, the walk stops there.
    recorder.StopAfter = static_cast<Integer>(HtmlAttributes.size()) + 1;
    // The walk reports false when the procedure ended it early.
    EXPECT_FALSE(EnumHighlighterAttris(&page.multi, true, recorder.proc()));
    ASSERT_EQ(recorder.names.size(), HtmlAttributes.size() + 1);
    EXPECT_EQ(recorder.names.back(), "Multi1.Marker1");
}

TEST(EnumHighlighterAttris, NeedsAHighlighterAndAProcedure) {
    PageWithScripts page;
    Recorder recorder;
    // A null highlighter or an empty procedure makes the call return false before the procedure is
    // called even once.
    EXPECT_FALSE(EnumHighlighterAttris(nullptr, true, recorder.proc()));
    EXPECT_FALSE(EnumHighlighterAttris(&page.multi, true, THighlighterAttriProc()));
    EXPECT_TRUE(recorder.names.empty());

    // A multi-language highlighter without anything inside has nothing to walk.
    TSynMultiSyn empty(nullptr);
    // An empty multi-language highlighter, with no default highlighter and no schemes, counts as a
    // complete walk: the result is true and there are no calls.
    EXPECT_TRUE(EnumHighlighterAttris(&empty, true, recorder.proc()));
    EXPECT_TRUE(recorder.names.empty());
}

} // namespace
