// SPDX-License-Identifier: MIT
// display.cpp - the display layer on a web page's canvas; see display.h.
//
// The page owns the canvas (page/picture.js) and the sound (page/sound.js);
// this file keeps the timeline's rules. Shown frames follow the same rule
// as natively, the 60 Hz grid of pacer.h: a pass only on the first
// animation frame at or after its deadline (less 2 ms for the jitter of the
// frames' timestamps), never further ahead, whatever rate the display runs
// at. The calls that wait (the next animation frame, the start gesture)
// yield to the browser through Asyncify, so main's loop stays the endless
// loop it is.
//
// The page may open at any frame: it hands main --frame N, main computes
// the passes before it without drawing, in chunks between which ptc_poll
// yields to the browser once computingSlice has gone by (so the page
// answers and shows its progress), then that
// frame stands still until the visitor starts the song and the timeline
// together. ptc_update never ends the process: a page is closed by its
// browser.
//
// The page's jumps (its slider, its keys, a new address) come to main as
// the native keys' do: the display asks the page for one as each wait for
// the browser ends (an animation frame, a pause, the start, a slice of
// computing), cuts short the wait for the next pass when one came, and
// calls the jumped control. main brings the run there (from a checkpoint:
// a jump back is at once), seeks the song and names the frame it landed on
// (setDisplayFrame); the display shows that frame as soon as it is drawn
// and, once the page says the song stands at its time, paces the frames
// after it from then. Before the start the frame jumped to stands instead,
// as the opening frame does, and a pause holds it.
//
// The timeline keeps time with the clock, and so with the song: passes
// missed in a stall are run unseen and the frame then due is drawn (where
// the native pacer gives the lost time up). While the page is hidden the
// browser gives no animation frames and wakes timers about once a second;
// the timeline keeps its 60 passes a second, in batches at each wake, none
// drawn, so it is still in step with the song (which plays on) when the
// page shows again.
#include "platform/display.h"

#include <vector>

#include "core/frame.h"
#include "platform/web/page.h"
#include "present/frame_scaler.h"
#include "present/pacer.h"
#include "present/picture_fit.h"

namespace {

// Animation frames carry the time their frame began; a pass due up to this
// much later is shown on that frame, so that timestamps that jitter by a
// fraction of a millisecond around a 60 Hz deadline do not skip a frame.
constexpr std::int64_t tickTolerance = 2'000'000; // ns
// How long the passes computed without drawing (toward the opening frame
// or a far jump's) run between two yields to the browser: the page answers
// well within 50 ms.
constexpr double computingSlice = 20; // ms

int frameWidth = 0;
int frameHeight = 0;
std::vector<std::uint32_t> rgba;    // the buffer as the canvas takes it: R, G, B, 255
std::vector<std::uint32_t> picture; // the picture as the canvas takes it, when not whole blocks
std::int64_t nextFrame = 0;         // the frame number of the next buffer shown
bool started = false;               // the start gesture has come
bool landing = false;               // the next buffer is the frame a jump landed on
std::int64_t askedJump = -1;        // the frame the page asked to jump to, not yet passed on
DisplayControls controls;           // setDisplayControls'
double lastYield = -1e300;          // when the computing last yielded, on the page's clock
Pacer pacer;
bool hiddenSpell = false; // the pacer's grid counts a hidden page's passes
std::int64_t lastTick = 0;
int outputWidth = 0;
int outputHeight = 0;
PictureFit fit{};

// Milliseconds since the page's time origin to whole nanoseconds, rounded down.
std::int64_t toNanos(double millis) {
    return static_cast<std::int64_t>(millis * 1e6);
}

// Waits for the next animation frame (a timer while hidden).
std::int64_t nextTick(std::int64_t hiddenWake) {
    lastTick = toNanos(orvanelle_wait_tick(hiddenWake / 1e6));
    return lastTick;
}

// Whether the page has asked for a jump not yet passed on to main.
bool jumpWaiting() {
    if (askedJump < 0) askedJump = static_cast<std::int64_t>(orvanelle_jump_asked());
    return askedJump >= 0;
}

// Passes the page's jump on to main, as the native display passes its keys'.
void passJumpOn() {
    if (!jumpWaiting()) return;
    const DisplayJump jump{askedJump, false};
    askedJump = -1;
    if (controls.jumped) controls.jumped(jump);
}

std::int64_t tickNow() {
    return lastTick;
}

// A jump cuts the wait short: the frame waited for is not shown.
void sleepUntilTick(std::int64_t when) {
    while (lastTick + tickTolerance < when && !jumpWaiting())
        nextTick(when);
}

constexpr PacerClock tickClock{tickNow, sleepUntilTick};

// Waits until the next pass is due. Returns true when it is to be drawn,
// false for a pass run unseen: on a hidden page, or one missed in a stall.
bool waitForPass() {
    // A hidden spell keeps a grid of its own from the moment it began and
    // runs its passes as they fall due, none drawn. Back in view, the passes
    // still due on it are run first; then the shown grid starts afresh.
    if (!hiddenSpell && !orvanelle_visible()) {
        startGrid(pacer, toNanos(orvanelle_now()));
        hiddenSpell = true;
    }
    if (hiddenSpell) {
        for (;;) {
            const std::int64_t due = nextDeadline(pacer);
            if (toNanos(orvanelle_now()) >= due) {
                skipFrame(pacer);
                return false;
            }
            if (orvanelle_visible()) break;
            if (jumpWaiting()) return false;
            nextTick(due);
        }
        lastTick = toNanos(orvanelle_now());
        startGrid(pacer, lastTick);
        hiddenSpell = false;
        return true;
    }
    // A hitch of up to catchUpLimit the pacer makes good by itself. After a
    // longer stall (a busy page, a slow machine), where the native pacer
    // gives the time up, the passes that fell behind are run at once, unseen,
    // up to the one the pacer can take again: the picture jumps to where the
    // song is rather than trailing it, and no burst of frames is shown.
    if (stalled(pacer, toNanos(orvanelle_now()))) {
        skipFrame(pacer);
        return false;
    }
    waitForFrame(pacer, tickClock);
    return orvanelle_visible();
}

// Hands the page the frame with its place in the window and the time its
// pass was due. At a whole factor the frame itself goes, enlarged in blocks
// by the browser's compositor (cheapest there, a copy per block). Otherwise
// the buffer is enlarged into the picture at the window's device pixels, as
// the native surface does (frame_scaler.h: whole blocks, the last fraction
// blended), and the compositor only copies it: smoothing the last fraction
// itself costs it several times more in software. Then only the rows whose
// frame pixels changed are written and sent on.
void show(const std::uint32_t *buffer, std::int64_t frame, std::int64_t due) {
    const int width = orvanelle_output_width();
    const int height = orvanelle_output_height();
    if (width > 0 && height > 0 && (width != outputWidth || height != outputHeight)) {
        outputWidth = width;
        outputHeight = height;
        fit = fitPicture(width, height, frameWidth, frameHeight);
        const bool whole = fit.sharpWidth == fit.width && fit.sharpHeight == fit.height;
        if (!whole) prepareScaling(fit, frameWidth, frameHeight);
        picture.assign(whole ? 0 : std::size_t(fit.width) * std::size_t(fit.height), 0);
    }
    if (outputWidth <= 0 || outputHeight <= 0) return;
    toRgba(buffer, std::size_t(frameWidth) * std::size_t(frameHeight),
           reinterpret_cast<std::uint8_t *>(rgba.data()));
    if (picture.empty()) {
        const RowSpan all{0, frameHeight};
        orvanelle_show(reinterpret_cast<const std::uint8_t *>(rgba.data()), frameWidth, frameHeight,
                       fit.x, fit.y, fit.width, fit.height, &all, 1, double(frame),
                       double(due) / 1e6);
        return;
    }
    // The scaler keeps a pixel's fourth byte, so the picture of an opaque
    // frame is opaque as it comes.
    const std::span<const RowSpan> changed = scaleChanges(rgba.data(), picture.data(), fit.width);
    orvanelle_show(reinterpret_cast<const std::uint8_t *>(picture.data()), fit.width, fit.height,
                   fit.x, fit.y, fit.width, fit.height, changed.data(), int(changed.size()),
                   double(frame), double(due) / 1e6);
}

} // namespace

// A page has one canvas in its browser's window: there is no monitor to
// pick and no full-screen choice before a gesture (the page toggles it on a
// double-click or F), so the choice is taken and has nothing to act on.
void chooseDisplay(const DisplayChoice &) {}

// The page's display never ends the process, so it has no step to run.
void setDisplayExitStep(void (*)()) {}

// The page's keys and controls (page/controls.js) pause and mute its player itself;
// of the program's controls only jumped is called, with the page's jumps.
void setDisplayControls(const DisplayControls &chosen) {
    controls = chosen;
}

// Before the start the frame stands as the opening frame does; after it,
// the next ptc_update lands.
void setDisplayFrame(std::int64_t frame) {
    nextFrame = frame;
    landing = started;
}

bool displayMonitorMissing() {
    return false;
}

int ptc_open(const char *title, int width, int height) {
    if (frameWidth != 0 || width <= 0 || height <= 0) return 0;
    if (!orvanelle_canvas_open(title ? title : "")) return 0;
    frameWidth = width;
    frameHeight = height;
    rgba.assign(std::size_t(width) * std::size_t(height), 0);
    return 1;
}

int ptc_poll(std::int64_t done, std::int64_t target) {
    if (frameWidth == 0) return 0;
    // main calls between chunks of a few milliseconds of passes; the page
    // gets its turn (and shows its progress) once a slice has gone by.
    if (orvanelle_now() - lastYield >= computingSlice) {
        orvanelle_seeking(double(done), double(target));
        lastYield = orvanelle_now();
    }
    passJumpOn();
    return 1;
}

int ptc_update(const std::uint32_t *buffer) {
    if (frameWidth == 0) return 0;
    const std::int64_t frame = nextFrame++;
    if (!started) {
        // The page answers below zero when the canvas changed size while it
        // waited, and the still frame has to be drawn again, or when a jump
        // was asked for instead.
        double start;
        for (;;) {
            show(buffer, frame, toNanos(orvanelle_now()));
            if ((start = orvanelle_begin(double(frame))) >= 0) break;
            if (jumpWaiting()) {
                passJumpOn();
                return 1;
            }
        }
        // Frame `frame` counts as shown when the timeline starts.
        lastTick = toNanos(start);
        startGrid(pacer, lastTick);
        started = true;
    } else if (landing) {
        // Shown at once; the grid starts from the moment the song stands at
        // the frame's time, as at the start.
        landing = false;
        hiddenSpell = false;
        show(buffer, frame, toNanos(orvanelle_now()));
        lastTick = toNanos(orvanelle_land(double(frame)));
        startGrid(pacer, lastTick);
    } else if (waitForPass() && !jumpWaiting()) {
        show(buffer, frame, frameDeadline(pacer, pacer.gone));
    }
    passJumpOn();
    return 1;
}

// The page draws every frame on its canvas.
const char *ptc_presenter() {
    return frameWidth > 0 ? "canvas" : "";
}
