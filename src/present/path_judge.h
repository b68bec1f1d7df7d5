// SPDX-License-Identifier: MIT
// path_judge.h - whether the way frames are shown keeps up with the timeline.
//
// A renderer can cost more than a frame's period where no GPU stands
// behind it (Direct3D or OpenGL on a software rasteriser that no probe
// could tell from a GPU), while the surface path, scaled in one pass here,
// keeps 60 Hz on the same core. The judge watches the shown frames in
// spans of at least judgedSpan and says that the path gives way when, over
// a span, both
//  - the timeline lost more than lostSlotsPercent of its 60 Hz slots (it
//    showed fewer than 57 frames a second), and
//  - the path's own time, drawing and presenting, was more than half of the
//    span, so that a slow scene or a busy machine, which no other path
//    would mend, is not blamed on it.
// A frame loses the span at most one slot, however late it comes, so that
// one hitch or stall costs a span one slot, not the seconds it lasted: only
// a steady shortfall counts. A frame that comes early (the pacer catching
// up after a late one) wins back what it gains. A path that keeps up loses
// nothing, however it presents: the pacer holds every frame to its slot.
//
// The caller starts the judging over whenever what it judges changes: a
// new path or window, flips asked to wait for the display or not, an unseen
// spell or a pause (the time the picture stood is no path's). Pure: times
// are passed in, so tests drive it with a fake clock.
#pragma once

#include <cstdint>

#include "present/pacer.h"

// The least time a span is judged over.
constexpr std::int64_t judgedSpan = 2 * nanosPerSecond;
// The share of a span's slots the timeline may lose without the path
// giving way.
constexpr int lostSlotsPercent = 5;
// Figures of a span, as the verbose line gives them.
struct JudgedSpan {
    std::int64_t time = 0;     // from the frame before the span's first to its last
    std::int64_t lost = 0;     // past the frames' periods, at most one a frame; ns / 60
    std::int64_t pathTime = 0; // the path's own part of time
    int frames = 0;            // frames shown in it
};

struct PathJudge {
    bool started = false;       // a frame was shown since the start: lastShown is set
    std::int64_t lastShown = 0; // when the last frame was shown
    JudgedSpan span;            // the span being filled
    JudgedSpan judged;          // the last span judged
};

// Forgets the span being filled; the next frame starts a new one.
void restartJudge(PathJudge &judge);

// Notes a frame shown at shownAt (after its present returned) whose drawing
// and presenting took pathNanos. Returns true when it closes a span over
// which the path did not keep up; judge.judged then holds that span.
bool judgeFrame(PathJudge &judge, std::int64_t shownAt, std::int64_t pathNanos);

// The frames a second a span showed, to one decimal, times ten
// (529 for 52.9), rounded down; 0 for a span of no time.
int shownRateTenths(const JudgedSpan &span);

// The path's share of a span in whole percent, rounded down; 0 for a span
// of no time.
int pathPercent(const JudgedSpan &span);
