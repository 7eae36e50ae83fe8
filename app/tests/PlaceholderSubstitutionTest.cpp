#include "app/PlaceholderSubstitution.h"

#include "app/WizardDefinitions.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// One replacement after another, each searching the whole text again: the
// way the wizard has always substituted, and so the result to keep, with
// where each replacement stood in the text it met.
TSubstitutedText oneAfterAnother(AnsiString Text, const std::vector<TPlaceholderValue>& Values) {
    TSubstitutedText substituted;
    for (std::size_t index = 0; index < Values.size(); ++index) {
        const std::size_t offset = PlaceholderOffset(Text, Values[index].Key);
        if (offset == AnsiString::npos) continue;
        const std::size_t lastBreak = Text.rfind('\n', offset);
        const std::size_t lineStart = lastBreak == AnsiString::npos ? 0 : lastBreak + 1;
        const auto line = static_cast<std::size_t>(std::count(Text.begin(), Text.begin() + offset, '\n'));
        substituted.Replacements.push_back({line, offset - lineStart, index});
        Text = SubstituteFirst(Text, Values[index].Key, Values[index].Value);
    }
    substituted.Text = Text;
    return substituted;
}

void expectSamePlaces(const std::vector<TReplacementPlace>& Actual,
                      const std::vector<TReplacementPlace>& Expected) {
    ASSERT_EQ(Actual.size(), Expected.size());
    for (std::size_t i = 0; i < Actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Actual[i].Line, Expected[i].Line);
        EXPECT_EQ(Actual[i].Character, Expected[i].Character);
        EXPECT_EQ(Actual[i].Value, Expected[i].Value);
    }
}

TEST(PlaceholderSubstitutionTest, LaterKeysAreFoundInTheTextEarlierValuesLeft) {
    const struct {
        const char* text;
        std::vector<TPlaceholderValue> values;
        const char* expected;
        std::size_t lastEnd;
    } cases[] = {
        {"#Text1# and #Text1#", {{"#Text1#", "a"}, {"#Text1#", "b"}}, "a and b", 7},
        // A value's key comes before the template's next one.
        {"#Text1# #Text1#", {{"#Text1#", "<#Text1#>"}, {"#Text1#", "x"}}, "<x> #Text1#", 2},
        // A key spelt by a value and the text around it.
        {"#Te#Text1#", {{"#Text1#", "xt2#"}, {"#Text2#", "!"}}, "!", 1},
        // Emptied values join the text on either side.
        {"#Te#Int_1#xt1#", {{"#Int_1#", ""}, {"#Text1#", "joined"}}, "joined", 6},
        // Overlapping keys: the one replaced first takes the shared "#".
        {"#Text1#Color1;", {{"#Color1", "red"}, {"#Text1#", "gone"}}, "#Text1red;", 9},
        {"x", {{"#Text1#", "y"}}, "x", AnsiString::npos},
        // Lines a value brings in or takes out move the keys after it.
        {"a\r\n#Text1# #Int_1#\r\n#Text2#",
         {{"#Text1#", "b\r\nc\r\nd"}, {"#Int_1#", "1"}, {"#Text3#", "none"}, {"#Text2#", "2"}},
         "a\r\nb\r\nc\r\nd 1\r\n2",
         15},
        {"#Text1#\r\n\r\n#Text2#\r\n#Int_1#",
         {{"#Text1#", "a"}, {"#Text2#", "#Text1#"}, {"#Text1#", "\r\n\r\n"}, {"#Int_1#", ""}},
         "a\r\n\r\n\r\n\r\n\r\n",
         11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TSubstitutedText result = SubstituteInOrder(c.text, c.values);
        const TSubstitutedText expected = oneAfterAnother(c.text, c.values);
        EXPECT_EQ(result.Text, c.expected);
        EXPECT_EQ(expected.Text, c.expected);
        EXPECT_EQ(result.LastReplacementEnd, c.lastEnd);
        expectSamePlaces(result.Replacements, expected.Replacements);
    }
}

} // namespace
