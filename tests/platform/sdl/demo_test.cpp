// SPDX-License-Identifier: MIT
// End-to-end tests of the demo binary on a virtual X server: how it ends,
// and what it puts on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "audio/song.h"
#include "emulator.h"
#include "sanitizers.h"
#include "scene_fixture.h"
#include "x_session.h"

namespace {

namespace fs = std::filesystem;

constexpr int screenWide = 1600;
constexpr int screenTall = 1200;
// On 1600x1200 every frame pixel is an exact 5x6 block.
constexpr int blockWidth = 5;
constexpr int blockHeight = 6;
constexpr int frameWidth = 320;
constexpr int frameHeight = 200;
constexpr int skyRows = 128;
constexpr int panoramaWidth = 1024;
constexpr int panoramaHeight = 128;
// Generous bounds: these are limits for a hung process, not speed targets.
constexpr double windowWait = 20;
constexpr double exitWait = 20;
constexpr double failureWait = 10;

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// A panorama in which every channel tells where it came from: red the
// column's low byte, green the row, blue the column's high bits and the
// row's low bits. A frame shifted by a column or a row, or with two
// channels swapped, no longer matches.
std::vector<std::uint8_t> fixturePanorama() {
    std::vector<std::uint8_t> bytes;
    for (int row = 0; row < panoramaHeight; ++row)
        for (int column = 0; column < panoramaWidth; ++column) {
            bytes.push_back(std::uint8_t(column & 255));
            bytes.push_back(std::uint8_t(row * 2 + 1));
            bytes.push_back(std::uint8_t((column >> 8) * 64 + (row & 3) * 16));
        }
    return bytes;
}

// An 8-bit RGB PNG of 320x200 as 0x00RRGGBB words; empty on failure or at
// another size.
std::vector<std::uint32_t> readFramePng(const fs::path &path) {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> words = readPngWords(path, &width, &height);
    if (width != frameWidth || height != frameHeight) return {};
    return words;
}

// The song as the demo plays it from --start 60: frames sample frames of the
// working folder's song, looped and sought to 60 s; empty when it will not load.
std::vector<float> songFromAMinuteIn(const fs::path &workDir, std::size_t frames) {
    FMUSIC_MODULE *song = FMUSIC_LoadSong((workDir / "music/music.xm").c_str());
    if (!song) return {};
    FMUSIC_SetLooping(song, 1);
    std::vector<float> samples(frames * 2);
    if (FMUSIC_SetTime(song, 60.0) == 1)
        mixSong(song, samples.data(), frames);
    else
        samples.clear();
    FMUSIC_FreeSong(song);
    return samples;
}

// Samples (left and right) compared to find a place in a stream: 1024 frames.
constexpr std::size_t probeSamples = 1024 * 2;

// Where in where (a sample index, on a frame's left sample) the
// probeSamples of what that begin at its sample at stand first; npos when
// nowhere.
std::size_t findSamples(const std::vector<float> &where, const std::vector<float> &what,
                        std::size_t at) {
    if (at + probeSamples > what.size()) return std::string::npos;
    for (std::size_t i = 0; i + probeSamples <= where.size(); i += 2)
        if (std::memcmp(where.data() + i, what.data() + at, probeSamples * sizeof(float)) == 0)
            return i;
    return std::string::npos;
}

// Runs the capture tool in workDir for frames first to last into out.
bool captureFrames(const fs::path &workDir, int first, int last, const fs::path &out) {
    const std::string command = "cd '" + workDir.string() + "' && " +
                                programWords(ORVANELLE_CAPTURE_PATH) + " --frames " +
                                std::to_string(first) + "-" + std::to_string(last) + " --out '" +
                                out.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Frame n as captureFrames wrote it into out; empty if it is not there.
std::vector<std::uint32_t> capturedFrame(const fs::path &out, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.png", n);
    return readFramePng(out / name);
}

// Frames 0 to last as the capture tool renders them in workDir; empty on failure.
std::vector<std::vector<std::uint32_t>> capturedFrames(const fs::path &workDir, int last) {
    const fs::path out = workDir / "capture";
    if (!captureFrames(workDir, 0, last, out)) return {};
    std::vector<std::vector<std::uint32_t>> frames;
    for (int n = 0; n <= last; ++n) {
        frames.push_back(capturedFrame(out, n));
        if (frames.back().empty()) return {};
    }
    return frames;
}

// Frame 0 as the capture tool renders it in workDir.
std::vector<std::uint32_t> capturedFirstFrame(const fs::path &workDir) {
    std::vector<std::vector<std::uint32_t>> frames = capturedFrames(workDir, 0);
    return frames.empty() ? std::vector<std::uint32_t>{} : frames.front();
}

// Rows first to first + shot.height / 6 - 1 of the 320x200 frame, from a
// grab of the 1600x1200 screen from row 6 * first: the top-left pixel of
// each block.
std::vector<std::uint32_t> frameRowsOnScreen(const Screenshot &shot) {
    std::vector<std::uint32_t> rows;
    for (int row = 0; row < shot.height / blockHeight; ++row)
        for (int column = 0; column < frameWidth; ++column)
            rows.push_back(shot.pixels[std::size_t(row * blockHeight) * screenWide +
                                       std::size_t(column * blockWidth)]);
    return rows;
}

class DemoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        workDir = fs::temp_directory_path() /
                  ("orvanelle-demo-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(workDir);
    }

    void TearDown() override {
        if (run.pid > 0) waitForExit(run, 0);
        if (!run.outputPath.empty()) fs::remove(run.outputPath);
        stopVirtualScreen(screen);
        fs::remove_all(workDir);
    }

    void writePanorama() {
        fs::create_directories(workDir / "data");
        std::vector<std::uint8_t> bytes = fixturePanorama();
        std::ofstream(workDir / "data" / "gfx.dat", std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Starts the server and the demo with arguments (and environment's
    // NAME=value entries for the demo alone) and waits for its window;
    // returns it.
    unsigned long startOnScreen(int width = screenWide, int height = screenTall,
                                const std::vector<std::string> &arguments = {},
                                const std::string &diskAudioFile = "/dev/null",
                                const std::vector<std::string> &environment = {}) {
        screen = startVirtualScreen(width, height);
        if (screen.pid <= 0) return 0;
        run = startDemo(ORVANELLE_DEMO_PATH, workDir.string(), screen.display, true, arguments,
                        diskAudioFile, environment);
        return waitForWindow(screen.display, "Orvanelle", windowWait);
    }

    fs::path workDir;
    VirtualScreen screen;
    DemoRun run;
};

TEST_F(DemoTest, EscapeEndsTheRunWithZero) {
    struct Case {
        const char *name;
        double secondsIn;
        const char *before; // a key pressed a moment before Escape, or null
    };
    const Case cases[] = {{"at once", 0.0, nullptr},
                          {"a few seconds in", 3.0, nullptr},
                          {"while paused", 1.0, "space"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writePanorama();
        ASSERT_NE(startOnScreen(), 0u) << demoOutput(run);
        sleepSeconds(c.secondsIn);
        if (c.before) {
            ASSERT_TRUE(pressKey(screen.display, c.before));
            sleepSeconds(0.3);
        }
        ASSERT_TRUE(pressKey(screen.display, "Escape"));
        EXPECT_EQ(waitForExit(run, exitWait), 0);
        EXPECT_EQ(demoOutput(run), "");
        TearDown();
        SetUp();
    }
}

// The passes before the furthest opening frame take a while; Escape and
// the close request end the run meanwhile, long before its first frame
// would show. How long "a while" is, this machine tells: a first run is
// left to reach its picture, and the ends must come in under half that.
TEST_F(DemoTest, EscapeAndCloseEndTheRunWhileAFarFrameIsComputed) {
    using Steady = std::chrono::steady_clock;
    const std::vector<std::string> far{"--frame", "5184000"};
    writePanorama();
    ASSERT_NE(startOnScreen(screenWide, screenTall, far), 0u) << demoOutput(run);
    const Steady::time_point opened = Steady::now();
    ASSERT_NE(waitForPicture(screen.display, windowWait).width, 0) << demoOutput(run);
    const double computing = std::chrono::duration<double>(Steady::now() - opened).count();
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
    RecordProperty("computing_ms", int(computing * 1000));
    if (computing < 0.4)
        GTEST_SKIP() << "the passes took " << computing << " s here: too short to tell";

    struct Case {
        const char *name;
        bool byCloseRequest;
    };
    const Case cases[] = {{"Escape", false}, {"the close request", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        writePanorama();
        const unsigned long window = startOnScreen(screenWide, screenTall, far);
        ASSERT_NE(window, 0u) << demoOutput(run);
        const Steady::time_point asked = Steady::now();
        ASSERT_TRUE(c.byCloseRequest ? requestClose(screen.display, window)
                                     : pressKey(screen.display, "Escape"));
        EXPECT_EQ(waitForExit(run, exitWait), 0);
        const double ending = std::chrono::duration<double>(Steady::now() - asked).count();
        EXPECT_LT(ending, computing / 2) << "the passes took " << computing << " s";
        EXPECT_EQ(demoOutput(run), "");
    }
}

TEST_F(DemoTest, CloseRequestEndsTheRunWithZero) {
    writePanorama();
    unsigned long window = startOnScreen();
    ASSERT_NE(window, 0u) << demoOutput(run);
    sleepSeconds(1);
    ASSERT_TRUE(requestClose(screen.display, window));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
    EXPECT_EQ(demoOutput(run), "");
}

TEST_F(DemoTest, WithoutAnyAssetsItRunsAndEndsOnEscape) {
    // workDir has neither data/ nor music/.
    ASSERT_NE(startOnScreen(), 0u) << demoOutput(run);
    sleepSeconds(2);
    Screenshot shot = takeScreenshot(screen.display);
    ASSERT_EQ(shot.width, screenWide);
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
    EXPECT_EQ(demoOutput(run), "");
    // A black panorama and no beam or birds on screen yet: all black.
    for (std::uint32_t p : shot.pixels)
        ASSERT_EQ(p, 0u);
}

TEST_F(DemoTest, ASongThatIsNoSongLeavesItSilentNotStalled) {
    // Read whole, /dev/zero would exhaust memory before the window opened,
    // and a FIFO with no writer would block the start for ever.
    const struct {
        const char *name;
        void (*make)(const fs::path &song);
    } cases[] = {
        {"/dev/zero", [](const fs::path &song) { fs::create_symlink("/dev/zero", song); }},
        {"a FIFO", [](const fs::path &song) { ASSERT_EQ(::mkfifo(song.c_str(), 0600), 0); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(workDir / "music");
        c.make(workDir / "music" / "music.xm");
        ASSERT_NE(startOnScreen(), 0u) << demoOutput(run);
        ASSERT_TRUE(pressKey(screen.display, "Escape"));
        EXPECT_EQ(waitForExit(run, exitWait), 0);
        EXPECT_EQ(demoOutput(run), "");
        TearDown();
        SetUp();
    }
}

TEST_F(DemoTest, WithoutADisplayItEndsWithOneAtOnceAndSilently) {
    writePanorama();
    struct Case {
        const char *name;
        bool diskAudio;
    };
    // The usual sound drivers find no card here and would complain on stderr.
    const Case cases[] = {{"disk audio", true}, {"usual audio drivers", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run = startDemo(ORVANELLE_DEMO_PATH, workDir.string(), "", c.diskAudio);
        EXPECT_EQ(waitForExit(run, failureWait), 1);
        EXPECT_EQ(demoOutput(run), "");
        fs::remove(run.outputPath);
    }
}

// Names the frame on screen by comparing it with the capture tool's frames
// 0-719 of the fixture panorama. Until the flock comes on screen only the
// ripple moves, and it repeats every 50 frames: a frame less than 50 frames
// into the run is named by that alone. From frame 424 on no two of frames
// 0-719 look alike, so a screenshot there names its frame outright, and
// only if the flock flies exactly as in the capture.
class DemoTimelineTest : public DemoTest {
  protected:
    static constexpr int rippleFrames = 50;
    static constexpr int lastTold = 719;
    // Only the rows that tell frames apart are grabbed, the flock's and the
    // top of the water, so that a grab takes a short moment.
    static constexpr int firstRow = 80;
    static constexpr int rows = 56;
    using Steady = std::chrono::steady_clock;

    struct Seen {
        std::vector<int> frames; // every frame up to `last` that the screen showed
        Steady::time_point before, after;
    };

    void SetUp() override {
        DemoTest::SetUp();
        writePanorama();
        for (std::vector<std::uint32_t> &frame : capturedFrames(workDir, lastTold))
            frames.emplace_back(frame.begin() + firstRow * frameWidth,
                                frame.begin() + (firstRow + rows) * frameWidth);
    }

    Seen look(int last) const {
        Seen seen;
        Screenshot shot = grabScreen(screen.display, firstRow * blockHeight, rows * blockHeight,
                                     &seen.before, &seen.after);
        if (shot.width != screenWide || shot.height != rows * blockHeight) return seen;
        std::vector<std::uint32_t> picture = frameRowsOnScreen(shot);
        for (int n = 0; n <= last; ++n)
            if (frames[std::size_t(n)] == picture) seen.frames.push_back(n);
        return seen;
    }

    // Looks until one of the first frames shows; its frames empty if none did.
    Seen lookForAFirstFrame() const {
        Seen first = look(rippleFrames - 1);
        for (int tries = 0; tries < 100 && first.frames.empty(); ++tries)
            first = look(rippleFrames - 1);
        return first;
    }

    std::vector<std::vector<std::uint32_t>> frames;
};

TEST_F(DemoTimelineTest, ShownFrameKeepsToTheClockFromTheStart) {
    constexpr double secondsIn = 9; // frame 540
    ASSERT_EQ(frames.size(), std::size_t(lastTold + 1));
    ASSERT_NE(startOnScreen(), 0u) << demoOutput(run);
    Seen first = lookForAFirstFrame();
    ASSERT_EQ(first.frames.size(), 1u) << "no early frame seen";
    // Each frame shows for a period from its place on the grid: frame 0's
    // place lies between these two moments.
    auto frameTime = [](int n) { return std::chrono::duration<double>(n / 60.0); };
    auto earliest = first.before - frameTime(first.frames[0] + 1);
    auto latest = first.after - frameTime(first.frames[0]);
    // Five looks a tenth of a second apart. None may be ahead of the clock.
    // Behind is judged by the closest look, and loosely: a stall of more
    // than two periods gives its time up by design, and a busy machine (two
    // cores, the sanitizer build beside other tests) has many, 21 frames'
    // worth in 9 s seen; a second behind would be a timeline 11% slow, or
    // one that stopped. How steady the pace is the pacer's own tests tell,
    // on a fake clock.
    constexpr int looks = 5;
    std::vector<Seen> later;
    for (int i = 0; i < looks; ++i) {
        std::this_thread::sleep_until(latest + std::chrono::duration<double>(secondsIn + 0.1 * i));
        later.push_back(look(lastTold));
    }
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
    auto framesBetween = [](auto from, auto to) {
        return std::chrono::duration<double>(to - from).count() * 60;
    };
    double closestBehind = 1e9;
    for (const Seen &seen : later) {
        ASSERT_EQ(seen.frames.size(), 1u) << "the screen shows no one frame of 0-" << lastTold;
        int shown = seen.frames[0];
        double low = framesBetween(latest, seen.before) - 1;
        double high = framesBetween(earliest, seen.after);
        // Two frames of slack either way.
        EXPECT_LE(shown, high + 2) << "ahead of the clock";
        closestBehind = std::min(closestBehind, low - shown);
        RecordProperty("frame_" + std::to_string(&seen - later.data()),
                       std::to_string(shown) + " in " + std::to_string(low) + " to " +
                           std::to_string(high));
    }
    // A sanitizer build's demo draws too slowly to keep 60 frames a second on
    // a busy machine: there only "never ahead" is judged.
    if (!addressSanitized) {
        EXPECT_LE(closestBehind, 60) << "behind the clock";
    }
    RecordProperty("first_frame", first.frames[0]);
}

// Space stops the timeline where it stands: the frame shown then stays, the
// same to the pixel a second later, and is drawn again when the window is
// made anew (F11 there and back) while other keys are answered. After a
// second Space the frames go on from that frame, paced from the moment it
// came: the pause is not made up by frames ahead of the clock. M mutes
// without stopping the picture.
TEST_F(DemoTimelineTest, SpacePausesThePictureAndItGoesOnFromTheFrameItStoppedAt) {
    ASSERT_EQ(frames.size(), std::size_t(lastTold + 1));
    // From frame 424 on, one look names its frame.
    ASSERT_NE(startOnScreen(screenWide, screenTall, {"--frame", "430"}), 0u) << demoOutput(run);
    ASSERT_NE(waitForPicture(screen.display, windowWait).width, 0);
    sleepSeconds(0.5);
    ASSERT_TRUE(pressKey(screen.display, "space"));
    sleepSeconds(0.3);
    const Seen paused = look(lastTold);
    ASSERT_EQ(paused.frames.size(), 1u) << "the paused screen shows no one frame of 0-" << lastTold;
    const int stood = paused.frames[0];
    EXPECT_GE(stood, 430);
    const Screenshot first = takeScreenshot(screen.display);
    sleepSeconds(1);
    const Screenshot second = takeScreenshot(screen.display);
    ASSERT_EQ(first.width, screenWide);
    EXPECT_TRUE(first.pixels == second.pixels) << "the picture moved while paused";

    ASSERT_TRUE(pressKey(screen.display, "m"));
    for (int width : {640, screenWide}) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(pressKey(screen.display, "F11"));
        WindowBox box;
        for (int i = 0; i < 200 && box.width != width; ++i) {
            sleepSeconds(0.05);
            box = windowBox(screen.display, waitForWindow(screen.display, "Orvanelle", windowWait));
        }
        ASSERT_EQ(box.width, width);
    }
    sleepSeconds(0.5);
    const Seen remade = look(lastTold);
    EXPECT_EQ(remade.frames, std::vector<int>{stood}) << "the new window lost the paused frame";

    const Steady::time_point pressed = Steady::now();
    ASSERT_TRUE(pressKey(screen.display, "space"));
    sleepSeconds(0.5);
    const Seen resumed = look(lastTold);
    ASSERT_TRUE(pressKey(screen.display, "m"));
    sleepSeconds(0.5);
    const Seen unmuted = look(lastTold);
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
    EXPECT_EQ(demoOutput(run), "");

    ASSERT_EQ(resumed.frames.size(), 1u) << "the screen shows no one frame of 0-" << lastTold;
    const int goneOn = resumed.frames[0];
    const double sincePress = std::chrono::duration<double>(resumed.after - pressed).count();
    EXPECT_GT(goneOn, stood) << "the picture did not go on";
    // Two frames of slack, as for the clock; the pause was over two seconds,
    // 120 frames, which a timeline that kept running would show.
    EXPECT_LE(goneOn, stood + sincePress * 60 + 2) << "frames ahead of the clock after the pause";
    ASSERT_EQ(unmuted.frames.size(), 1u) << "the screen shows no one frame of 0-" << lastTold;
    EXPECT_GT(unmuted.frames[0], goneOn) << "M stopped the picture";
    RecordProperty("frames", std::to_string(stood) + " paused, " + std::to_string(goneOn) +
                                 " after " + std::to_string(sincePress) + " s, " +
                                 std::to_string(unmuted.frames[0]) + " after M");
}

// The picture is shown one of three ways: by OpenGL where there is a GPU,
// scaled by the demo into the window's surface where there is none, as on
// a virtual X server, or by whichever SDL renderer SDL_RENDER_DRIVER names.
// All must show the same sharp 4:3 picture.
struct RendererCase {
    const char *name;     // the test's name
    const char *driver;   // SDL_RENDER_DRIVER for the demo; null leaves the choice to it
    const char *expected; // the renderer the demo reports
};

constexpr RendererCase rendererCases[] = {
    {"ItsOwnChoiceWithoutAGpu", nullptr, "surface"},
    {"OpenGlWhenAskedFor", "opengl", "opengl"},
    {"SdlSoftwareWhenAskedFor", "software", "software"},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RendererCase &rendererCase, std::ostream *out) {
    *out << rendererCase.name;
}

class DemoOnRendererTest : public DemoTest, public ::testing::WithParamInterface<RendererCase> {
  protected:
    // The demo inherits the environment from the test process.
    void SetUp() override {
        DemoTest::SetUp();
        if (GetParam().driver)
            setenv("SDL_RENDER_DRIVER", GetParam().driver, 1);
        else
            unsetenv("SDL_RENDER_DRIVER");
        reportPath = workDir / "renderer.txt";
        setenv("ORVANELLE_REPORT_RENDERER", reportPath.c_str(), 1);
    }

    void TearDown() override {
        unsetenv("SDL_RENDER_DRIVER");
        unsetenv("ORVANELLE_REPORT_RENDERER");
        DemoTest::TearDown();
    }

    // What the demo wrote about its renderer and window.
    std::string report() const {
        std::ifstream in(reportPath);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path reportPath;
};

TEST_P(DemoOnRendererTest, ScreenShowsTheCapturedSkyBandAtFourToThree) {
    writePanorama();
    std::vector<std::uint32_t> expected = capturedFirstFrame(workDir);
    ASSERT_EQ(expected.size(), std::size_t(frameWidth * frameHeight));
    ASSERT_NE(startOnScreen(), 0u) << demoOutput(run);
    // The first frames shown, well before frame 800: the same panorama
    // columns as frame 0, and no beam or bird on screen.
    Screenshot shot = waitForPicture(screen.display, windowWait);
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
    ASSERT_EQ(shot.width, screenWide);
    ASSERT_EQ(shot.height, screenTall);

    int mismatches = 0;
    int ragged = 0;
    for (int y = 0; y < screenTall; ++y)
        for (int x = 0; x < screenWide; ++x) {
            std::uint32_t seen = shot.pixels[std::size_t(y) * screenWide + x];
            // Every screen pixel repeats the top-left pixel of its block...
            std::uint32_t corner =
                shot.pixels[std::size_t(y / blockHeight * blockHeight) * screenWide +
                            x / blockWidth * blockWidth];
            ragged += seen != corner;
            // ...and in the sky band that is the captured frame's pixel.
            int row = y / blockHeight;
            int column = x / blockWidth;
            if (row < skyRows && seen != expected[std::size_t(row) * frameWidth + column]) {
                if (mismatches++ < 5)
                    ADD_FAILURE() << "frame pixel (" << column << ", " << row << ") shows "
                                  << std::hex << seen << ", captured "
                                  << expected[std::size_t(row) * frameWidth + column];
            }
        }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(ragged, 0) << "screen pixels that break their 5x6 block";
    EXPECT_EQ(report(), std::string("renderer ") + GetParam().expected + "\nwindow 1600x1200\n");
}

TEST_P(DemoOnRendererTest, WideScreenIsLetterboxedInBlack) {
    writePanorama();
    ASSERT_NE(startOnScreen(1920, 1080), 0u) << demoOutput(run);
    Screenshot shot = waitForPicture(screen.display, windowWait);
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
    ASSERT_EQ(shot.width, 1920);
    // The 4:3 picture is 1440 wide, centred: bars of 240 columns each side.
    constexpr int bar = 240;
    int lit = 0;
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) {
            std::uint32_t p = shot.pixels[std::size_t(y) * 1920 + x];
            if (x < bar || x >= 1920 - bar)
                ASSERT_EQ(p, 0u) << "bar pixel (" << x << ", " << y << ") lit";
            else
                lit += p != 0;
        }
    // The fixture's green is never zero in the sky band.
    EXPECT_GT(lit, 1440 * 600);
    // Inside the bars, each frame pixel is a 4x5 block of the 1280x1000
    // sharp size, smoothed to 1440x1080. Where a screen pixel's sample,
    // give or take a sharp pixel, stays inside one block it is that frame
    // pixel exactly; across a seam each channel lies between those of the
    // frame pixels it may mix. Sky band rows only: the water moves.
    std::vector<std::uint32_t> expected = capturedFirstFrame(workDir);
    ASSERT_EQ(expected.size(), std::size_t(frameWidth * frameHeight));
    // The frame pixels that a screen pixel at along may draw on.
    auto reach = [](int along, int picture, int sharp, int source, int &first, int &last) {
        const int factor = sharp / source;
        const double at = (along + 0.5) * sharp / picture - 0.5;
        first = std::clamp(int(std::floor(at)) - 1, 0, sharp - 1) / factor;
        last = std::clamp(int(std::floor(at)) + 2, 0, sharp - 1) / factor;
    };
    int blocksBroken = 0;
    int seamsOff = 0;
    for (int y = 0; y < 1080; ++y) {
        int row0, row1;
        reach(y, 1080, 1000, frameHeight, row0, row1);
        if (row1 >= skyRows) break;
        for (int x = 0; x < 1440; ++x) {
            int column0, column1;
            reach(x, 1440, 1280, frameWidth, column0, column1);
            std::uint32_t seen = shot.pixels[std::size_t(y) * 1920 + std::size_t(x + bar)];
            for (int shift : {16, 8, 0}) {
                int low = 255, high = 0;
                for (int r = row0; r <= row1; ++r)
                    for (int c = column0; c <= column1; ++c) {
                        int v = int(expected[std::size_t(r) * frameWidth + c] >> shift & 255);
                        low = std::min(low, v);
                        high = std::max(high, v);
                    }
                int v = int(seen >> shift & 255);
                bool oneBlock = row0 == row1 && column0 == column1;
                if (oneBlock && v != low && blocksBroken++ < 5)
                    ADD_FAILURE() << "block pixel (" << x + bar << ", " << y << ") shows " << v
                                  << ", captured " << low;
                if (!oneBlock && (v < low || v > high) && seamsOff++ < 5)
                    ADD_FAILURE() << "seam pixel (" << x + bar << ", " << y << ") shows " << v
                                  << ", outside " << low << "-" << high;
            }
        }
    }
    EXPECT_EQ(blocksBroken, 0);
    EXPECT_EQ(seamsOff, 0);
    EXPECT_EQ(report(), std::string("renderer ") + GetParam().expected + "\nwindow 1920x1080\n");
}

TEST_P(DemoOnRendererTest, UncoveredPartOfTheScreenShowsThePictureAgain) {
    // The first frames' sky band stays as it is (see above): a path that
    // sent only what changed since the frame before would leave the cover's
    // colour there once it went. Paused, nothing is drawn unless the display
    // draws the standing frame again itself.
    struct Case {
        const char *name;
        const char *key; // pressed before the cover comes, or null
    };
    const Case cases[] = {{"running", nullptr}, {"paused", "space"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writePanorama();
        std::vector<std::uint32_t> expected = capturedFirstFrame(workDir);
        ASSERT_EQ(expected.size(), std::size_t(frameWidth * frameHeight));
        ASSERT_NE(startOnScreen(), 0u) << demoOutput(run);
        ASSERT_NE(waitForPicture(screen.display, windowWait).width, 0);
        if (c.key) {
            ASSERT_TRUE(pressKey(screen.display, c.key));
            sleepSeconds(0.3);
        }
        // Frame rows 20-99 and columns 32-271, lopsided.
        ASSERT_TRUE(coverScreen(screen.display, 32 * blockWidth, 20 * blockHeight, 240 * blockWidth,
                                80 * blockHeight, 0.3));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Screenshot shot = grabScreen(screen.display, 0, skyRows * blockHeight);
        ASSERT_TRUE(pressKey(screen.display, "Escape"));
        EXPECT_EQ(waitForExit(run, exitWait), 0);
        ASSERT_EQ(shot.width, screenWide);
        const std::vector<std::uint32_t> shown = frameRowsOnScreen(shot);
        const std::vector<std::uint32_t> sky(expected.begin(),
                                             expected.begin() + skyRows * frameWidth);
        int wrong = 0;
        for (std::size_t i = 0; i < sky.size(); ++i)
            if (shown[i] != sky[i] && wrong++ < 5)
                ADD_FAILURE() << "frame pixel (" << i % frameWidth << ", " << i / frameWidth
                              << ") shows " << std::hex << shown[i] << ", captured " << sky[i];
        EXPECT_EQ(wrong, 0);
        TearDown();
        SetUp();
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, DemoOnRendererTest, ::testing::ValuesIn(rendererCases),
                         [](const ::testing::TestParamInfo<RendererCase> &info) {
                             return std::string(info.param.name);
                         });

// The command line is read before anything opens: these end with their
// status without a display (a display that could not open would end with 1).
TEST_F(DemoTest, CommandLineEndsBeforeAnyDisplayIsOpened) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char *says;
    };
    const Case cases[] = {
        {{"--help"}, 0, "--window"},
        {{"--version"}, 0, "orvanelle "},
        {{"--bogus"}, 2, "orvanelle: error: "},
        {{"--frame", "-1"}, 2, "--frame"},
        {{"--start", "1", "--frame", "2"}, 2, "Usage:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.front());
        run = startDemo(ORVANELLE_DEMO_PATH, workDir.string(), "", true, c.arguments);
        EXPECT_EQ(waitForExit(run, failureWait), c.status);
        EXPECT_NE(demoOutput(run).find(c.says), std::string::npos) << demoOutput(run);
        fs::remove(run.outputPath);
    }
}

// Silent without it (WithoutADisplayItEndsWithOneAtOnceAndSilently); with
// it, one line with SDL's own reason after ours.
TEST_F(DemoTest, VerboseWithoutADisplaySaysWhy) {
    run = startDemo(ORVANELLE_DEMO_PATH, workDir.string(), "", true, {"--verbose", "--mute"});
    EXPECT_EQ(waitForExit(run, failureWait), 1);
    const std::string said = demoOutput(run);
    const std::string lead = "orvanelle: the display did not open: ";
    const std::size_t at = said.find(lead);
    ASSERT_NE(at, std::string::npos) << said;
    const std::string reason =
        said.substr(at + lead.size(), said.find('\n', at) - at - lead.size());
    EXPECT_GT(reason.size(), 3u) << said;
}

TEST_F(DemoTest, AMonitorTheSystemLacksIsAnErrorOfTwo) {
    screen = startVirtualScreen(640, 480);
    ASSERT_GT(screen.pid, 0);
    run =
        startDemo(ORVANELLE_DEMO_PATH, workDir.string(), screen.display, true, {"--display", "1"});
    EXPECT_EQ(waitForExit(run, failureWait), 2);
    EXPECT_NE(demoOutput(run).find("no monitor 1"), std::string::npos) << demoOutput(run);
}

TEST_F(DemoTest, VerboseSaysWhatItChoseAndWhatItLacks) {
    // No logo or song in workDir, and for the captions a FIFO that no one
    // writes to: read, it would hold the start up for ever.
    writePanorama();
    ASSERT_EQ(::mkfifo((workDir / "data" / "texts.dat").c_str(), 0600), 0);
    ASSERT_NE(startOnScreen(screenWide, screenTall, {"--verbose", "--mute"}), 0u)
        << demoOutput(run);
    waitForPicture(screen.display, windowWait);
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
    const std::string said = demoOutput(run);
    for (const char *line : {"muted", "song not used: no file music/music.xm",
                             "logo not used: no readable file data/logo.dat",
                             "captions not used: data/texts.dat is a FIFO, not a regular file",
                             "display: full screen on monitor 0, 1600x1200, renderer surface"})
        EXPECT_NE(said.find(line), std::string::npos) << line << " in:\n" << said;
    EXPECT_EQ(said.find("panorama"), std::string::npos) << "the panorama was whole:\n" << said;
}

// Every screen pixel of the box's sky rows shows the fixture's red for its
// frame column, within one level: red depends on the column alone and steps
// by one from column to column, so smoothing keeps it; a picture shifted,
// squeezed or not filling the box breaks it.
// Outside the picture, inside the box, everything is black.
int mismatchesInBox(const Screenshot &shot, const WindowBox &box, int pictureX, int pictureWidth,
                    int pictureHeight) {
    int mismatches = 0;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x) {
            const std::uint32_t seen = shot.pixels[std::size_t(y) * shot.width + x];
            const int px = x - box.x - pictureX;
            if (px < 0 || px >= pictureWidth) {
                mismatches += seen != 0;
                continue;
            }
            // Rows well inside the sky band; smoothing blends its last row.
            if ((y - box.y) * frameHeight >= (skyRows - 2) * pictureHeight) continue;
            const int column = px * frameWidth / pictureWidth;
            // The opening view starts at panorama column 704.
            const int expected = (column + 704) & 255;
            // Where red wraps from 255 to 0, smoothing between the two
            // columns gives anything.
            if (expected == 255 || expected == 0) continue;
            const int red = int(seen >> 16);
            mismatches += std::abs(red - expected) > 1;
        }
    return mismatches;
}

TEST_F(DemoTest, WindowIsSmallerThanTheScreenAndKeepsTheFrameAtFourToThree) {
    writePanorama();
    const unsigned long window = startOnScreen(screenWide, screenTall, {"--window"});
    ASSERT_NE(window, 0u) << demoOutput(run);
    const WindowBox box = windowBox(screen.display, window);
    EXPECT_EQ(box.width, 640);
    EXPECT_EQ(box.height, 480);
    Screenshot shot = waitForPicture(screen.display, windowWait);
    ASSERT_EQ(shot.width, screenWide);
    EXPECT_EQ(mismatchesInBox(shot, box, 0, 640, 480), 0);

    // Resized wider than 4:3: the picture keeps its shape, centred, with
    // black bars left and right (800x400 holds 533x400 from column 133).
    ASSERT_TRUE(resizeWindow(screen.display, window, 800, 400));
    WindowBox resized;
    for (int i = 0; i < 100 && resized.width != 800; ++i) {
        sleepSeconds(0.05);
        resized = windowBox(screen.display, window);
    }
    ASSERT_EQ(resized.width, 800);
    ASSERT_EQ(resized.height, 400);
    sleepSeconds(0.5); // a few frames drawn at the new size
    shot = takeScreenshot(screen.display);
    EXPECT_EQ(mismatchesInBox(shot, resized, 133, 533, 400), 0);
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
}

TEST_F(DemoTest, AltEnterAndF11SwitchBetweenWindowAndFullScreen) {
    struct Case {
        const char *name;
        std::vector<std::string> arguments;
        std::vector<const char *> keys; // pressed one after another
    };
    const Case cases[] = {
        {"from a window", {"--window"}, {"F11", "alt+Return", "alt+KP_Enter"}},
        {"from full screen", {}, {"alt+Return", "F11"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writePanorama();
        unsigned long window = startOnScreen(screenWide, screenTall, c.arguments);
        ASSERT_NE(window, 0u) << demoOutput(run);
        bool full = c.arguments.empty();
        for (const char *key : c.keys) {
            SCOPED_TRACE(key);
            const WindowBox before = windowBox(screen.display, window);
            EXPECT_EQ(before.width, full ? screenWide : 640);
            ASSERT_TRUE(pressKey(screen.display, key));
            full = !full;
            // The switch may make a new window: wait for one of the new size.
            WindowBox after;
            for (int i = 0; i < 200 && after.width != (full ? screenWide : 640); ++i) {
                sleepSeconds(0.05);
                window = waitForWindow(screen.display, "Orvanelle", windowWait);
                after = windowBox(screen.display, window);
            }
            EXPECT_EQ(after.width, full ? screenWide : 640);
            EXPECT_EQ(after.height, full ? screenTall : 480);
        }
        // The picture is drawn in the last mode too, and Escape still ends it.
        const Screenshot shot = waitForPicture(screen.display, windowWait);
        EXPECT_EQ(mismatchesInBox(shot, windowBox(screen.display, window), 0,
                                  full ? screenWide : 640, full ? screenTall : 480),
                  0);
        ASSERT_TRUE(pressKey(screen.display, "Escape"));
        EXPECT_EQ(waitForExit(run, exitWait), 0);
        EXPECT_EQ(demoOutput(run), "");
        TearDown();
        SetUp();
    }
}

// Frame 1000 is in the pan: the picture changes from frame to frame while it
// is drawn. Without the focus a window goes on drawing; full screen stops.
TEST_F(DemoTest, WithoutTheFocusAWindowKeepsDrawingAndFullScreenStops) {
    struct Case {
        const char *name;
        std::vector<std::string> arguments;
        bool draws;
    };
    const Case cases[] = {
        {"window", {"--window", "--frame", "1000"}, true},
        {"full screen", {"--frame", "1000"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writePanorama();
        ASSERT_NE(startOnScreen(screenWide, screenTall, c.arguments), 0u) << demoOutput(run);
        waitForPicture(screen.display, windowWait);
        ASSERT_TRUE(dropFocus(screen.display));
        sleepSeconds(0.5); // the last frame drawn with the focus is on screen
        const Screenshot first = takeScreenshot(screen.display);
        sleepSeconds(1);
        const Screenshot second = takeScreenshot(screen.display);
        EXPECT_EQ(first.pixels != second.pixels, c.draws);
        kill(run.pid, SIGTERM); // no focus, so no key; the test only needed to look
        waitForExit(run, exitWait);
        TearDown();
        SetUp();
    }
}

// Which of frames first to first + count - 1, captured in workDir, a grab
// of the whole screen shows exactly; -1 for none. One frame is read at a
// time: hundreds of them would take hundreds of megabytes.
int matchingFrame(const fs::path &workDir, const Screenshot &shot, int first, int count) {
    const fs::path out = workDir / "frames";
    if (!captureFrames(workDir, first, first + count - 1, out)) return -1;
    const std::vector<std::uint32_t> seen = frameRowsOnScreen(shot);
    for (int n = first; n < first + count; ++n)
        if (capturedFrame(out, n) == seen) return n;
    return -1;
}

void copyAssets(const fs::path &to) {
    fs::create_directories(to / "data");
    fs::create_directories(to / "music");
    for (const char *file : {"data/gfx.dat", "data/logo.dat", "data/texts.dat", "music/music.xm"})
        fs::copy_file(fs::path(ORVANELLE_SOURCE_DIR) / file, to / file);
}

// The flock's path depends on every earlier pass: only a start that ran
// them all shows, a moment later, exactly a frame that the capture draws
// after the same passes. Shown within ten seconds of the start.
TEST_F(DemoTest, StartOpensAtTheFrameTheCaptureDrawsThere) {
    copyAssets(workDir);
    constexpr int start = 3600; // beam and birds on screen
    ASSERT_NE(startOnScreen(screenWide, screenTall, {"--start", "60", "--mute"}), 0u)
        << demoOutput(run);
    const Screenshot shot = waitForPicture(screen.display, windowWait);
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
    ASSERT_EQ(shot.width, screenWide);
    const int shown = matchingFrame(workDir, shot, start, 600);
    EXPECT_GE(shown, start) << "the screen shows none of frames 3600-4199";
}

// The floats SDL's disk driver wrote: stereo pairs from the device's open.
std::vector<float> readSamples(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

// The device is silent until the song starts; from then on it plays the
// song from the start's point of its loop, sample for sample as decoding
// the song from that offset gives it.
TEST_F(DemoTest, StartPlaysTheSongFromTheSamePoint) {
    copyAssets(workDir);
    const fs::path sound = workDir / "sound.raw";
    ASSERT_NE(startOnScreen(screenWide, screenTall, {"--start", "60"}, sound.string()), 0u)
        << demoOutput(run);
    waitForPicture(screen.display, windowWait);
    sleepSeconds(2);
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
    const std::vector<float> heard = readSamples(sound);

    const std::vector<float> expected = songFromAMinuteIn(workDir, 44100); // one second
    ASSERT_FALSE(expected.empty());

    // Where the song's first 1024 sample frames begin in what was heard.
    const std::size_t at = findSamples(heard, expected, 0);
    ASSERT_NE(at, std::string::npos)
        << "the song from 60 s is not in the " << heard.size() / 2 << " sample frames heard";
    // Silence before it, the song after it, as far as either goes.
    for (std::size_t i = 0; i < at; ++i)
        ASSERT_EQ(heard[i], 0.0f) << "sample " << i << " before the song";
    const std::size_t compared = std::min(expected.size(), heard.size() - at);
    EXPECT_GE(compared, std::size_t(44100)) << "less than half a second heard";
    EXPECT_EQ(std::memcmp(heard.data() + at, expected.data(), compared * sizeof(float)), 0);
}

// While paused the device hears silence, and resumed it hears the song go on
// from the very sample it stopped at: what it heard, the pause's silence
// left out, is the song decoded without a break. M silences it while the
// song goes on: the samples after it are those of a song never muted.
TEST_F(DemoTest, SpaceAndMStopAndSilenceTheSongWithoutLosingItsPlace) {
    struct Case {
        const char *name;
        const char *key;
        bool heldBack; // the song stands still while the key holds
    };
    const Case cases[] = {{"paused", "space", true}, {"muted", "m", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        copyAssets(workDir);
        const fs::path sound = workDir / "sound.raw";
        ASSERT_NE(startOnScreen(screenWide, screenTall, {"--start", "60"}, sound.string()), 0u)
            << demoOutput(run);
        waitForPicture(screen.display, windowWait);
        sleepSeconds(1);
        ASSERT_TRUE(pressKey(screen.display, c.key));
        sleepSeconds(0.3);
        const std::size_t settled = readSamples(sound).size();
        sleepSeconds(1);
        const std::vector<float> during = readSamples(sound);
        ASSERT_TRUE(pressKey(screen.display, c.key));
        sleepSeconds(1);
        ASSERT_TRUE(pressKey(screen.display, "Escape"));
        EXPECT_EQ(waitForExit(run, exitWait), 0);
        const std::vector<float> heard = readSamples(sound);
        // The device went on, and held nothing but silence.
        ASSERT_GT(during.size(), settled + 44100);
        for (std::size_t i = settled; i < during.size(); ++i)
            ASSERT_EQ(during[i], 0.0f) << "sample " << i << " while held";

        // Half a minute of it: the muted song goes on while the device is
        // silent, and under a loaded machine (the sanitizer build, tests
        // side by side) the keys land seconds later than the sleeps say,
        // so it comes back well past the few seconds they add up to.
        const std::vector<float> expected = songFromAMinuteIn(workDir, 30 * 44100);
        ASSERT_FALSE(expected.empty());
        const std::size_t at = findSamples(heard, expected, 0);
        ASSERT_NE(at, std::string::npos) << "the song from 60 s is not in what was heard";
        // The song as heard up to the key, then the silence it held.
        std::size_t held = at;
        while (held < heard.size() && held - at < expected.size() &&
               heard[held] == expected[held - at])
            ++held;
        ASSERT_LT(held, settled) << "the song was heard on after the key";
        std::size_t back = held;
        while (back < heard.size() && heard[back] == 0.0f)
            ++back;
        ASSERT_GE(back, during.size()) << "the silence ended while the key held";
        ASSERT_LT(back + probeSamples, heard.size()) << "nothing heard after the second key";
        back -= back % 2;
        // Where the song was when it was heard again: a paused song at the
        // sample it stopped at (less any of its own zeros counted into the
        // silence), a muted one as far on as the silence lasted.
        const std::size_t from = findSamples(expected, heard, back);
        ASSERT_NE(from, std::string::npos) << "the song did not go on after the second key";
        if (c.heldBack) {
            EXPECT_LE(from, held - at);
            for (std::size_t i = from; i < held - at; ++i)
                ASSERT_EQ(expected[i], 0.0f) << "song sample " << i << " was skipped";
        } else {
            EXPECT_EQ(from, back - at) << "the muted song lost its place";
        }
        const std::size_t compared = std::min(expected.size() - from, heard.size() - back);
        EXPECT_GE(compared, std::size_t(44100)) << "less than half a second heard after it";
        // The place is found to the sample above; from there on the player
        // may round a sample's last bit otherwise than a song decoded in one
        // piece (seen in the sanitizer build, 18,940 frames after unmuting).
        std::size_t differing = 0;
        for (std::size_t i = 0; i < compared; ++i)
            if (std::abs(heard[back + i] - expected[from + i]) > 1e-6f) ++differing;
        EXPECT_EQ(differing, 0u) << "samples unlike the song's after the second key";
        TearDown();
        SetUp();
    }
}

// Installed as a package installs it (into a DESTDIR, no root needed), the
// demo started from / finds its files beside itself, shows the scene and
// ends on Escape with 0.
TEST_F(DemoTest, InstalledDemoRunsFromTheRootFolder) {
    const std::string install = "DESTDIR='" + (workDir / "root").string() +
                                "' '" CMAKE_COMMAND "' --install '" ORVANELLE_BUILD_DIR
                                "' --prefix /usr >/dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0);
    const std::string installed = (workDir / "root/usr/bin/orvanelle").string();
    screen = startVirtualScreen(screenWide, screenTall);
    ASSERT_GT(screen.pid, 0);
    run = startDemo(installed, "/", screen.display);
    ASSERT_NE(waitForWindow(screen.display, "Orvanelle", windowWait), 0u) << demoOutput(run);
    const Screenshot shot = waitForPicture(screen.display, windowWait);
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
    EXPECT_EQ(demoOutput(run), "");
    ASSERT_EQ(shot.width, screenWide);
    // One of the first frames, exactly as the checkout's capture draws it.
    copyAssets(workDir / "checkout");
    EXPECT_GE(matchingFrame(workDir / "checkout", shot, 0, 600), 0);
}

} // namespace
