// SPDX-License-Identifier: MIT
// window.h - the window on a desktop's monitor, full screen or not.
//
// Only X11 and Wayland desktops are used. The window is made hidden, given
// its presenter (presenter.h), then shown: the renderer may replace the
// window with one of another visual, and only the window that stays should
// ever appear. Full screen takes the monitor's desktop size and hides the
// pointer; a window starts at 640x480, resizable, centred on the monitor.
// Switching mode makes the window anew in the other mode, and a window
// comes back at the size it last had.
#pragma once

struct SDL_Window;

// Takes effect at the next openWindow: the monitor (0 first, SDL's order)
// and whether a window rather than full screen.
void planWindow(int monitor, bool windowed);

// Starts SDL's video on a desktop and makes and shows the window, titled,
// with its presenter, and keeps the screen saver off. Returns false with
// SDL's error set; closeWindow and stopVideo then undo what was made.
bool openWindow(const char *title);

// After openWindow failed: whether it was for a monitor the system lacks.
bool windowMonitorMissing();

// Makes the window anew in the other mode; when that cannot be made, in
// the mode it was. Returns false, with nothing open, when neither can.
bool switchWindowMode();

// Makes the window anew in the mode it is in, at the size it has, with a
// presenter chosen afresh (after the last one gave way). Returns false,
// with nothing open, when it cannot be made.
bool remakeWindow();

// Frees the presenter, then the window; safe to call more than once.
void closeWindow();

// Stops SDL's video, after a failed openWindow.
void stopVideo();

// The open window; null when there is none.
SDL_Window *openedWindow();

// Whether the window is (or is to be) a window rather than full screen, and
// on which monitor.
bool windowed();
int windowMonitor();

// True while the window is minimised or hidden, or, in full screen, without
// the input focus: a full-screen picture without the focus is covered. A
// window watched beside other work keeps drawing without the focus.
bool windowUnseen();
