// SPDX-License-Identifier: MIT
// demo_fixture.h - the demo binary run whole on a virtual X server of its
// own, for the end-to-end tests beside this file (one file for each thing a
// viewer does or sees: starting and ending, pacing, keys, full screen and
// window, sound).
//
// DemoTest gives each test a working folder of its own (the demo's assets
// are read from it), starts the X server and the demo, and stops and removes
// them after the test; DemoTimelineTest names the frame on screen. The
// helpers compare what the screen shows and the sound device heard with
// what the capture tool and the song decoder make of the same files.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "screen_frame.h"
#include "temp_dir.h"
#include "x_session.h"

namespace fs = std::filesystem;

inline constexpr int skyRows = 128;
inline constexpr int panoramaWidth = 1024;
inline constexpr int panoramaHeight = 128;
// Generous bounds: these are limits for a hung process, not speed targets.
inline constexpr double windowWait = 20;
inline constexpr double exitWait = 20;
inline constexpr double failureWait = 10;

void sleepSeconds(double seconds);

// A panorama in which every channel tells where it came from: red the
// column's low byte, green the row, blue the column's high bits and the
// row's low bits. A frame shifted by a column or a row, or with two
// channels swapped, no longer matches.
std::vector<std::uint8_t> fixturePanorama();

// The song as the demo plays it from frame n: frames sample frames of the
// working folder's song, looped and sought to frame n's time (n / 60 s);
// empty when it will not load.
std::vector<float> songFromFrame(const fs::path &workDir, int n, std::size_t frames);

// The song as the demo plays it from --start 60.
inline std::vector<float> songFromAMinuteIn(const fs::path &workDir, std::size_t frames) {
    return songFromFrame(workDir, 60 * 60, frames);
}

// Samples (left and right) compared to find a place in a stream: 1024 frames.
inline constexpr std::size_t probeSamples = 1024 * 2;

// Where in where (a sample index, on a frame's left sample) the
// probeSamples of what that begin at its sample at stand first; npos when
// nowhere.
std::size_t findSamples(const std::vector<float> &where, const std::vector<float> &what,
                        std::size_t at);

// Whether heard, from its sample at, is song's first count samples.
bool heardFrom(const std::vector<float> &heard, std::size_t at, const std::vector<float> &song,
               std::size_t count);

// Where heard, from its sample at, stops being song from its start: the
// first sample that differs, or where either ends.
std::size_t findDeparture(const std::vector<float> &heard, std::size_t at,
                          const std::vector<float> &song);

// The first sample from `from` on that is not silence (not 0); the
// samples' size when none is.
std::size_t skipSilence(const std::vector<float> &samples, std::size_t from);

// Runs the capture tool in workDir for frames first to last into out.
bool captureFrames(const fs::path &workDir, int first, int last, const fs::path &out);

// Frames 0 to last as the capture tool renders them in workDir; empty on failure.
std::vector<std::vector<std::uint32_t>> capturedFrames(const fs::path &workDir, int last);

// Frame 0 as the capture tool renders it in workDir.
std::vector<std::uint32_t> capturedFirstFrame(const fs::path &workDir);

// Which of frames first to first + count - 1, captured in workDir, a grab
// of the whole screen shows exactly; -1 for none. One frame is read at a
// time: hundreds of them would take hundreds of megabytes.
int matchingFrame(const fs::path &workDir, const Screenshot &shot, int first, int count);

// The checkout's own pictures and song, into the folder to.
void copyAssets(const fs::path &to);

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

    void writePanorama() { writeBytes(workDir / "data" / "gfx.dat", fixturePanorama()); }

    // Starts the server and the demo with arguments (and environment's
    // NAME=value entries for the demo alone) and waits for its window;
    // returns it. started is when this began.
    unsigned long startOnScreen(int width = screenWide, int height = screenTall,
                                const std::vector<std::string> &arguments = {},
                                const std::string &diskAudioFile = "/dev/null",
                                const std::vector<std::string> &environment = {}) {
        started = std::chrono::steady_clock::now();
        screen = startVirtualScreen(width, height);
        if (screen.pid <= 0) return 0;
        run = startDemo(ORVANELLE_DEMO_PATH, workDir.string(), screen.display, true, arguments,
                        diskAudioFile, environment);
        return waitForWindow(screen.display, "Orvanelle", windowWait);
    }

    // Starts the demo on the checkout's own pictures and song with
    // arguments, SDL's disk driver writing what the sound device plays into
    // the working folder, and waits for its window; returns it.
    unsigned long startListening(const std::vector<std::string> &arguments) {
        copyAssets(workDir);
        return startOnScreen(screenWide, screenTall, arguments, (workDir / "sound.raw").string());
    }

    // What the sound device has played so far, since startListening: the
    // floats the disk driver wrote, stereo pairs from the device's open.
    std::vector<float> samplesHeard() const { return readFloats(workDir / "sound.raw"); }

    // Starts the demo with arguments, lets its first picture show and ends
    // it with Escape, as a viewer who only looks; what it said goes to *said.
    void lookAndLeave(const std::vector<std::string> &arguments, std::string *said) {
        ASSERT_NE(startOnScreen(screenWide, screenTall, arguments), 0u) << demoOutput(run);
        waitForPicture(screen.display, windowWait);
        ASSERT_TRUE(pressKey(screen.display, "Escape"));
        EXPECT_EQ(waitForExit(run, exitWait), 0);
        *said = demoOutput(run);
    }

    fs::path workDir;
    VirtualScreen screen;
    DemoRun run;
    std::chrono::steady_clock::time_point started;
};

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
