// SPDX-License-Identifier: MIT
// A run from its start: the one start-up, and the loop over a list of frames.
#include "timeline/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "core/frame.h"
#include "effects/birds.h"
#include "scene_fixture.h"

namespace {

using Frame = std::vector<std::uint32_t>;

// Every frame 0..last drawn pass by pass, as the demo draws them.
std::vector<Frame> drawnOneByOne(int last) {
    SceneState state = restartRun();
    std::vector<Frame> frames;
    while (state.frame <= last) {
        runPass(state);
        frames.emplace_back(pixel, pixel + screenPixels);
    }
    return frames;
}

void loadPattern() {
    clearScene();
    const auto pano = patternPanorama();
    std::copy(pano.begin(), pano.end(), picture);
}

TEST(RunFrames, GivesEachListedFrameAsTheDemoDrawsIt) {
    loadPattern();
    // The flock's first frames, a gap over its first goals, and the pan's
    // first frame: the skipped passes must fly the flock as drawn ones do.
    const FrameList list{{{0, 1}, {5, 7}, {420, 423}, {801, 801}}};
    const std::vector<Frame> want = drawnOneByOne(801);
    SceneState state = restartRun();
    std::vector<int> prepared, given;
    const bool finished = runFrames(
        state, list, [&](int n) { prepared.push_back(n); },
        [&](int n) {
            given.push_back(n);
            EXPECT_TRUE(std::equal(want[std::size_t(n)].begin(), want[std::size_t(n)].end(), pixel))
                << "frame " << n;
            return true;
        });
    EXPECT_TRUE(finished);
    const std::vector<int> listed{0, 1, 5, 6, 7, 420, 421, 422, 423, 801};
    EXPECT_EQ(given, listed);
    EXPECT_EQ(prepared, listed);
    EXPECT_EQ(state.frame, 802);
}

// A tool's own catch-up (one that shows its progress) is asked for each
// range's first frame, from where the run stands, and the frames come out
// as with runPassesUntil's.
TEST(RunFrames, CatchesUpThroughTheCallableGiven) {
    loadPattern();
    const std::vector<Frame> want = drawnOneByOne(430);
    SceneState state = restartRun();
    std::vector<std::int64_t> asked;
    std::vector<int> given;
    const bool finished = runFrames(
        state, FrameList{{{0, 0}, {6, 7}, {430, 430}}},
        [&](SceneState &run, std::int64_t frame) {
            asked.push_back(run.frame);
            asked.push_back(frame);
            runPassesUntil(run, frame);
        },
        [](int) {},
        [&](int n) {
            given.push_back(n);
            EXPECT_TRUE(std::equal(want[std::size_t(n)].begin(), want[std::size_t(n)].end(), pixel))
                << "frame " << n;
            return true;
        });
    EXPECT_TRUE(finished);
    EXPECT_EQ(asked, (std::vector<std::int64_t>{0, 0, 1, 6, 8, 430}));
    EXPECT_EQ(given, (std::vector<int>{0, 6, 7, 430}));
}

TEST(RunFrames, StopsAtTheFrameItsSinkRefuses) {
    loadPattern();
    SceneState state = restartRun();
    std::vector<int> given;
    const bool finished = runFrames(state, FrameList{{{3, 4}, {10, 12}}}, [&](int n) {
        given.push_back(n);
        return n != 10;
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(given, (std::vector<int>{3, 4, 10}));
    EXPECT_EQ(state.frame, 11);
}

TEST(RestartRun, SetsTheFlockUpAsTheFirstRunDidAfterAnother) {
    loadPattern();
    restartRun();
    const std::vector<Bird> first(birds, birds + birdCount);
    // Far enough for every bird to have drawn many goals.
    SceneState state = restartRun();
    runPassesUntil(state, 3000);
    restartRun();
    EXPECT_EQ(std::memcmp(birds, first.data(), sizeof birds), 0);
}

TEST(StartRun, LoadsThePicturesAndBeginsAtFrameZero) {
    TempDir dir;
    const std::vector<std::uint8_t> pano = patternPanorama();
    std::ofstream(dir.path / "pano", std::ios::binary)
        .write(reinterpret_cast<const char *>(pano.data()), std::streamsize(pano.size()));
    std::ofstream(dir.path / "logo", std::ios::binary) << "abc";
    clearScene();
    const std::string panoPath = (dir.path / "pano").string();
    const std::string logoPath = (dir.path / "logo").string();
    const std::string missing = (dir.path / "missing").string();
    StartedRun run = startRun({panoPath.c_str(), logoPath.c_str(), missing.c_str()});
    EXPECT_EQ(run.read.panorama, pictureBytes);
    EXPECT_EQ(run.read.logo, 3u);
    EXPECT_EQ(run.read.captions, 0u);
    EXPECT_EQ(run.state.frame, 0);
    EXPECT_EQ(run.state.scroll, 704.0f);
    runPassesUntil(run.state, 700);
    drawFrame(run.state);
    const Frame fromStart(pixel, pixel + screenPixels);
    EXPECT_TRUE(std::equal(fromStart.begin(), fromStart.end(), drawnOneByOne(700)[700].begin()));
}

} // namespace
