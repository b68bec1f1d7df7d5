// SPDX-License-Identifier: MIT
// events.cpp - the window's events read into the display's requests; see
// events.h.
#include "platform/sdl/events.h"

#include <SDL.h>

namespace {

bool isSwitchKey(const SDL_KeyboardEvent &key) {
    if (key.repeat) return false;
    const SDL_Keycode sym = key.keysym.sym;
    return sym == SDLK_F11 ||
           ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0);
}

// The player's keys: shortcuts of the desktop's (Alt+Space, Ctrl+Alt+M,
// ...) are not the demo's. A held key repeats only where repeating is
// what a player does (a seek, the volume).
bool isPlainKey(const SDL_KeyboardEvent &key, SDL_Keycode sym, bool repeats = false) {
    return (repeats || !key.repeat) && key.keysym.sym == sym &&
           (key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0;
}

void handleKey(const SDL_KeyboardEvent &key, const EventHandlers &handlers) {
    if (key.keysym.sym == SDLK_ESCAPE) handlers.leave();
    if (isSwitchKey(key)) handlers.switchMode();
    if (isPlainKey(key, SDLK_SPACE) || isPlainKey(key, SDLK_AUDIOPLAY)) handlers.pause();
    // Windows names the mute key AUDIOMUTE, X11 (evdev's code) MUTE.
    if (isPlainKey(key, SDLK_m) || isPlainKey(key, SDLK_AUDIOMUTE) || isPlainKey(key, SDLK_MUTE))
        handlers.mute();
    if (isPlainKey(key, SDLK_LEFT, true)) handlers.back();
    if (isPlainKey(key, SDLK_RIGHT, true)) handlers.forward();
    if (isPlainKey(key, SDLK_HOME)) handlers.start();
    if (isPlainKey(key, SDLK_VOLUMEUP, true)) handlers.louder();
    if (isPlainKey(key, SDLK_VOLUMEDOWN, true)) handlers.softer();
}

void handleWindowEvent(const SDL_WindowEvent &window, const EventHandlers &handlers) {
    switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        handlers.leave();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        handlers.refit();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        handlers.exposed();
        break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        handlers.displayChanged();
        break;
    default:
        break;
    }
}

void handleEvent(const SDL_Event &event, const EventHandlers &handlers) {
    switch (event.type) {
    case SDL_QUIT:
        handlers.leave();
        break;
    case SDL_KEYDOWN:
        handleKey(event.key, handlers);
        break;
    case SDL_WINDOWEVENT:
        handleWindowEvent(event.window, handlers);
        break;
    case SDL_DISPLAYEVENT:
        handlers.displayChanged();
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        handlers.refit();
        break;
    default:
        break;
    }
}

} // namespace

void handleEvents(const EventHandlers &handlers) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event, handlers);
}

// The event waited for is taken, not peeked at: SDL 2.26 loses an event
// that a wait without a place for it saw after an earlier wait ran out.
bool waitForEvents(const EventHandlers &handlers, int milliseconds) {
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, milliseconds)) return false;
    handleEvent(event, handlers);
    handleEvents(handlers);
    return true;
}
