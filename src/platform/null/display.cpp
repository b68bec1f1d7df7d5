// SPDX-License-Identifier: MIT
// display.cpp - the display layer in memory; see display.h.
//
// The null platform's display shows frames nowhere: ptc_update keeps none
// of them, paces nothing and reads no keys, so the demo's own main
// runs as fast as it can with no desktop. There is one monitor; nothing is
// ever printed. The environment steers it, for tests:
//   ORVANELLE_NULL_FRAMES=N   after the Nth frame the process ends with
//                             status 0, the display closed and the exit
//                             step run first, as after Escape
//   ORVANELLE_NULL_OUT=FILE   every frame shown is written into FILE, its
//                             words as they stand in memory (0x00RRGGBB,
//                             the machine's byte order), one after another;
//                             a write that fails ends the process with 1
// Without them it runs for ever and writes nothing.
#include "platform/display.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {

void (*exitStep)() = nullptr;
bool open = false;
std::size_t pixels = 0;    // a frame's, from ptc_open
long long framesLeft = -1; // -1: no end
std::FILE *out = nullptr;

// Closes what ptc_open opened, runs the exit step and ends the process.
[[noreturn]] void end(int status) {
    if (out) std::fclose(out);
    out = nullptr;
    open = false;
    if (exitStep) exitStep();
    std::exit(status);
}

} // namespace

void chooseDisplay(const DisplayChoice &) {}

void setDisplayExitStep(void (*step)()) {
    exitStep = step;
}

void setDisplayControls(const DisplayControls &) {}

void setDisplayFrame(std::int64_t) {}

bool displayMonitorMissing() {
    return false;
}

int ptc_open(const char *, int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    pixels = std::size_t(width) * std::size_t(height);
    if (const char *frames = std::getenv("ORVANELLE_NULL_FRAMES")) framesLeft = std::atoll(frames);
    if (const char *path = std::getenv("ORVANELLE_NULL_OUT")) {
        out = std::fopen(path, "wb");
        if (!out) return 0;
    }
    open = true;
    return 1;
}

int ptc_update(const std::uint32_t *buffer) {
    if (!open) return 0;
    if (out && std::fwrite(buffer, sizeof *buffer, pixels, out) != pixels) end(1);
    if (framesLeft > 0 && --framesLeft == 0) end(0);
    return 1;
}

int ptc_poll(std::int64_t, std::int64_t) {
    return open ? 1 : 0;
}

const char *ptc_presenter() {
    return open ? "null" : "";
}
