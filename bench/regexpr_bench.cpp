// Search speed of the regular-expression engine against PCRE2 over 10 MB of
// JavaScript-like text, finding every match of seven typical patterns (the
// string literal with escapes also over a text made mostly of strings), plus
// two pathological patterns that must end. After the usual table it prints
// each pattern's time with this engine divided by PCRE2's (below 1: faster).
#include "highlighters/SynRegExpr.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Both generators cut their text to exactly this size, 10 × 1024 × 1024 = 10,485,760 bytes, so
// every pattern searches the same number of bytes.
constexpr size_t TextSize = 10 * 1024 * 1024;
// The MB counter uses decimal megabytes, so one pass over the text counts as 10,485,760 / 1e6 ≈
// 10.49 MB.
constexpr double BytesPerMegabyte = 1e6;

// Deterministic script text: functions, calls, keywords, strings and comments.
const std::string& javaScriptText() {
    // The static local is built on the first call only, so every benchmark that uses this text
    // shares one copy and the build time never falls inside a timed loop.
    static const std::string text = [] {
        static const char* const names[] = {"value", "count", "element", "total",
                                            "index", "node",  "item",    "result"};
        // The empty entry yields an empty literal of two adjacent quotes, which the string
        // patterns must still match as a two-character match.
        static const char* const words[] = {"hello world", "click here", "", "a \\\"quoted\\\" word",
                                            "#ff0000"};
        std::string result;
        // A fixed seed makes the text, and so each pattern's match count, the same on every run.
        std::uint32_t seed = 12345;
        // Linear congruential step with unsigned wrap-around modulo 2^32; the low bits repeat with
        // short periods, so the high bits are taken before reducing to the range 0 to bound − 1.
        auto next = [&seed](std::uint32_t bound) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % bound;
        };
        // The last block runs past TextSize, and the resize below trims it, possibly in the middle
        // of a line or a literal.
        for (int block = 0; result.size() < TextSize; ++block) {
            // The same identifier goes into the function header and the if condition, so each
            // block holds it twice.
            const std::string name = names[next(8)] + std::to_string(block % 97);
            result += "function " + name + "(event, " + names[next(8)] + ") {\n";
            // The explicit std::string is needed because a string literal plus a const char* does
            // not compile; each concatenation chain must start from a std::string.
            result += "    var " + std::string(names[next(8)]) + " = document.getElementById(\"" +
                      words[next(5)] + "\");\n";
            result += "    // keep the " + std::string(names[next(8)]) + " in range\n";
            result += "    if (" + name + " > " + std::to_string(next(1000)) + ") {\n";
            result +=
                "        return " + std::string(names[next(8)]) + ".toString() + '" + words[next(5)] + "';\n";
            result += "    } else {\n        window.alert(\"" + std::string(words[next(5)]) + "\");\n    }\n";
            result +=
                "    for (var i = 0; i < " + std::string(names[next(8)]) + ".length; i++) total += i;\n}\n";
        }
        result.resize(TextSize);
        return result;
    }();
    return text;
}

// Lines of string literals with escaped quotes and backslashes, as a table
// of messages or a script that builds HTML is written.
const std::string& stringRichText() {
    // Built once on the first call, like the script text, and only for the benchmarks that pass
    // this generator.
    static const std::string text = [] {
        // Each piece is a whole literal from its opening quote to its closing quote, including an
        // empty one, so the escape-aware pattern meets backslashes and escaped quotes far more
        // often than in the script text.
        static const char* const pieces[] = {"\"<a href=\\\"page.html\\\">next</a>\"",
                                             "\"C:\\\\scripts\\\\clock.js\"", "\"\"",
                                             "\"Hello, world! The time is now \"", "\"\\t\\n\""};
        std::string result;
        std::uint32_t seed = 54321;
        for (int line = 0; result.size() < TextSize; ++line) {
            result += "    html += ";
            for (int piece = 0; piece < 4; ++piece) {
                seed = seed * 1103515245u + 12345u;
                // The separator goes only between pieces, giving four literals joined by three
                // plus signs on each line; the index uses the high bits of the step, modulo the
                // five pieces.
                result += std::string(piece ? " + " : "") + pieces[(seed >> 16) % std::size(pieces)];
            }
            result += ";\n";
        }
        result.resize(TextSize);
        return result;
    }();
    return text;
}

// Group 1 holds the expression in both engines' syntax.
const char* const LiteralWord = "getElementById";
// Matches a name followed by an opening parenthesis, which covers both calls and function
// definitions in the text.
const char* const IdentifierCall = "[A-Za-z_][A-Za-z0-9_]*\\(";
// The word boundaries stop matches inside longer identifiers, so a keyword that only begins a
// longer name is not counted.
const char* const KeywordAlternation = "\\b(function|return|var|if|else|for|while)\\b";
const char* const FourKeywords = "\\b(var|let|const|return)\\b";
const char* const SixKeywords = "\\b(function|return|var|if|else|while)\\b";
// With no escape handling, a match ends at the first quote inside the literal, even an escaped
// one.
const char* const QuotedString = "\"[^\"]*\"";
// Each character is either anything but a quote or backslash, or a backslash with the character
// after it; group 1 is taken once per character, which makes the engine track a capture at every
// step.
const char* const StringLiteral = "\"([^\"\\\\]|\\\\.)*\"";

// As the multi-language highlighter searches: over the caller's text, which
// is not copied.
Integer countOurMatches(TRegExpr& regExpr, const std::string& text) {
    Integer matches = 0;
    // The first match comes from ExecFrom and must be counted before ExecNext is tried, hence the
    // do-while; the result is zero when that first search fails.
    if (regExpr.ExecFrom(text, 1)) {
        do
            ++matches;
        while (regExpr.ExecNext());
    }
    return matches;
}

using TextOfBenchmark = const std::string& (*)();

void ourEngine(benchmark::State& state, const char* expression, TextOfBenchmark textOf = javaScriptText) {
    const std::string& text = textOf();
    TRegExpr regExpr;
    // The expression is compiled once, outside the timed loop, so only searching is timed.
    regExpr.SetExpression(expression);
    Integer matches = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(matches = countOurMatches(regExpr, text));
    // An iteration-invariant rate is multiplied by the iteration count and divided by the time, so
    // it reads as MB per second: 10.49 MB in 20 ms per pass shows about 524 MB/s.
    state.counters["MB"] = benchmark::Counter(static_cast<double>(text.size()) / BytesPerMegabyte,
                                              benchmark::Counter::kIsIterationInvariantRate);
    // Every iteration finds the same matches, so the last count stands for all of them and lets
    // the two engines' counts be compared.
    state.counters["matches"] = matches;
}

class Pcre2Pattern {
public:
    explicit Pcre2Pattern(const char* expression) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression), PCRE2_ZERO_TERMINATED, 0, &error,
                              &offset, nullptr);
        // Only the failure is reported; the error code and offset PCRE2 fills in are not used.
        if (!code_) throw std::runtime_error(std::string("PCRE2 rejects ") + expression);
        // The match data is sized from the compiled pattern, so its offset vector has room for
        // every group.
        data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
    }
    ~Pcre2Pattern() {
        pcre2_match_data_free(data_);
        pcre2_code_free(code_);
    }
    // Copies would free the same code and match data twice.
    Pcre2Pattern(const Pcre2Pattern&) = delete;
    Pcre2Pattern& operator=(const Pcre2Pattern&) = delete;

    // Every match from the start, stepping past empty ones; a negative result
    // is PCRE2's error (such as its match limit).
    int countMatches(const std::string& text) {
        const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
        int matches = 0;
        // Using <= lets a search start at the very end, where an empty match is still possible.
        for (PCRE2_SIZE start = 0; start <= text.size();) {
            // The whole subject is passed with a start offset, not a slice, so \b sees the
            // character before the start.
            const int result = pcre2_match(code_, subject, text.size(), start, 0, data_, nullptr);
            if (result == PCRE2_ERROR_NOMATCH) break;
            if (result < 0) return result;
            ++matches;
            const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data_);
            // A non-empty match at 10..14 resumes at 14; an empty one at 5..5 resumes at 6, so the
            // loop cannot stall at one position.
            start = offsets[1] > offsets[0] ? offsets[1] : offsets[1] + 1;
        }
        return matches;
    }

private:
    pcre2_code* code_ = nullptr;
    pcre2_match_data* data_ = nullptr;
};

void pcre2Engine(benchmark::State& state, const char* expression, TextOfBenchmark textOf = javaScriptText) {
    const std::string& text = textOf();
    Pcre2Pattern pattern(expression);
    int matches = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(matches = pattern.countMatches(text));
    state.counters["MB"] = benchmark::Counter(static_cast<double>(text.size()) / BytesPerMegabyte,
                                              benchmark::Counter::kIsIterationInvariantRate);
    state.counters["matches"] = matches;
}

// Each pattern is registered for both engines under the same case name, which is what the ratio
// reporter pairs on.
BENCHMARK_CAPTURE(ourEngine, literal_word, LiteralWord)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pcre2Engine, literal_word, LiteralWord)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ourEngine, identifier_call, IdentifierCall)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pcre2Engine, identifier_call, IdentifierCall)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ourEngine, keyword_alternation, KeywordAlternation)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pcre2Engine, keyword_alternation, KeywordAlternation)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ourEngine, four_keywords, FourKeywords)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pcre2Engine, four_keywords, FourKeywords)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ourEngine, six_keywords, SixKeywords)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pcre2Engine, six_keywords, SixKeywords)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ourEngine, quoted_string, QuotedString)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pcre2Engine, quoted_string, QuotedString)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ourEngine, string_literal, StringLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pcre2Engine, string_literal, StringLiteral)->Unit(benchmark::kMillisecond);
// The fourth argument replaces the default text generator, so this pair searches the string-heavy
// text.
BENCHMARK_CAPTURE(ourEngine, string_literal_in_strings, StringLiteral, stringRichText)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pcre2Engine, string_literal_in_strings, StringLiteral, stringRichText)
    ->Unit(benchmark::kMillisecond);

// Pathological patterns: exponential backtracking over 30 characters, and one
// repetition per two characters of 1 MB of spaces. Group syntax differs: this
// engine has no "(?:", so both capture.
const std::string NestedPlusSubject = std::string(30, 'a') + "b";
// 1,048,576 spaces, so one match repeats the two-space group 524,288 times.
const std::string MegabyteOfSpaces(1024 * 1024, ' ');

void ourPathological(benchmark::State& state, const char* expression, const std::string* subject) {
    TRegExpr regExpr;
    regExpr.SetExpression(expression);
    bool matched = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(matched = regExpr.Exec(*subject));
    state.counters["matched"] = matched;
}

void pcre2Pathological(benchmark::State& state, const char* expression, const std::string* subject) {
    Pcre2Pattern pattern(expression);
    int result = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(result = pattern.countMatches(*subject));
    state.counters["result"] = result; // negative: PCRE2 gave up with an error
}

// The trailing b makes the end anchor fail after the run of 30 a's, so the engine must give up on
// every way of splitting them among the repetitions.
BENCHMARK_CAPTURE(ourPathological, nested_plus_30, "(a+)+$", &NestedPlusSubject)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pcre2Pathological, nested_plus_30, "(a+)+$", &NestedPlusSubject)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ourPathological, space_pairs_1mb, "(\\s\\s)+", &MegabyteOfSpaces)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pcre2Pathological, space_pairs_1mb, "(\\s\\s)+", &MegabyteOfSpaces)
    ->Unit(benchmark::kMillisecond);

// The console table, then this engine's time over PCRE2's for every pattern
// both ran, each time averaged over the repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The base class prints the usual table first; the times are only collected here.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregate rows, such as means over repetitions, and failed runs are left out, so
            // only raw iterations are averaged.
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = run.benchmark_name();
            const size_t slash = name.find('/');
            if (slash == std::string::npos) continue;
            // For a name like ourEngine/literal_word/repeats:3 this takes literal_word; with no
            // second slash, find returns npos and the huge length makes substr take the rest of
            // the name.
            const std::string pattern = name.substr(slash + 1, name.find('/', slash + 1) - slash - 1);
            // operator[] creates the entry the first time a pattern appears.
            Times& times = times_[pattern];
            (name.rfind("our", 0) == 0 ? times.ours : times.pcre2).push_back(run.GetAdjustedRealTime());
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-22s %14s %14s %8s\n", "pattern", "ours", "PCRE2", "ratio");
        // std::map lists the patterns alphabetically, not in registration order.
        for (const auto& [pattern, times] : times_) {
            // A pattern filtered down to one engine is skipped, which also keeps mean from
            // dividing by zero.
            if (times.ours.empty() || times.pcre2.empty()) continue;
            const double ours = mean(times.ours);
            const double pcre2 = mean(times.pcre2);
            std::printf("%-22s %14.3f %14.3f %8.2f\n", pattern.c_str(), ours, pcre2, ours / pcre2);
        }
    }

private:
    struct Times {
        std::vector<double> ours;
        std::vector<double> pcre2;
    };

    // Callers pass only non-empty vectors; an empty one would give 0/0.
    static double mean(const std::vector<double>& values) {
        double sum = 0;
        for (double value : values)
            sum += value;
        return sum / static_cast<double>(values.size());
    }

    std::map<std::string, Times> times_;
};

} // namespace

// A custom main replaces the library's standard main so that the ratio reporter is installed.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags the library knows, so anything left over is an error.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
