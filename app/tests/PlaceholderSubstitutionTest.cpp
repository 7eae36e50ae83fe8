#include "app/PlaceholderSubstitution.h"

#include "app/WizardDefinitions.h"

#include <gtest/gtest.h>

namespace {

// One replacement after another, each searching the whole text again: the
// way the wizard has always substituted, and so the result to keep.
AnsiString oneAfterAnother(AnsiString Text, const std::vector<TPlaceholderValue>& Values) {
    for (const TPlaceholderValue& value : Values)
        Text = SubstituteFirst(Text, value.Key, value.Value);
    return Text;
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TSubstitutedText result = SubstituteInOrder(c.text, c.values);
        EXPECT_EQ(result.Text, c.expected);
        EXPECT_EQ(oneAfterAnother(c.text, c.values), c.expected);
        EXPECT_EQ(result.LastReplacementEnd, c.lastEnd);
    }
}

} // namespace
