// display.h - the display layer: a pixel buffer on the whole screen at 60 Hz.
//
// ptc_open opens a full-screen window on the desktop, named by the title,
// hides the mouse pointer and keeps the screen saver off. ptc_update shows
// the buffer (each word 0x00RRGGBB) as a 4:3 picture, letterboxed in black,
// whole-factor sharp and smooth only for the last fraction (picture_fit.h),
// and handles the window's events: Escape or a close request closes the
// display and ends the process with status 0, from inside ptc_update.
//
// Each ptc_update is one shown frame at 60 Hz: by page flipping when the
// display runs at 60 Hz and its flips keep that pace, otherwise by a precise
// clock (pacer.h). While the window is minimised, hidden or without input
// focus nothing is shown and ptc_update returns after about a millisecond,
// so the caller's timeline runs on unseen.
//
// With a GPU, OpenGL draws the picture. Without one (no render node of a
// GPU's kernel driver, or OpenGL found to run on Mesa's software
// rasterisers) the frame is scaled in one pass into the window's own
// surface (frame_scaler.h), which SDL only copies to the server: no OpenGL
// library is loaded to find that out. SDL_RENDER_DRIVER, when it names a
// renderer, overrides both: that SDL renderer draws, whatever it is.
//
// Only X11 and Wayland desktops are used: with neither there is nothing to
// show on, and ptc_open fails rather than drawing off screen. Nothing is
// ever printed.
//
// For measuring scripts only: when the environment variable
// ORVANELLE_REPORT_RENDERER names a file, a successful ptc_open writes into
// it ptc_presenter's name and the window's size, as two lines
// "renderer NAME" and "window WIDTHxHEIGHT" (e.g. "renderer surface",
// "window 1920x1080"). Unset, nothing is written anywhere.
#pragma once

#include <cstdint>

// Opens the display for width x height buffers. Returns 1 on success, 0 when
// video cannot start (no desktop, no usable renderer); nothing is left open.
int ptc_open(const char *title, int width, int height);

// Shows buffer (width x height words from ptc_open) and handles events;
// does not return after Escape or a close request. Returns 1 when the frame
// was shown or skipped while unseen, 0 when showing it failed or the display
// is not open.
int ptc_update(const std::uint32_t *buffer);

// The way frames are shown, once open: "surface" when they are scaled into
// the window's surface, else the name of the SDL renderer that draws them
// ("opengl", "software", ...); "" when the display is not open.
const char *ptc_presenter();
