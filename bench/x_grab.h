// SPDX-License-Identifier: MIT
// x_grab.h - rows of an X screen's root window in one request, as
// 0x00RRGGBB pixels, with the steady clock around that request: the
// end-to-end tests' screenshots (tests/platform/sdl/x_session.h) and the
// measuring scripts' reader of the frame a screen shows
// (orvanelle-shown-frame) take the same grab.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB, row-major
};

// Captures rows top to top + rows - 1 of the screen (rows -1: to its
// bottom), whole width, in one X request, so at one moment between *before
// and *after, the steady clock's readings around that request when they
// are given; width 0 on failure. An X error fails the grab rather than
// ending the process (passXErrors).
Screenshot grabScreen(const std::string &display, int top, int rows,
                      std::chrono::steady_clock::time_point *before = nullptr,
                      std::chrono::steady_clock::time_point *after = nullptr);

// Makes Xlib pass over X errors from now on instead of ending the process,
// which is what its own handler does: a window can go between finding it
// and using it, and a screen between opening and grabbing it.
void passXErrors();
