// SPDX-License-Identifier: MIT
// report.cpp - the verbose line and the renderer's report file; see
// report.h.
#include "platform/sdl/report.h"

#include <SDL.h>

#include <cstdio>
#include <optional>
#include <string>

#include "core/utf8_path.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/window.h"
#include "platform/system_text.h"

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
    printText(stderr,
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
    printText(stderr,
              "orvanelle: display: renderer %s cannot keep up: %d.%d frames a second over "
              "%.1f s, %d%% of it drawing and presenting; the window's surface from now on\n",
              presenterName(), rate / 10, rate % 10, double(span.time) / 1e9, pathPercent(span));
}

const char *fatalLine(const char *what) {
    static char line[512];
    std::snprintf(line, sizeof line, "%s: %s", what, SDL_GetError());
    return line;
}

void reportRenderer() {
    const std::optional<std::string> path = environmentText(reportVariable);
    if (!path || path->empty()) return;
    const char *name = presenterName();
    if (!*name) return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(openedWindow(), &width, &height);
    if (std::FILE *file = openFile(utf8Path(*path), "w")) {
        std::fprintf(file, "renderer %s\nwindow %dx%d\n", name, width, height);
        std::fclose(file);
    }
}
