/*
 * Checks that a file-open error caught as a stream error keeps its message in both Message and
 * what().
 */
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

TEST(Exceptions, CarryTheirMessageThroughTheHierarchy) {
    try {
        throw EFOpenError("Cannot open file \"x\"");
    } catch (const EStreamError& e) {
        EXPECT_EQ(e.Message, "Cannot open file \"x\"");
        EXPECT_STREQ(e.what(), "Cannot open file \"x\"");
    }
}
