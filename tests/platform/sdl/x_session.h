// SPDX-License-Identifier: MIT
// x_session.h - what the end-to-end tests need to run the demo as a user
// would: a virtual X server of their own, the demo as a child process, key
// presses and close requests sent to its window, and screenshots (the grab
// itself is bench/x_grab.h's, shared with the measuring scripts).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "x_grab.h"

struct VirtualScreen {
    pid_t pid = -1;
    std::string display; // ":N", chosen by the server
};

// Starts Xvfb at width x height x 24 on a free display; pid -1 on failure.
VirtualScreen startVirtualScreen(int width, int height);
void stopVirtualScreen(VirtualScreen &screen);

struct DemoRun {
    pid_t pid = -1;
    std::string outputPath; // the child's stdout and stderr, together
};

// Starts program with arguments in workDir with DISPLAY set to display
// (unset when empty) and no Wayland; with diskAudio, SDL's disk audio writes
// to diskAudioFile, else SDL picks its usual sound drivers; environment's
// NAME=value entries are set for it alone, last. pid -1 on failure.
DemoRun startDemo(const std::string &program, const std::string &workDir,
                  const std::string &display, bool diskAudio = true,
                  const std::vector<std::string> &arguments = {},
                  const std::string &diskAudioFile = "/dev/null",
                  const std::vector<std::string> &environment = {});

// Waits up to seconds for the child to end; returns its exit status, or -1
// (after killing it) when it did not end in time or died of a signal.
int waitForExit(DemoRun &run, double seconds);

// Everything the child wrote to stdout and stderr.
std::string demoOutput(const DemoRun &run);

// Waits up to seconds for a viewable top-level window named title that has
// the input focus; returns its id or 0.
unsigned long waitForWindow(const std::string &display, const char *title, double seconds);

// Waits up to seconds for a viewable top-level window named title, focused
// or not (a message box takes no focus without a window manager); returns
// its id or 0.
unsigned long waitForShownWindow(const std::string &display, const char *title, double seconds);

// Whether the child is still running: neither ended nor reaped.
bool stillRunning(const DemoRun &run);

struct WindowBox {
    int x = 0, y = 0, width = 0, height = 0; // on the screen; width 0 if unknown
};

// Where window is on the screen and how big.
WindowBox windowBox(const std::string &display, unsigned long window);

// Resizes window as a user dragging its border would (there is no window
// manager to ask).
bool resizeWindow(const std::string &display, unsigned long window, int width, int height);

// Takes the input focus away from every window, as clicking another
// application's window would.
bool dropFocus(const std::string &display);

// Lays a window of another colour (magenta) over the screen from x, y,
// width x height, for seconds, then takes it away, as a menu or another
// application's window passing over would: the windows below are told to
// draw the uncovered part again. Takes no input focus.
bool coverScreen(const std::string &display, int x, int y, int width, int height, double seconds);

// Presses and releases a key (an xdotool key name) as the keyboard would.
bool pressKey(const std::string &display, const char *key);

// Asks the window to close, as a window manager's close button does.
bool requestClose(const std::string &display, unsigned long window);

// Captures the whole screen (grabScreen of every row); width 0 on failure.
Screenshot takeScreenshot(const std::string &display);

// Captures the screen until some pixel is lit, for up to seconds; returns
// the first lit capture, or the last one taken. A loaded machine may take
// seconds to show the first frame (a software OpenGL driver compiling its
// shaders), so a fixed wait would test the machine, not the demo.
Screenshot waitForPicture(const std::string &display, double seconds);