// SPDX-License-Identifier: MIT
// time.js - the timeline's clock and the picture's moment on it.
//
// The timeline runs on the page's clock less the time the visitor held it
// paused. The picture's moment is the last frame shown plus the time since
// its pass was due, which is what the song is kept at.
import { framesPerSecond, status } from './site.js';

let heldTotal = 0; // ms the visitor held the timeline, all told
let pausedAt = 0;  // page clock when the current pause began

// The timeline's clock: the page's, less the time held paused.
export function clock(now = performance.now()) {
    return now - heldTotal - (status.paused ? now - pausedAt : 0);
}

export function hold() {
    pausedAt = performance.now();
    status.paused = true;
}

export function release() {
    heldTotal += performance.now() - pausedAt;
    status.paused = false;
}

// The last frame drawn on the running timeline, with its pass's due time.
let shown = null;
export function setShown(frame, due) {
    shown = { frame, due };
}

// Seconds into the timeline the picture stands now, or null before it runs.
export function pictureMoment() {
    if (!shown || !status.started) return null;
    return shown.frame / framesPerSecond + (clock() - shown.due) / 1000;
}

// m:ss, or h:mm:ss from an hour on, of whole seconds.
export function clockText(seconds) {
    const whole = Math.max(0, Math.floor(seconds));
    const h = Math.floor(whole / 3600);
    const m = Math.floor((whole % 3600) / 60);
    const s = String(whole % 60).padStart(2, '0');
    return h > 0 ? `${h}:${String(m).padStart(2, '0')}:${s}` : `${m}:${s}`;
}

// The wake of the timeline held while paused, called on resume.
export const held = { wake: null };
