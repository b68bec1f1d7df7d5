// SPDX-License-Identifier: MIT
// controls.js - the control bar, the keys and the title card.
//
// Before the start a click or tap anywhere, the title card's Start button,
// Enter or Space starts. Then Space pauses and resumes, M mutes, F toggles
// full screen (a double click too, with a mouse: a finger's double tap is
// the browser's), ← and → go 10 s back and on, Home to the start, ? shows
// the keys. The bar (pause, the timeline, mute and volume, the link, the
// keys, full screen) comes with a mouse's movement or the keyboard's focus
// and goes while the demo is watched; on a touch screen a tap on the
// picture shows it and a second tap, or tapInterval without a touch, hides
// it, so a tap never pauses or jumps by accident. The timeline's slider
// spans the song's first pass (the script and its tail); past it the time
// shows in full and the slider stands at its end. Copy link puts the
// position into the address (#t=) and copies it.
import { addressOf } from './address.js';
import { flashHint, hideHint, showHint } from './notices.js';
import { applyVolume, sound } from './sound.js';
import { firstPassFrames, framesPerSecond, keyJumpFrames, lastOpenFrame, status } from './site.js';
import { clockText, held, hold, release } from './time.js';

// How long the bar stays after a mouse last moved, and after a tap.
const controlsLinger = 2500; // ms
const tapInterval = 3000; // ms

const bar = document.getElementById('controls');
const title = document.getElementById('title');
const playButton = document.getElementById('play');
const muteButton = document.getElementById('mute');
const fullButton = document.getElementById('full');
const shareButton = document.getElementById('share');
const helpButton = document.getElementById('help');
const keys = document.getElementById('keys');
const slider = document.getElementById('seek');
const time = document.getElementById('time');
const volume = document.getElementById('volume');

let actions = { start() {}, jump() {} };

export const pausedWords = 'Paused: press Space to go on';

function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen().catch(() => {});
}

function toggleMute() {
    status.muted = !status.muted;
    applyVolume();
    muteButton.textContent = status.muted ? 'Unmute' : 'Mute';
    muteButton.setAttribute('aria-pressed', String(status.muted));
    flashHint(status.muted ? 'Muted' : 'Sound on');
}

function togglePause() {
    if (!status.started) return;
    if (!status.paused) {
        hold();
        sound.context?.suspend().catch(() => {});
        showHint(pausedWords);
    } else {
        release();
        sound.context?.resume().catch(() => {});
        hideHint();
        const wake = held.wake;
        held.wake = null;
        wake?.();
    }
    playButton.textContent = status.paused ? 'Play' : 'Pause';
    updateWatching();
}

function toggleKeys(open = keys.hidden) {
    keys.hidden = !open;
    helpButton.setAttribute('aria-expanded', String(open));
    if (open) keys.querySelector('button').focus();
}

async function share() {
    const frame = Math.max(0, status.frame);
    const address = addressOf(frame);
    // Not a new entry, and no hashchange: the page plays on where it is.
    history.replaceState(null, '', address);
    const at = clockText(frame / framesPerSecond);
    try {
        await navigator.clipboard.writeText(address);
        flashHint(`Link to ${at} copied`);
    } catch {
        flashHint(`Link to ${at}: ${address}`, 6000);
    }
}

const jumpBy = (frames) => actions.jump(Math.min(lastOpenFrame, Math.max(0, status.frame + frames)));

// Whether the bar is away (its class) and whether it holds the focus, which
// keeps it seen all the same (index.html's #controls.away:not(:focus-within)):
// kept here so that a frame asks the document nothing while the bar is away.
let barAway = true;
let barFocused = false;

let controlsTimer = 0;
export function updateWatching() {
    const away = bar.classList.contains('away');
    document.body.classList.toggle('watching', status.started && !status.paused && away);
}

function hideControls() {
    clearTimeout(controlsTimer);
    bar.classList.add('away');
    barAway = true;
    updateWatching();
}

function showControls(linger = controlsLinger) {
    bar.classList.remove('away');
    barAway = false;
    showTime(status.frame, true);
    updateWatching();
    clearTimeout(controlsTimer);
    controlsTimer = setTimeout(() => {
        if (!status.paused) hideControls();
    }, linger);
}

// The time and the slider at frame; while the bar is away only once it
// shows again, and otherwise once a second, so that the bar costs nothing
// the rest of the time.
let shownSecond = -1;
let length = ''; // the first pass's, set up once
export function showTime(frame, always = false) {
    if (frame < 0 || !always && barAway && !barFocused) return;
    const second = Math.floor(frame / framesPerSecond);
    if (!always && second === shownSecond) return;
    shownSecond = second;
    const text = clockText(second);
    time.textContent = text;
    if (firstPassFrames === null) return;
    const end = firstPassFrames;
    slider.value = String(Math.min(end, second * framesPerSecond));
    slider.setAttribute('aria-valuetext', frame >= end ? `${text}, past the first pass of ${length}` : `${text} of ${length}`);
}

// The start: the title card fades and the bar's button says Pause.
export function started() {
    title.classList.add('gone');
    setTimeout(() => { title.hidden = true; }, 700);
    playButton.textContent = status.paused ? 'Play' : 'Pause';
    updateWatching();
}

export function setupControls(given) {
    actions = given;
    if (firstPassFrames === null) {
        slider.hidden = true;
    } else {
        slider.max = String(firstPassFrames);
        length = clockText(Math.round(firstPassFrames / framesPerSecond));
    }
    barAway = bar.classList.contains('away');
    fullButton.addEventListener('click', toggleFullScreen);
    muteButton.addEventListener('click', toggleMute);
    playButton.addEventListener('click', () => (status.started ? togglePause() : actions.start()));
    document.getElementById('start').addEventListener('click', () => actions.start());
    shareButton.addEventListener('click', share);
    helpButton.addEventListener('click', () => toggleKeys());
    keys.querySelector('button').addEventListener('click', () => {
        toggleKeys(false);
        helpButton.focus();
    });
    slider.addEventListener('input', () => { time.textContent = clockText(Number(slider.value) / framesPerSecond); });
    slider.addEventListener('change', () => actions.jump(Number(slider.value)));
    volume.addEventListener('input', () => {
        status.volume = Number(volume.value) / 100;
        applyVolume();
    });
    document.addEventListener('fullscreenchange', () => {
        const full = document.fullscreenElement !== null;
        fullButton.textContent = full ? 'Leave full screen' : 'Full screen';
        fullButton.setAttribute('aria-pressed', String(full));
    });
    window.addEventListener('keydown', (event) => {
        if (event.ctrlKey || event.metaKey || event.altKey) return;
        const key = event.key;
        // The volume's own keys move the volume; the timeline's are the
        // page's jumps, End to the end of the first pass.
        if (event.target === volume && /^(Arrow|Home$|End$|Page)/.test(key)) return;
        if (event.target === slider && key === 'End' && firstPassFrames !== null) {
            event.preventDefault();
            actions.jump(Math.floor(firstPassFrames));
            return;
        }
        if (key === 'f' || key === 'F') toggleFullScreen();
        else if (key === 'm' || key === 'M') toggleMute();
        else if (key === '?') toggleKeys();
        else if (key === 'Escape' && !keys.hidden) toggleKeys(false);
        else if (key === 'ArrowLeft') jumpBy(-keyJumpFrames);
        else if (key === 'ArrowRight') jumpBy(keyJumpFrames);
        else if (key === 'Home') actions.jump(0);
        else if ((key === ' ' || key === 'Enter') && !(event.target instanceof HTMLButtonElement)) {
            event.preventDefault();
            if (event.repeat) return;
            if (!status.started) actions.start();
            else if (key === ' ') togglePause();
        } else {
            return;
        }
        // Not also the slider's own step, nor a scroll.
        if (key.startsWith('Arrow') || key === 'Home') event.preventDefault();
    });
    // The last pointer's kind: a double click is a mouse's alone.
    let pointer = 'mouse';
    const onPanel = (target) => bar.contains(target) || !keys.hidden && keys.contains(target) ||
                                document.getElementById('notice').contains(target);
    window.addEventListener('pointerdown', (event) => {
        pointer = event.pointerType;
        const touch = event.pointerType !== 'mouse';
        if (bar.contains(event.target)) {
            if (touch) showControls(tapInterval);
            return;
        }
        if (onPanel(event.target)) return;
        if (!status.started) {
            actions.start();
            return;
        }
        if (!touch) return;
        if (bar.classList.contains('away')) showControls(tapInterval);
        else hideControls();
    });
    window.addEventListener('pointermove', (event) => {
        if (event.pointerType === 'mouse') showControls();
    });
    window.addEventListener('dblclick', (event) => {
        if (pointer === 'mouse' && !onPanel(event.target)) toggleFullScreen();
    });
    bar.addEventListener('focusin', () => {
        barFocused = true;
        showControls();
    });
    bar.addEventListener('focusout', (event) => { barFocused = bar.contains(event.relatedTarget); });
}
