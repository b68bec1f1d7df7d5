// SPDX-License-Identifier: MIT
// page.h - what the web page provides to the display and sound layers.
//
// Implemented in JavaScript (library.js, which forwards to the page's
// page.js). Times are milliseconds on the page's clock (performance.now()).
// The calls marked "waits" suspend the caller through Asyncify until the
// page answers, yielding to the browser meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>

#include "present/frame_scaler.h"

// The page reads each span as two 32-bit words, first and end.
static_assert(sizeof(RowSpan) == 8 && alignof(RowSpan) == 4);

extern "C" {

// Takes the canvas and sets the page's title. Returns 1, or 0 without a canvas.
int orvanelle_canvas_open(const char *title);

// The window's size in device pixels.
int orvanelle_output_width();
int orvanelle_output_height();

// Shows width x height RGBA pixels enlarged in whole blocks to the picture
// at (x, y, pictureWidth, pictureHeight) in the window's device pixels: the
// frame at a whole factor, else the picture already enlarged (the same
// size). Of an image as large as the last one at the same place, only the
// rowCount spans of rows at rows changed. frame is
// the frame's number and due the time its pass was due on the timeline's
// grid, so the page knows the picture's moment (frame / 60 s at due) to
// keep the song at.
void orvanelle_show(const std::uint8_t *rgba, int width, int height, int x, int y, int pictureWidth,
                    int pictureHeight, const RowSpan *rows, int rowCount, double frame, double due);

// 1 while the page is visible.
int orvanelle_visible();

// The timeline's clock now: the page's, less the time it was paused.
double orvanelle_now();

// Waits for the next animation frame and returns its time; while the page
// is hidden waits for a timer until hiddenWake instead and returns the time
// it woke. Also returns when the page is shown or hidden, and when the
// visitor asks for a jump. While the visitor has paused the demo it returns
// only when they resume or ask for a jump, and the time spent paused is not
// on the timeline's clock.
double orvanelle_wait_tick(double hiddenWake);

// The frame the visitor asked the timeline to jump to since the last call
// (the slider, the keys, a new address, Escape while a far frame is being
// computed), from 0 to lastOpenFrame; -1 when none was asked for.
double orvanelle_jump_asked();

// Waits a moment (so the page stays responsive, and shows its progress)
// while the passes before the opening frame, or a jump's far frame, are
// computed; frame of target are done.
void orvanelle_seeking(double frame, double target);

// Waits until the opening frame, just shown, may play: the first click or
// key press. Starts the song at frame / 60 s of its loop. Returns the time
// the timeline starts, or -1 when the frame is not to play after all: the
// canvas changed size meanwhile and it must be shown again, or the visitor
// asked for a jump instead.
double orvanelle_begin(double frame);

// Waits until the song that FMUSIC_SetTime sought to frame / 60 s after a
// jump stands there (at once when none plays), frame just shown, and
// returns the time the timeline goes on from that frame.
double orvanelle_land(double frame);

// 1 when the browser can play sound (an AudioWorklet), else 0.
int orvanelle_sound_available(int mixRate);

// The song's file as the page fetched it: its size in bytes, -1 while it
// is still on its way, -2 when it could not be had.
double orvanelle_song_size();

// Copies the page's song (orvanelle_song_size() bytes) to into, for the
// check that decides whether it plays.
void orvanelle_song_copy(std::uint8_t *into);

// Plays the page's song, checked here, from the timeline's start.
void orvanelle_song_play(int looping);

// Repeats the song for ever (1) or plays it once (0).
void orvanelle_song_looping(int looping);

// Moves the playing song to seconds from its start, wrapped into its loop.
void orvanelle_song_seek(double seconds);

// Stops the song for good.
void orvanelle_song_stop();

// A file the demo could not use whole (file_report.h): kind is "cut-short",
// "not-regular" or "missing", what the part it feeds, read and size bytes.
void orvanelle_file_report(const char *kind, const char *what, const char *path, double read,
                           double size);
}
