// SPDX-License-Identifier: MIT
// start_and_end_test.cpp - how the demo starts and how it ends: Escape, the
// close request, a far opening frame, no display, no files, the command
// line and what --verbose says, an installed copy started from /.
#include "demo_fixture.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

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

// One line, verbose or not, with SDL's own reason after ours: a desktop
// whose display fails says why even to a viewer who never asked.
TEST_F(DemoTest, WithoutADisplayItEndsWithOneAtOnceInOneLine) {
    writePanorama();
    struct Case {
        const char *name;
        bool diskAudio;
        std::vector<std::string> arguments;
    };
    // The usual sound drivers find no card here and would complain on stderr.
    const Case cases[] = {{"disk audio", true, {}},
                          {"usual audio drivers", false, {}},
                          {"verbose", true, {"--verbose", "--mute"}}};
    const std::string lead = "orvanelle: the display did not open: ";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run = startDemo(ORVANELLE_DEMO_PATH, workDir.string(), "", c.diskAudio, c.arguments);
        EXPECT_EQ(waitForExit(run, failureWait), 1);
        std::string said = demoOutput(run);
        // Verbose also says what it chose of the sound, before.
        if (!c.arguments.empty()) said = said.substr(std::min(said.find(lead), said.size()));
        ASSERT_EQ(said.rfind(lead, 0), 0u) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        EXPECT_GT(said.size(), lead.size() + 3) << "no reason: " << said;
        fs::remove(run.outputPath);
    }
}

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

TEST_F(DemoTest, VerboseSaysWhatItChoseAndWhatItLacks) {
    // No logo or song in workDir, and for the captions a FIFO that no one
    // writes to: read, it would hold the start up for ever.
    writePanorama();
    ASSERT_EQ(::mkfifo((workDir / "data" / "texts.dat").c_str(), 0600), 0);
    std::string said;
    ASSERT_NO_FATAL_FAILURE(lookAndLeave({"--verbose", "--mute"}, &said));
    for (const char *line : {"muted", "song not used: no file music/music.xm",
                             "logo not used: no readable file data/logo.dat",
                             "captions not used: data/texts.dat is a FIFO, not a regular file",
                             "display: full screen on monitor 0, 1600x1200, renderer surface"})
        EXPECT_NE(said.find(line), std::string::npos) << line << " in:\n" << said;
    EXPECT_EQ(said.find("panorama"), std::string::npos) << "the panorama was whole:\n" << said;
}

// A song it will not read says why, here one too big, rather than a bare
// "not a whole XM module" (one this user may not read is
// tests/audio/song_file_posix_test.cpp's).
TEST_F(DemoTest, VerboseSaysWhyTheSongIsNotUsed) {
    writePanorama();
    const fs::path song = workDir / "music" / "music.xm";
    fs::create_directories(song.parent_path());
    std::ofstream(song) << "XM";
    fs::resize_file(song, std::uintmax_t(40) << 20);
    std::string said;
    ASSERT_NO_FATAL_FAILURE(lookAndLeave({"--verbose", "--mute"}, &said));
    EXPECT_NE(said.find("song not used: music/music.xm is 40 MB, over the 32 MB a song may have"),
              std::string::npos)
        << said;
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
