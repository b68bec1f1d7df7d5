// SPDX-License-Identifier: MIT
// passes.h - the frame loop run unseen up to a far first frame, with its
// progress on a terminal.
//
// A frame hours into the timeline is millions of passes away (every one
// is run: the flock's path depends on all of them), ten million a second
// or so; runPassesUntil runs them in chunks, and a run that takes more
// than a second shows "pass N/M" as the other long steps do.
#pragma once

#include <cstdint>

#include "core/scene.h"

void runPassesShowing(SceneState &state, std::int64_t frame);
