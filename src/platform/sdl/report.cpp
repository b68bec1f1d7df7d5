// SPDX-License-Identifier: MIT
// report.cpp - the verbose line and the renderer's report file; see
// report.h.
#include "platform/sdl/report.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/sdl/presenter.h"
#include "platform/sdl/window.h"

namespace {

constexpr const char *reportVariable = "ORVANELLE_REPORT_RENDERER";

bool verbose = false;

} // namespace

void setVerbose(bool on) {
    verbose = on;
}

void reportChoice() {
    if (!verbose) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(openedWindow(), &width, &height);
    const PictureFit &fit = presenterFit();
    std::fprintf(stderr,
                 "orvanelle: display: %s on monitor %d, %dx%d, renderer %s; picture %dx%d, "
                 "%s; paced by %s\n",
                 windowed() ? "window" : "full screen", windowMonitor(), width, height,
                 presenterName(), fit.width, fit.height, presenterMethod(),
                 presenterVsync() ? "the clock, page flips judged as they come" : "the clock");
}

void reportGiveWay() {
    if (!verbose) return;
    const JudgedSpan &span = presenterShortfall();
    const int rate = shownRateTenths(span);
    std::fprintf(stderr,
                 "orvanelle: display: renderer %s cannot keep up: %d.%d frames a second over "
                 "%.1f s, %d%% of it drawing and presenting; the window's surface from now on\n",
                 presenterName(), rate / 10, rate % 10, double(span.time) / 1e9, pathPercent(span));
}

void reportOpenFailure(bool monitorMissing) {
    if (verbose || monitorMissing)
        std::fprintf(stderr, "orvanelle: the display did not open: %s\n", SDL_GetError());
}

void reportRenderer() {
    const char *path = std::getenv(reportVariable);
    if (!path || !*path) return;
    const char *name = presenterName();
    if (!*name) return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(openedWindow(), &width, &height);
    if (std::FILE *file = std::fopen(path, "w")) {
        std::fprintf(file, "renderer %s\nwindow %dx%d\n", name, width, height);
        std::fclose(file);
    }
}
