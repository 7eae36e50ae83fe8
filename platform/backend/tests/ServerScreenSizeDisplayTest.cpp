// The screen's size read from the X server before GTK opens the display, in
// the units GDK will measure it in, on a private X server.
#include "platform/backend/gtk/DesktopSession.h"
#include "platform/backend/tests/PrivateXServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace {

using Size = std::pair<int, int>;

std::optional<Size> measured(const char* display) {
    const std::optional<DesktopSize> size = ServerScreenSize(display);
    if (!size) return std::nullopt;
    return Size{size->width, size->height};
}

TEST(ServerScreenSizeTest, IsTheServersScreenInUnitsOfTheScaleGdkScaleSets) {
    if (!PrivateXServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    PrivateXServer server("1280x1024x24");
    ASSERT_FALSE(server.Display().empty());
    const char* kept = std::getenv("GDK_SCALE");
    const std::string keptScale = kept ? kept : "";
    const char* display = server.Display().c_str();

    unsetenv("GDK_SCALE");
    EXPECT_EQ(measured(display), (Size{1280, 1024}));
    // GDK's root window is 426 by 341 pixels then.
    setenv("GDK_SCALE", "3", 1);
    EXPECT_EQ(measured(display), (Size{426, 341}));

    if (kept)
        setenv("GDK_SCALE", keptScale.c_str(), 1);
    else
        unsetenv("GDK_SCALE");
}

TEST(ServerScreenSizeTest, NoServerGivesNoSize) {
    EXPECT_EQ(measured(":4093"), std::nullopt);
}

} // namespace
