// SPDX-License-Identifier: MIT
// events.h - what the window's events ask of the display.
//
// handleEvents takes every waiting SDL event, in the order they came, and
// calls the handler for what it asks; events that ask nothing are dropped.
//   leave:          Escape, the window's close request, SDL's quit
//   switchMode:     Alt+Enter (either Alt, either Enter) or F11, first press
//                   only, key repeats not counted
//   pause:          Space or the keyboard's play/pause key, first press only,
//                   with neither Ctrl, Alt nor the system key held
//                   (Alt+Space is the desktop's window menu)
//   mute:           M or the keyboard's mute key, as Space
//   back, forward:  the left and right arrow keys, as Space but each repeat
//                   of a held key counted too (a player's seek)
//   start:          Home, as Space
//   louder, softer: the keyboard's volume keys, repeats counted
//   refit:          the window's size changed, or the renderer lost its
//                   targets or its device
//   exposed:        the server lost the window's contents
//   displayChanged: the window moved to another display, or a display changed
// The handlers may make a new window or end the process; should leave
// return, the events after it are handled as any others.
#pragma once

struct EventHandlers {
    void (*leave)();
    void (*switchMode)();
    void (*pause)();
    void (*mute)();
    void (*back)();
    void (*forward)();
    void (*start)();
    void (*louder)();
    void (*softer)();
    void (*refit)();
    void (*exposed)();
    void (*displayChanged)();
};

void handleEvents(const EventHandlers &handlers);

// Sleeps until an event comes or milliseconds have passed, then handles
// every waiting event as handleEvents does: for a display with nothing to
// show meanwhile. Returns whether there was any.
bool waitForEvents(const EventHandlers &handlers, int milliseconds);
