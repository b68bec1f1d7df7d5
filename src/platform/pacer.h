// pacer.h - keeps shown frames at a steady 60 Hz when the display does not.
//
// Frames are due on a fixed grid: frame n of a run is due at origin +
// n * 1 s / 60, each deadline computed from the origin rather than added up,
// so 3,600 frames take 60 s to the nanosecond whatever the sleeps overshoot.
// A frame that comes more than half a period late starts a new grid at the
// moment it is shown: the lost time is given up, never made good by a burst
// of early frames. While the window is unseen the pacer only naps about a
// millisecond per frame and forgets its grid, so the first frame back in
// front is shown at once and paced from there.
//
// Page flipping paces by itself; vsyncProbe watches it for the first two
// seconds and says whether the flips really come at 60 Hz (a display may
// report 60 Hz and flip at another rate, or not wait at all).
//
// The clock is passed in, so tests drive the pacer with a fake one.
#pragma once

#include <cstdint>

struct PacerClock {
    std::int64_t (*now)();                 // monotonic time, nanoseconds
    void (*sleepUntil)(std::int64_t when); // returns at or a little after when
};

struct Pacer {
    std::int64_t origin = 0; // when frame 0 of the current grid was shown
    std::int64_t shown = 0;  // frames shown on the current grid
    bool running = false;    // false until the first frame, and after an unseen spell
};

constexpr int framesPerSecond = 60;
constexpr std::int64_t nanosPerSecond = 1'000'000'000;
// One period is 16,666,666.67 ns; deadlines round down to whole nanoseconds.
constexpr std::int64_t framePeriodFloor = nanosPerSecond / framesPerSecond;
// A nap of about a millisecond per unseen frame.
constexpr std::int64_t inactiveNap = 1'000'000;

// Returns floor(n * 1e9 / 60) ns after the grid's origin, for n >= 0.
std::int64_t frameDeadline(const Pacer &pacer, std::int64_t n);

// Waits until the next frame on the grid is due, or starts a new grid when
// this is the first frame or the frame is more than half a period late.
void waitForFrame(Pacer &pacer, const PacerClock &clock);

// Sleeps inactiveNap and drops the grid; for frames that are not shown.
void waitInactive(Pacer &pacer, const PacerClock &clock);

struct VsyncProbe {
    std::int64_t start = 0; // time of the first flip watched
    int flips = 0;          // flips since start
};

enum class VsyncVerdict { watching, steady, offPace };

// Flips watched before a verdict, and how far their mean period may stray.
constexpr int vsyncProbeFlips = 120;
constexpr double vsyncTolerance = 0.05;

// Call after each page flip with its time. After vsyncProbeFlips flips,
// returns steady when their mean period is within vsyncTolerance of 1/60 s,
// else offPace; watching before that. Restart it (a new VsyncProbe) after
// an unseen spell, which breaks the chain of flips.
VsyncVerdict watchVsync(VsyncProbe &probe, std::int64_t flipTime);
