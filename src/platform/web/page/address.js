// SPDX-License-Identifier: MIT
// address.js - the opening frame from the address, and the address of a frame.
//
// #t=SECONDS opens at frame round(60 * SECONDS), #frame=N at N, up to 24
// hours in (lastOpenFrame); a link beyond that, or one that cannot be
// read, says so in a line and opens at the start. An address without #t=
// or #frame= opens at the start without a word.
import { framesPerSecond, lastOpenFrame } from './site.js';

// The frame the address asks for, and the line that says why the page
// opens at the start instead.
export function frameFromAddress() {
    const link = /^#(t|frame)=(.*)$/.exec(window.location.hash);
    if (!link) return { frame: 0, line: null };
    let text = link[2];
    try {
        text = decodeURIComponent(text);
    } catch {
        // Shown as it stands.
    }
    const shown = text.length > 24 ? `${text.slice(0, 20)}…` : text;
    const hours = lastOpenFrame / framesPerSecond / 3600;
    const number = link[1] === 't' ? /^\d+(\.\d*)?$/ : /^\d+$/;
    if (!number.test(text)) {
        const what = link[1] === 't' ? 'a number of seconds' : 'a frame number';
        return { frame: 0, line: `This link's #${link[1]}=${shown} is not ${what}: opening at the start.` };
    }
    const value = Number(text);
    const frame = link[1] === 't' ? Math.round(value * framesPerSecond) : value;
    if (!(frame <= lastOpenFrame)) {
        const asked = Number.isFinite(frame) && frame < 1e15 ? `frame ${frame}` : `#${link[1]}=${shown}`;
        return { frame: 0, line: `This link asks for ${asked}; links open at most ${hours} hours in ` +
                                 `(frame ${lastOpenFrame}): opening at the start.` };
    }
    return { frame, line: null };
}

// The page's address at frame: #t= in seconds, to the hundredth where the
// frame needs it (a frame is a sixtieth), so it opens at that very frame.
export function addressOf(frame) {
    const seconds = Number((frame / framesPerSecond).toFixed(2));
    const url = new URL(window.location.href);
    url.hash = `t=${seconds}`;
    return url.href;
}
