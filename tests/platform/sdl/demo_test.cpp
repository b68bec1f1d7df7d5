// End-to-end tests of the demo binary on a virtual X server: how it ends,
// and what it puts on the screen.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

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

// Reads an 8-bit RGB PNG of 320x200 into 0x00RRGGBB words; empty on failure.
std::vector<std::uint32_t> readFramePng(const fs::path &path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (image.width != frameWidth || image.height != frameHeight ||
        !png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    std::vector<std::uint32_t> words(frameWidth * frameHeight);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] =
            std::uint32_t(rgb[3 * i]) << 16 | std::uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return words;
}

// Frames 0 to last as the capture tool renders them in workDir; empty on failure.
std::vector<std::vector<std::uint32_t>> capturedFrames(const fs::path &workDir, int last) {
    fs::path out = workDir / "capture";
    std::string command = "cd '" + workDir.string() +
                          "' && '" ORVANELLE_CAPTURE_PATH "' --frames 0-" + std::to_string(last) +
                          " --out '" + out.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    std::vector<std::vector<std::uint32_t>> frames;
    for (int n = 0; n <= last; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05d.png", n);
        frames.push_back(readFramePng(out / name));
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

    // Starts the server and the demo and waits for its window; returns it.
    // With preload, the demo alone runs with that library preloaded.
    unsigned long startOnScreen(int width = screenWide, int height = screenTall,
                                const char *preload = nullptr) {
        screen = startVirtualScreen(width, height);
        if (screen.pid <= 0) return 0;
        const char *sanitizerOptions = std::getenv("ASAN_OPTIONS");
        std::string savedOptions = sanitizerOptions ? sanitizerOptions : "";
        if (preload) {
            setenv("LD_PRELOAD", preload, 1);
            // A preloaded library comes before AddressSanitizer's runtime.
            setenv("ASAN_OPTIONS", (savedOptions + ":verify_asan_link_order=0").c_str(), 1);
        }
        run = startDemo(ORVANELLE_DEMO_PATH, workDir.string(), screen.display);
        if (preload) {
            unsetenv("LD_PRELOAD");
            if (sanitizerOptions)
                setenv("ASAN_OPTIONS", savedOptions.c_str(), 1);
            else
                unsetenv("ASAN_OPTIONS");
        }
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
    };
    const Case cases[] = {{"at once", 0.0}, {"a few seconds in", 3.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writePanorama();
        ASSERT_NE(startOnScreen(), 0u) << demoOutput(run);
        sleepSeconds(c.secondsIn);
        ASSERT_TRUE(pressKey(screen.display, "Escape"));
        EXPECT_EQ(waitForExit(run, exitWait), 0);
        EXPECT_EQ(demoOutput(run), "");
        TearDown();
        SetUp();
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
    // than two periods gives its time up by design, and a busy machine (the
    // sanitizer build beside other tests) has a few; 12 frames behind in 9 s
    // would be a timeline 2% slow.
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
    EXPECT_LE(closestBehind, 12) << "behind the clock";
    RecordProperty("first_frame", first.frames[0]);
}

TEST_F(DemoTimelineTest, FlockIsTheCapturedOneWhenDriversDrawRandomNumbers) {
    // The preloaded library seeds and draws as the window is made and as
    // each frame is presented.
    ASSERT_EQ(frames.size(), std::size_t(lastTold + 1));
    fs::path log = workDir / "interposer.log";
    setenv("ORVANELLE_INTERPOSER_LOG", log.c_str(), 1);
    unsigned long window = startOnScreen(screenWide, screenTall, ORVANELLE_RANDOM_INTERPOSER_PATH);
    unsetenv("ORVANELLE_INTERPOSER_LOG");
    ASSERT_NE(window, 0u) << demoOutput(run);
    Seen first = lookForAFirstFrame();
    ASSERT_FALSE(first.frames.empty()) << "no early frame seen";
    // Frame 600 or so: the flock on screen for three seconds.
    std::this_thread::sleep_until(first.after + std::chrono::seconds(10));
    Seen later = look(lastTold);
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
    EXPECT_EQ(later.frames.size(), 1u) << "the screen shows no one captured frame";
    std::ifstream in(log);
    std::ostringstream calls;
    calls << in.rdbuf();
    EXPECT_EQ(calls.str(), "SDL_CreateWindow\nSDL_RenderPresent\n") << "not in front of SDL";
}

// The picture is drawn by one of two renderers: OpenGL where there is a GPU,
// SDL's software renderer where OpenGL would only be Mesa's rasteriser, as
// on a virtual X server. Both must show the same sharp 4:3 picture.
struct RendererCase {
    const char *name;     // the test's name
    const char *driver;   // SDL_RENDER_DRIVER for the demo; null leaves the choice to it
    const char *expected; // the renderer the demo reports
};

constexpr RendererCase rendererCases[] = {
    {"ItsOwnChoiceWithoutAGpu", nullptr, "software"},
    {"OpenGlWhenAskedFor", "opengl", "opengl"},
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
    // A few seconds in, well before frame 800: the same panorama columns as
    // frame 0, and no beam or bird on screen.
    sleepSeconds(2);
    Screenshot shot = takeScreenshot(screen.display);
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
    sleepSeconds(2);
    Screenshot shot = takeScreenshot(screen.display);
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
    EXPECT_EQ(report(), std::string("renderer ") + GetParam().expected + "\nwindow 1920x1080\n");
}

INSTANTIATE_TEST_SUITE_P(Renderers, DemoOnRendererTest, ::testing::ValuesIn(rendererCases),
                         [](const ::testing::TestParamInfo<RendererCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
