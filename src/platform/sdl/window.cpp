// SPDX-License-Identifier: MIT
// window.cpp - the window, its monitor and its full-screen switch; see
// window.h.
#include "platform/sdl/window.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "platform/sdl/lost_messages.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/quiet.h"

namespace {

// Desktops only: SDL's off-screen and dummy drivers would "open" without a
// screen, and the console driver would take over a text terminal. Which
// desktops is the system's (sdl/CMakeLists.txt): X11 and Wayland, or Windows.
constexpr const char *desktopDrivers = ORVANELLE_DESKTOP_DRIVERS;
constexpr int windowWidth = 640; // a window's size at first
constexpr int windowHeight = 480;
constexpr Uint32 unseenFlags = SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN;

int monitor = 0;
bool inWindow = false; // a window, not full screen
bool monitorMissing = false;
char title[64] = "";
int windowedWidth = windowWidth; // the window's size while full screen
int windowedHeight = windowHeight;
SDL_Window *window = nullptr;

// Full screen is made at the desktop's size: without a window manager a
// full-screen desktop window keeps the size it was created with.
SDL_Window *createWindow(const SDL_DisplayMode &desktop) {
    if (inWindow)
        return SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED_DISPLAY(monitor),
                                SDL_WINDOWPOS_CENTERED_DISPLAY(monitor), windowedWidth,
                                windowedHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    return SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED_DISPLAY(monitor),
                            SDL_WINDOWPOS_UNDEFINED_DISPLAY(monitor), desktop.w, desktop.h,
                            SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_HIDDEN);
}

// Makes the window for the current mode, how frames are shown in it, and
// shows it. Returns false when any of them cannot be made.
bool makeWindow() {
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(monitor, &desktop) != 0) return false;
    window = createWindow(desktop);
    if (!window || !choosePresenter(window)) return false;
    SDL_ShowWindow(window);
    SDL_ShowCursor(inWindow ? SDL_ENABLE : SDL_DISABLE);
    return true;
}

} // namespace

void planWindow(int chosenMonitor, bool chosenWindowed) {
    monitor = chosenMonitor;
    inWindow = chosenWindowed;
}

bool openWindow(const char *name) {
    monitorMissing = false;
    std::snprintf(title, sizeof title, "%s", name ? name : "");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, desktopDrivers);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // The window's surface, written here or by the software renderer. Left
    // to itself, SDL would show it on X11 through yet another OpenGL
    // texture, which loads OpenGL and without a GPU costs more than all the
    // drawing; a shared-memory image goes straight to the server. Wayland
    // has only the texture way.
    const char *driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        forgiveLostMessages();
    }
    const int monitors = SDL_GetNumVideoDisplays();
    if (monitor >= monitors) {
        monitorMissing = true;
        SDL_SetError("no monitor %d: this system has %d (0 to %d)", monitor, monitors,
                     monitors - 1);
        return false;
    }
    if (!makeWindow()) return false;
    SDL_DisableScreenSaver();
    return true;
}

bool windowMonitorMissing() {
    return monitorMissing;
}

// A window manager would resize a window that asks to become full screen,
// but without one (a bare X server) nothing would, and a new full-screen
// window takes the desktop's size by itself: so the window is made anew.
bool switchWindowMode() {
    if (inWindow) SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
    closeWindow();
    // The drivers under the renderer may talk on stderr, as at the opening.
    const int saved = muteStderr();
    bool made = false;
    for (int attempt = 0; attempt < 2 && !made; ++attempt) {
        inWindow = !inWindow;
        made = makeWindow();
        if (!made) closeWindow();
    }
    restoreStderr(saved);
    return made;
}

bool remakeWindow() {
    if (inWindow) SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
    closeWindow();
    const int saved = muteStderr();
    const bool made = makeWindow();
    restoreStderr(saved);
    if (!made) closeWindow();
    return made;
}

void closeWindow() {
    closePresenter();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
}

void stopVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SDL_Window *openedWindow() {
    return window;
}

bool windowed() {
    return inWindow;
}

int windowMonitor() {
    return monitor;
}

bool windowUnseen() {
    Uint32 flags = SDL_GetWindowFlags(window);
    if ((flags & unseenFlags) != 0) return true;
    return (flags & SDL_WINDOW_FULLSCREEN) != 0 && (flags & SDL_WINDOW_INPUT_FOCUS) == 0;
}
