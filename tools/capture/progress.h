// SPDX-License-Identifier: MIT
// progress.h - a one-line progress report on standard error for long work.
//
// Shown only when standard error is a terminal: a log file or a pipe gets
// nothing, so scripts and tests see a quiet tool. The line is redrawn in
// place at most a few times a second and ended with a newline. A step
// that is done in well under a second may stay silent: it shows nothing
// until it has taken the time it was given to stay quiet.
#pragma once

#include <chrono>
#include <string>

// What a step counts, in its line: "frame" and "fps" for the frames
// encoded, "pass" and "passes/s" for the frame loop run unseen up to the
// first frame, "sound of frame" and "fps" for the song track.
struct ProgressUnit {
    const char *counted;
    const char *rate;
};
constexpr ProgressUnit framesUnit{"frame", "fps"};
constexpr ProgressUnit passesUnit{"pass", "passes/s"};
constexpr ProgressUnit soundUnit{"sound of frame", "fps"};

struct Progress {
    bool terminal = false, shown = false;
    ProgressUnit unit = framesUnit;
    long long total = 0;
    std::chrono::steady_clock::duration quiet{};
    std::chrono::steady_clock::time_point start, lastDrawn;
};

// "frame 1200/5401  61.3 fps  1:08 left": done of total, the mean rate so
// far, and the time left at that rate rounded down to whole seconds; the
// rate and time read "-" until any time has passed.
std::string progressLine(long long done, long long total, double seconds,
                         ProgressUnit unit = framesUnit);

// Starts a step of total units; nothing shows before quiet has passed.
void startProgress(Progress *progress, long long total, ProgressUnit unit = framesUnit,
                   std::chrono::steady_clock::duration quiet = {});
void showProgress(Progress *progress, long long done);
void endProgress(Progress *progress);
