// SPDX-License-Identifier: MIT
// passes.cpp - unseen passes in chunks, with progress; see passes.h.
#include "passes.h"

#include <algorithm>

#include "progress.h"
#include "timeline/loop.h"

namespace {
// A few milliseconds of passes between two looks at the clock.
constexpr std::int64_t passesAtATime = 1 << 16;
} // namespace

void runPassesShowing(SceneState &state, std::int64_t frame) {
    if (state.frame >= frame) return;
    Progress progress;
    const std::int64_t from = state.frame;
    startProgress(&progress, frame - from, passesUnit, std::chrono::seconds(1));
    while (state.frame < frame) {
        runPassesUntil(state, std::min(frame, state.frame + passesAtATime));
        showProgress(&progress, state.frame - from);
    }
    endProgress(&progress);
}
