// Tests of the frame pacer against a fake clock that moves only when the
// pacer sleeps or the test says time passed.
#include "platform/pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::int64_t ms = 1'000'000;
constexpr std::int64_t period = nanosPerSecond / framesPerSecond; // rounded down

std::int64_t fakeNow = 0;
std::int64_t oversleep = 0;             // added to every sleep, as a real sleep does
std::vector<std::int64_t> sleepTargets; // what the pacer asked for

std::int64_t readFake() {
    return fakeNow;
}
void sleepFake(std::int64_t when) {
    sleepTargets.push_back(when);
    if (when > fakeNow) fakeNow = when + oversleep;
}

constexpr PacerClock fakeClock{readFake, sleepFake};

class PacerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fakeNow = 5 * nanosPerSecond; // any start: the grid is relative
        oversleep = 0;
        sleepTargets.clear();
    }

    // Paces frames frames, each taking work ns of drawing before the wait;
    // returns the time each frame was let through.
    std::vector<std::int64_t> run(int frames, std::int64_t work) {
        std::vector<std::int64_t> shown;
        for (int i = 0; i < frames; ++i) {
            fakeNow += work;
            waitForFrame(pacer, fakeClock);
            shown.push_back(fakeNow);
        }
        return shown;
    }

    Pacer pacer;
};

TEST_F(PacerTest, FirstFrameGoesAtOnce) {
    run(1, 3 * ms);
    EXPECT_TRUE(sleepTargets.empty());
}

TEST_F(PacerTest, SteadySixtyHertz) {
    std::vector<std::int64_t> shown = run(600, 4 * ms);
    for (std::size_t i = 1; i < shown.size(); ++i) {
        std::int64_t gap = shown[i] - shown[i - 1];
        ASSERT_TRUE(gap == period || gap == period + 1) << "frame " << i << " gap " << gap;
    }
}

TEST_F(PacerTest, NoDriftOverAMinute) {
    struct Case {
        const char *name;
        std::int64_t work;
        std::int64_t oversleep;
    };
    // Sleeps that wake late and frames that need most of their period must
    // not push the grid: the 3,600th frame is due 60 s after the first.
    const Case cases[] = {
        {"exact sleeps", 2 * ms, 0},
        {"sleeps waking 1 ms late", 2 * ms, 1 * ms},
        {"heavy frames waking late", 12 * ms, 2 * ms},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        pacer = Pacer{};
        oversleep = c.oversleep;
        std::vector<std::int64_t> shown = run(3601, c.work);
        std::int64_t span = shown.back() - shown.front();
        EXPECT_GE(span, 60 * nanosPerSecond);
        EXPECT_LT(span, 60 * nanosPerSecond + period);
        // Every deadline asked for lies on the grid, not after the last wake-up.
        EXPECT_EQ(sleepTargets.back(), frameDeadline(pacer, 3600));
    }
}

TEST_F(PacerTest, NoBurstAfterAStall) {
    run(100, 2 * ms);
    fakeNow += 250 * ms; // a stall of 15 frames
    std::vector<std::int64_t> shown = run(100, 2 * ms);
    // The stalled frame goes at once; every one after it keeps a full period.
    for (std::size_t i = 1; i < shown.size(); ++i)
        ASSERT_GE(shown[i] - shown[i - 1], period) << "frame " << i << " came early";
}

TEST_F(PacerTest, SlightlyLateFrameStaysOnTheGrid) {
    run(10, 2 * ms);
    std::int64_t ninth = frameDeadline(pacer, 9);
    fakeNow += period + 3 * ms; // frame 10 comes 3 ms late, under half a period
    waitForFrame(pacer, fakeClock);
    EXPECT_EQ(frameDeadline(pacer, 9), ninth);
    waitForFrame(pacer, fakeClock);
    EXPECT_EQ(fakeNow, frameDeadline(pacer, 11));
}

TEST_F(PacerTest, SlowMachineRunsSlowerWithoutCatchingUp) {
    // Frames that take 25 ms each: every one is shown as soon as it is done.
    std::vector<std::int64_t> shown = run(50, 25 * ms);
    for (std::size_t i = 1; i < shown.size(); ++i)
        ASSERT_EQ(shown[i] - shown[i - 1], 25 * ms);
}

TEST_F(PacerTest, InactiveFramesNapAboutAMillisecond) {
    run(10, 2 * ms);
    for (int i = 0; i < 1000; ++i) {
        std::int64_t before = fakeNow;
        sleepTargets.clear();
        waitInactive(pacer, fakeClock);
        ASSERT_EQ(sleepTargets.size(), 1u);
        ASSERT_EQ(fakeNow - before, inactiveNap);
    }
    // Back in front: shown at once, then at 60 Hz from there.
    sleepTargets.clear();
    std::vector<std::int64_t> shown = run(3, 2 * ms);
    EXPECT_EQ(sleepTargets.size(), 2u);
    EXPECT_EQ(shown[1] - shown[0], period);
}

struct VsyncCase {
    const char *name;
    std::int64_t flipGap;
    VsyncVerdict verdict;
};

TEST(VsyncProbeTest, JudgesTheFlipRate) {
    const VsyncCase cases[] = {
        {"60 Hz", period, VsyncVerdict::steady},
        {"59.94 Hz", nanosPerSecond * 1001 / 60000, VsyncVerdict::steady},
        {"75 Hz", nanosPerSecond / 75, VsyncVerdict::offPace},
        {"144 Hz", nanosPerSecond / 144, VsyncVerdict::offPace},
        {"flips that do not wait", 100'000, VsyncVerdict::offPace},
        {"30 Hz", nanosPerSecond / 30, VsyncVerdict::offPace},
    };
    for (const VsyncCase &c : cases) {
        SCOPED_TRACE(c.name);
        VsyncProbe probe;
        std::int64_t t = 42 * nanosPerSecond;
        for (int i = 0; i < vsyncProbeFlips; ++i, t += c.flipGap)
            ASSERT_EQ(watchVsync(probe, t), VsyncVerdict::watching);
        EXPECT_EQ(watchVsync(probe, t), c.verdict);
    }
}

} // namespace
