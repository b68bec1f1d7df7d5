// SPDX-License-Identifier: MIT
// alert.h - a failure that ends the run, said where someone will read it.
//
// Every failure that ends the run with a status other than 0 (the display
// that will not open or cannot be made again, a monitor the system lacks,
// a command line refused) says one line on standard error, verbose or not.
// Started from a desktop's menu or by a double click, no one reads that
// stream: the demo is then asked (setAlertBox) to show the same line in a
// message box as well, and the run ends once the box is closed. Who asks
// is the caller's: an explicit option that the desktop entry passes, or on
// Windows a process with no console or stream to write to; it is never
// guessed from the terminal. Where no box can be shown (no desktop at all)
// only the line is said.
#pragma once

// Takes effect for every later alertFatal; off at first.
void setAlertBox(bool show);

// Writes "orvanelle: " line and a line break on standard error; then, when
// asked, shows line (its first letter as a capital) in an error box titled
// "Orvanelle" and returns once it is closed.
void alertFatal(const char *line);
