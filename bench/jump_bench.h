// SPDX-License-Identifier: MIT
// jump_bench.h - what a jump back costs a run 24 hours in: from the
// checkpoints the run kept (timeline/checkpoints.h), and, for the figure
// before them, from frame 0, which is what a jump back cost without them.
#pragma once

#include <string>
#include <vector>

// Ten seconds back from frame lastOpenFrame (the left arrow key's jump) from
// frame 0; the same through the checkpoints; and the worst landing in the
// 24 hours through them, a frame just before a checkpoint, which runs a
// whole spacing of passes less one.
extern const std::string jumpFromStartName;
extern const std::string jumpBackName;
extern const std::string jumpWorstName;

// Registers the three; the first takes about a second an iteration, and
// running the timeline to 24 h before the others about as long again.
void registerJumpBenchmarks();

// The names, for leaving them out of the frame copy's ratios.
std::vector<std::string> jumpBenchmarkNames();
