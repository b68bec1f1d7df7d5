// End-to-end tests of the demo binary on a virtual X server: how it ends,
// and what it puts on the screen.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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

// Frame 0 as the capture tool renders it in workDir.
std::vector<std::uint32_t> capturedFirstFrame(const fs::path &workDir) {
    fs::path out = workDir / "capture";
    std::string command = "cd '" + workDir.string() +
                          "' && '" ORVANELLE_CAPTURE_PATH "' --frames 0 --out '" + out.string() +
                          "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    return readFramePng(out / "frame-00000.png");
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
    unsigned long startOnScreen(int width = screenWide, int height = screenTall) {
        screen = startVirtualScreen(width, height);
        if (screen.pid <= 0) return 0;
        run = startDemo(ORVANELLE_DEMO_PATH, workDir.string(), screen.display);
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

INSTANTIATE_TEST_SUITE_P(Renderers, DemoOnRendererTest, ::testing::ValuesIn(rendererCases),
                         [](const ::testing::TestParamInfo<RendererCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
