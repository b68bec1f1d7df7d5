// SPDX-License-Identifier: MIT
// song_rules_test.mjs - the worklet's seek and loop rules (song_rules.js)
// held to the native decoder's table of cases (tests/audio/seek_cases.txt).
//
//   node --test tests/web/song_rules_test.mjs
//
// No browser: the player the site ships (chiptune3's libopenmpt) runs
// under Node, and the rules drive it as the worklet does. For each case the
// seek must say it landed on the table's sample of the first pass, and the
// samples after it, once settled, must be those of play from the start at
// that sample, as the native test asks of the decoder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
// As its text: Node takes a .js file outside a module package for CommonJS first.
const rules = await import(`data:text/javascript,${encodeURIComponent(
    readFileSync(join(root, 'src/platform/web/song_rules.js'), 'utf8'))}`);
const { default: factory } = await import(join(root, 'node_modules/chiptune3/libopenmpt.worklet.js'));
const lib = await factory({ print: () => {}, printErr: () => {} });

const rate = 44100;
const block = 4096;
const committed = readFileSync(join(root, 'music/music.xm'));
// Every line that is not a comment, whole says whether it read as a row:
// four numbers, the loop's 0 or 1.
const cases = readFileSync(join(root, 'tests/audio/seek_cases.txt'), 'utf8').split('\n')
    .filter((line) => line.trim() && !line.startsWith('#'))
    .map((line) => {
        const fields = line.trim().split(/\s+/).map(Number);
        const [restart, seconds, looping, sample] = fields;
        const whole = fields.length === 4 && fields.every(Number.isFinite) && (looping === 0 || looping === 1);
        return { line, whole, restart, seconds, looping: looping === 1, sample };
    });

const left = lib._malloc(4 * block);
const right = lib._malloc(4 * block);

// A player of the committed song looping back to order restart, as the
// worklet makes one, with its loop's times.
function player(restart, looping) {
    const bytes = Uint8Array.from(committed);
    bytes[66] = restart;
    const module = rules.openSong(lib, bytes);
    assert.ok(module, 'the player refused the song');
    lib._openmpt_module_set_repeat_count(module, looping ? rules.repeatForever : rules.playOnce);
    const times = rules.loopTimes(lib, module, rules.restartOrderOf(bytes), rate, left, right);
    // loopTimes leaves it at the restart order: back to the start to play.
    lib._openmpt_module_set_position_seconds(module, 0);
    return { module, times };
}

// The next count frames of module, left channel then right, as floats.
function read(module, count) {
    const out = [];
    for (let done = 0; done < count;) {
        const frames = Math.min(block, count - done);
        const got = lib._openmpt_module_read_float_stereo(module, rate, frames, left, right);
        for (let i = 0; i < frames; ++i)
            out.push(i < got ? lib.HEAPF32[(left >> 2) + i] : 0, i < got ? lib.HEAPF32[(right >> 2) + i] : 0);
        done += frames;
    }
    return out;
}

// Decodes count frames of module into nothing.
function skip(module, count) {
    for (let rest = count; rest > 0;) {
        const frames = Math.min(block, rest);
        lib._openmpt_module_read_float_stereo(module, rate, frames, left, right);
        rest -= frames;
    }
}

const largestDifference = (a, b, from) => {
    let largest = 0;
    for (let i = 2 * from; i < a.length; ++i) largest = Math.max(largest, Math.abs(a[i] - b[i]));
    return largest;
};

test('the table of seeks lands where the native decoder lands', () => {
    assert.ok(cases.length > 0, 'no rows in seek_cases.txt');
    for (const c of cases) assert.ok(c.whole, `a row of seek_cases.txt did not read: ${c.line}`);
    const listen = 4 * rate;
    const settled = (rate * 7) / 2;
    for (const c of cases) {
        const name = `restart ${c.restart}, ${c.seconds} s, ${c.looping ? 'looping' : 'once'}`;
        const sought = player(c.restart, c.looping);
        const landed = rules.seekSong(lib, sought.module, sought.times, c.looping, c.seconds, rate, left, right,
                                      block);
        assert.equal(landed, c.sample, name);
        const got = read(sought.module, listen);
        const played = player(c.restart, c.looping);
        skip(played.module, c.sample);
        const expected = read(played.module, listen);
        assert.ok(largestDifference(expected, got, settled) <= 1e-6, name);
        lib._openmpt_module_destroy(sought.module);
        lib._openmpt_module_destroy(played.module);
    }
});
