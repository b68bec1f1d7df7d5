// SPDX-License-Identifier: MIT
// frame_show.h - one frame through a path: drawn, held to its slot on the
// 60 Hz grid, presented, then its flip and the path judged.
//
// The order is the pacer's (pacer.h): the frame is drawn before the wait,
// so that the wait absorbs the drawing, and presented right after it. When
// the flips hold the timeline below 60 Hz, they are asked to stop waiting
// for the display, and the judging of the path starts over, since the
// path's presents change with it. The path's calls are passed in, so tests
// drive a path that is slow on purpose over a fake clock.
#pragma once

#include <cstdint>

#include "present/pacer.h"
#include "present/path_judge.h"

struct ShowPath {
    bool (*draw)(const std::uint32_t *buffer); // false when drawing failed
    void (*present)();
    bool (*setFlipsWait)(bool wait); // null when the path's flips never wait
};

struct ShownFrame {
    bool drawn = false;    // draw succeeded (what the output held was presented)
    bool givesWay = false; // the judge found the path not keeping up
};

// Shows buffer through path on pacer's grid. judge is null for a path that
// is not judged (the surface, or a renderer the user named).
ShownFrame showPaced(const ShowPath &path, Pacer &pacer, PathJudge *judge, const PacerClock &clock,
                     const std::uint32_t *buffer);
