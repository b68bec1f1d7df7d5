// SPDX-License-Identifier: MIT
// alert.cpp - the fatal line and its message box through SDL; see
// platform/alert.h.
//
// SDL shows a simple message box without a window of the demo's and
// before or after its video starts (on X11 over a connection of its own),
// so the box serves failures to open as well as those after.
#include "platform/alert.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>

#include "platform/system_text.h"

namespace {

constexpr const char *boxTitle = "Orvanelle";
bool boxAsked = false;

} // namespace

void setAlertBox(bool show) {
    boxAsked = show;
}

void alertFatal(const char *line) {
    printText(stderr, "orvanelle: %s\n", line);
    std::fflush(stderr);
    if (!boxAsked) return;
    char text[512];
    std::snprintf(text, sizeof text, "%s", line);
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, boxTitle, text, nullptr);
}
