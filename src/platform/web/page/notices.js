// SPDX-License-Identifier: MIT
// notices.js - the lines that say what is wrong, over the picture.
//
// Each line stays in status.notices for good; on screen the panel closes
// with its button, and while the demo plays it fades out by itself
// noticeLinger after its last line came (lines that came before the start
// wait for it). A page that cannot start says only why: the loading line,
// the title card and every other word go, and the panel stays.
import { status } from './site.js';

const panel = document.getElementById('notice');
const lines = document.getElementById('notice-lines');
const closer = document.getElementById('notice-close');
const hint = document.getElementById('hint');

// Long enough to read two lines twice, short enough not to stand over the
// picture for the whole demo.
const noticeLinger = 8000; // ms

let fadeTimer = 0;
let final = false;

function open() {
    panel.hidden = false;
    panel.classList.remove('faded');
    fadeSoon();
}

// Fades the panel noticeLinger from now, if the demo plays by then.
export function fadeSoon() {
    clearTimeout(fadeTimer);
    if (final || panel.hidden || !status.started) return;
    fadeTimer = setTimeout(() => {
        panel.classList.add('faded');
        fadeTimer = setTimeout(() => { panel.hidden = true; }, 600);
    }, noticeLinger);
}

closer.addEventListener('click', () => {
    clearTimeout(fadeTimer);
    panel.hidden = true;
});

export function say(text) {
    if (final) return null;
    const line = document.createElement('p');
    line.textContent = text;
    lines.append(line);
    status.notices.push(text);
    open();
    return line;
}

// Takes back a line that no longer holds.
export function unsay(line) {
    if (!line?.isConnected) return;
    line.remove();
    status.notices.splice(status.notices.indexOf(line.textContent), 1);
    if (status.notices.length === 0) panel.hidden = true;
}

// The line about the current link, replaced by the next link's, if any.
let linkLine = null;
export function sayOfLink(text) {
    unsay(linkLine);
    linkLine = text ? say(text) : null;
}

// A notice that something of the site is broken, also for the console.
export const warned = new Set();
export function warn(text) {
    if (warned.has(text)) return;
    warned.add(text);
    if (say(text)) console.warn(`orvanelle: ${text}`);
}

// The page cannot start: this line alone stays on the page (and goes to
// the console too when broken is set: a file of the site is at fault, not
// the visitor's browser).
export function sayOnly(text, broken = false) {
    if (final) return;
    lines.replaceChildren();
    status.notices.length = 0;
    say(text);
    if (broken) console.warn(`orvanelle: ${text}`);
    final = true;
    clearTimeout(fadeTimer);
    closer.hidden = true;
    hint.hidden = true;
    for (const id of ['title', 'controls', 'still']) document.getElementById(id).hidden = true;
}

export const cannotStart = () => final;

let hintTimer = 0;
export function showHint(text) {
    if (final) return;
    clearTimeout(hintTimer);
    hint.textContent = text;
    hint.hidden = false;
}

export function hideHint() {
    clearTimeout(hintTimer);
    hint.hidden = true;
}

// Shows a short word (Muted, a copied link) that goes again by itself.
export function flashHint(text, ms = 1500) {
    showHint(text);
    hintTimer = setTimeout(() => { hint.hidden = true; }, ms);
}
