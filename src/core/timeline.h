// SPDX-License-Identifier: MIT
// timeline.h - the timeline's fixed rates and limits, for every layer that
// counts in frames: the scene, the sound's mix, the pacing and the options.
#pragma once

#include <cstdint>

// Frames a second of the timeline: frame n is shown, and sounds, from n / 60 s.
constexpr int framesPerSecond = 60;

// How far the player's ← and → keys go, back and on: ten seconds, on the
// desktop and on the web page alike. A plain number, which the web site's
// script reads from here for the page.
constexpr std::int64_t keyJumpFrames = 600;
static_assert(keyJumpFrames == std::int64_t(10) * framesPerSecond, "10 s");

// The largest frame number the demo and its tools take from a user. Frames
// are named as ints, and a video's frame count from 0 (last + 1) must fit
// one too; reaching it takes hours of passes anyway.
constexpr int lastNamedFrame = 2147483646;

// The furthest frame the demo opens at, for every viewer: the command
// line's --start and --frame, and a web page's address. Every pass before
// the opening frame is computed (the flock depends on all of them): 24
// hours of the timeline take 2-4 s in a browser (docs/performance.md) and
// less natively; much further would be a wait without end in sight. The
// capture tool, which draws its frames anyway and says how far it has got,
// takes any up to lastNamedFrame. Written as a plain number: the web site's
// script reads it from here for the page.
constexpr std::int64_t lastOpenFrame = 5184000;
static_assert(lastOpenFrame == std::int64_t(24) * 60 * 60 * framesPerSecond, "24 hours");
