// SPDX-License-Identifier: MIT
// song_rules.js - where a song stands after some seconds of play, by the
// native decoder's rules (src/audio/decoder.cpp), over libopenmpt as the
// chiptune3 package builds it.
//
// The song's worklet plays by these; the site maker reckons the song's
// first pass with them under Node, and the tests hold them to the same
// table of cases as the native decoder (tests/audio/seek_cases.txt). A
// looping song goes from its end back to its restart order without a gap;
// one played once rests at its end; a seek lands exactly on the sample, by
// going to the row at or before the time and decoding the rest of the way
// into nothing. lib is the player's module (its exports and heap), module
// an openmpt_module in it.

// libopenmpt's repeat counts: for ever, once.
export const repeatForever = -1;
export const playOnce = 0;
// Seconds beyond any song's end (an hour), to ask where the end is.
const pastAnyEnd = 3600;
// The XM header's song length and restart position, both u16.
const songLengthOffset = 64;
const restartOffset = 66;

// Calls use with an ASCII text as a C string in lib's heap (worklets have
// no TextEncoder).
function withString(lib, text, use) {
    const at = lib._malloc(text.length + 1);
    for (let i = 0; i < text.length; ++i) lib.HEAPU8[at + i] = text.charCodeAt(i);
    lib.HEAPU8[at + text.length] = 0;
    const result = use(at);
    lib._free(at);
    return result;
}

// A player of the song's bytes, as the native decoder makes one: notes
// struck before a seek's row sound on from where they would be. 0 when
// the bytes are no module the player takes.
export function openSong(lib, bytes) {
    const data = lib._malloc(bytes.length);
    lib.HEAPU8.set(bytes, data);
    const module = lib._openmpt_module_create_from_memory(data, bytes.length, 0, 0, 0);
    lib._free(data);
    if (module) withString(lib, 'seek.sync_samples', (key) => lib._openmpt_module_ctl_set_boolean(module, key, 1));
    return module;
}

// The order a looping song goes back to: the header's restart position, or
// the start for one past the order list, as players do.
export function restartOrderOf(bytes) {
    const length = bytes[songLengthOffset] | (bytes[songLengthOffset + 1] << 8);
    const restart = bytes[restartOffset] | (bytes[restartOffset + 1] << 8);
    return restart < length ? restart : 0;
}

// The first pass's length and its restart order's time, in seconds at rate.
// The player counts time in samples of the rate it last mixed at (48 kHz
// before the first read), so reading no frames tells it ours before any
// row time is asked; its own length was reckoned at load at its default
// rate, and a seek past the end lands on the end and gives its time at
// ours. Leaves the song at its restart order. left and right are scratch
// buffers in lib's heap.
export function loopTimes(lib, module, restartOrder, rate, left, right) {
    lib._openmpt_module_read_float_stereo(module, rate, 0, left, right);
    const length = lib._openmpt_module_set_position_seconds(
        module, 2 * lib._openmpt_module_get_duration_seconds(module) + pastAnyEnd);
    const restart = lib._openmpt_module_set_position_order_row(module, restartOrder, 0);
    return [length, restart];
}

// Where in its first pass a song stands after `seconds` of play: a looping
// song's later passes run from its restart order to its end.
export function firstPassTime([length, restart], looping, seconds) {
    if (seconds < length) return seconds;
    if (!looping) return length;
    const loop = length - restart;
    if (!(loop > 0)) return restart;
    return restart + ((seconds - length) % loop);
}

// Seeks to the start of the row at or before target and returns that
// row's time: libopenmpt goes to the first row that starts at or after it.
export function seekRowAtOrBefore(lib, module, target) {
    const at = lib._openmpt_module_set_position_seconds(module, target);
    if (at <= target) return at;
    const order = lib._openmpt_module_get_current_order(module);
    const row = lib._openmpt_module_get_current_row(module);
    if (row > 0) return lib._openmpt_module_set_position_order_row(module, order, row - 1);
    for (let before = order - 1; before >= 0; --before) {
        const rows = lib._openmpt_module_get_pattern_num_rows(
            module, lib._openmpt_module_get_order_pattern(module, before));
        if (rows > 0) return lib._openmpt_module_set_position_order_row(module, before, rows - 1);
    }
    return lib._openmpt_module_set_position_seconds(module, 0);
}

// Puts the song where `seconds` of play from its start at rate leave it,
// to the sample: the row at or before, then the rest decoded into the
// scratch buffers (of `frames` frames each) and dropped. Returns the first
// pass's sample it stands at.
export function seekSong(lib, module, times, looping, seconds, rate, left, right, frames) {
    const target = firstPassTime(times, looping, seconds);
    const at = seekRowAtOrBefore(lib, module, target);
    let skip = Math.round(Math.max(0, target - at) * rate);
    const landed = Math.round(at * rate) + skip;
    while (skip > 0) {
        const step = Math.min(skip, frames);
        const got = lib._openmpt_module_read_float_stereo(module, rate, step, left, right);
        if (got < step) break;
        skip -= step;
    }
    return landed;
}
