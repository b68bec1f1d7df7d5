// SPDX-License-Identifier: MIT
// display.h - the display layer: a pixel buffer shown on the screen at 60 Hz.
//
// ptc_open opens the display for buffers of one size, full screen unless
// chooseDisplay asked for a window; ptc_update shows one buffer (each word
// 0x00RRGGBB) as a 4:3 picture with black bars around it, and handles the
// window's events. Each ptc_update is one frame on a 60 Hz grid
// (present/pacer.h): it returns once its frame is shown, never before the
// frame's place on the grid. While the picture is unseen (minimised,
// hidden, or full screen without the input focus) nothing is shown and
// ptc_update returns after about a millisecond, so the caller's timeline
// runs on. Alt+Enter and F11 switch between full screen and a window.
// Space pauses the timeline and resumes it: the ptc_update that shows the
// next frame keeps it on screen and returns only once Space comes again,
// handling every other key and event meanwhile and sleeping between them;
// the frames after it are paced from the moment it resumed. M mutes and
// unmutes; the keyboard's play/pause and mute keys do as Space and M. The
// left and right arrows and Home ask for a jump, and the volume keys for
// the song a step louder or softer. What any of them does to the timeline
// and the sound is the caller's (setDisplayControls); a jump asked for
// while paused ends that ptc_update's hold, the pause still in force, so
// that the caller can draw the frame jumped to, which the next ptc_update
// then holds. A web page's display leaves pausing, muting and the volume
// to the page, which does them to its own player, and reports the page's
// jumps (its slider, its keys, a new address) as the keys' are reported.
// Escape or a close request ends the process with status 0 from inside
// ptc_update, once the display is closed and the exit step has run; a
// switch that can make neither mode ends it so with status 1. A platform
// whose display never ends the process (a web page) never runs the step.
// Nothing is printed unless verbose asks, but for a failure that ends the
// run: a display that does not open (a monitor the system lacks among the
// reasons) or cannot be made again says one line (platform/alert.h).
#pragma once

#include <cstdint>

struct DisplayChoice {
    int monitor = 0;       // counted from 0, SDL's order
    bool windowed = false; // a window instead of full screen, at first
    bool verbose = false;  // say on stderr why it failed, or what it chose
};

// Takes effect at the next ptc_open; without it, full screen on monitor 0,
// silent.
void chooseDisplay(const DisplayChoice &choice);

// What runs when the display ends the process, after the display is closed
// and before std::exit, so before any atexit handler or static destructor;
// also when ptc_open fails, before the failure is said (the run then ends):
// what must stop before those run (a sound device's thread that decodes
// from static state) stops there. One step; a later call replaces it, null
// removes it.
void setDisplayExitStep(void (*step)());

// A jump along the timeline: to frame `frame` (Home's 0, or any frame a web
// page's slider or address asks for), or, relative, by `frame` frames from
// the frame on screen (the arrows' ten seconds back and on).
struct DisplayJump {
    std::int64_t frame = 0;
    bool relative = false;
};

// What the player's keys do beyond the picture. paused and muted are called
// with the state now in force: paused with true at the moment the standing
// frame is shown, so a song stopped there stands at that frame's time, and
// with false just before the frame after it is paced afresh; muted when M
// is pressed, and with false before a volume key's step while muted (a
// volume key unmutes). jumped is called as each jump comes (in ptc_update
// or ptc_poll), louder or softer once a step (+1, -1). A null call is
// skipped. The state starts unpaused and unmuted, and stays the display's
// across a later call, which replaces the calls.
struct DisplayControls {
    void (*paused)(bool paused) = nullptr;
    void (*muted)(bool muted) = nullptr;
    void (*jumped)(DisplayJump jump) = nullptr;
    void (*volume)(int step) = nullptr;
};
void setDisplayControls(const DisplayControls &controls);

// The number of the frame the next ptc_update shows: the caller says it at
// the opening frame and at the frame each jump lands on. A display that
// numbers the frames it shows (a web page's, whose song is kept at the
// shown frame's time) counts on from there, and after a jump shows that
// frame at once and paces the frames after it from then; one that does not
// (SDL's, the null one) ignores it.
void setDisplayFrame(std::int64_t frame);

// After ptc_open failed: true when it was for a monitor the system lacks.
bool displayMonitorMissing();

// Opens the display for width x height buffers, in a window named title.
// Returns 1 on success, 0 when video cannot start (no X11 or Wayland
// desktop, no usable renderer, no such monitor); nothing is left open. When
// the environment variable ORVANELLE_REPORT_RENDERER names a file, success
// writes into it "renderer NAME" (ptc_presenter's) and "window WxH" lines,
// for measuring scripts; a renderer that gives way to the window's surface
// writes them again, so the file names the renderer in use.
int ptc_open(const char *title, int width, int height);

// Shows buffer (width x height words from ptc_open) and handles events;
// does not return after Escape or a close request, nor while paused (the
// buffer must stay as it is until it returns). Returns 1 when the frame was
// shown or skipped while unseen, 0 when showing it failed or the display is
// not open.
int ptc_update(const std::uint32_t *buffer);

// Handles the window's waiting events without showing a frame, for a caller
// busy for long between two frames (the passes before a late opening
// frame or a far jump's, done of target so far): Escape or a close request
// ends the process as in ptc_update. Space, M and the jumps take effect as
// there: a pause asked for here holds the next ptc_update's frame. A web
// page yields to its browser here and shows how far it has got. Returns 1,
// or 0 when the display is not open.
int ptc_poll(std::int64_t done, std::int64_t target);

// The way frames are shown, once open: "surface" when they are scaled into
// the window's surface, else the name of the SDL renderer that draws them
// ("opengl", "software", ...); "" when the display is not open.
const char *ptc_presenter();
