// SPDX-License-Identifier: MIT
// display.cpp - the display layer over SDL2; see display.h.
//
// A thin file over the display's jobs, each in a file of its own beside
// it: the window and its mode switch (window.h), how frames are shown and
// paced (presenter.h, over surface_path.h or renderer_path.h and clock.h),
// the window's events (events.h) and what is said about it (report.h).
//
// A pause is held inside ptc_update, after its frame is shown, so that the
// caller's loop knows nothing of it and its timeline simply does not move:
// the display sleeps until an event comes, answers it as ever, draws the
// standing frame again whenever the window lost it or was changed or made
// anew, and on Space starts the pacer's grid afresh from that moment. The
// song is stopped and started through the caller's controls at the two
// ends of the hold, where the picture stops and goes on, so that both
// stand still for the same time. A jump ends the hold with the pause in
// force: the caller draws the frame jumped to, and the next ptc_update
// holds that one.
//
// A renderer that cannot keep up gives way to the window's surface for the
// rest of the run (presenter.h): the window is made anew for it right
// after the frame that decided, which is shown again there at once.
#include "platform/display.h"

#include <cstdlib>

#include "core/timeline.h"
#include "platform/alert.h"
#include "platform/sdl/events.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/quiet.h"
#include "platform/sdl/report.h"
#include "platform/sdl/window.h"

namespace {

// While paused the display wakes at least this often (ms), should a wait
// ever miss its event.
constexpr int pausedWake = 250;

void (*exitStep)() = nullptr; // setDisplayExitStep's
DisplayControls controls;     // setDisplayControls'
bool paused = false;          // Space asked for a pause, not yet ended
bool muted = false;
bool jumpDue = false;   // a jump came since this ptc_update began
bool redrawDue = false; // the window lost its picture, or has a new one

// The window goes and the exit step runs before exit destroys anything. The
// rest of SDL is left to the process's end: shutting video down unloads the
// GL driver, whose allocations would then look like leaks of ours to a
// leak checker.
[[noreturn]] void closeAndExit(int status) {
    closeWindow();
    if (exitStep) exitStep();
    std::exit(status);
}

void leave() {
    closeAndExit(0);
}

// A failure that ends the run: the window and the exit step go before it is
// said, so that nothing of the run (the song, or a thread that a message
// box's process would inherit mid-step) goes on under its box.
void sayFailure(const char *what) {
    const char *line = fatalLine(what);
    closeWindow();
    if (exitStep) exitStep();
    alertFatal(line);
}

// When neither mode can be made, the run ends with status 1, as when the
// display does not open.
void switchMode() {
    if (!switchWindowMode()) {
        sayFailure("the display could not be made again in either mode");
        std::exit(1);
    }
    reportChoice();
    redrawDue = true;
}

// A renderer that fell steadily behind gives way to the surface: the
// window is made anew for it, and the frame just shown stands in it at
// once. When no window can be made the run ends as a failed switch does.
void giveWay(const std::uint32_t *buffer) {
    reportGiveWay();
    if (!remakeWindow()) {
        sayFailure("the display could not be made again for the window's surface");
        std::exit(1);
    }
    reportRenderer();
    reportChoice();
    redrawFrame(buffer);
}

void refit() {
    fitToOutput();
    redrawDue = true;
}

void exposed() {
    outputExposed();
    redrawDue = true;
}

void displayChanged() {
    rejudgeFlips();
    redrawDue = true;
}

void togglePause() {
    paused = !paused;
}

void toggleMute() {
    muted = !muted;
    if (controls.muted) controls.muted(muted);
}

void jump(DisplayJump to) {
    jumpDue = true;
    if (controls.jumped) controls.jumped(to);
}

void jumpBack() {
    jump({-keyJumpFrames, true});
}

void jumpForward() {
    jump({keyJumpFrames, true});
}

void jumpToStart() {
    jump({0, false});
}

// A volume key is heard: it unmutes first.
void turnVolume(int step) {
    if (muted) toggleMute();
    if (controls.volume) controls.volume(step);
}

void louder() {
    turnVolume(1);
}

void softer() {
    turnVolume(-1);
}

constexpr EventHandlers handlers{leave,    switchMode,  togglePause, toggleMute,
                                 jumpBack, jumpForward, jumpToStart, louder,
                                 softer,   refit,       exposed,     displayChanged};

// Keeps buffer's frame, just shown (or skipped unseen), on screen until
// Space comes again, or a jump asks for another frame to stand instead. An
// unseen window is drawn once it shows again.
void holdPaused(const std::uint32_t *buffer) {
    if (controls.paused) controls.paused(true);
    redrawDue = false;
    while (paused && !jumpDue) {
        waitForEvents(handlers, pausedWake);
        if (windowUnseen()) {
            redrawDue = true;
        } else if (redrawDue) {
            redrawDue = false;
            redrawFrame(buffer);
        }
    }
    if (paused) return;
    if (controls.paused) controls.paused(false);
    restartGrid();
}

} // namespace

void chooseDisplay(const DisplayChoice &chosen) {
    planWindow(chosen.monitor, chosen.windowed);
    setVerbose(chosen.verbose);
}

void setDisplayExitStep(void (*step)()) {
    exitStep = step;
}

void setDisplayControls(const DisplayControls &chosen) {
    controls = chosen;
}

// The window shows whatever buffer comes, paced on one grid across a jump.
void setDisplayFrame(std::int64_t) {}

bool displayMonitorMissing() {
    return windowMonitorMissing();
}

int ptc_open(const char *title, int width, int height) {
    if (openedWindow() || width <= 0 || height <= 0) return 0;
    setFrameSize(width, height);
    silenceSdlLog();
    int saved = muteStderr();
    bool opened = openWindow(title);
    restoreStderr(saved);
    if (!opened) {
        sayFailure("the display did not open");
        stopVideo();
        return 0;
    }
    reportRenderer();
    reportChoice();
    return 1;
}

int ptc_update(const std::uint32_t *buffer) {
    if (!openedWindow() || !buffer) return 0;
    jumpDue = false;
    handleEvents(handlers);
    bool shown = true;
    if (windowUnseen())
        waitUnseen();
    else
        shown = showFrame(buffer);
    if (presenterGaveWay()) giveWay(buffer);
    if (paused) holdPaused(buffer);
    return shown ? 1 : 0;
}

int ptc_poll(std::int64_t, std::int64_t) {
    if (!openedWindow()) return 0;
    handleEvents(handlers);
    return 1;
}

const char *ptc_presenter() {
    return openedWindow() ? presenterName() : "";
}
