// SPDX-License-Identifier: MIT
// Tests of the judge of a presentation path, alone and with frames shown
// through the pacer by a path made slow on purpose, on a fake clock that
// moves only when the scene, the path or a sleep takes time.
#include "present/path_judge.h"

#include <gtest/gtest.h>

#include "present/frame_show.h"

namespace {

constexpr std::int64_t ms = 1'000'000;
constexpr std::int64_t us = 1'000;
constexpr std::int64_t period = nanosPerSecond / framesPerSecond;

std::int64_t fakeNow = 0;

std::int64_t readFake() {
    return fakeNow;
}
// Sleeps wake 50 us late, as real ones do.
void sleepFake(std::int64_t when) {
    if (when > fakeNow) fakeNow = when + 50 * us;
}
constexpr PacerClock fakeClock{readFake, sleepFake};

// A machine and a path to show frames through: the scene's pass before each
// frame, the path's drawing and presenting, and a display whose flips (while
// they are asked to) wait for its next blank.
struct Machine {
    std::int64_t scene = 1 * ms;
    std::int64_t draw = 300 * us;
    std::int64_t present = 200 * us;
    std::int64_t refresh = 0; // the display's period; 0: flips never wait
    int hitchAt = -1;         // the frame whose present stalls once
    std::int64_t hitch = 0;
};

Machine machine;
bool flipsWait = false;
int frame = 0;

bool drawFake(const std::uint32_t *) {
    fakeNow += machine.draw;
    return true;
}

void presentFake() {
    fakeNow += machine.present;
    if (frame == machine.hitchAt) fakeNow += machine.hitch;
    if (flipsWait && machine.refresh > 0) fakeNow += machine.refresh - fakeNow % machine.refresh;
}

bool setFlipsWaitFake(bool wait) {
    flipsWait = wait;
    return true;
}

constexpr ShowPath fakePath{drawFake, presentFake, setFlipsWaitFake};

struct ShownRun {
    std::int64_t gaveWayAfter = -1; // how long into the run; -1: kept
    JudgedSpan judged;              // the span that decided, or the last one
    int frames = 0;                 // shown up to the verdict or the end
};

// Shows frames through the fake path for up to `seconds`, as the display
// does: scene, then the frame drawn, held, presented and judged.
ShownRun show(const Machine &m, int seconds) {
    machine = m;
    flipsWait = m.refresh > 0;
    fakeNow = 7 * nanosPerSecond; // any start: only the gaps count
    const std::int64_t start = fakeNow;
    Pacer pacer;
    judgeAfresh(pacer, flipsWait);
    PathJudge judge;
    ShownRun run;
    for (frame = 0; fakeNow - start < seconds * nanosPerSecond; ++frame) {
        fakeNow += m.scene;
        const ShownFrame shown = showPaced(fakePath, pacer, &judge, fakeClock, nullptr);
        run.frames = frame + 1;
        if (shown.givesWay) {
            run.gaveWayAfter = fakeNow - start;
            break;
        }
    }
    run.judged = judge.judged;
    return run;
}

TEST(PathJudge, PathsThatCannotKeepUpGiveWaySoonAndOthersAreKept) {
    struct Case {
        const char *name;
        Machine machine;
        bool givesWay;
    };
    const Case cases[] = {
        // What a GPU costs: a fraction of the frame, on time on the grid.
        {"a GPU path, flips returning at once", {}, false},
        {"a GPU path on a 60 Hz display it waits for", {.refresh = period}, false},
        {"a renderer at 13 fps (a software rasteriser on one core)", {.present = 75 * ms}, true},
        {"a renderer at 52.9 fps", {.draw = 1 * ms, .present = 17 * ms}, true},
        // 18.3 ms a frame without the scene: 54.6 fps, below 57.
        {"a renderer just too slow", {.scene = 0, .draw = 300 * us, .present = 18 * ms}, true},
        // 59 fps loses under 2% of the slots.
        {"a renderer a little slow (59 fps)", {.scene = 0, .present = 16'650 * us}, false},
        // The scene, not the path, holds the timeline back: no other path
        // would mend it.
        {"a slow scene over a fast path", {.scene = 25 * ms}, false},
        {"a slow scene over a path that waits for 60 Hz",
         {.scene = 25 * ms, .refresh = period},
         false},
        // Flips that wait for a slower display hold the frames back until
        // the pacer stops them waiting: that is the display's wait, not the
        // path's cost, and the judge starts over with the flips' new way.
        {"a fast path on a 24 Hz display (a television's film mode)",
         {.refresh = nanosPerSecond / 24},
         false},
        {"one stall of a whole second", {.hitchAt = 300, .hitch = 1000 * ms}, false},
        {"one hitch of 100 ms", {.hitchAt = 300, .hitch = 100 * ms}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ShownRun run = show(c.machine, 20);
        if (c.givesWay) {
            // Within the first two spans of at least 2 s each.
            EXPECT_GE(run.gaveWayAfter, judgedSpan);
            EXPECT_LT(run.gaveWayAfter, 2 * judgedSpan + 100 * ms);
            EXPECT_LT(shownRateTenths(run.judged), 570);
            EXPECT_GT(pathPercent(run.judged), 50);
        } else {
            EXPECT_EQ(run.gaveWayAfter, -1)
                << "after " << run.frames << " frames, " << shownRateTenths(run.judged)
                << " tenths a second, " << pathPercent(run.judged) << "% path";
        }
    }
}

TEST(PathJudge, ASpanIsJudgedOnlyOnceItLastsTwoSeconds) {
    // Frames 40 ms apart, all the path's: too slow from the first, yet no
    // verdict before 2 s of them.
    PathJudge judge;
    EXPECT_FALSE(judgeFrame(judge, 0, 40 * ms));
    int frames = 0;
    bool gaveWay = false;
    while (!gaveWay && frames < 100)
        gaveWay = judgeFrame(judge, ++frames * 40 * ms, 40 * ms);
    EXPECT_EQ(frames, 50);
    EXPECT_EQ(judge.judged.frames, 50);
    EXPECT_EQ(pathPercent(judge.judged), 100);
    EXPECT_EQ(shownRateTenths(judge.judged), 250);
}

TEST(PathJudge, ALateFrameLosesOneSlotAtMost) {
    // Frames on the 60 Hz grid but for a few from frame 30 on, which come
    // later than their slots by offset(frame); a slot is a sixtieth of a
    // second, and span.lost counts in sixtieths of a nanosecond.
    struct Case {
        const char *name;
        std::int64_t (*offset)(int frame);
        std::int64_t lostSlotsTimes2;
    };
    const Case cases[] = {
        // A stall of a second, after which the frames keep a new grid.
        {"a stall of a second", [](int i) { return i >= 30 ? nanosPerSecond : 0; }, 2},
        // Five frames a period and a half apart, then a new grid.
        {"five frames late by half a period each",
         [](int i) { return i < 30 ? 0 : std::min(i - 29, 5) * period / 2; }, 5},
        // One frame late, the next back on its slot: the grid was kept.
        {"one late frame, then the grid caught up", [](int i) { return i == 30 ? period / 2 : 0; },
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PathJudge judge;
        for (int i = 0; judge.judged.frames == 0; ++i)
            judgeFrame(judge, i * nanosPerSecond / framesPerSecond + c.offset(i), 0);
        EXPECT_NEAR(double(judge.judged.lost),
                    double(c.lostSlotsTimes2) * double(nanosPerSecond) / 2, 10.0 * framesPerSecond);
    }
}

TEST(PathJudge, TheFiftySevenFramesASecondLine) {
    // A span of exactly 2 s whose frames share it evenly, all the path's
    // time: 114 frames (5% of 120 slots lost) are kept, 113 give way.
    struct Case {
        int frames;
        bool givesWay;
    };
    for (const Case c : {Case{114, false}, Case{113, true}}) {
        SCOPED_TRACE(c.frames);
        PathJudge judge;
        judgeFrame(judge, 0, 0);
        bool gaveWay = false;
        for (int i = 1; i <= c.frames; ++i)
            gaveWay = judgeFrame(judge, judgedSpan * i / c.frames, period);
        EXPECT_EQ(judge.judged.time, judgedSpan);
        EXPECT_EQ(gaveWay, c.givesWay);
    }
}

TEST(PathJudge, TheSceneOrAWaitTakingMostOfTheTimeIsNotThePathsFault) {
    // 30 fps, the path's own part 40% or 60% of each frame.
    struct Case {
        std::int64_t pathPart;
        bool givesWay;
    };
    for (const Case c : {Case{40 * period * 2 / 100, false}, Case{60 * period * 2 / 100, true}}) {
        PathJudge judge;
        bool gaveWay = false;
        for (int i = 0; i <= 61 && !gaveWay; ++i)
            gaveWay = judgeFrame(judge, i * 2 * period, c.pathPart);
        EXPECT_EQ(gaveWay, c.givesWay) << c.pathPart;
    }
}

TEST(PathJudge, RestartingForgetsTheSpanAndTheGapAcrossIt) {
    // A slow second, a restart (a pause, an unseen spell), then 60 fps:
    // neither the slow frames nor the pause count against the path.
    PathJudge judge;
    std::int64_t t = 0;
    for (int i = 0; i < 30; ++i, t += 40 * ms)
        ASSERT_FALSE(judgeFrame(judge, t, 40 * ms));
    restartJudge(judge);
    t += 10 * nanosPerSecond;
    for (int i = 0; i < 500; ++i)
        ASSERT_FALSE(judgeFrame(judge, t + i * nanosPerSecond / framesPerSecond, 2 * ms))
            << "frame " << i;
    EXPECT_EQ(judge.judged.frames, 120);
    EXPECT_EQ(judge.judged.time, judgedSpan);
}

} // namespace
