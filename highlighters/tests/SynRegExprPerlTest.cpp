// Differential test: the engine against perl's matcher. Both must agree on
// match or no match, the whole match and every group, apart from the reviewed
// differences listed in SynRegExprPerlDifferences.txt. Perl runs once for all
// cases, through SynRegExprPerlOracle.pl.
#include "highlighters/SynRegExpr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Root of the test sources, from which the perl oracle script and the list of reviewed differences
// are both read.
const fs::path TestsDir = fs::path(QUORVANE_SOURCE_DIR) / "highlighters" / "tests";

// One comparison unit; the same three strings, in this order, form the CaseKey that looks up a
// documented difference.
struct Case {
    std::string pattern;
    std::string modifiers; // applied to the defaults through SetModifierStr
    std::string subject;
};

// A pattern with its modifiers and several subjects; addCases compiles it once and expands it into
// one Case per subject.
struct Construct {
    std::string pattern;
    std::string modifiers;
    std::vector<std::string> subjects;
};

// Every construct of the syntax, each against subjects that reach its edges.
const std::vector<Construct> HandWritten = {
    // literals and escapes
    {"abc", "", {"abc", "xabcx", "ab", "aabc"}},
    {"a\\.c", "", {"a.c", "abc"}},
    {"\\t\\n\\r\\f\\a\\e", "", {"\t\n\r\f\a\x1b", "\t\n"}},
    {"\\x41\\x{62}", "", {"Ab", "AB", "ab"}},
    {"\\\\", "", {"a\\b", "ab"}},
    {"a\\-b\\]\\}", "", {"a-b]}", "ab"}},
    {"\\0", "", {"0", "a"}},
    {"]}", "", {"]}", "}"}},
    {"a{,3}", "", {"a{,3}", "aaa"}},
    {"a{x}", "", {"a{x}", "ax"}},
    {"a{2", "", {"a{2", "aa"}},
    {"{2}", "", {"{2}", "2"}},
    {"x{1,2}{", "", {"x{"}},
    // any character and line separators
    {"a.c", "", {"abc", "a\nc", "ac"}},
    {"a.c", "-s", {"abc", "a\nc", "a\rc"}},
    {"a.*", "-s", {"abc\ndef", "a"}},
    // sets
    {"[abc]+", "", {"cabbage", "xyz"}},
    {"[a-c]+", "", {"abcd", "d"}},
    {"[^ab]+", "", {"abcd", "ab"}},
    {"[]a]+", "", {"]a]b", "b"}},
    {"[^]a]+", "", {"]a]b", "]"}},
    {"[a-]+", "", {"-a-b"}},
    {"[-a]+", "", {"-a-b"}},
    {"[--/]+", "", {"-./0"}},
    {"[a-c-e]+", "", {"b-e", "d"}},
    {"[\\d]+", "", {"a123b"}},
    {"[\\w]+", "", {"-ab_9-"}},
    {"[\\s]+", "", {"a \t\r\n\fb"}},
    {"[\\x41-\\x43]+", "", {"ABCD"}},
    {"[\\d-z]+", "", {"1-z", "y"}},
    {"[\\D]", "", {"D", "a", "1"}},
    {"[\\W]", "", {"W", "-"}},
    {"[\\b]", "", {"b", "\b"}},
    {"[.]", "", {".", "a"}},
    {"[a^]+", "", {"^a"}},
    {"[A-C]+", "i", {"abcd", "ABC"}},
    {"[^a]+", "i", {"aAb"}},
    // classes
    {"\\d+", "", {"ab123", "abc"}},
    {"\\D+", "", {"12ab3"}},
    {"\\s+", "", {"a \t\nb", "ab"}},
    {"\\s", "", {"\x0b"}},
    {"\\S+", "", {"  ab "}},
    {"\\w+", "", {"--ab_1--", "--"}},
    {"\\W+", "", {"ab--cd"}},
    // anchors and boundaries
    {"^ab", "", {"ab", "cab"}},
    {"ab$", "", {"ab", "abc", "ab\n"}},
    {"^$", "", {"", "a"}},
    {"^b", "m", {"a\nb", "ab"}},
    {"a$", "m", {"a\nb", "ab", "a"}},
    {"^b", "m", {"a\rb"}},
    {"^", "m", {"\n"}},
    {"\\Aab", "", {"ab", "cab"}},
    {"ab\\Z", "", {"ab", "abc", "ab\n"}},
    {"ab\\z", "", {"ab", "abz"}},
    {"\\z", "", {"z"}},
    {"\\bfoo\\b", "", {"a foo.", "afoo.", "foo"}},
    {"\\Boo\\B", "", {"food", "oo", "zoo"}},
    {"\\b", "", {"", "-", "a"}},
    // groups and alternation
    {"(a)(b)(c)", "", {"abc", "ab"}},
    {"((a)b)c", "", {"abc"}},
    {"a|b|c", "", {"xcx", "x"}},
    {"ab|cd", "", {"xcdab"}},
    {"(a|ab)(c|bcd)(d*)", "", {"abcd"}},
    {"(a|)b", "", {"b", "ab"}},
    {"(|a)b", "", {"ab"}},
    {"(a)|b", "", {"b", "a"}},
    {"((a)|b)+", "", {"ab", "ba"}},
    {"(a(b)?)+", "", {"aba"}},
    {"(?:ab)", "", {"ab"}},
    {"((((((((((((((a))))))))))))))", "", {"a"}},
    // quantifiers on single characters
    {"a*", "", {"", "aaa", "baaa"}},
    {"a+", "", {"", "baaa"}},
    {"a?b", "", {"ab", "b", "aab"}},
    {"a{2}", "", {"a", "aaa"}},
    {"a{2,}", "", {"a", "aaaa"}},
    {"a{1,2}", "", {"aaa"}},
    {"a{0}b", "", {"ab"}},
    {"a*?b", "", {"aab"}},
    {"a+?", "", {"aaa"}},
    {"a??b", "", {"ab"}},
    {"a{1,3}?", "", {"aaa"}},
    {"a{2,}?", "", {"aaaa"}},
    {"x.*y", "", {"xayby"}},
    {"x.*?y", "", {"xayby"}},
    {"[ab]*c", "", {"ababc", "abab"}},
    {"\\d{2,3}", "", {"12345"}},
    // quantifiers on groups
    {"(ab)*", "", {"ababx", "x"}},
    {"(ab)+", "", {"ababx", "x"}},
    {"(ab)?c", "", {"abc", "c"}},
    {"(ab){2}", "", {"ababab", "ab"}},
    {"(ab){1,2}", "", {"ababab"}},
    {"(ab){2,}", "", {"abababx"}},
    {"(ab)*?c", "", {"ababc"}},
    {"(ab)+?", "", {"abab"}},
    {"(ab)??c", "", {"abc"}},
    {"(ab){1,2}?", "", {"abab"}},
    {"(a|b)*c", "", {"xababcz"}},
    {"(a|b)*?b", "", {"aabab"}},
    {"(a+|b)*", "", {"aabaa"}},
    {"((ab){2})+", "", {"ababababab"}},
    {"(a{2}){2}", "", {"aaaaa"}},
    {"(a{0,3})*b", "", {"aab"}},
    {"(a|)*", "", {"aa"}},
    {"(a|b)+?c", "", {"abc"}},
    {"((a)|(b))*", "", {"ab", "ba"}},
    // iterations below a counted group's minimum that match nothing
    {"Ac.{1,3} {0,}(1?\\B[ab]{0,}){2,}", "is", {"AcC1B"}},
    {"(b{0,2}?|c+){2}$", "", {"c"}},
    // back-references
    {"(a)\\1", "", {"aa", "ab"}},
    {"(a|b)\\1", "", {"bb", "ab"}},
    {"(\\w+) \\1", "", {"hello hello", "hello help"}},
    {"(a)|\\1", "", {"a", "b"}},
    {"(a)?\\1", "", {"b"}},
    {"(a|b)\\1*", "", {"aaab", "bbba"}},
    {"(a|b)\\1+", "", {"aaab", "ab"}},
    {"(ab)\\1{2}", "", {"abababab", "abab"}},
    {"(ab)\\1{1,2}?", "", {"ababab"}},
    {"(a*)\\1*b", "", {"b", "aab"}},
    {"(a*)\\1+b", "", {"b", "aaaab"}},
    {"(a*)b\\1*c", "", {"bc", "abac"}},
    {"(a*)(\\1)*b", "", {"aab"}},
    {"(a)\\1", "i", {"aA"}},
    {"(a\\1?)+", "", {"aaa"}},
    {"(a)\\2", "", {"aa"}},
    // inline modifiers and comments
    {"(?i)abc", "", {"ABC", "aBc"}},
    {"a(?i)b", "", {"aB", "AB"}},
    {"(a(?i)b)c", "", {"aBc", "aBC"}},
    {"a(?i)b|c", "", {"C"}},
    {"(?i)a(?-i)b", "", {"Ab", "AB"}},
    {"a(?#comment)b", "", {"ab"}},
    {"(?s).", "-s", {"\n"}},
    {"(?m)^b", "", {"a\nb"}},
    {"(?x) a b", "", {"ab", "a b"}},
    // case-insensitive matching
    {"abc", "i", {"ABC", "aBc", "abd"}},
    {"a+", "i", {"AaA"}},
    {"\xe9", "i", {"\xc9"}},
    // extended syntax
    {"a b c", "x", {"abc", "a b c"}},
    {"a # comment\nb", "x", {"ab"}},
    {"a b*", "x", {"abbb"}},
    {"ab *", "x", {"abbb"}},
    {"a\\ b", "x", {"a b"}},
    {"[ ]", "x", {" "}},
    // quantifiers over operands that can be empty
    {"\\b*", "", {"a"}},
    {"(a?)*", "", {"aa"}},
    // compile errors on both sides
    {"a**", "", {"a"}},
    {"*a", "", {"a"}},
    {"(a", "", {"a"}},
    {"a)", "", {"a"}},
    {"a{3,2}", "", {"a"}},
    {"[a", "", {"a"}},
    {"[b-a]", "", {"a"}},
    {"a\\", "", {"a"}},
    {"(?#open", "", {"a"}},
    {"\\x4g", "", {"a"}},
    {"(?q)", "", {"a"}},
    // deep backtracking on short subjects
    {"(a|aa)*b", "", {"aaaaaaaaaaaaaaaaaaaaab", "aaaaaaaaaaaaaaaaaaaaa"}},
    {"(a+)+$", "", {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}},
    {"(x+x+)+y", "", {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"}},
};

// ---- Generated patterns -----------------------------------------------------

// Random expressions over a and b with classes, anchors, groups, alternation,
// greedy and lazy quantifiers and back-references. The generator is seeded so
// that every run tests the same patterns.
class PatternGenerator {
public:
    // The state advances by xorshift, so a zero seed would stay zero and below would return 0 on
    // every call.
    explicit PatternGenerator(std::uint64_t seed) : state_(seed) {}

    // Group numbering and the closed-group list restart for each pattern, so its groups are
    // numbered from 1 and its back-references name only its own groups.
    std::string next() {
        groups_ = 0;
        closedGroups_.clear();
        return alternation(0);
    }

private:
    // Advanced by every call to below, so the order of calls in the builders below fixes the whole
    // pattern sequence for a given seed.
    std::uint64_t state_;
    // Number of the last group opened in the current pattern, and so the count of its groups;
    // capped by MaxGroups.
    int groups_ = 0;
    // Back-references name only groups already closed: inside its own group
    // perl lets a reference see text from a path that failed (documented).
    std::vector<int> closedGroups_;

    // Groups are only opened at depth 0 and 1, so nesting stops two groups deep; group numbers
    // never exceed 4.
    static constexpr int MaxDepth = 2;
    static constexpr int MaxGroups = 4;

    // Xorshift step on the 64-bit state, then the remainder by bound, giving 0 to bound - 1; bound
    // must be positive.
    int below(int bound) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<int>(state_ % static_cast<std::uint64_t>(bound));
    }

    // Each further branch is added with chance 1 in 5, so four patterns in five have a single
    // branch here.
    std::string alternation(int depth) {
        std::string result = sequence(depth);
        while (below(5) == 0)
            result += "|" + sequence(depth);
        return result;
    }

    // One to three pieces, from below(3) + 1.
    std::string sequence(int depth) {
        std::string result;
        const int pieces = 1 + below(3);
        for (int i = 0; i < pieces; ++i)
            result += piece(depth);
        return result;
    }

    // A quantifier follows when below(5) is 0 or 1, a chance of 2 in 5.
    std::string piece(int depth) {
        std::string result = atom(depth);
        if (below(5) < 2) result += quantifier();
        return result;
    }

    // below(10) chooses: 0 an anchor (1 in 10), 1 or 2 a group (2 in 10), 3 a back-reference (1 in
    // 10), 4 to 9 a single (6 in 10). Repeating "a" three times and "b" twice in singles weights
    // those letters.
    std::string atom(int depth) {
        static const char* const singles[] = {"a",    "a",    "a",    "b",   "b",  ".",
                                              "[ab]", "[^a]", "[a-]", "\\w", "\\W"};
        static const char* const anchors[] = {"^", "$", "\\b", "\\B"};
        switch (below(10)) {
        case 0:
            return anchors[below(4)];
        case 1:
        case 2:
            // Past the depth or group limit the atom degrades to a literal "a" rather than drawing
            // again, which keeps the random sequence in step.
            if (depth < MaxDepth && groups_ < MaxGroups) {
                // The number is taken before the body is built, so nested groups get higher
                // numbers, as left-to-right counting of opening parentheses requires.
                const int number = ++groups_;
                // One group in eight is empty, "()".
                const bool empty = below(8) == 0;
                const std::string inner = empty ? std::string() : alternation(depth + 1);
                // Pushed only after the body is built: a reference inside the body can name groups
                // nested and closed in it, never this group itself.
                closedGroups_.push_back(number);
                // One group in four gets an empty last alternative, so body "ab" becomes "(ab|)".
                return "(" + inner + (below(4) == 0 ? "|)" : ")");
            }
            return "a";
        case 3:
            // Picks uniformly among closed groups; with none closed yet the atom becomes the
            // literal "b".
            if (!closedGroups_.empty())
                return "\\" + std::to_string(closedGroups_[below(static_cast<int>(closedGroups_.size()))]);
            return "b";
        default:
            return singles[below(static_cast<int>(std::size(singles)))];
        }
    }

    // Repeating "*" and "+" weights them; one quantifier in three gets a trailing "?" and turns
    // lazy, for example "{1,2}?".
    std::string quantifier() {
        static const char* const quantifiers[] = {"*",     "+",    "?",    "{2}", "{0,1}",
                                                  "{1,2}", "{2,}", "{0,}", "*",   "+"};
        std::string result = quantifiers[below(static_cast<int>(std::size(quantifiers)))];
        if (below(3) == 0) result += "?";
        return result;
    }
};

// The set removes duplicates and sorts. "ab" up to 6 gives 2 + 4 + 8 + 16 + 32 + 64 = 126 strings;
// "a-b" up to 4 gives 120, of which 30 use only a and b and are already present; with the empty
// string that is 217 subjects per generated pattern.
std::vector<std::string> allSubjects() {
    std::set<std::string> subjects{""};
    // level holds every string of the current length; each step appends every alphabet character
    // to each, multiplying the count by the alphabet size.
    auto extend = [&](const std::string& alphabet, size_t maxLength) {
        std::vector<std::string> level{""};
        for (size_t length = 1; length <= maxLength; ++length) {
            std::vector<std::string> longer;
            for (const std::string& prefix : level)
                for (char ch : alphabet)
                    longer.push_back(prefix + ch);
            subjects.insert(longer.begin(), longer.end());
            level = std::move(longer);
        }
    };
    extend("ab", 6);
    extend("a-b", 4);
    return {subjects.begin(), subjects.end()};
}

// ---- Running both sides -----------------------------------------------------

struct Outcome {
    // A default Outcome is a no-match with no groups; run and parsePerlLine return it unchanged
    // for that case.
    enum Kind { CompileError, NoMatch, Match } kind = NoMatch;
    // Index 0 is the whole match, index n group n.
    std::vector<std::pair<int, int>> groups; // start and end offsets, -1 without a result

    // Compares kind and every group pair, so both sides must be trimmed alike before comparison or
    // trailing unset groups would cause false differences.
    bool operator==(const Outcome&) const = default;
};

// A match prints its pairs, for example "match 0,2 -1,-1 1,2".
std::string describe(const Outcome& outcome) {
    if (outcome.kind == Outcome::CompileError) return "compile error";
    if (outcome.kind == Outcome::NoMatch) return "no match";
    std::string text = "match";
    for (const auto& [start, end] : outcome.groups)
        text += " " + std::to_string(start) + "," + std::to_string(end);
    return text;
}

// Groups beyond the last one with a result carry no information on either side.
void trimGroups(Outcome& outcome) {
    // Only trailing unset groups go: (0,2) (-1,-1) (1,2) (-1,-1) becomes (0,2) (-1,-1) (1,2); an
    // unset group in the middle stays, since positions carry group numbers.
    while (!outcome.groups.empty() && outcome.groups.back() == std::pair(-1, -1))
        outcome.groups.pop_back();
}

// compile must precede run and perlFlags; each compile replaces the expression object and the
// stored error code.
class OurEngine {
public:
    // False when the expression does not compile; the error code is kept.
    bool compile(const Case& c) {
        // A new object per pattern, so the construct's modifier string is applied to a fresh
        // object and not on top of an earlier pattern's settings.
        regExpr_ = std::make_unique<TRegExpr>();
        // An ERegExpr thrown from any of the three calls counts as a compile failure.
        try {
            regExpr_->SetModifierStr(c.modifiers);
            regExpr_->SetExpression(c.pattern);
            regExpr_->Compile();
            // Zero marks success; run tests exactly this to report CompileError.
            errorCode_ = 0;
            return true;
        } catch (const ERegExpr& error) {
            // Kept so addCases can check that a skipped generated pattern failed for the expected
            // reason.
            errorCode_ = error.ErrorCode;
            return false;
        }
    }

    Integer errorCode() const { return errorCode_; }

    Outcome run(const std::string& subject) {
        Outcome outcome;
        if (errorCode_ != 0) {
            outcome.kind = Outcome::CompileError;
            return outcome;
        }
        // A failed Exec returns the default no-match outcome.
        if (!regExpr_->Exec(subject)) return outcome;
        outcome.kind = Outcome::Match;
        // Every slot up to NSUBEXP is read, and trimGroups drops the unused tail. Positions are
        // taken as one-based and turned into zero-based start and exclusive end, the form
        // parsePerlLine reads: position 3 with length 2 becomes 2,4; a negative position becomes
        // -1,-1.
        for (Integer group = 0; group < NSUBEXP; ++group) {
            const Integer position = regExpr_->GetMatchPos(group);
            outcome.groups.emplace_back(position < 0 ? -1 : position - 1,
                                        position < 0 ? -1 : position - 1 + regExpr_->GetMatchLen(group));
        }
        trimGroups(outcome);
        return outcome;
    }

    // Perl's flags for the modifiers in force.
    std::string perlFlags() const {
        std::string flags;
        for (const auto& [index, letter] : {std::pair(1, 'i'), {3, 's'}, {5, 'm'}, {6, 'x'}})
            if (regExpr_->GetModifier(index)) flags += letter;
        return flags;
    }

private:
    std::unique_ptr<TRegExpr> regExpr_;
    Integer errorCode_ = 0;
};

// Two lowercase digits per byte, high half first, so "a\n" becomes "610a"; patterns and subjects
// then hold no tab or newline to break the line format of the oracle input.
std::string toHex(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char ch : text) {
        hex += digits[ch >> 4];
        hex += digits[ch & 15];
    }
    return hex;
}

// "E" is a compile error and "N" no match; otherwise the first character is dropped and the rest
// read as start and end pairs until a read fails, so a tail of " 0 2 -1 -1" gives (0,2) once
// trimmed.
Outcome parsePerlLine(const std::string& line) {
    Outcome outcome;
    if (line == "E") {
        outcome.kind = Outcome::CompileError;
        return outcome;
    }
    if (line == "N") return outcome;
    outcome.kind = Outcome::Match;
    std::istringstream fields(line.substr(1));
    int start = 0, end = 0;
    while (fields >> start >> end)
        outcome.groups.emplace_back(start, end);
    trimGroups(outcome);
    return outcome;
}

// Runs perl once over all cases; the flags come from our own engine so that
// both sides use the same modifiers.
std::vector<Outcome> perlOutcomes(const std::vector<Case>& cases, const std::vector<std::string>& flags) {
    // The process id in the names keeps concurrent test processes from sharing files.
    const fs::path folder = fs::temp_directory_path();
    const std::string stem = "quorvane-regexpr-" + std::to_string(::getpid());
    const fs::path inputFile = folder / (stem + ".in");
    const fs::path outputFile = folder / (stem + ".out");
    {
        std::ofstream input(inputFile, std::ios::binary);
        for (size_t i = 0; i < cases.size(); ++i)
            input << flags[i] << '\t' << toHex(cases[i].pattern) << '\t' << toHex(cases[i].subject) << '\n';
    }
    const std::string command = "perl '" + (TestsDir / "SynRegExprPerlOracle.pl").string() + "' '" +
                                inputFile.string() + "' '" + outputFile.string() + "'";
    // The exit status is checked only after the output is read and both files removed, so a failed
    // run leaves no files behind.
    const int status = std::system(command.c_str());
    std::vector<Outcome> outcomes;
    std::ifstream output(outputFile, std::ios::binary);
    for (std::string line; std::getline(output, line);)
        outcomes.push_back(parsePerlLine(line));
    fs::remove(inputFile);
    fs::remove(outputFile);
    EXPECT_EQ(status, 0) << "perl did not run: " << command;
    // Outcomes are matched to cases by index, so perl must write exactly one line per input line.
    EXPECT_EQ(outcomes.size(), cases.size());
    return outcomes;
}

// ---- The reviewed list of differences ---------------------------------------

// Fields are tab-separated; "%XX" stands for the byte with hex code XX.
std::string percentDecoded(const std::string& text) {
    // "%XX" becomes one byte and skips two characters, so "a%09b" becomes a, tab, b; every other
    // character is copied.
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            result += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

using CaseKey = std::tuple<std::string, std::string, std::string>;

// Lines that are empty or start with "#" are skipped; an entry holds pattern, modifiers, subject
// and reason, and "." in the modifier field means none. A repeated key keeps the last reason.
std::map<CaseKey, std::string> documentedDifferences() {
    std::map<CaseKey, std::string> differences;
    std::ifstream list(TestsDir / "SynRegExprPerlDifferences.txt", std::ios::binary);
    EXPECT_TRUE(list.good()) << "the list of documented differences is missing";
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream stream(line);
        for (std::string field; std::getline(stream, field, '\t');)
            fields.push_back(field);
        EXPECT_EQ(fields.size(), 4u) << "malformed entry: " << line;
        // A malformed line is reported and then ignored, so the rest of the list still loads.
        if (fields.size() != 4) continue;
        const std::string modifiers = fields[1] == "." ? "" : fields[1];
        differences[{percentDecoded(fields[0]), modifiers, percentDecoded(fields[2])}] = fields[3];
    }
    return differences;
}

// cases, ours and perl are parallel by index; skipped counts subjects of generated patterns that
// were never compared.
struct Comparison {
    std::vector<Case> cases;
    std::vector<Outcome> ours;
    std::vector<Outcome> perl;
    size_t skipped = 0;
};

// Generated patterns that do not compile here are skipped: a quantifier over an
// operand that can be empty is a compile error (documented); hand-written
// patterns are compared whatever their outcome.
void addCases(Comparison& comparison, std::vector<std::string>& flags,
              const std::vector<Construct>& constructs, bool skipUncompilable) {
    OurEngine engine;
    for (const Construct& construct : constructs) {
        // Compiled once per construct with an empty subject; only pattern and modifiers matter
        // here.
        const bool compiled = engine.compile({construct.pattern, construct.modifiers, ""});
        if (!compiled && skipUncompilable) {
            // Only this error code is expected; any other one fails the test, though the construct
            // is still skipped.
            EXPECT_EQ(engine.errorCode(), reePlusStarOperandCouldBeEmpty) << construct.pattern;
            comparison.skipped += construct.subjects.size();
            continue;
        }
        // A pattern that did not compile has no modifiers to read back, so the fixed flag "s" is
        // sent to perl instead.
        const std::string perlFlags = compiled ? engine.perlFlags() : std::string("s");
        for (const std::string& subject : construct.subjects) {
            comparison.cases.push_back({construct.pattern, construct.modifiers, subject});
            // For a pattern that did not compile run yields CompileError without executing, which
            // compares with perl's "E".
            comparison.ours.push_back(engine.run(subject));
            flags.push_back(perlFlags);
        }
    }
}

// Draws until 2500 distinct patterns are held, dropping repeats; the fixed seed makes the list the
// same on every run.
std::vector<Construct> generatedConstructs() {
    constexpr int PatternCount = 2500;
    constexpr std::uint64_t Seed = 0x5eed1234abcdULL;
    const std::vector<std::string> subjects = allSubjects();
    PatternGenerator generator(Seed);
    std::vector<Construct> constructs;
    std::set<std::string> patterns;
    while (static_cast<int>(constructs.size()) < PatternCount) {
        const std::string pattern = generator.next();
        if (patterns.insert(pattern).second) constructs.push_back({pattern, "", subjects});
    }
    return constructs;
}

std::string describe(const Case& c) {
    std::string text = "pattern \"" + c.pattern + "\"";
    if (!c.modifiers.empty()) text += " modifiers \"" + c.modifiers + "\"";
    return text + " subject \"" + c.subject + "\"";
}

} // namespace

// Hand-written cases for every construct, and generated patterns over a and b
// against every subject up to length 6 (and over a, "-" and b up to length 4).
TEST(RegExprPerl, AgreesWithPerlApartFromDocumentedDifferences) {
    // Hand-written cases first, then generated ones; flags grows in step with comparison.cases,
    // one entry per case.
    Comparison comparison;
    std::vector<std::string> flags;
    addCases(comparison, flags, HandWritten, false);
    addCases(comparison, flags, generatedConstructs(), true);
    comparison.perl = perlOutcomes(comparison.cases, flags);
    // Stops before indexing perl outcomes when perl produced a different number of lines.
    ASSERT_EQ(comparison.perl.size(), comparison.cases.size());
    // Counted in subjects: compared cases must be more than twice the skipped ones, so skipping
    // cannot quietly empty the generated set.
    EXPECT_GT(comparison.cases.size(), comparison.skipped * 2) << "too few generated patterns compiled";

    const std::map<CaseKey, std::string> differences = documentedDifferences();
    std::set<CaseKey> seen;
    int reported = 0;
    // The loop stops after 40 failures, keeping a badly broken engine from flooding the test
    // output.
    constexpr int MaxReported = 40;
    for (size_t i = 0; i < comparison.cases.size() && reported < MaxReported; ++i) {
        const Case& c = comparison.cases[i];
        const CaseKey key{c.pattern, c.modifiers, c.subject};
        // Agreement needs the same kind and, for matches, the same trimmed group pairs.
        const bool agree = comparison.ours[i] == comparison.perl[i];
        seen.insert(key);
        // Two failure kinds: a disagreement with no documented entry, and an entry whose case now
        // agrees, which marks that entry as out of date.
        if (differences.count(key) == 0 && !agree) {
            ++reported;
            ADD_FAILURE() << describe(c) << ": ours " << describe(comparison.ours[i]) << ", perl "
                          << describe(comparison.perl[i]);
        } else if (differences.count(key) > 0 && agree) {
            ++reported;
            ADD_FAILURE() << "documented as a difference but both agree: " << describe(c);
        }
    }
    // Each documented difference must name a case that ran, so entries for patterns or subjects no
    // longer tested are reported.
    for (const auto& [key, reason] : differences)
        EXPECT_TRUE(seen.count(key)) << "documented difference without a case: " << std::get<0>(key) << " ("
                                     << reason << ")";
}
