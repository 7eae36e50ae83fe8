/*
 * Checks the multi-language highlighter, which colours each line with a default highlighter and
 * hands the stretch between a scheme's start and end regular-expression markers to that scheme's
 * highlighter. Helpers scan lines the way an editor does, setting each line's range from the
 * previous line's end. They then group the tokens into runs labelled by the highlighter that owns
 * each attribute. Tests cover switching at markers, the order and rules of the marker search, the
 * scheme index packed into the range, notices sent to hooked editors, the scheme collection, which
 * embeddings are refused, what happens when an embedded highlighter is freed, and streaming
 * through a form resource.
 */
#include "highlighters/SynHighlighterMulti.h"

#include "highlighters/SynHighlighterHtml.h"
#include "highlighters/SynHighlighterJScript.h"
#include "highlighters/tests/HighlighterTestSupport.h"
#include "highlighters/tests/PageWithScripts.h"

#include "platform/vcl/Filers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

namespace {

// A stretch of a line and the highlighter that coloured it: the label of the
// highlighter owning the token's attribute, "marker" or "-" for none.
struct Piece {
    // Text holds the joined text of a run and From holds its label; defaulted equality lets whole
    // run lists be compared.
    std::string Text;
    std::string From;
    friend bool operator==(const Piece&, const Piece&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Piece& piece) {
        return out << piece.From << " \"" << piece.Text << "\"";
    }
};
using Pieces = std::vector<Piece>;
using Labels = std::vector<std::pair<const TSynCustomHighlighter*, std::string>>;

// Marker attributes are checked before any labelled highlighter's, and attributes are matched by
// address, so the first owner found gives the label. "?" means the attribute belongs to none of
// them.
std::string labelOf(const TSynMultiSyn& multi, const TSynHighlighterAttributes* attribute,
                    const Labels& labels) {
    if (!attribute) return "-";
    // The dynamic_cast skips collection items that are not schemes, such as the foreign item added
    // in a later test.
    for (Integer i = 0; i < multi.Schemes()->Count(); ++i)
        if (auto* scheme = dynamic_cast<TScheme*>(multi.Schemes()->Items(i)))
            if (scheme->MarkerAttri() == attribute) return "marker";
    for (const auto& [highlighter, label] : labels)
        for (Integer i = 0; i < highlighter->GetAttribCount(); ++i)
            if (highlighter->GetAttribute(i) == attribute) return label;
    return "?";
}

// Tokens of the line set last, neighbours from the same highlighter joined.
Pieces runsOfCurrentLine(TSynMultiSyn& multi, const std::string& line, const Labels& labels) {
    Pieces runs;
    // The guard stops the loop after line length + 2 tokens, so a scanner that never reaches end
    // of line fails instead of hanging. The +1 allows for empty tokens.
    for (std::size_t guard = 0; !multi.GetEol() && guard <= line.size() + 1; ++guard) {
        const std::string from = labelOf(multi, multi.GetTokenAttribute(), labels);
        const std::string text = multi.GetToken();
        // Each token's text must appear in the line at the position the highlighter reports for
        // it.
        EXPECT_EQ(line.compare(static_cast<std::size_t>(multi.GetTokenPos()), text.size(), text), 0)
            << text << " is not at " << multi.GetTokenPos();
        // Marker tokens are never merged, so two markers side by side, like "<script src=...>" and
        // "</script>", stay two pieces.
        if (!runs.empty() && runs.back().From == from && from != "marker")
            runs.back().Text += text;
        else
            runs.push_back({text, from});
        multi.Next();
    }
    return runs;
}

// Each line from the range the previous one ended in, the first from the start.
std::vector<Pieces> runsOfLines(TSynMultiSyn& multi, const std::vector<std::string>& lines,
                                const Labels& labels) {
    std::vector<Pieces> result;
    // The start range is whatever ResetRange leaves. Every later line begins from the range the
    // line before it ended in.
    multi.ResetRange();
    TSynRangeValue range = multi.GetRange();
    for (const std::string& line : lines) {
        // The range must be set before SetLine, because the scan of the new line starts from it.
        multi.SetRange(range);
        multi.SetLine(line, 0);
        result.push_back(runsOfCurrentLine(multi, line, labels));
        range = multi.GetRange();
    }
    return result;
}

Pieces runsOf(TSynMultiSyn& multi, const std::string& line, const Labels& labels) {
    return runsOfLines(multi, {line}, labels).front();
}

// Add returns a plain collection item, and the cast relies on the scheme collection creating
// TScheme items. By default the scheme matches case, as a new scheme does.
TScheme* addScheme(TSynMultiSyn& multi, const AnsiString& start, const AnsiString& end,
                   TSynCustomHighlighter* highlighter, bool caseSensitive = true) {
    auto* scheme = static_cast<TScheme*>(multi.Schemes()->Add());
    scheme->SetCaseSensitive(caseSensitive);
    scheme->SetStartExpr(start);
    scheme->SetEndExpr(end);
    scheme->SetHighlighter(highlighter);
    return scheme;
}

// Stands for an editor hooked to a highlighter.
struct Editor : TObject {
    void AttrChanged(TObject* sender) { senders.push_back(sender); }
    TNotifyEvent handler() { return TNotifyEvent(this, &Editor::AttrChanged); }
    std::vector<TObject*> senders;
};

// HTML with JavaScript in script blocks, the markers as a user sets them up.
struct Page : PageWithScripts {
    std::vector<Pieces> runs(const std::vector<std::string>& lines) {
        return runsOfLines(multi, lines, {{&html, "html"}, {&js, "js"}});
    }
};

// The five-token case: a default character, "<?", one embedded character, "?>".
struct Tags {
    // "?" is a regular-expression quantifier, so it is escaped in both markers.
    Tags() {
        multi.SetDefaultHighlighter(&html);
        tag = addScheme(multi, "<\\?", "\\?>", &js);
    }
    std::vector<Pieces> runs(const std::vector<std::string>& lines) {
        return runsOfLines(multi, lines, {{&html, "html"}, {&js, "js"}});
    }

    // The embedded highlighters are declared before multi, so they are built before it and
    // destroyed after it.
    TSynHTMLSyn html{nullptr};
    TSynJScriptSyn js{nullptr};
    TSynMultiSyn multi{nullptr};
    // Kept so that tests can change, move or delete the scheme.
    TScheme* tag = nullptr;
};

// ---- Switching between languages ---------------------------------------------------

TEST(MultiHighlighter, HtmlPageSwitchesToJavaScriptBetweenScriptMarkers) {
    // The page's script scheme ignores case (its start is "<script[^>]*>"), so "<SCRIPT ...>" and
    // "</Script>" are markers. The "</b>" inside the JavaScript comment stays JavaScript. "<script
    // src=...></script>" opens and closes on the spot, so the last line is HTML again.
    Page page;
    const std::vector<std::string> lines = {
        "<p>Hello</p><SCRIPT type=\"text/javascript\">var a = 1;",
        "if (a < 2) a++; // </b>",
        "</Script><b>bold</b>",
        "<script src=\"x.js\"></script><i>",
        "var x;",
    };
    const std::vector<Pieces> expected = {
        {{"<p>Hello</p>", "html"}, {"<SCRIPT type=\"text/javascript\">", "marker"}, {"var a = 1;", "js"}},
        {{"if (a < 2) a++; // </b>", "js"}},
        {{"</Script>", "marker"}, {"<b>bold</b>", "html"}},
        {{"<script src=\"x.js\">", "marker"}, {"</script>", "marker"}, {"<i>", "html"}},
        {{"var x;", "html"}},
    };
    EXPECT_EQ(page.runs(lines), expected);
}

// The page scanner hands out an empty text token before an entity, at the
// start of a line and after a marker alike; it is passed on where it stands,
// and the line still ends.
TEST(MultiHighlighter, EmptyInnerTokensArePassedOn) {
    // The exact token sequence, with kinds: a marker has kind 0, and inside the script region the
    // kinds are JavaScript's own numbers.
    struct Case {
        std::string line;
        std::vector<Token> tokens;
    };
    constexpr int marker = 0;
    constexpr int entity = TSynHTMLSyn::tkAmpersand;
    constexpr int text = TSynHTMLSyn::tkText;
    const Case cases[] = {
        {"&lt;", {{"", text}, {"&lt;", entity}}},
        {"&amp; chips", {{"", text}, {"&amp;", entity}, {" chips", text}}},
        {"<?a?>&amp; x",
         {{"<?", marker}, {"a", 1}, {"?>", marker}, {"", text}, {"&amp;", entity}, {" x", text}}},
        {"<script>&lt;</script>&gt;",
         {{"<script>", marker},
          {"&", 7},
          {"lt", 1},
          {";", 7},
          {"</script>", marker},
          {"", text},
          {"&gt;", entity}}},
    };
    for (const Case& c : cases) {
        Tags tags;
        // A second scheme is added, so both "<?" and "<script>" markers apply.
        addScheme(tags.multi, "<script>", "</script>", &tags.js);
        tags.multi.ResetRange();
        tags.multi.SetLine(c.line, 0);
        std::vector<Token> tokens;
        std::string joined;
        // The bound allows up to two tokens per character, room for an empty token before each
        // one.
        for (std::size_t steps = 0; !tags.multi.GetEol() && steps <= 2 * c.line.size(); ++steps) {
            // Tokens must be contiguous, empty ones included: each starts where the text joined so
            // far ends.
            EXPECT_EQ(tags.multi.GetTokenPos(), static_cast<Integer>(joined.size())) << c.line;
            tokens.push_back({tags.multi.GetToken(), tags.multi.GetTokenKind()});
            joined += tags.multi.GetToken();
            tags.multi.Next();
        }
        EXPECT_TRUE(tags.multi.GetEol()) << c.line;
        EXPECT_EQ(tokens, c.tokens) << c.line;
    }
}

TEST(MultiHighlighter, EmbeddedTokensAreThoseOfTheInnerHighlighter) {
    Page page;
    TSynJScriptSyn alone(nullptr);
    // Scanning the statement alone gives the reference. In the page the same tokens must end the
    // line, right after the "<script>" marker of kind 0.
    const std::vector<Token> script = scanLine(alone, "var a = 'b'; // c", 0);
    page.multi.ResetRange();
    const std::vector<Token> inPage =
        scanLine(page.multi, "<i>x</i><script>var a = 'b'; // c", page.multi.GetRange());
    ASSERT_GE(inPage.size(), script.size() + 1);
    EXPECT_EQ(std::vector<Token>(inPage.end() - static_cast<std::ptrdiff_t>(script.size()), inPage.end()),
              script);
    EXPECT_EQ(inPage[inPage.size() - script.size() - 1], (Token{"<script>", 0}));

    // The inner highlighter answers for the language the scan is in.
    EXPECT_EQ(page.multi.GetDefaultAttribute(SYN_ATTR_KEYWORD), page.js.KeyAttri());
    // With the line ending inside the open script region, default attributes and identifier
    // characters come from JavaScript. After "<b>" the scan is in HTML, so they come from HTML.
    EXPECT_EQ(page.multi.GetIdentChars(), page.js.GetIdentChars());
    page.multi.ResetRange();
    page.multi.SetLine("<b>", 0);
    EXPECT_EQ(page.multi.GetDefaultAttribute(SYN_ATTR_KEYWORD), page.html.KeyAttri());
}

// A highlighter of the user's own that answers each question of the token
// protocol on its own: every character a token, digits of kind 1.
class CharacterHighlighter : public TSynCustomHighlighter {
public:
    using TSynCustomHighlighter::TSynCustomHighlighter;
    void SetLine(const AnsiString& NewValue, Integer) override {
        Line = NewValue;
        Pos = 0;
    }
    void Next() override { ++Pos; }
    // The highlighter is at end of line once Pos reaches the line length, so an empty line is at
    // its end at once.
    bool GetEol() const override { return Pos >= static_cast<Integer>(Line.size()); }
    AnsiString GetToken() const override { return Line.substr(static_cast<std::size_t>(Pos), 1); }
    Integer GetTokenPos() const override { return Pos; }
    // Reads the character at Pos, so it is valid only before end of line.
    Integer GetTokenKind() const override {
        return std::isdigit(static_cast<unsigned char>(Line[static_cast<std::size_t>(Pos)])) ? 1 : 2;
    }
    // With no attribute, labelOf would give its tokens "-".
    TSynHighlighterAttributes* GetTokenAttribute() const override { return nullptr; }

private:
    AnsiString Line;
    Integer Pos = 0;
};

TEST(MultiHighlighter, AnEmbeddedHighlighterAnsweringEachQuestionAloneIsFollowed) {
    TSynHTMLSyn html(nullptr);
    CharacterHighlighter characters(nullptr);
    TSynMultiSyn multi(nullptr);
    multi.SetDefaultHighlighter(&html);
    addScheme(multi, "<%", "%>", &characters);
    multi.ResetRange();
    // The embedded highlighter gives one token per character, "b" of kind 2 and "1" of kind 1, and
    // its stretch still ends at "%>", after which HTML resumes with " c".
    const std::vector<Token> tokens = scanLine(multi, "a <%b1%> c", multi.GetRange());
    const std::vector<Token> expected = {
        {"a ", TSynHTMLSyn::tkText}, {"<%", 0}, {"b", 2}, {"1", 1}, {"%>", 0}, {" c", TSynHTMLSyn::tkText}};
    EXPECT_EQ(tokens, expected);
    EXPECT_TRUE(multi.GetEol());
}

TEST(MultiHighlighter, WithoutSchemesEveryTokenIsTheDefaultHighlightersOwn) {
    TSynHTMLSyn html(nullptr);
    TSynMultiSyn multi(nullptr);
    multi.SetDefaultHighlighter(&html);
    TSynHTMLSyn alone(nullptr);
    // These lines carry an attribute value and a comment over line breaks, so ranges must pass
    // through the multi highlighter just as the HTML highlighter alone produces them.
    const std::vector<std::string> lines = {"<p title='a", "b'>&amp; x", "<!-- c", "-->"};
    std::vector<TSynRangeValue> ranges;
    EXPECT_EQ(scanLines(multi, lines, ranges), scanLines(alone, lines, ranges));
    multi.ResetRange();
    multi.SetLine("<b>", 0);
    alone.ResetRange();
    alone.SetLine("<b>", 0);
    ASSERT_NE(multi.GetTokenAttribute(), nullptr);
    // The two HTML highlighters are different instances, so their attributes are compared by name.
    EXPECT_EQ(multi.GetTokenAttribute()->Name(), alone.GetTokenAttribute()->Name());
}

TEST(MultiHighlighter, WithoutDefaultHighlighterTheLineIsOneTokenWithoutAttribute) {
    TSynJScriptSyn js(nullptr);
    TSynMultiSyn multi(nullptr);
    addScheme(multi, "<\\?", "\\?>", &js);
    // Without a default highlighter, the whole line, markers and all, is one token of kind 0 with
    // no attribute. Even the empty line yields this one empty token before end of line.
    for (const std::string line : {"a<?b?>c", ""}) {
        multi.ResetRange();
        multi.SetLine(line, 0);
        ASSERT_FALSE(multi.GetEol());
        EXPECT_EQ(multi.GetToken(), line);
        EXPECT_EQ(multi.GetTokenPos(), 0);
        EXPECT_EQ(multi.GetTokenAttribute(), nullptr);
        EXPECT_EQ(multi.GetTokenKind(), 0);
        multi.Next();
        EXPECT_TRUE(multi.GetEol());
    }
}

TEST(MultiHighlighter, MarkersOnOneLineGiveFiveTokensAndTheNextLineStartsInTheDefault) {
    Tags tags;
    EXPECT_EQ(tags.runs({"a<?b?>c", "d"}),
              (std::vector<Pieces>{
                  {{"a", "html"}, {"<?", "marker"}, {"b", "js"}, {"?>", "marker"}, {"c", "html"}},
                  {{"d", "html"}},
              }));
    // SetLine fills the marker list for the line. StartPos is one-based: the "<" at index 1 of
    // "a<?b?>c" is reported as 2. Asking past the last marker throws EListError.
    tags.multi.SetLine("a<?b?>c", 0);
    ASSERT_EQ(tags.multi.MarkerCount(), 2);
    EXPECT_TRUE(tags.multi.GetMarkers(0)->IsOpenMarker);
    EXPECT_EQ(tags.multi.GetMarkers(0)->StartPos, 2);
    EXPECT_EQ(tags.multi.GetMarkers(1)->MarkerText, "?>");
    EXPECT_THROW(tags.multi.GetMarkers(2), EListError);
}

TEST(MultiHighlighter, ARegionWithoutEndRunsOnOverTheFollowingLines) {
    Tags tags;
    EXPECT_EQ(tags.runs({"a<?b", "c d", "e?>f"}), (std::vector<Pieces>{
                                                      {{"a", "html"}, {"<?", "marker"}, {"b", "js"}},
                                                      {{"c d", "js"}},
                                                      {{"e", "js"}, {"?>", "marker"}, {"f", "html"}},
                                                  }));
    tags.multi.ResetRange();
    tags.multi.SetLine("a<?b", 0);
    tags.multi.NextToEol();
    const TSynRangeValue range = tags.multi.GetRange();
    // Tags' one scheme is index 0, and the range holds it as 1 in its low three bits, since 0
    // stands for the default highlighter.
    EXPECT_EQ(range & 7, 1) << "the scheme index + 1 is in the lowest bits";
}

// The scheme in charge and its highlighter are kept from line to line: a
// change made while a region is open must reach the next line all the same.
TEST(MultiHighlighter, ChangesInsideAnOpenRegionReachTheNextLine) {
    // Each change happens after the range of the first line is taken and before it is set back, as
    // an editor would do between two lines. In every case the next line is coloured by HTML.
    struct Case {
        const char* change;
        std::function<void(Tags&)> act;
        Pieces next;
    };
    const Case cases[] = {
        {"its highlighter replaced",
         [](Tags& tags) { tags.tag->SetHighlighter(&tags.html); },
         {{"c d", "html"}}},
        {"its highlighter removed", [](Tags& tags) { tags.tag->SetHighlighter(nullptr); }, {{"c d", "html"}}},
        {"the scheme deleted", [](Tags& tags) { delete tags.tag; }, {{"c d", "html"}}},
        {"a scheme put before it", [](Tags& tags) { tags.tag->SetIndex(1); }, {{"c d", "html"}}},
    };
    for (const Case& test : cases) {
        Tags tags;
        // An extra scheme using HTML gives the collection a scheme the moved one can be put
        // behind.
        addScheme(tags.multi, "<%", "%>", &tags.html);
        tags.multi.ResetRange();
        tags.multi.SetLine("a<?b", 0);
        tags.multi.NextToEol();
        const TSynRangeValue range = tags.multi.GetRange();
        test.act(tags);
        tags.multi.SetRange(range);
        tags.multi.SetLine("c d", 1);
        EXPECT_EQ(runsOfCurrentLine(tags.multi, "c d", {{&tags.html, "html"}, {&tags.js, "js"}}), test.next)
            << test.change;
    }

    // Deleted in the middle of a line, the scheme is no longer looked at.
    Tags tags;
    tags.multi.ResetRange();
    tags.multi.SetLine("a<?b c?>d", 0);
    // Stops on the JavaScript token inside the region. Deleting the scheme there must let
    // NextToEol finish, and let the next line start on its first token.
    while (tags.multi.GetToken() != "b")
        tags.multi.Next();
    delete tags.tag;
    tags.multi.NextToEol();
    tags.multi.SetLine("e", 1);
    EXPECT_EQ(tags.multi.GetToken(), "e");
}

// In "aXbYcyX1x" the "X" at index 1 comes first in the line, yet the first scheme's "Y" is the one
// that opens, so "aXb" stays HTML. Once "y" closes that region, the second scheme's "X" opens for
// "1".
TEST(MultiHighlighter, FirstSchemeInCollectionOrderWinsOverAnEarlierMatch) {
    TSynHTMLSyn html(nullptr);
    TSynJScriptSyn first(nullptr);
    TSynJScriptSyn second(nullptr);
    TSynMultiSyn multi(nullptr);
    multi.SetDefaultHighlighter(&html);
    addScheme(multi, "Y", "y", &first);
    addScheme(multi, "X", "x", &second);
    const Labels labels = {{&html, "html"}, {&first, "first"}, {&second, "second"}};
    EXPECT_EQ(runsOf(multi, "aXbYcyX1x", labels), (Pieces{{"aXb", "html"},
                                                          {"Y", "marker"},
                                                          {"c", "first"},
                                                          {"y", "marker"},
                                                          {"X", "marker"},
                                                          {"1", "second"},
                                                          {"x", "marker"}}));
}

// None of these schemes can be entered: one has an empty end, one an empty start, one no
// highlighter, and one a disabled highlighter. The whole line therefore stays HTML.
TEST(MultiHighlighter, SchemesThatCannotBeEnteredAreSkipped) {
    TSynHTMLSyn html(nullptr);
    TSynJScriptSyn js(nullptr);
    TSynMultiSyn multi(nullptr);
    multi.SetDefaultHighlighter(&html);
    addScheme(multi, "<", "", &js);
    addScheme(multi, "", ">", &js);
    addScheme(multi, "<", ">", nullptr);
    TSynJScriptSyn disabled(nullptr);
    disabled.SetEnabled(false);
    addScheme(multi, "<", ">", &disabled);
    EXPECT_EQ(runsOf(multi, "a<b>c", {{&html, "html"}}), (Pieces{{"a<b>c", "html"}}));
}

TEST(MultiHighlighter, CaseSensitivityDecidesWhetherLetterCaseMustMatch) {
    // MarkerCount after SetLine gives one open marker when the scheme is entered and none
    // otherwise. Ignoring case, even "<ScRiPt id=1>" matches "<script[^>]*>".
    const struct {
        bool CaseSensitive;
        std::string Line;
        bool Opens;
    } cases[] = {{true, "<script>", true},
                 {true, "<SCRIPT>", false},
                 {false, "<SCRIPT>", true},
                 {false, "<ScRiPt id=1>", true}};
    for (const auto& c : cases) {
        Page page;
        page.script->SetCaseSensitive(c.CaseSensitive);
        page.multi.SetLine(c.Line, 0);
        EXPECT_EQ(page.multi.MarkerCount(), c.Opens ? 1 : 0) << c.Line << " " << c.CaseSensitive;
    }
}

TEST(MultiHighlighter, MarkerCheckEventsCanDropAMarkerWhoseTextIsStillConsumed) {
    struct Checker : TObject {
        // Clearing the marker's text drops the start marker. ShortenEnd moves the end marker one
        // character right and cuts its first character.
        void DropStart(TObject* sender, Integer& startPos, Integer&, AnsiString& text, Integer line) {
            seen.push_back({sender, startPos, text, line});
            text.clear();
        }
        void ShortenEnd(TObject*, Integer& startPos, Integer& length, AnsiString& text, Integer) {
            ++startPos;
            --length;
            text = text.substr(1);
        }
        struct Seen {
            TObject* Sender;
            Integer StartPos;
            AnsiString Text;
            Integer Line;
        };
        std::vector<Seen> seen;
    } checker;
    Tags tags;
    tags.tag->OnCheckStartMarker = TOnCheckMarker(&checker, &Checker::DropStart);
    tags.tag->OnCheckEndMarker = TOnCheckMarker(&checker, &Checker::ShortenEnd);

    // In "a<?b?>c<?" the start markers sit at one-based positions 2 and 8, and both are dropped.
    // The end "?>" at 5 is still checked and becomes ">" at 6, the only marker left. The line
    // number passed to SetLine reaches the handler unchanged.
    tags.multi.SetLine("a<?b?>c<?", 12);
    ASSERT_EQ(checker.seen.size(), 2u);
    EXPECT_EQ(checker.seen[0].Sender, &tags.multi);
    EXPECT_EQ(checker.seen[0].StartPos, 2);
    EXPECT_EQ(checker.seen[0].Text, "<?");
    EXPECT_EQ(checker.seen[0].Line, 12);
    EXPECT_EQ(checker.seen[1].StartPos, 8) << "the search went on after the dropped marker's text";
    ASSERT_EQ(tags.multi.MarkerCount(), 1);
    EXPECT_FALSE(tags.multi.GetMarkers(0)->IsOpenMarker);
    EXPECT_EQ(tags.multi.GetMarkers(0)->StartPos, 6);
    EXPECT_EQ(tags.multi.GetMarkers(0)->MarkerText, ">");
}

// Seven more schemes make eight. "<7>" opens the scheme at index 6, stored as 7 in the low three
// bits. "<8>" opens index 7, which would need 8, so GetRange throws EAssertionFailed.
TEST(MultiHighlighter, AnEighthSchemeCannotBeKeptInARangeValue) {
    Tags tags;
    TSynJScriptSyn js(nullptr);
    for (int i = 2; i <= 8; ++i)
        addScheme(tags.multi, "<" + std::to_string(i) + ">", "<>", &js);
    tags.multi.ResetRange();
    tags.multi.SetLine("<7>x", 0);
    tags.multi.NextToEol();
    EXPECT_EQ(tags.multi.GetRange() & 7, 7);
    tags.multi.ResetRange();
    tags.multi.SetLine("<8>x", 0);
    tags.multi.NextToEol();
    EXPECT_THROW(tags.multi.GetRange(), EAssertionFailed);
}

// Markers have at least one character; expressions that can match the empty
// string used to make the marker search go round for ever.
TEST(MultiHighlighter, ExpressionsThatMatchTheEmptyStringFindOnlyRealMarkers) {
    // A match of zero length never counts as a marker. "x*" finds only the real "x". "$", "^" and
    // "\b" find nothing. The lazy "a*?" matches the empty string first and so finds no start in
    // "aab". An empty line gives no runs at all.
    const struct {
        const char* Start;
        const char* End;
        std::string Line;
        Pieces Expected;
    } cases[] = {
        {"x*",
         "y*",
         "ab x cd y ef",
         {{"ab ", "html"}, {"x", "marker"}, {" cd ", "js"}, {"y", "marker"}, {" ef", "html"}}},
        {"(<\\?)?",
         "(\\?>)?",
         "a<?b?>c",
         {{"a", "html"}, {"<?", "marker"}, {"b", "js"}, {"?>", "marker"}, {"c", "html"}}},
        {"$", "$", "abc", {{"abc", "html"}}},
        {"^", "^", "abc", {{"abc", "html"}}},
        {"\\b", "\\b", "ab cd", {{"ab cd", "html"}}},
        {"a*?", "b", "aab", {{"aab", "html"}}},
        {"x*", "y*", "", {}},
    };
    for (const auto& c : cases) {
        Tags tags;
        tags.tag->SetStartExpr(c.Start);
        tags.tag->SetEndExpr(c.End);
        EXPECT_EQ(runsOf(tags.multi, c.Line, {{&tags.html, "html"}, {&tags.js, "js"}}), c.Expected)
            << c.Start << " " << c.End << " on " << c.Line;
    }
}

// ---- Whole text and line by line -------------------------------------------------------

// The file's bytes; the test fails when it cannot be read.
std::string readFile(const std::filesystem::path& path) {
    // Binary mode keeps the CR bytes, so the lines split just as an editor would see them.
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Tokens of the whole text without its line breaks, to line up with the
// line-by-line scan.
std::vector<Token> withoutLineBreaks(const std::vector<Token>& tokens) {
    // A token made only of CR and LF bytes is dropped, and any other token keeps its text without
    // those bytes. An empty token is kept, because its emptiness comes from the scanner rather
    // than from a line break.
    std::vector<Token> result;
    for (const Token& token : tokens) {
        std::string text;
        std::copy_if(token.Text.begin(), token.Text.end(), std::back_inserter(text),
                     [](char c) { return c != '\r' && c != '\n'; });
        if (text.empty() && !token.Text.empty()) continue;
        result.push_back({text, token.Kind});
    }
    return result;
}

// Forward line by line, backwards from each stored range alone, and the
// whole text at once must all give the same tokens.
void checkWholeAndLineByLine(TSynCustomHighlighter& highlighter, const std::string& text) {
    // Scanning each line from its stored range alone, in reverse order, shows that a line's tokens
    // depend only on that range and not on what the previous scan left behind.
    const std::vector<std::string> lines = splitLines(text);
    std::vector<TSynRangeValue> ranges;
    const std::vector<std::vector<Token>> forward = scanLines(highlighter, lines, ranges);

    highlighter.ResetRange();
    const TSynRangeValue firstRange = highlighter.GetRange();
    // The i-- > 0 test counts down from the last index to 0 without unsigned wrap-around.
    for (std::size_t i = lines.size(); i-- > 0;) {
        ASSERT_EQ(scanLine(highlighter, lines[i], i == 0 ? firstRange : ranges[i - 1]), forward[i])
            << "line " << i + 1;
        ASSERT_EQ(highlighter.GetRange(), ranges[i]) << "line " << i + 1;
    }

    std::vector<Token> byLine;
    for (const auto& line : forward)
        byLine.insert(byLine.end(), line.begin(), line.end());
    // The whole text is scanned as one line from the first range and must end in the last line's
    // range. This needs at least one line, since ranges.back() is read.
    EXPECT_EQ(withoutLineBreaks(scanLine(highlighter, text, firstRange)), byLine);
    EXPECT_EQ(highlighter.GetRange(), ranges.back());
}

// CR LF line breaks, with a block comment and an attribute value that span lines, markers side by
// side, an entity, and a script whose body is empty.
const char* const PageWithScripts = "<html><head><title>T</title>\r\n"
                                    "<SCRIPT language=\"JavaScript\">\r\n"
                                    "/* a comment that\r\n"
                                    "   runs on */ var s = \"</b>\";\r\n"
                                    "</script><script src='a.js'></script><p title='x\r\n"
                                    "y'>text &amp; more <script>f(1);</script> end\r\n"
                                    "<script>\r\n"
                                    "</script>";

TEST(MultiHighlighter, WholeTextAndLineByLineGiveTheSameTokens) {
    std::vector<std::pair<std::string, std::string>> texts = {{"page with scripts", PageWithScripts}};
    // The sample directory comes from a build-time macro, and every file in it is checked.
    const std::filesystem::path samples =
        std::filesystem::path(QUORVANE_SOURCE_DIR) / "highlighters/tests/samples";
    for (const auto& entry : std::filesystem::directory_iterator(samples))
        texts.push_back({entry.path().filename().string(), readFile(entry.path())});
    // The demo library: every script of the program, HTML with embedded scripts.
    const std::filesystem::path demo = std::filesystem::path(QUORVANE_DEMO_DIR) / "demo.sql";
    texts.push_back({"demo.sql", readFile(demo)});

    for (const auto& [name, text] : texts) {
        // SCOPED_TRACE names the text in any failure, and each text gets a fresh Page so no state
        // carries over.
        SCOPED_TRACE(name);
        Page page;
        checkWholeAndLineByLine(page.multi, text);
    }
}

// Every token of every line with its position, kind and the label of its
// attribute, then the range the line ended in.
std::vector<std::string> tokensAndRanges(Page& page, const std::vector<std::string>& lines) {
    // One string per token, "position text kind label", and a "range N" string after each line, so
    // that two set-ups can be compared in full.
    const Labels labels = {{&page.html, "html"}, {&page.js, "js"}};
    std::vector<std::string> result;
    page.multi.ResetRange();
    TSynRangeValue range = page.multi.GetRange();
    for (const std::string& line : lines) {
        page.multi.SetRange(range);
        page.multi.SetLine(line, 0);
        for (std::size_t guard = 0; !page.multi.GetEol() && guard <= line.size() + 1; ++guard) {
            result.push_back(std::to_string(page.multi.GetTokenPos()) + " " + page.multi.GetToken() + " " +
                             std::to_string(page.multi.GetTokenKind()) + " " +
                             labelOf(page.multi, page.multi.GetTokenAttribute(), labels));
            page.multi.Next();
        }
        range = page.multi.GetRange();
        result.push_back("range " + std::to_string(range));
    }
    return result;
}

// An expression that begins with plain characters is searched for only in
// lines that hold them; the same expression behind a class that stands for
// its first character is searched for everywhere, and must find the same.
TEST(MultiHighlighter, MarkersThatBeginWithPlainTextAreFoundAsByTheFullSearch) {
    // Extra lines add tags in mixed case, tags split over lines, near-miss tags such as "<scrip"
    // and "<scripts>", bytes above 127, and tags of other names.
    std::string lines = std::string(PageWithScripts) +
                        "\r\n<ScRiPt>a</sCrIpT> <scrip <script\r\nb</script\r\n>c</SCRIPT >x<<script>y"
                        "\r\n<scripts>z</script>\r\n<p>\xE9\xC9<i>it</i><b>bold</b><scriptt>"
                        "\r\n<sc\r\nripT>d</b>e<style>f</i>\r\n<i>g</i>h<i>";
    const std::filesystem::path demo = std::filesystem::path(QUORVANE_DEMO_DIR) / "demo.sql";
    lines += "\r\n" + readFile(demo);
    const std::vector<std::string> text = splitLines(lines);
    const struct {
        const char* Start;
        const char* End;
        const char* General;
        const char* GeneralEnd;
    } cases[] = {
        {"<script[^>]*>", "</script>", "[<]script[^>]*>", "[<]/script>"},
        {"<scripts?>", "</script", "[<]scripts?>", "[<]/script"},
        {"<scrip{0,1}t", "</b>", "[<]scrip{0,1}t", "[<]/b>"},
        {"<b>|<i>", "</b>|</i>", "[<]b>|[<]i>", "[<]/b>|[<]/i>"},
        {"<style>", "</i>", "[<]style>", "[<]/i>"},
        {"\xE9<i>", "t<", "[\xE9]<i>", "[t]<"},
    };
    for (const auto& c : cases)
        for (const bool caseSensitive : {true, false}) {
            SCOPED_TRACE(std::string(c.Start) + (caseSensitive ? " matching case" : " ignoring case"));
            Page plain;
            Page general;
            plain.script->SetCaseSensitive(caseSensitive);
            plain.script->SetStartExpr(c.Start);
            plain.script->SetEndExpr(c.End);
            general.script->SetCaseSensitive(caseSensitive);
            general.script->SetStartExpr(c.General);
            general.script->SetEndExpr(c.GeneralEnd);
            EXPECT_EQ(tokensAndRanges(plain, text), tokensAndRanges(general, text));
        }
}

// The outer highlighter gives "<? ... ?>" to an inner multi highlighter whose default is
// JavaScript and which gives "[[ ... ]]" to HTML.
TEST(MultiHighlighter, NestedMultiHighlighterKeepsItsStateInTheRange) {
    // Inside <? ... ?> a second multi-language highlighter colours JavaScript
    // with HTML in [[ ... ]].
    TSynHTMLSyn html(nullptr);
    TSynJScriptSyn js(nullptr);
    TSynMultiSyn inner(nullptr);
    inner.SetDefaultHighlighter(&js);
    addScheme(inner, "\\[\\[", "\\]\\]", &html);
    TSynMultiSyn outer(nullptr);
    outer.SetDefaultHighlighter(&html);
    Editor editor;
    outer.HookAttrChangeEvent(editor.handler());
    TScheme* tag = addScheme(outer, "<\\?", "\\?>", &js);
    // Notices from adding the scheme are cleared, so only the one caused by embedding the inner
    // multi highlighter is counted.
    editor.senders.clear();
    tag->SetHighlighter(&inner);
    EXPECT_EQ(editor.senders, std::vector<TObject*>{&outer}) << "the range packing changed";

    const std::string text = "<b>a</b><? var x = 1; /* c\r\n"
                             "d */ [[<i>y</i>]] x++;\r\n"
                             "[[<p title='q\r\n"
                             "r'>]] ?> <b>\r\n"
                             "<?[[x]]?>";
    checkWholeAndLineByLine(outer, text);

    outer.ResetRange();
    outer.SetLine("<? [[<i", 0);
    outer.NextToEol();
    EXPECT_EQ(outer.GetRange() & 15, 2) << "scheme 0 + 2";
}

// ---- Ranges --------------------------------------------------------------------------

TEST(MultiHighlighter, CustomRangeEventTakesOverThePacking) {
    // On roGet the handler hands back its stored value and on any other operation it stores the
    // range; it starts at 41.
    struct Packer : TObject {
        void Pack(TSynMultiSyn* sender, TRangeOperation operation, TSynRangeValue& range) {
            operations.push_back(operation);
            senders.push_back(sender);
            if (operation == roGet)
                range = stored;
            else
                stored = range;
        }
        std::vector<TRangeOperation> operations;
        std::vector<TSynMultiSyn*> senders;
        TSynRangeValue stored = 41;
    } packer;
    Tags tags;
    Editor editor;
    tags.multi.HookAttrChangeEvent(editor.handler());

    // Installing a handler notifies the editor once, and installing the same one again sends
    // nothing.
    tags.multi.SetOnCustomRange(TCustomRangeEvent(&packer, &Packer::Pack));
    EXPECT_EQ(editor.senders, std::vector<TObject*>{&tags.multi});
    tags.multi.SetOnCustomRange(TCustomRangeEvent(&packer, &Packer::Pack));
    EXPECT_EQ(editor.senders.size(), 1u) << "the same handler again changes nothing";

    EXPECT_EQ(tags.multi.GetRange(), 41);
    tags.multi.SetRange(7);
    EXPECT_EQ(packer.stored, 7);
    EXPECT_EQ(packer.operations, (std::vector<TRangeOperation>{roGet, roSet}));
    EXPECT_EQ(packer.senders[0], &tags.multi);

    // Clearing the handler notifies again, and afterwards ranges are packed internally: the packer
    // sees no further calls, and a reset range has no scheme in its low bits.
    tags.multi.SetOnCustomRange(nullptr);
    EXPECT_EQ(editor.senders.size(), 2u);
    tags.multi.ResetRange();
    EXPECT_EQ(tags.multi.GetRange() & 7, 0);
    EXPECT_EQ(packer.operations.size(), 2u);
}

// ---- Schemes ---------------------------------------------------------------------------

TEST(MultiHighlighterSchemes, NewSchemeHasItsDefaults) {
    TSynMultiSyn multi(nullptr);
    // Add is cast to TScheme because the scheme collection creates its items as schemes.
    auto* scheme = static_cast<TScheme*>(multi.Schemes()->Add());
    EXPECT_TRUE(scheme->CaseSensitive());
    EXPECT_EQ(scheme->Highlighter(), nullptr);
    EXPECT_EQ(scheme->MarkerAttri()->Name(), "Marker");
    EXPECT_EQ(scheme->MarkerAttri()->Background(), clYellow);
    EXPECT_EQ(scheme->MarkerAttri()->Style(), TFontStyles{fsBold});
    // The yellow background is the marker's default, so it is not stored.
    EXPECT_FALSE(scheme->MarkerAttri()->GetBackgroundColorStored());
    EXPECT_EQ(scheme->DisplayName(), "TScheme");
    scheme->SetDisplayName("Script");
    EXPECT_EQ(scheme->SchemeName(), "Script");
    EXPECT_EQ(scheme->DisplayName(), "Script");
    EXPECT_EQ(multi.Schemes()->GetOwner(), &multi);
    EXPECT_EQ(multi.GetLanguageNameProp(), "General Multi-Highlighter");
    multi.SetSampleSource("<b>");
    EXPECT_EQ(multi.GetSampleSource(), "<b>");
}

// A bad expression throws ERegExpr with a non-zero code and leaves the old expression in force, so
// the scan below still finds "<?".
TEST(MultiHighlighterSchemes, AnInvalidExpressionIsRefusedAndTheOldOneKept) {
    Tags tags;
    try {
        tags.tag->SetStartExpr("(<");
        FAIL() << "no error";
    } catch (const ERegExpr& error) {
        EXPECT_NE(error.ErrorCode, 0);
    }
    EXPECT_EQ(tags.tag->StartExpr(), "<\\?");
    EXPECT_THROW(tags.tag->SetEndExpr("a{3,1}"), ERegExpr);
    EXPECT_EQ(tags.tag->EndExpr(), "\\?>");
    EXPECT_EQ(tags.runs({"a<?b"}), (std::vector<Pieces>{{{"a", "html"}, {"<?", "marker"}, {"b", "js"}}}));
}

TEST(MultiHighlighterSchemes, ChangesThatAlterTheColouringReachTheEditors) {
    Page page;
    Editor editor;
    page.multi.HookAttrChangeEvent(editor.handler());
    TObject* const multi = &page.multi;
    // The cases run in order on one page, each starting from the state the previous one left. A
    // letter-case-only change while case is ignored, or setting the same text, sends nothing. A
    // marker colour change is reported by the scheme, and an embedded or default attribute change
    // by that attribute itself.
    const struct {
        const char* What;
        std::function<void()> Change;
        std::vector<TObject*> Senders;
    } cases[] = {
        {"letter case only, ignoring case", [&] { page.script->SetStartExpr("<SCRIPT[^>]*>"); }, {}},
        {"same text", [&] { page.script->SetEndExpr("</script>"); }, {}},
        {"another end", [&] { page.script->SetEndExpr("</script\\s*>"); }, {multi}},
        {"case sensitivity", [&] { page.script->SetCaseSensitive(true); }, {multi}},
        {"letter case only, case-sensitive", [&] { page.script->SetStartExpr("<script[^>]*>"); }, {multi}},
        {"marker colour", [&] { page.script->MarkerAttri()->SetForeground(clRed); }, {page.script}},
        {"embedded highlighter's colour",
         [&] { page.js.KeyAttri()->SetForeground(clRed); },
         {page.js.KeyAttri()}},
        {"default highlighter's colour",
         [&] { page.html.KeyAttri()->SetForeground(clRed); },
         {page.html.KeyAttri()}},
        {"scheme name", [&] { page.script->SetSchemeName("Script"); }, {}},
        {"scheme added", [&] { page.multi.Schemes()->Add(); }, {multi}},
        {"scheme deleted", [&] { page.multi.Schemes()->Delete(1); }, {multi}},
    };
    for (const auto& c : cases) {
        editor.senders.clear();
        c.Change();
        EXPECT_EQ(editor.senders, c.Senders) << c.What;
    }
    EXPECT_EQ(page.script->StartExpr(), "<script[^>]*>");
}

TEST(MultiHighlighterSchemes, ItemsOfAnotherClassAreNoSchemes) {
    struct OtherItem : TCollectionItem {
        using TCollectionItem::TCollectionItem;
    };
    Page page;
    new OtherItem(page.multi.Schemes());
    // Asking for the foreign item as a scheme throws EInvalidCast, and the scan ignores it:
    // "<script>x" still gives a marker and one JavaScript run.
    EXPECT_THROW(page.multi.Schemes()->GetItems(1), EInvalidCast);
    EXPECT_EQ(page.multi.Schemes()->GetItems(0), page.script);
    EXPECT_EQ(page.runs({"<script>x"}).front().size(), 2u);
    page.multi.Schemes()->Delete(1);
}

TEST(MultiHighlighterSchemes, AssigningSchemesCopiesThemWithTheirHighlighters) {
    Page page;
    page.script->SetSchemeName("Script");
    page.script->MarkerAttri()->SetForeground(clRed);
    TSynMultiSyn copy(nullptr);
    copy.SetDefaultHighlighter(&page.html);
    // The copied scheme keeps its name, expression, case setting and marker colour, and points at
    // the same JavaScript highlighter rather than a copy.
    copy.SetSchemes(page.multi.Schemes());
    ASSERT_EQ(copy.Schemes()->Count(), 1);
    TScheme* scheme = copy.Schemes()->GetItems(0);
    EXPECT_EQ(scheme->SchemeName(), "Script");
    EXPECT_EQ(scheme->StartExpr(), "<script[^>]*>");
    EXPECT_FALSE(scheme->CaseSensitive());
    EXPECT_EQ(scheme->Highlighter(), &page.js);
    EXPECT_EQ(scheme->MarkerAttri()->Foreground(), clRed);

    Editor editor;
    copy.HookAttrChangeEvent(editor.handler());
    page.js.CommentAttri()->SetStyle({});
    EXPECT_EQ(editor.senders.size(), 1u) << "the copy listens to the embedded highlighter";
}

// ---- Embedded highlighters ---------------------------------------------------------------

TEST(MultiHighlighterEmbedding, AHighlighterThatLeadsBackIsRefused) {
    // A multi highlighter may not embed itself, nor a multi highlighter that already embeds it,
    // either as default or in a scheme. Each refused setting leaves the old value, here nullptr.
    TSynMultiSyn multi(nullptr);
    TSynMultiSyn other(nullptr);
    try {
        multi.SetDefaultHighlighter(&multi);
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message, "A SynMultiSyn cannot be its own DefaultHighlighter.");
    }
    other.SetDefaultHighlighter(&multi);
    EXPECT_THROW(multi.SetDefaultHighlighter(&other), Exception);
    auto* scheme = static_cast<TScheme*>(multi.Schemes()->Add());
    EXPECT_THROW(scheme->SetHighlighter(&multi), Exception);
    EXPECT_THROW(scheme->SetHighlighter(&other), Exception);
    EXPECT_EQ(multi.DefaultHighlighter(), nullptr);
    EXPECT_EQ(scheme->Highlighter(), nullptr);
}

TEST(MultiHighlighterEmbedding, FreeingAnEmbeddedHighlighterClearsEveryReferenceToIt) {
    auto html = std::make_unique<TSynHTMLSyn>(nullptr);
    auto js = std::make_unique<TSynJScriptSyn>(nullptr);
    TSynMultiSyn multi(nullptr);
    multi.SetDefaultHighlighter(html.get());
    TScheme* first = addScheme(multi, "<\\?", "\\?>", js.get());
    TScheme* second = addScheme(multi, "<%", "%>", js.get());
    Editor editor;
    multi.HookAttrChangeEvent(editor.handler());

    // The highlighter is still used by the second scheme: it stays hooked.
    first->SetHighlighter(nullptr);
    editor.senders.clear();
    js->KeyAttri()->SetForeground(clRed);
    EXPECT_EQ(editor.senders, std::vector<TObject*>{js->KeyAttri()});

    // Freeing a highlighter clears every scheme and default that pointed to it. Each of the two
    // frees sends one notice, for three in all, and the line is then one token because no default
    // remains.
    js.reset();
    EXPECT_EQ(second->Highlighter(), nullptr);
    html.reset();
    EXPECT_EQ(multi.DefaultHighlighter(), nullptr);
    EXPECT_EQ(editor.senders.size(), 3u);
    multi.SetLine("a<%b%>c", 0);
    EXPECT_EQ(multi.GetToken(), "a<%b%>c");
}

TEST(MultiHighlighterEmbedding, AttributesOfEveryHighlighterAreListedTogether) {
    TSynHTMLSyn html(nullptr);
    TSynJScriptSyn js(nullptr);
    TSynMultiSyn multi(nullptr);
    multi.SetDefaultHighlighter(&html);
    TScheme* first = addScheme(multi, "<\\?", "\\?>", &js);
    TScheme* second = addScheme(multi, "<%", "%>", &js);
    addScheme(multi, "<#", "#>", nullptr);
    const Integer htmlCount = html.GetAttribCount();
    const Integer jsCount = js.GetAttribCount();
    // One marker attribute per scheme (three, even the scheme without a highlighter), then the
    // default's attributes, then each scheme's highlighter's attributes, listed again for every
    // scheme that uses it. Indices outside this list give nullptr.
    ASSERT_EQ(multi.GetAttribCount(), 3 + htmlCount + 2 * jsCount);
    EXPECT_EQ(multi.GetAttribute(0), first->MarkerAttri());
    EXPECT_EQ(multi.GetAttribute(1), second->MarkerAttri());
    EXPECT_EQ(multi.GetAttribute(3), html.GetAttribute(0));
    EXPECT_EQ(multi.GetAttribute(3 + htmlCount), js.GetAttribute(0));
    EXPECT_EQ(multi.GetAttribute(3 + htmlCount + jsCount), js.GetAttribute(0)) << "used twice, listed twice";
    EXPECT_EQ(multi.GetAttribute(multi.GetAttribCount() - 1), js.GetAttribute(jsCount - 1));
    EXPECT_EQ(multi.GetAttribute(multi.GetAttribCount()), nullptr);
    EXPECT_EQ(multi.GetAttribute(-1), nullptr);
}

// ---- Form resources ------------------------------------------------------------------------

class THighlighterForm : public TComponent {
public:
    using TComponent::TComponent;
    // The registered fields are filled by component name: naming a child "Multi" sets Multi, which
    // the writing side relies on right after creating it.
    TSynHTMLSyn* Html = nullptr;
    TSynJScriptSyn* JScript = nullptr;
    TSynMultiSyn* Multi = nullptr;
    // Handing each owned component to Proc is what lets the writer stream all three highlighters.
    void GetChildren(const TGetChildProc& Proc, TComponent*) override {
        for (Integer i = 0; i < ComponentCount(); ++i)
            Proc(Components(i));
    }
};

const TClass describedForm =
    DescribeClass<THighlighterForm, TComponent>([](TClassBuilder<THighlighterForm>& c) {
        c.Field("Html", &THighlighterForm::Html);
        c.Field("JScript", &THighlighterForm::JScript);
        c.Field("Multi", &THighlighterForm::Multi);
    });

TEST(MultiHighlighterStreaming, SchemesTravelThroughAFormResource) {
    THighlighterForm written(nullptr);
    written.SetName("HighlighterForm");
    (new TSynHTMLSyn(&written))->SetName("Html");
    (new TSynJScriptSyn(&written))->SetName("JScript");
    (new TSynMultiSyn(&written))->SetName("Multi");
    written.Multi->SetDefaultHighlighter(written.Html);
    written.Multi->DefaultLanguageName = "HTML";
    TScheme* script = addScheme(*written.Multi, "<script[^>]*>", "</script>", written.JScript, false);
    script->SetSchemeName("Script");
    script->MarkerAttri()->SetForeground(clRed);
    addScheme(*written.Multi, "<\\?", "\\?>", written.JScript);

    // Only values that differ from their defaults are written, so "CaseSensitive = True" and the
    // marker's default style are absent.
    const AnsiString text = WriteComponentText(&written);
    for (const char* expected :
         {"DefaultHighlighter = Html", "StartExpr = '<script[^>]*>'", "Highlighter = JScript",
          "MarkerAttri.Foreground = clRed", "SchemeName = 'Script'", "CaseSensitive = False"})
        EXPECT_NE(text.find(expected), AnsiString::npos) << expected << " in\n" << text;
    EXPECT_EQ(text.find("CaseSensitive = True"), AnsiString::npos) << text;
    EXPECT_EQ(text.find("MarkerAttri.Style"), AnsiString::npos) << text;

    THighlighterForm read(nullptr);
    ReadComponentText(text, &read);
    ASSERT_NE(read.Multi, nullptr);
    EXPECT_EQ(read.Multi->DefaultHighlighter(), read.Html);
    EXPECT_EQ(read.Multi->DefaultLanguageName, "HTML");
    ASSERT_EQ(read.Multi->Schemes()->Count(), 2);
    TScheme* readScript = read.Multi->Schemes()->GetItems(0);
    EXPECT_EQ(readScript->SchemeName(), "Script");
    EXPECT_EQ(readScript->Highlighter(), read.JScript);
    EXPECT_FALSE(readScript->CaseSensitive());
    EXPECT_EQ(readScript->MarkerAttri()->Foreground(), clRed);
    EXPECT_EQ(read.Multi->Schemes()->GetItems(1)->EndExpr(), "\\?>");

    const Labels labels = {{read.Html, "html"}, {read.JScript, "js"}};
    // After reading, the case-insensitive start opens on "<SCRIPT>", and the "<?" of the second
    // scheme is not looked for inside the open region, so it stays JavaScript text.
    EXPECT_EQ(runsOf(*read.Multi, "<b><SCRIPT>x<?y", labels),
              (Pieces{{"<b>", "html"}, {"<SCRIPT>", "marker"}, {"x<?y", "js"}}));
}

} // namespace
