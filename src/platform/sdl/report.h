// SPDX-License-Identifier: MIT
// report.h - what the display says about itself.
//
// With verbose (chooseDisplay's), one line on stderr of what was chosen at
// each opening and mode switch, and why a renderer gave way. A failure
// that ends the run is said whether verbose or not, through
// platform/alert.h, in words made here. For measuring scripts, when the environment variable
// ORVANELLE_REPORT_RENDERER names a file, a successful opening writes into
// it the presenter's name and the window's size, as "renderer NAME" and
// "window WIDTHxHEIGHT" lines. Nothing else is ever printed or written.
#pragma once

// Takes effect for every report from now on.
void setVerbose(bool verbose);

// With verbose, the window's mode, monitor and size, the presenter, the
// picture's size, how it is drawn and how it is paced.
void reportChoice();

// With verbose, that the renderer just shown with gave way, and over what
// span of frames; call before the window is made anew.
void reportGiveWay();

// "what: SDL's error", the line of a failure that ends the run (for
// platform/alert.h), in a buffer of its own until the next call. Taken
// before anything else is done, which may set SDL's error anew.
const char *fatalLine(const char *what);

// Writes the report variable's file, when it names one.
void reportRenderer();
