// SPDX-License-Identifier: MIT
// options.h - the demo's command line, parsed without side effects.
//
//   orvanelle [--window] [--display N] [--start SECONDS | --frame N] [--mute]
//             [--verbose] [--message-box] [--help] [--version]
//
// With no options the demo runs as it always has: full screen on the first
// monitor, from frame 0, with sound, silent on standard error. parseOptions
// only reads the arguments and says what to print and with which status to
// end, so that a table of command lines can be checked without a display.
#pragma once

#include <string>

#include "core/timeline.h"

struct DemoOptions {
    bool windowed = false;   // a resizable window instead of full screen
    int monitor = 0;         // which monitor, counted from 0
    int startFrame = 0;      // the first frame shown; earlier ones run unseen
    bool mute = false;       // no sound device at all
    bool verbose = false;    // say on standard error why something was not used
    bool messageBox = false; // a failure that ends the run shows in a box too
};

struct ParsedOptions {
    // -1: run the demo with options; 0: print out and end (help, version);
    // 2: say error and print usage after it on standard error, and end.
    int exitStatus = -1;
    DemoOptions options;
    std::string out;
    std::string error; // one line, without the program's name or a line break
    std::string usage;
};

// Reads argv[1, argc). --start SECONDS opens at frame 60 x SECONDS rounded to
// the nearest (0 to lastOpenFrame); --frame N names the frame itself; the
// two exclude each other. --display takes 0 and up; whether that monitor
// exists is known only once video starts. --message-box counts wherever it
// stands, also in a command line refused, whose error it then shows.
ParsedOptions parseOptions(int argc, const char *const *argv);
