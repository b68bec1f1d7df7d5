// pacer.cpp - the 60 Hz frame grid and the vsync probe; see pacer.h.
#include "platform/pacer.h"

std::int64_t frameDeadline(const Pacer &pacer, std::int64_t n) {
    return pacer.origin + n * nanosPerSecond / framesPerSecond;
}

void waitForFrame(Pacer &pacer, const PacerClock &clock) {
    std::int64_t now = clock.now();
    if (pacer.running) {
        std::int64_t due = frameDeadline(pacer, pacer.shown + 1);
        if (now < due) {
            clock.sleepUntil(due);
            pacer.shown += 1;
            return;
        }
        // Small lateness (a sleep that overshot, a slow frame) stays on the
        // grid and is absorbed by the next wait; only a real stall restarts it.
        if (now - due <= framePeriodFloor / 2) {
            pacer.shown += 1;
            return;
        }
    }
    pacer.origin = now;
    pacer.shown = 0;
    pacer.running = true;
}

void waitInactive(Pacer &pacer, const PacerClock &clock) {
    pacer.running = false;
    clock.sleepUntil(clock.now() + inactiveNap);
}

VsyncVerdict watchVsync(VsyncProbe &probe, std::int64_t flipTime) {
    if (probe.flips == 0) probe.start = flipTime;
    probe.flips += 1;
    if (probe.flips <= vsyncProbeFlips) return VsyncVerdict::watching;
    double period = double(flipTime - probe.start) / vsyncProbeFlips;
    double ideal = double(nanosPerSecond) / framesPerSecond;
    double error = period > ideal ? period - ideal : ideal - period;
    return error <= ideal * vsyncTolerance ? VsyncVerdict::steady : VsyncVerdict::offPace;
}
