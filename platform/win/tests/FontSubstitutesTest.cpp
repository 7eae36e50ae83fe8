/*
 * Tests the FontSubstitutes section of a win.ini that each test sets with SetProfileFile. A face
 * with an entry draws exactly as its substitute, which the tests check by comparing pixel pictures
 * of one sample drawn on an 80 by 18 canvas. Entries are written with WriteProfileStringA, or
 * straight into the file, in which case they reach new fonts only once the stepped clock has moved
 * on.
 */
#include "platform/win/Profile.h"

#include "TestCanvas.h"
#include "platform/core/Clock.h"
#include "platform/core/tests/TestFolder.h"
#include "platform/win/Fonts.h"
#include "platform/win/TextOut.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr const char* testFace = "Quorvane Dialog";
constexpr BYTE centralEuropeanCharSet = 238;

class FontSubstitutesTest : public ::testing::Test {
protected:
    void SetUp() override { SetProfileFile(folder / "win.ini"); }
    void TearDown() override { SetProfileFile(""); }

    // A sample drawn in a font made now, as a picture of its pixels.
    static std::string drawn(const char* face, BYTE charSet = ANSI_CHARSET) {
        LOGFONTA logFont{};
        // A negative height asks for a character height of 13 pixels; white becomes '.', so two
        // pictures are equal only when the same pixels were drawn.
        logFont.lfHeight = -13;
        logFont.lfCharSet = charSet;
        std::strcpy(logFont.lfFaceName, face);
        TestCanvas canvas(80, 18);
        Selected font(canvas.DC, CreateFontIndirectA(&logFont));
        TextOutA(canvas.DC, 1, 1, "Wily iW", 7);
        return canvas.Picture({{RGB(255, 255, 255), '.'}}, {0, 0, 80, 18});
    }

    static void substitute(const char* face, const char* by) {
        ASSERT_TRUE(WriteProfileStringA("FontSubstitutes", face, by));
    }

    TestFolder folder;
};

TEST_F(FontSubstitutesTest, AFaceWithASubstituteDrawsAsTheSubstituteAndFollowsItsChanges) {
    const std::string sans = drawn("Arial"), mono = drawn("Courier New"), serif = drawn("Times New Roman");
    // The three reference faces must draw differently, or the comparisons below could not tell
    // them apart; a face with no entry draws as Arial.
    ASSERT_NE(mono, sans);
    ASSERT_NE(serif, sans);
    EXPECT_EQ(drawn(testFace), sans);

    substitute(testFace, "Courier New");
    EXPECT_EQ(drawn(testFace), mono);
    substitute(testFace, "Times New Roman");
    EXPECT_EQ(drawn(testFace), serif);
    // A null value deletes the entry, and the face falls back to what it drew before.
    ASSERT_TRUE(WriteProfileStringA("FontSubstitutes", testFace, nullptr));
    EXPECT_EQ(drawn(testFace), sans);

    // A known face is renamed too.
    substitute("Arial", "Courier New");
    EXPECT_EQ(drawn("Arial"), mono);
}

// The file is looked at again only a moment after it was last looked at, so
// that the hundreds of fonts a form makes cost one look.
TEST_F(FontSubstitutesTest, AnEditByAnotherProgramReachesTheFontsMadeAMomentLater) {
    UseSteppedClock(true);
    const std::string sans = drawn("Arial"), mono = drawn("Courier New");
    EXPECT_EQ(drawn(testFace), sans);
    folder.write("win.ini", std::string("[FontSubstitutes]\r\n") + testFace + "=Courier New\r\n");
    // 250 ms on the stepped clock is long enough for the file to be looked at again.
    AdvanceClock(250);
    EXPECT_EQ(drawn(testFace), mono);
    UseSteppedClock(false);
}

TEST_F(FontSubstitutesTest, AnEntryForACharacterSetTakesFontsOfThatSetFirst) {
    const std::string sans = drawn("Arial"), mono = drawn("Courier New"), serif = drawn("Times New Roman");
    // A key with ",238" applies only to fonts asked for in that character set, and for them it
    // wins over the plain entry.
    substitute((std::string(testFace) + ",238").c_str(), "Courier New,238");
    EXPECT_EQ(drawn(testFace, centralEuropeanCharSet), mono);
    EXPECT_EQ(drawn(testFace), sans);
    substitute(testFace, "Times New Roman");
    EXPECT_EQ(drawn(testFace, centralEuropeanCharSet), mono);
    EXPECT_EQ(drawn(testFace), serif);
}

} // namespace
