// SPDX-License-Identifier: MIT
// presenter.h - how frames reach the screen, and when.
//
// choosePresenter picks, for a new window, one of the two ways a frame is
// shown: scaled here into the window's surface (surface_path.h) or drawn by
// an SDL renderer (renderer_path.h); every call below goes to the one
// chosen. Without a GPU the surface is taken; with one, OpenGL, unless it
// turns out to run on Mesa's software rasterisers; a renderer named in
// SDL_RENDER_DRIVER is taken whatever it is. A renderer of our choice that
// steadily cannot keep up (present/path_judge.h) gives way: from then on
// every choice takes the surface, once the window is made anew. Each frame is held to its
// place on the 60 Hz grid by the pacer (pacer.h) over the monotonic clock
// (clock.h); the pacer judges a renderer's flips afresh at every choice.
#pragma once

#include <cstdint>

#include "present/path_judge.h"
#include "present/picture_fit.h"

struct SDL_Window;

// Sets the size of the buffers every later choice shows.
void setFrameSize(int width, int height);

// Chooses how frames are shown in window and prepares it. Returns false
// when frames cannot be shown at all; closePresenter then frees what was made.
bool choosePresenter(SDL_Window *window);

// Frees whatever choosePresenter made; safe to call more than once. Call
// before the window goes.
void closePresenter();

// Fits the picture to the window's output again, after its size changed or
// the renderer lost its targets. Returns false when the output is unusable.
bool fitToOutput();

// The window's contents were lost and are to be sent whole.
void outputExposed();

// The window moved to another display, or a display changed: the flips are
// asked to wait for the blank again and judged afresh.
void rejudgeFlips();

// Draws the buffer, waits for its place on the grid and presents it; gives
// waiting for the blank up when the flips hold the timeline below 60 Hz.
// Returns false when drawing failed (what the output holds is presented).
bool showFrame(const std::uint32_t *buffer);

// True once after a showFrame whose renderer gave way: the window is to be
// made anew, and its presenter will be the surface.
bool presenterGaveWay();

// The span of frames over which the renderer last fell behind.
const JudgedSpan &presenterShortfall();

// Draws the buffer and presents it at once, neither paced nor judged: the
// frame that stands while the timeline is paused, drawn again after the
// window lost it, changed size or was made anew.
bool redrawFrame(const std::uint32_t *buffer);

// The timeline goes on after a pause: the frame on screen counts as shown
// now, on a new grid, and the flips are judged afresh, so the frames after
// it keep their spacing from it and none comes early to make the pause up.
void restartGrid();

// For a frame not shown: naps about a millisecond and drops the grid.
void waitUnseen();

// "surface", or the SDL renderer's name; "" when nothing is chosen.
const char *presenterName();

// How the picture is drawn, in words, for the verbose line.
const char *presenterMethod();

// Whether the flips are asked to wait for the display.
bool presenterVsync();

// Where the picture lies in the window.
const PictureFit &presenterFit();
