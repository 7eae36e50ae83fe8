// How a window's frames reach X servers of three kinds, seen through the
// frames probe, which paints its window in one colour after another (a
// process for each server: GTK opens one display a process). A server that
// offers shared memory gets the first frame over the connection and the
// frames after it through one segment, the same each time, their pixels
// never crossing the connection; one without the extension, and one that
// cannot reach our segments (in an IPC namespace of its own, as a server on
// another machine), get every frame's pixels over the connection. Every
// frame reaches the screen, and a rectangle changed last reaches its place on
// it and no other.
#include "platform/backend/tests/FrameTraces.h"
#include "platform/backend/tests/PrivateFolder.h"
#include "platform/backend/tests/PrivateXServer.h"
#include "platform/backend/tests/ScreenShot.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/shm.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr auto lineTimeout = 30s;
constexpr int probedFrames = 4;
// The probe's window, 300 by 200 pixels of 4 bytes.
constexpr long long framePixelBytes = 300 * 200 * 4;

// A frame as the probe reports it.
struct ProbedFrame {
    std::string painted;
    std::string seen;
    long long written = 0;
    std::vector<int> segments;
};

// The segments' ids the probe lists after its line's last field, if any.
std::vector<int> segmentsOf(std::istringstream& fields) {
    std::string ids;
    fields >> ids;
    std::istringstream each(ids);
    std::vector<int> segments;
    for (std::string id; std::getline(each, id, ',');)
        segments.push_back(std::stoi(id));
    return segments;
}

std::optional<ProbedFrame> frameOf(const std::string& line) {
    std::istringstream fields(line);
    std::string number, painted, seen, written, segments;
    ProbedFrame frame;
    if (!(fields >> number >> painted >> frame.painted >> seen >> frame.seen >> written >> frame.written >>
          segments))
        return std::nullopt;
    frame.segments = segmentsOf(fields);
    return frame;
}

struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool Holds(int pointX, int pointY) const {
        return pointX >= x && pointX < x + width && pointY >= y && pointY < y + height;
    }
};

std::istream& operator>>(std::istream& fields, ScreenArea& area) {
    fields >> area.x >> area.y >> area.width >> area.height;
    return fields;
}

// The rectangle the probe paints over its last frame, as it reports it.
struct ProbedPatch {
    ScreenArea place;
    ScreenArea window;
    std::string painted;
    std::string over;
    long long written = 0;
    std::vector<int> segments;
};

std::optional<ProbedPatch> patchOf(const std::string& line) {
    std::istringstream fields(line);
    std::string in, painted, over, written, segments;
    ProbedPatch patch;
    if (!(fields >> patch.place >> in >> patch.window >> painted >> patch.painted >> over >> patch.over >>
          written >> patch.written >> segments))
        return std::nullopt;
    patch.segments = segmentsOf(fields);
    return patch;
}

// The pixels of the probe's window on the screen that are not what the
// patch over the last frame leaves there, inside the patch and outside it.
struct WrongPixels {
    int inside = 0;
    int outside = 0;
    std::string first;
};

std::string hexAt(const guchar* pixel) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", pixel[0], pixel[1], pixel[2]);
    return text;
}

WrongPixels wrongPixels(GdkPixbuf* shot, const ProbedPatch& patch) {
    const guchar* pixels = gdk_pixbuf_read_pixels(shot);
    const int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
    const ScreenArea& window = patch.window;
    WrongPixels wrong;
    for (int y = window.y; y < window.y + window.height; ++y)
        for (int x = window.x; x < window.x + window.width; ++x) {
            const bool inside = patch.place.Holds(x, y);
            const std::string seen = hexAt(pixels + y * stride + x * channels);
            if (seen == (inside ? patch.painted : patch.over)) continue;
            ++(inside ? wrong.inside : wrong.outside);
            if (wrong.first.empty())
                wrong.first = seen + " at " + std::to_string(x) + "," + std::to_string(y);
        }
    return wrong;
}

struct ServerKind {
    const char* name;
    std::vector<std::string> launcher;
    std::vector<std::string> options;
    bool readsOurMemory;
};

const ServerKind offeringSharedMemory{"offering shared memory", {}, {}, true};
const ServerKind serverKinds[] = {
    offeringSharedMemory,
    {"without the extension", {}, {"-extension", "MIT-SHM"}, false},
    {"out of reach of our segments", {"unshare", "--ipc"}, {}, false},
};

// A server of the kind, and the probe on it.
class ProbedServer {
public:
    explicit ProbedServer(const ServerKind& kind, const std::string& option = {})
        : server_("1024x768x24", kind.launcher, kind.options), folder_("quorvane-frames") {
        if (server_.Display().empty()) return;
        std::vector<std::string> command{QUORVANE_FRAMES_PROBE};
        if (!option.empty()) command.push_back(option);
        probe_ = std::make_unique<ChildProcess>(
            command, Environment{{"DISPLAY", server_.Display()},
                                 {"NO_AT_BRIDGE", "1"},
                                 {"XDG_CACHE_HOME", (folder_.Path() / "cache").string()},
                                 {"XDG_DATA_HOME", (folder_.Path() / "data").string()},
                                 {"XDG_CONFIG_HOME", (folder_.Path() / "config").string()},
                                 {"QUORVANE_REGISTRY_FILE", (folder_.Path() / "registry").string()}});
    }

    bool Started() const { return probe_ && probe_->Started(); }
    std::vector<ProbedFrame> Frames() {
        std::vector<ProbedFrame> frames;
        while (frames.size() < probedFrames) {
            std::optional<std::string> line = probe_->WaitForLine("frame ", lineTimeout);
            std::optional<ProbedFrame> frame = line ? frameOf(*line) : std::nullopt;
            if (!frame) break;
            frames.push_back(*frame);
        }
        return frames;
    }
    std::optional<ProbedPatch> Patch() {
        std::optional<std::string> line = probe_->WaitForLine("patch ", lineTimeout);
        return line ? patchOf(*line) : std::nullopt;
    }
    std::optional<std::string> WaitForLine(const std::string& prefix) {
        return probe_->WaitForLine(prefix, lineTimeout);
    }
    const std::string& Display() const { return server_.Display(); }

private:
    PrivateXServer server_;
    PrivateFolder folder_;
    std::unique_ptr<ChildProcess> probe_;
};

// Whether the kind's launcher works here (unshare needs the right to make namespaces).
bool canStart(const ServerKind& kind) {
    std::vector<std::string> trial = kind.launcher;
    trial.push_back("true");
    return kind.launcher.empty() || RunOnDisplay("", trial).has_value();
}

TEST(SharedMemoryDisplayTest, LaterFramesShareOneSegmentWhereTheServerReadsOurMemory) {
    if (!PrivateXServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    for (const ServerKind& kind : serverKinds) {
        SCOPED_TRACE(kind.name);
        if (!canStart(kind)) {
            std::cout << "not tried: a server " << kind.name << " cannot be started here\n";
            continue;
        }
        // Held, the probe's window stays on the screen for the test to look at.
        ProbedServer probed(kind, "--hold");
        ASSERT_TRUE(probed.Started());
        const std::vector<ProbedFrame> frames = probed.Frames();
        ASSERT_EQ(frames.size(), static_cast<std::size_t>(probedFrames));
        for (std::size_t index = 0; index < frames.size(); ++index)
            EXPECT_EQ(frames[index].seen, frames[index].painted) << "frame " << index;
        EXPECT_TRUE(frames.front().segments.empty()) << "the first frame goes over the connection";
        for (std::size_t index = 1; index < frames.size(); ++index) {
            SCOPED_TRACE("frame " + std::to_string(index));
            if (kind.readsOurMemory) {
                EXPECT_EQ(frames[index].segments, frames[1].segments);
                EXPECT_LT(frames[index].written, framePixelBytes / 4) << "the pixels crossed the connection";
            } else {
                EXPECT_TRUE(frames[index].segments.empty());
                EXPECT_GE(frames[index].written, framePixelBytes);
            }
        }
        if (kind.readsOurMemory) {
            EXPECT_EQ(frames[1].segments.size(), 1u);
        }

        const std::optional<ProbedPatch> patch = probed.Patch();
        ASSERT_TRUE(patch);
        const long long patchPixelBytes = 4LL * patch->place.width * patch->place.height;
        if (kind.readsOurMemory) {
            EXPECT_EQ(patch->segments, frames[1].segments);
            EXPECT_LT(patch->written, patchPixelBytes / 4) << "the patch's pixels crossed the connection";
        } else {
            EXPECT_GE(patch->written, patchPixelBytes);
        }
        GdkPixbuf* shot = ScreenShot(probed.Display());
        ASSERT_TRUE(shot);
        const WrongPixels wrong = wrongPixels(shot, *patch);
        g_object_unref(shot);
        EXPECT_EQ(wrong.inside, 0) << "pixels of the patch, the first " << wrong.first;
        EXPECT_EQ(wrong.outside, 0) << "pixels beside the patch, the first " << wrong.first;
    }
}

// The segment is marked for removal as soon as the program maps it: once the
// program and the server let go of it, it is gone, also when the program is killed.
TEST(SharedMemoryDisplayTest, AKilledProgramLeavesNoSegmentBehind) {
    if (!PrivateXServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ProbedServer probed(offeringSharedMemory, "--hold");
    ASSERT_TRUE(probed.Started());
    const std::optional<std::string> holding = probed.WaitForLine("holding ");
    ASSERT_TRUE(holding);
    const pid_t probe = std::stoi(*holding);
    ASSERT_EQ(SegmentsMadeBy(probe).size(), 1u);
    kill(probe, SIGKILL);
    const auto deadline = std::chrono::steady_clock::now() + lineTimeout;
    while (!SegmentsMadeBy(probe).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(SegmentsMadeBy(probe).empty());
}

// Killed while the server is asked to attach its segment, before the server
// holds it, the program leaves no segment behind either: the segment is
// marked for removal as soon as the program maps it.
TEST(SharedMemoryDisplayTest, AProgramKilledAsTheServerAttachesItsSegmentLeavesNoSegmentBehind) {
    if (!PrivateXServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ProbedServer probed(offeringSharedMemory, "--stop-at-attach");
    ASSERT_TRUE(probed.Started());
    const std::optional<std::string> attaching = probed.WaitForLine("attaching ");
    ASSERT_TRUE(attaching);
    std::istringstream fields(*attaching);
    pid_t probe = 0;
    int segment = -1;
    ASSERT_TRUE(fields >> probe >> segment) << *attaching;
    EXPECT_TRUE(MarkedForRemoval(segment)) << "the segment is not marked for removal yet";
    kill(probe, SIGKILL);
    const auto deadline = std::chrono::steady_clock::now() + lineTimeout;
    while (!SegmentsMadeBy(probe).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    const std::vector<int> left = SegmentsMadeBy(probe);
    EXPECT_TRUE(left.empty()) << left.size() << " segments left behind";
    // Not left to fill the machine's shared memory when the test fails.
    for (int id : left)
        shmctl(id, IPC_RMID, nullptr);
}

} // namespace
