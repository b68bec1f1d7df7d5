// SPDX-License-Identifier: MIT
// The capture tool as a user runs it: the real binary, in a working folder
// holding fixture assets.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>

#include "capture.h"
#include "capture_run.h"
#include "core/assets.h"
#include "core/frame.h"
#include "core/random.h"
#include "documented_options.h"
#include "effects/birds.h"
#include "emulator.h"
#include "scene_fixture.h"
#include "temp_dir.h"
#include "timeline/loop.h"

namespace {
namespace fs = std::filesystem;

TEST(CaptureCli, FramesMatchTheDemosFrameLoopWordForWord) {
    TempDir dir;
    writeFixtureAssets(dir.path);
    const ToolRun run = capture(dir.path, "--frames 0,1600,2551,3000-3002,4300 --out frames");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const std::vector<fs::path> expectedFiles = {
        "frame-00000.png", "frame-01600.png", "frame-02551.png", "frame-03000.png",
        "frame-03001.png", "frame-03002.png", "frame-04300.png"};
    EXPECT_EQ(filesIn(dir.path / "frames"), expectedFiles);

    // The same start-up and loop in this process, from the same folder.
    const auto previous = fs::current_path();
    fs::current_path(dir.path);
    loadAssets();
    fs::current_path(previous);
    resetRandom();
    setupBirds();
    SceneState state;
    for (const int frame : {0, 1600, 2551, 3000, 3001, 3002, 4300}) {
        while (state.frame < frame)
            runPass(state);
        drawFrame(state);
        int w = 0, h = 0;
        const auto words = readPngWords(dir.path / "frames" / frameFileName(frame), &w, &h);
        ASSERT_EQ(words.size(), std::size_t(screenPixels)) << "frame " << frame;
        EXPECT_TRUE(std::equal(words.begin(), words.end(), pixel)) << "frame " << frame;
        advanceScene(state);
    }
}

// With --size each PNG is the frame as the demo's display shows it at that
// size: the tool's own 320x200 frame through the same fit, word for word.
TEST(CaptureCli, ASizeWritesTheFrameAsTheDisplayFitsIt) {
    TempDir dir;
    writeFixtureAssets(dir.path);
    ASSERT_EQ(capture(dir.path, "--frames 1600 --out plain").status, 0);
    const ToolRun run = capture(dir.path, "--frames 1600 --out fitted --size 960x720");
    ASSERT_EQ(run.status, 0) << run.err;
    int w = 0, h = 0;
    const auto frame = readPngWords(dir.path / "plain/frame-01600.png", &w, &h);
    ASSERT_EQ(frame.size(), std::size_t(screenPixels));
    const auto fitted = readPngWords(dir.path / "fitted/frame-01600.png", &w, &h);
    ASSERT_EQ(w, 960);
    ASSERT_EQ(h, 720);
    std::vector<std::uint32_t> expected(std::size_t(960) * 720);
    prepareFit({960, 720});
    fitFrame(frame.data(), expected.data());
    EXPECT_TRUE(fitted == expected);
}

// No pictures, or FIFOs in their places (which no one will ever write to):
// either way the frame is drawn at once, black.
TEST(CaptureCli, RunsWithNoPicturesToRead) {
    for (const bool fifos : {false, true}) {
        SCOPED_TRACE(fifos ? "FIFOs" : "no files");
        TempDir dir;
        if (fifos) {
            fs::create_directories(dir.path / "data");
            for (const char *name : {"data/gfx.dat", "data/logo.dat", "data/texts.dat"})
                ASSERT_EQ(::mkfifo((dir.path / name).c_str(), 0600), 0) << name;
        }
        const ToolRun run = capture(dir.path, "--frames 0 --out .");
        ASSERT_EQ(run.status, 0) << run.err;
        int w = 0, h = 0;
        const auto words = readPngWords(dir.path / "frame-00000.png", &w, &h);
        ASSERT_EQ(words.size(), std::size_t(screenPixels));
        EXPECT_TRUE(std::all_of(words.begin(), words.end(), [](auto v) { return v == 0; }));
    }
}

TEST(CaptureCli, HelpDescribesTheOptions) {
    TempDir dir;
    const ToolRun run = capture(dir.path, "--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(helpOptions(run.out), sortedWords(ORVANELLE_DOCUMENTED_OPTIONS));
}

struct BadRun {
    const char *name;
    const char *args;
};

class CaptureCliRejects : public ::testing::TestWithParam<BadRun> {};

TEST_P(CaptureCliRejects, WithOneErrorLineAndNoFiles) {
    TempDir dir;
    // A regular file where a folder is wanted.
    writeBytes(dir.path / "plain", {1});
    const ToolRun run = capture(dir.path, GetParam().args);
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(isOneErrorLine(run.err)) << run.err;
    EXPECT_EQ(filesIn(dir.path), std::vector<fs::path>{"plain"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureCliRejects,
    ::testing::Values(BadRun{"NotANumber", "--frames ten --out out"},
                      BadRun{"Negative", "--frames=-5 --out out"},
                      BadRun{"Reversed", "--frames 9-3 --out out"}, BadRun{"NoFrames", "--out out"},
                      BadRun{"UnknownOption", "--frames 0 --fast"},
                      BadRun{"FolderUnderAFile", "--frames 0 --out plain/sub"},
                      BadRun{"FileAsFolder", "--frames 0 --out plain"},
                      BadRun{"OddSize", "--frames 0 --out out --size 961x720"},
                      BadRun{"SizeAndScale", "--frames 0 --out out --size 960x720 --scale 3"}),
    [](const auto &info) { return info.param.name; });

TEST(CaptureCli, FolderThatCannotBeWrittenFailsBeforeAnyWork) {
    TempDir dir;
    // Not even root may create files in a process's /proc folder.
    const ToolRun run = capture(dir.path, "--frames 0 --out /proc/self");
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(isOneErrorLine(run.err)) << run.err;
    // Said of the folder, with the system's reason, and of no frame.
    const std::string said = "cannot write in output folder /proc/self: ";
    const std::size_t at = run.err.find(said);
    ASSERT_NE(at, std::string::npos) << run.err;
    EXPECT_GT(run.err.size(), at + said.size() + 1) << "no reason: " << run.err;
    EXPECT_EQ(run.err.find("frame-"), std::string::npos) << run.err;
}

TEST(CaptureCli, FailedPngWriteLeavesNothingUnderItsName) {
    TempDir dir;
    writeBytes(dir.path / "data/gfx.dat", noise(pictureBytes, 3));
    fs::create_directory(dir.path / "out");
    // A 50 KB file size limit: the noisy frames' PNGs do not fit, as on a
    // full disk. The signal is ignored so that the write fails with EFBIG.
    const ToolRun run = capture(dir.path, "--frames 0-2 --out out", "ulimit -f 100; trap '' XFSZ;");
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(isOneErrorLine(run.err)) << run.err;
    EXPECT_NE(run.err.find("frame-00000.png"), std::string::npos) << run.err;
    EXPECT_TRUE(filesIn(dir.path / "out").empty());
}
// True when every file in folder is a whole 320x200 PNG and none is hidden.
bool onlyWholeFrames(const fs::path &folder) {
    for (const fs::path &name : filesIn(folder)) {
        int w = 0, h = 0;
        if (name.string()[0] == '.' ||
            readPngWords(folder / name, &w, &h).size() != std::size_t(screenPixels)) {
            ADD_FAILURE() << name << " is not a whole frame";
            return false;
        }
    }
    return true;
}

// A far frame is tens of millions of passes away: on a terminal the
// passes show their progress, once they have taken a second. Under an
// emulator, ten times slower, a tenth of them take that long.
TEST(CaptureCli, PassesToAFarFrameShowProgressOnATerminal) {
    if (!*SCRIPT_PROGRAM) GTEST_SKIP() << "left out: no script program to give a terminal";
    const std::string frame = emulated ? "4000000" : "40000000";
    TempDir dir;
    writeFixtureAssets(dir.path);
    const fs::path shown = dir.path / "shown.txt";
    const auto start = std::chrono::steady_clock::now();
    const int status =
        runCommand("cd '" + dir.path.string() + "' && '" SCRIPT_PROGRAM "' -qec \"" +
                   programWords(CAPTURE_BINARY) + " --frames " + frame +
                   " --out shots\" /dev/null </dev/null >'" + shown.string() + "' 2>&1");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(status, 0) << readFile(shown);
    const std::string text = readFile(shown);
    if (took.count() < 1.5)
        GTEST_SKIP() << frame << " passes took " << took.count()
                     << " s here, too little to pass the second before progress shows";
    EXPECT_NE(text.find("pass " + frame + "/" + frame + "  "), std::string::npos) << text;
    EXPECT_NE(text.find(" passes/s "), std::string::npos) << text;
    EXPECT_EQ(filesIn(dir.path / "shots"), std::vector<fs::path>{"frame-" + frame + ".png"});
}

// Three captures of the same frames into one folder at once each finish,
// and every frame is the one a capture alone writes.
TEST(CaptureCli, CapturesSideBySideIntoOneFolderEachFinish) {
    TempDir dir;
    writeFixtureAssets(dir.path);
    ASSERT_EQ(capture(dir.path, "--frames 0-40 --out alone").status, 0);
    const std::string tool = programWords(CAPTURE_BINARY) + " --frames 0-40 --out shots";
    std::string command = "cd '" + dir.path.string() + "' || exit 1; ";
    for (const char *run : {"a", "b", "c"})
        command += "(" + tool + " 2>" + run + ".err; echo $? >" + run + ".status) & ";
    ASSERT_EQ(runCommand(command + "wait"), 0);
    for (const char *run : {"a", "b", "c"})
        EXPECT_EQ(readFile(dir.path / (std::string(run) + ".status")), "0\n")
            << readFile(dir.path / (std::string(run) + ".err"));
    EXPECT_EQ(filesIn(dir.path / "shots"), filesIn(dir.path / "alone"));
    for (const fs::path &name : filesIn(dir.path / "alone"))
        EXPECT_TRUE(readFile(dir.path / "shots" / name) == readFile(dir.path / "alone" / name))
            << name;
}

// Stopped mid-capture by SIGINT, SIGTERM or SIGHUP, or killed outright: it
// ends by that signal and leaves only whole frames, nothing hidden.
TEST(CaptureCli, ACaptureStoppedOrKilledLeavesOnlyWholeFrames) {
    TempDir dir;
    writeFixtureAssets(dir.path);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove_all(dir.path / "shots");
        const StoppedRun run = captureStopped(dir.path, "--frames 0-100000 --out shots",
                                              "shots/frame-00003.png", signal);
        EXPECT_EQ(run.signal, signal) << "exit status " << run.status << ": " << run.err;
        EXPECT_TRUE(onlyWholeFrames(dir.path / "shots"));
        EXPECT_GE(filesIn(dir.path / "shots").size(), 4u);
    }
}

// A full disk, at the first frame and part way: the capture fails saying
// so, every frame it wrote is whole, and the frame it could not write is
// the old one, byte for byte.
TEST(CaptureCli, AFullDiskKeepsTheOldFrameAndSaysWhy) {
    TempDir dir;
    const fs::path seed = dir.path / "seed";
    writeFixtureAssets(seed);
    // Noise: PNG cannot squeeze it, so each frame takes room.
    writeBytes(seed / "data/gfx.dat", noise(pictureBytes, 3));
    ASSERT_EQ(capture(seed, "--frames 0-1 --out shots").status, 0);
    const std::size_t frameBytes = fs::file_size(seed / "shots/frame-00000.png");
    fs::remove(seed / "shots/frame-00000.png");
    writeBytes(seed / "shots/frame-00001.png", {'o', 'l', 'd'});
    const struct {
        const char *name;
        std::size_t freeBytes;
        std::vector<fs::path> written; // besides the old frame 1
    } cases[] = {
        {"no room at all", 0, {}},
        {"room for one frame", frameBytes + 4096, {"frame-00000.png"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path kept = dir.path / "kept";
        const SmallDiskCapture run =
            captureOnSmallDisk(seed, c.freeBytes, kept, "--frames 0-2 --out shots");
        if (!run.skipped.empty()) GTEST_SKIP() << "no small disk here: " << run.skipped;
        const std::string &err = run.err;
        EXPECT_EQ(run.status, 1) << err;
        EXPECT_TRUE(isOneErrorLine(err)) << err;
        EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
        std::vector<fs::path> expected = c.written;
        expected.push_back("frame-00001.png");
        EXPECT_EQ(filesIn(kept / "shots"), expected);
        EXPECT_EQ(readFile(kept / "shots/frame-00001.png"), "old");
        for (const fs::path &name : c.written) {
            int w = 0, h = 0;
            EXPECT_EQ(readPngWords(kept / "shots" / name, &w, &h).size(),
                      std::size_t(screenPixels));
        }
    }
}
} // namespace
