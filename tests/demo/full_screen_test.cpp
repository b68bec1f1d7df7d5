// SPDX-License-Identifier: MIT
// full_screen_test.cpp - the picture full screen and in a window: the
// same sharp 4:3 frame through each renderer, bars on a wide screen, what
// an uncovered part shows, the window's size and resizing, Alt+Enter and
// F11, and drawing without the focus.
#include "demo_fixture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir.h"

namespace {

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
    std::string report() const { return readFile(reportPath); }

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
        // Looked at until the sky shows again: how soon it is drawn is the
        // renderer's and the machine's (software OpenGL under emulation
        // takes over a second), and only a display that never draws it
        // again runs out of the wait.
        const std::vector<std::uint32_t> sky(expected.begin(),
                                             expected.begin() + skyRows * frameWidth);
        std::vector<std::uint32_t> shown;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(windowWait);
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const Screenshot shot = grabScreen(screen.display, 0, skyRows * blockHeight);
            ASSERT_EQ(shot.width, screenWide);
            shown = frameRowsOnScreen(shot);
        } while (shown != sky && std::chrono::steady_clock::now() < deadline);
        ASSERT_TRUE(pressKey(screen.display, "Escape"));
        EXPECT_EQ(waitForExit(run, exitWait), 0);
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

} // namespace
