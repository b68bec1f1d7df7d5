// SPDX-License-Identifier: MIT
// browser_test.mjs - the web build in a real browser: frames, timing, sound.
//
//   node --test tests/web/browser_test.mjs
//
// Needs the built site and both builds of the frame tool; the paths come
// from the environment (scripts/run-tests sets them):
//   ORVANELLE_SITE           the site folder (build-web/site)
//   ORVANELLE_WEB_FRAMES     orvanelle-frames.js, the frame tool built for Node
//   ORVANELLE_NATIVE_FRAMES  the native orvanelle-frames
//   CHROMIUM                 the browser (/usr/bin/chromium unless told)
// Chromium runs headless with its own software rendering, driven through
// the DevTools protocol by puppeteer-core; clicks are real input events, so
// the page's sound starts as it would for a visitor.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync, truncateSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

import { accessibilityFindings, compareCanvas, frameTool, onPicture, onScreen, watchComplaints } from './page_checks.mjs';
import { siteFiles, startSite } from './site_server.mjs';

const site = process.env.ORVANELLE_SITE;
const webFrames = process.env.ORVANELLE_WEB_FRAMES;
// The frame tool's build for WebAssembly SIMD, beside the plain one.
const webSimdFrames = webFrames?.replace(/\/wasm\/bin\//, '/wasm-simd/bin/');
const nativeFrames = process.env.ORVANELLE_NATIVE_FRAMES;
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
if (!site || !webFrames || !nativeFrames) {
    throw new Error('set ORVANELLE_SITE, ORVANELLE_WEB_FRAMES and ORVANELLE_NATIVE_FRAMES');
}

const width = 320;
const height = 200;
// 1600x1200 is 5 x 6 whole pixels a frame pixel: the canvas holds the frame
// enlarged by nearest neighbour alone, so every canvas pixel is checkable.
const viewport = { width: 1600, height: 1200 };

// First frame, before the flock, mid-pan with a caption, the beam, the
// logo with the closing stanza, and far into the repeats.
const tableFrames = [0, 3, 1628, 3681, 4480, 20000];

// Each frame pixel's block there.
const wholeBlocks = [viewport.width / width, viewport.height / height];

const work = mkdtempSync(join(tmpdir(), 'orvanelle-web-'));
const frames = frameTool(work, site);
let browser;


// Opens the site (served with the given files missing or damaged) at hash,
// collecting the console's errors and warnings and the page's exceptions.
async function openPage(hash = '', serving = {}, view = viewport, prepare = async () => {}) {
    const server = await startSite(site, serving);
    const page = await browser.newPage();
    await page.setViewport(view);
    await prepare(page);
    const complaints = watchComplaints(page);
    const opened = Date.now();
    await page.goto(server.url + hash);
    return {
        page,
        server,
        complaints,
        opened,
        async close() {
            await page.close();
            await server.close();
        },
    };
}

// Waits until the page has drawn frame n (the still opening frame).
async function waitForFrame(page, n) {
    await page.waitForFunction((n) => window.orvanelle?.frame === n, { timeout: 120_000 }, n);
}

const report = (page) =>
    page.evaluate(() => ({
        frame: orvanelle.frame,
        songTime: orvanelle.songTime,
        level: orvanelle.level(),
        started: orvanelle.started,
    }));

// How far apart the song and the timeline may be found, in seconds: the
// player reports its position a tick at a time (35 ms at the song's tempo),
// the frame read is up to a period old, and the timeline starts when the
// page hears from the audio thread that the song stands at its point, which
// a busy machine delays. A timeline that lost or gained time, or a song
// started at the wrong point, is off by far more.
const songInStep = 0.2;

// Seconds the song stands ahead of the timeline's frame (below zero: behind).
// After its first pass the song loops from its restart time, so a frame's
// point of the song is taken within that loop.
async function songLead(page, { frame, songTime }) {
    const [length, restart] = await page.evaluate(() => [orvanelle.songLength, orvanelle.songRestart]);
    const loop = length - restart;
    let expected = frame / 60;
    if (expected >= length) expected = restart + ((expected - length) % loop);
    let lead = songTime - expected;
    // A report from the other side of the loop's seam.
    if (lead > loop / 2) lead -= loop;
    if (lead < -loop / 2) lead += loop;
    return lead;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A browser without WebAssembly SIMD, as far as the page's check (its one
// call of validate) can tell.
const withoutSimd = (page) => page.evaluateOnNewDocument(() => {
    WebAssembly.validate = () => false;
});

// Pixels (as indices) where a and b differ.
function differingPixels(a, b) {
    const found = [];
    for (let i = 0; i < a.length; i += 4)
        if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) found.push(i / 4);
    return found;
}

before(async () => {
    browser = await puppeteer.launch({
        executablePath: chromium,
        headless: true,
        // As root (CI) Chromium runs only without its sandbox; a container's
        // small /dev/shm would starve its renderer of shared memory.
        args: ['--no-sandbox', '--disable-dev-shm-usage',
               `--window-size=${viewport.width},${viewport.height}`],
    });
});

after(async () => {
    await browser?.close();
    rmSync(work, { recursive: true, force: true });
});

describe('frames', () => {
    const assets = frames.assets();
    const web = frames.render(webFrames, tableFrames);
    const webBare = frames.render(webFrames, tableFrames, { birds: false });
    const native = frames.render(nativeFrames, tableFrames);

    for (const n of tableFrames) {
        test(`frame ${n}: the canvas shows the web build's frame in every pixel`, async () => {
            const { page, close } = await openPage(`#frame=${n}`);
            try {
                await waitForFrame(page, n);
                const result = await compareCanvas(page, web.get(n), ...wholeBlocks);
                assert.deepEqual(result.size, [viewport.width, viewport.height]);
                assert.equal(result.differing, 0, JSON.stringify(result.first));
            } finally {
                await close();
            }
        });

        test(`frame ${n}: the web build draws the native frame in every pixel, the flock's too`, () => {
            assert.deepEqual(differingPixels(web.get(n), native.get(n)), []);
        });
    }

    test('the builds with and without WebAssembly SIMD draw the same frames 0-6000', () => {
        const digests = (tool) => execFileSync(process.execPath, [tool, '--frames', '0-6000', '--digest'],
                                               { cwd: assets, encoding: 'utf8' });
        const plain = digests(webFrames);
        assert.equal(plain.split('\n').filter(Boolean).length, 6001);
        assert.equal(digests(webSimdFrames), plain);
    });

    // Each browser fetches one build of the program, and the plain one
    // where WebAssembly SIMD is missing draws what the frame tool draws.
    for (const simd of [true, false]) {
        test(`${simd ? 'with' : 'without'} WebAssembly SIMD the page fetches ${simd ? 'that' : 'the plain'} build alone`,
             async () => {
            const { page, server, close } = await openPage('#frame=1628', {}, viewport, simd ? undefined : withoutSimd);
            try {
                await waitForFrame(page, 1628);
                const result = await compareCanvas(page, web.get(1628), ...wholeBlocks);
                assert.equal(result.differing, 0, JSON.stringify(result.first));
                const asked = ['orvanelle-simd.wasm', 'orvanelle.wasm'].map(
                    (known) => server.requests.get(siteFiles(site)[known].name) ?? 0);
                assert.deepEqual(asked, simd ? [1, 0] : [0, 1]);
            } finally {
                await close();
            }
        });
    }

    test('the flock is on screen in the table\'s mid-pan frames, so the comparisons cover it', () => {
        const withBirds = tableFrames.filter((n) => differingPixels(web.get(n), webBare.get(n)).length);
        assert.deepEqual(withBirds, [1628, 3681]);
    });
});

describe('fit', () => {
    const shown = 1628;
    const frame = frames.render(webFrames, [shown]).get(shown);

    test('at a device pixel ratio of 2 the canvas has twice the pixels and the same picture', async () => {
        const view = { width: 800, height: 600, deviceScaleFactor: 2 };
        const { page, close } = await openPage(`#frame=${shown}`, {}, view);
        try {
            await waitForFrame(page, shown);
            const result = await compareCanvas(page, frame, 5, 6);
            assert.deepEqual(result.size, [1600, 1200]);
            assert.equal(result.differing, 0, JSON.stringify(result.first));
        } finally {
            await close();
        }
    });

    test('a window resized while the opening frame stands gets it drawn again at its size', async () => {
        const { page, close } = await openPage(`#frame=${shown}`, {}, { width: 800, height: 600 });
        try {
            await waitForFrame(page, shown);
            await page.setViewport(viewport);
            await page.waitForFunction((w) => parseFloat(document.getElementById('screen').style.width) === w,
                                       {}, viewport.width);
            await sleep(300);
            const result = await compareCanvas(page, frame, ...wholeBlocks);
            assert.equal(result.differing, 0, JSON.stringify(result.first));
            assert.equal((await report(page)).started, false);
        } finally {
            await close();
        }
    });

    test('F and a double click toggle full screen', async () => {
        const { page, close } = await openPage('', {}, { width: 800, height: 600 });
        try {
            await waitForFrame(page, 0);
            const fullScreen = () => page.evaluate(() => document.fullscreenElement !== null);
            const steps = [
                [() => page.keyboard.press('f'), true],
                [() => page.keyboard.press('F'), false],
                [() => page.mouse.click(400, 300, { clickCount: 2 }), true],
                [() => page.mouse.click(400, 300, { clickCount: 2 }), false],
            ];
            for (const [act, expected] of steps) {
                await act();
                await page.waitForFunction((e) => (document.fullscreenElement !== null) === e,
                                           { timeout: 5000 }, expected);
                assert.equal(await fullScreen(), expected);
            }
        } finally {
            await close();
        }
    });

    test('a wide window gets a centred 4:3 picture between black bars', async () => {
        // 1280x720: the picture is 960x720 at x = 160, three pixels a column
        // and 3.6 rows a row, so its rows are smoothed and its columns not.
        const { page, close } = await openPage(`#frame=${shown}`, {}, { width: 1280, height: 720 });
        try {
            await waitForFrame(page, shown);
            const found = await onScreen(page, (all) => {
                const lit = (x, y) => {
                    const at = 4 * (y * all.width + x);
                    return all.data[at] + all.data[at + 1] + all.data[at + 2] > 0;
                };
                let barLit = 0;
                let pictureDark = 0;
                for (let y = 0; y < all.height; ++y)
                    for (let x = 0; x < all.width; ++x) {
                        const inPicture = x >= 160 && x < 1120;
                        if (!inPicture && lit(x, y)) barLit += 1;
                        if (inPicture && (x === 160 || x === 1119) && !lit(x, y)) pictureDark += 1;
                    }
                return { barLit, pictureDark };
            });
            assert.deepEqual(found, { barLit: 0, pictureDark: 0 });
        } finally {
            await close();
        }
    });
});

describe('playing', () => {
    // A smaller window: the timing is the page's, not the rasteriser's.
    const small = { width: 800, height: 600 };
    // Opening point, then where the song must be when the timeline starts.
    const starts = [
        { hash: '', frame: 0 },
        { hash: '#t=30', frame: 1800 },
        { hash: '#frame=9000', frame: 9000 },
    ];
    for (const start of starts) {
        test(`opened at "${start.hash}": a click plays 60 frames a second with the song in step, no complaints`,
             async () => {
            const { page, complaints, close } = await openPage(start.hash, {}, small);
            try {
                await waitForFrame(page, start.frame);
                await sleep(500);
                assert.equal((await report(page)).frame, start.frame, 'still until the click');
                await page.mouse.click(small.width / 2, small.height / 2);
                await sleep(3000);
                const first = await report(page);
                await sleep(5000);
                const second = await report(page);
                await sleep(2000);
                assert.ok(second.started);
                const frames = second.frame - first.frame;
                assert.ok(Math.abs(frames - 300) <= 6, `${frames} frames in 5 s`);
                const songSeconds = second.songTime - first.songTime;
                assert.ok(Math.abs(songSeconds - 5) <= 0.15, `song moved ${songSeconds} s in 5 s`);
                // The song stands where the timeline does, within songInStep.
                assert.ok(Math.abs(await songLead(page, second)) <= songInStep,
                          `song at ${second.songTime} s, frame ${second.frame}`);
                assert.ok(second.level > 0.001, `output level ${second.level}`);
                assert.deepEqual(complaints, []);
            } finally {
                await close();
            }
        });
    }

    test('changing the address while playing jumps there, forwards and back', async () => {
        const { page, complaints, close } = await openPage('', {}, small);
        try {
            await waitForFrame(page, 0);
            await page.mouse.click(small.width / 2, small.height / 2);
            await page.waitForFunction(() => orvanelle.started && orvanelle.frame > 60);
            for (const target of [6000, 600]) {
                await page.evaluate((target) => { window.location.hash = `#frame=${target}`; }, target);
                await page.waitForFunction((t) => orvanelle.opening === t && orvanelle.frame > t + 60,
                                           { timeout: 60_000 }, target);
                const now = await report(page);
                assert.ok(now.frame < target + 180, `frame ${now.frame} after a jump to ${target}`);
                assert.ok(Math.abs(await songLead(page, now)) <= songInStep,
                          `song at ${now.songTime} s, frame ${now.frame}`);
            }
            assert.deepEqual(complaints, []);
        } finally {
            await close();
        }
    });
});

describe('hidden', () => {
    test('a hidden page draws nothing while its timeline keeps time with the song', async () => {
        const small = { width: 800, height: 600 };
        const { page, complaints, close } = await openPage('', {}, small);
        const other = await browser.newPage();
        try {
            await waitForFrame(page, 0);
            await page.mouse.click(small.width / 2, small.height / 2);
            await sleep(2000);
            await other.bringToFront();
            await page.waitForFunction(() => document.visibilityState === 'hidden');
            const hidden = await report(page);
            await sleep(4000);
            const unseen = await report(page);
            assert.equal(unseen.frame, hidden.frame, 'nothing drawn while hidden');
            assert.ok(unseen.songTime - hidden.songTime > 3.5, 'the song plays on');
            await page.bringToFront();
            await page.waitForFunction((n) => orvanelle.frame > n, {}, hidden.frame);
            await sleep(500);
            const back = await report(page);
            // Four seconds unseen, and the stall of the switch of tabs, are
            // made good.
            assert.ok(Math.abs(await songLead(page, back)) <= songInStep,
                      `song at ${back.songTime} s, frame ${back.frame}`);
            assert.deepEqual(complaints, []);
        } finally {
            await other.close();
            await close();
        }
    });
});

describe('older browsers', () => {
    // What the browser lacks, and whether the pictures still run.
    const cases = [
        { lacks: 'WebAssembly', runs: false },
        { lacks: 'AudioWorkletNode', runs: true },
    ];
    for (const { lacks, runs } of cases) {
        test(`without ${lacks} the page says so${runs ? ' and runs silent' : ''}`, async () => {
            const remove = (page) => page.evaluateOnNewDocument((name) => { delete window[name]; }, lacks);
            const { page, complaints, close } = await openPage('', {}, { width: 800, height: 600 }, remove);
            try {
                await page.waitForFunction(() => !document.getElementById('notice').hidden);
                const sentence = await page.$eval('#notice', (p) => p.textContent);
                assert.match(sentence, runs ? /AudioWorklet/ : /WebAssembly/);
                if (runs) {
                    await waitForFrame(page, 0);
                    await page.mouse.click(400, 300);
                    await sleep(2000);
                    const playing = await report(page);
                    assert.ok(playing.frame >= 60, `frame ${playing.frame}`);
                    assert.equal(playing.level, 0);
                } else {
                    await sleep(1000);
                    assert.equal((await report(page)).frame, -1, 'nothing drawn');
                }
                assert.deepEqual(complaints, []);
            } finally {
                await close();
            }
        });
    }
});

describe('broken files', () => {
    const half = (folder, file) => truncateSync(join(folder, file), statSync(join(folder, file)).size >> 1);
    // What the server leaves out or cuts, how the assets look to the frame
    // tool for the same case, and the notice's lines, one a broken file.
    const cases = [
        { name: 'no song', missing: ['music/music.xm'], assets: () => {},
          notices: [/^music\/music\.xm could not be loaded \(404\): playing without music$/] },
        { name: 'a cut song', damaged: ['music/music.xm'], assets: () => {},
          notices: [/^music\/music\.xm is not a whole XM module: playing without music$/] },
        { name: 'no player', missing: ['player/libopenmpt.worklet.js'], assets: () => {}, silent: true,
          notices: [/^player\/libopenmpt\.worklet\.js could not be loaded \(404\): playing without music$/] },
        {
            name: 'no data',
            missing: ['data/gfx.dat', 'data/logo.dat', 'data/texts.dat'],
            assets: (folder) => rmSync(join(folder, 'data'), { recursive: true }),
            notices: [/^data\/gfx\.dat could not be loaded \(404\): the panorama shows black$/,
                      /^data\/logo\.dat could not be loaded \(404\): the logo shows black$/,
                      /^data\/texts\.dat could not be loaded \(404\): the captions show black$/],
        },
        {
            name: 'a cut panorama and caption sheet',
            damaged: ['data/gfx.dat', 'data/texts.dat'],
            assets: (folder) => { half(folder, 'data/gfx.dat'); half(folder, 'data/texts.dat'); },
            notices: [/data\/gfx\.dat has only 196608 of its 393216 bytes; the rest shows black/,
                      /data\/texts\.dat has only 32000 of its 64000 bytes; the rest shows black/],
        },
    ];
    const shown = 1628;
    for (const broken of cases) {
        test(`${broken.name}: the page draws what the frame tool draws, plays on and says what is broken`,
             async () => {
            const expected = frames.render(webFrames, [shown], { change: broken.assets }).get(shown);
            const { page, complaints, close } =
                await openPage(`#frame=${shown}`, { missing: broken.missing, damaged: broken.damaged });
            try {
                await waitForFrame(page, shown);
                const result = await compareCanvas(page, expected, ...wholeBlocks);
                assert.equal(result.differing, 0, JSON.stringify(result.first));
                await page.mouse.click(viewport.width / 2, viewport.height / 2);
                await sleep(2000);
                const first = await report(page);
                await sleep(2000);
                const second = await report(page);
                assert.ok(second.frame - first.frame >= 100, 'the timeline runs');
                const songBroken = broken.silent || (broken.missing ?? broken.damaged).includes('music/music.xm');
                if (songBroken) assert.equal(second.level, 0, 'a bad song is silence');
                else assert.ok(second.level > 0.001, 'the song plays');
                const notices = await page.evaluate(() => orvanelle.notices);
                assert.equal(notices.length, broken.notices.length, notices.join(' | '));
                broken.notices.forEach((pattern, i) => assert.match(notices[i], pattern));
                assert.equal(await page.$eval('#notice', (n) => n.hidden), false, 'the notice shows');
                // Each line once on the console too, and beside them only the
                // browser's own note of each missing file.
                const ours = complaints.filter((c) => !c.includes('404 (Not Found)'));
                assert.deepEqual(ours, notices.map((n) => `warn: orvanelle: ${n}`));
            } finally {
                await close();
            }
        });
    }

    // Files the page cannot start without: the notice names the file and
    // why, and the program is fetched once.
    const fatal = [
        { missing: ['orvanelle-simd.wasm'],
          says: /^orvanelle-simd\.wasm could not be loaded \(404\): the demo cannot start\.$/ },
        { damaged: ['orvanelle-simd.wasm'],
          says: /^orvanelle-simd\.wasm could not be loaded \(not a whole WebAssembly module\)/ },
        { missing: ['orvanelle.wasm'], plain: true,
          says: /^orvanelle\.wasm could not be loaded \(404\): the demo cannot start\.$/ },
        { missing: ['orvanelle.js'], says: /^orvanelle\.js could not be loaded \(404\): the demo cannot start\.$/ },
        { missing: ['page.js'], says: /^page\.[0-9a-f]{12}\.js could not be loaded \(404\): the demo cannot start\.$/ },
    ];
    for (const { missing, damaged, plain, says } of fatal) {
        const file = (missing ?? damaged)[0];
        test(`${missing ? 'no' : 'a cut'} ${file}: the page names it and its status, not the browser`, async () => {
            const { page, server, close } = await openPage('', { missing, damaged }, { width: 800, height: 600 },
                                                           plain ? withoutSimd : undefined);
            try {
                await page.waitForFunction(() => !document.getElementById('notice').hidden, { timeout: 20_000 });
                await sleep(500);
                const text = await page.$eval('#notice-lines', (n) => n.textContent);
                assert.match(text, says);
                assert.doesNotMatch(text, /browser/);
                // Only why: no loading line, no title card, no controls beside it.
                const shown = await page.evaluate(() => ['hint', 'title', 'controls', 'still'].filter(
                    (id) => !document.getElementById(id).hidden));
                assert.deepEqual(shown, []);
                assert.equal(await page.evaluate(() => window.orvanelle?.frame ?? -1), -1, 'nothing drawn');
                const program = plain ? 'orvanelle.wasm' : 'orvanelle-simd.wasm';
                const wasm = siteFiles(site)[program].name;
                assert.ok((server.requests.get(wasm) ?? 0) <= 1, `${program} is fetched once`);
            } finally {
                await close();
            }
        });
    }
});

describe('loading', () => {
    test('the first frame does not wait for the song, and a start before it comes plays it in step', async () => {
        const small = { width: 800, height: 600 };
        const songDelay = 6000;
        const { page, complaints, close, opened } =
            await openPage('', { slow: { 'music/music.xm': songDelay } }, small);
        try {
            await waitForFrame(page, 0);
            assert.ok(Date.now() - opened < songDelay - 2000, 'the first frame came before the song');
            await page.mouse.click(small.width / 2, small.height / 2);
            await sleep(1500);
            const early = await report(page);
            assert.ok(early.started && early.frame >= 60, `frame ${early.frame}: the timeline runs at once`);
            assert.equal(early.level, 0, 'no song yet');
            await page.waitForFunction(() => orvanelle.level() > 0.001, { timeout: 20_000 });
            await sleep(1500);
            const offset = await page.evaluate(() => orvanelle.songOffset());
            assert.ok(Math.abs(offset) <= 0.05, `song ${offset} s from the picture`);
            const playing = await report(page);
            assert.ok(Math.abs(await songLead(page, playing)) <= songInStep,
                      `song at ${playing.songTime} s, frame ${playing.frame}`);
            assert.deepEqual(complaints, []);
        } finally {
            await close();
        }
    });

    test('a loading line counts the first frame\'s files in', async () => {
        // The program is held back until the line has been read.
        let release;
        const program = new Promise((resolve) => { release = resolve; });
        const { page, close } =
            await openPage('', { slow: { 'orvanelle-simd.wasm': program } }, { width: 800, height: 600 });
        try {
            const line = await page.waitForFunction(() => document.getElementById('hint').textContent,
                                                    { timeout: 20_000 });
            assert.match(await line.jsonValue(), /^Loading… \d+\.\d of \d+\.\d MB$/);
            release();
            await waitForFrame(page, 0);
            assert.doesNotMatch(await page.$eval('#hint', (h) => h.textContent), /Loading/);
        } finally {
            release();
            await close();
        }
    });
});

describe('controls', () => {
    const small = { width: 800, height: 600 };
    const key = (page, name) => page.keyboard.press(name);

    test('Tab, Shift and Escape do not start; Tab reaches the Start button, then the bar, with a focus ring',
         async () => {
        const { page, close } = await openPage('', {}, small);
        try {
            await waitForFrame(page, 0);
            const focused = () => page.evaluate(() => {
                const button = document.activeElement;
                return {
                    label: button.textContent,
                    inBar: document.getElementById('controls').contains(button),
                    opacity: getComputedStyle(document.getElementById('controls')).opacity,
                    outline: getComputedStyle(button).outlineStyle,
                };
            });
            for (const name of ['Shift', 'Escape', 'Tab']) await key(page, name);
            await sleep(500);
            assert.equal((await report(page)).started, false);
            assert.equal((await report(page)).frame, 0);
            assert.deepEqual(await focused(), { label: 'Start', inBar: false, opacity: '0', outline: 'solid' });
            await key(page, 'Tab');
            await page.waitForFunction(() => getComputedStyle(document.getElementById('controls')).opacity === '1');
            assert.deepEqual(await focused(), { label: 'Play', inBar: true, opacity: '1', outline: 'solid' });
            // Enter on the focused button starts, as a click would.
            await key(page, 'Enter');
            await page.waitForFunction(() => orvanelle.started && orvanelle.frame > 30);
        } finally {
            await close();
        }
    });

    for (const starter of ['Enter', 'Space']) {
        test(`${starter} starts; Space pauses and resumes picture and song together; M mutes`, async () => {
            const { page, complaints, close } = await openPage('', {}, small);
            try {
                await waitForFrame(page, 0);
                await key(page, starter);
                await page.waitForFunction(() => orvanelle.started && orvanelle.level() > 0.001);
                await sleep(1500);
                await key(page, 'Space');
                await sleep(300);
                const paused = await report(page);
                await sleep(1500);
                const still = await report(page);
                assert.equal(still.frame, paused.frame, 'the picture stands');
                assert.ok(Math.abs(still.songTime - paused.songTime) < 0.05, 'the song stands');
                assert.equal(still.level, 0, 'silent while paused');
                await key(page, 'Space');
                await sleep(1500);
                const going = await report(page);
                assert.ok(going.frame - still.frame >= 80, 'the picture goes on');
                assert.ok(Math.abs(await songLead(page, going)) <= songInStep,
                          `song at ${going.songTime} s, frame ${going.frame}`);
                const offset = await page.evaluate(() => orvanelle.songOffset());
                assert.ok(Math.abs(offset) <= 0.05, `song ${offset} s from the picture`);
                await key(page, 'm');
                await sleep(300);
                assert.equal((await report(page)).level, 0, 'muted');
                await key(page, 'M');
                await sleep(300);
                assert.ok((await report(page)).level > 0.001, 'unmuted');
                assert.deepEqual(complaints, []);
            } finally {
                await close();
            }
        });
    }

    test('the control bar comes with the pointer, hides while watching, and its buttons work', async () => {
        const { page, close } = await openPage('', {}, small);
        const opacity = () => page.$eval('#controls', (c) => getComputedStyle(c).opacity);
        try {
            await waitForFrame(page, 0);
            await page.mouse.click(small.width / 2, small.height / 2);
            await page.waitForFunction(() => orvanelle.started);
            await page.mouse.move(100, 100);
            await page.mouse.move(120, 110);
            await sleep(400);
            assert.equal(await opacity(), '1');
            await page.click('#play');
            await sleep(300);
            assert.equal(await page.evaluate(() => orvanelle.paused), true);
            assert.equal(await page.$eval('#play', (b) => b.textContent), 'Play');
            await page.click('#play');
            await page.click('#mute');
            await sleep(300);
            assert.deepEqual(await page.evaluate(() => [orvanelle.paused, orvanelle.muted]), [false, true]);
            assert.equal(await page.$eval('#mute', (b) => b.getAttribute('aria-pressed')), 'true');
            await page.click('#full');
            await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
            await page.click('#full');
            await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
            // Untouched while it plays, the bar goes and the pointer with it.
            await page.mouse.move(400, 300);
            await page.evaluate(() => document.activeElement.blur());
            await sleep(3500);
            assert.equal(await opacity(), '0');
            assert.equal(await page.evaluate(() => document.body.classList.contains('watching')), true);
        } finally {
            await close();
        }
    });

    test('a coarse pointer is asked to tap; hint and notices are polite live regions', async () => {
        const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
        const { page, close } = await openPage('', {}, phone);
        try {
            await waitForFrame(page, 0);
            assert.equal(await page.$eval('#hint', (h) => h.textContent), 'Tap to start');
            const live = await page.evaluate(() => ['hint', 'notice-lines'].map(
                (id) => document.getElementById(id).getAttribute('aria-live')));
            assert.deepEqual(live, ['polite', 'polite']);
            await page.touchscreen.tap(195, 422);
            await page.waitForFunction(() => orvanelle.started && orvanelle.frame > 30);
        } finally {
            await close();
        }
    });
});

describe('song in step', () => {
    const small = { width: 800, height: 600 };
    // Spells the audio clock or the page's may not see through, and how to
    // cause each from outside.
    const spells = [
        {
            name: 'a page frozen for 8 s',
            cause: async (page) => {
                const session = await page.createCDPSession();
                await session.send('Page.setWebLifecycleState', { state: 'frozen' });
                await sleep(8000);
                await session.send('Page.setWebLifecycleState', { state: 'active' });
            },
        },
        {
            name: 'a main thread busy for 1.5 s',
            cause: (page) => page.evaluate(() => {
                const until = performance.now() + 1500;
                while (performance.now() < until);
            }),
        },
        {
            // As a phone's call would: the audio clock stands for 2 s and
            // will not go on before, whatever the page asks.
            name: 'an audio interruption of 2 s',
            prepare: (page) => page.evaluateOnNewDocument(() => {
                window.AudioContext = class extends window.AudioContext {
                    constructor(...args) {
                        super(...args);
                        window.audioContext = this;
                    }
                };
            }),
            cause: async (page) => {
                await page.evaluate(async () => {
                    const context = window.audioContext;
                    const resume = context.resume.bind(context);
                    context.resume = async () => {};
                    await context.suspend();
                    setTimeout(() => {
                        context.resume = resume;
                        context.dispatchEvent(new Event('statechange'));
                    }, 2000);
                });
                await sleep(2000);
            },
        },
    ];
    for (const spell of spells) {
        test(`after ${spell.name} the song is back at the picture's moment within a second`, async () => {
            const { page, close } = await openPage('', {}, small, spell.prepare);
            try {
                await waitForFrame(page, 0);
                await page.mouse.click(small.width / 2, small.height / 2);
                await page.waitForFunction(() => orvanelle.level() > 0.001);
                await sleep(2000);
                const before = await report(page);
                await spell.cause(page);
                await sleep(1000);
                const offset = await page.evaluate(() => orvanelle.songOffset());
                assert.ok(Math.abs(offset) <= 0.05, `song ${offset} s from the picture`);
                // A frozen page comes back hidden in headless Chromium: shown
                // again (another tab in front, then this one), its frames say
                // where the picture is.
                const other = await browser.newPage();
                await other.bringToFront();
                await page.bringToFront();
                await other.close();
                await sleep(1000);
                const after = await report(page);
                assert.ok(after.frame > before.frame, 'the picture runs');
                assert.ok(Math.abs(await songLead(page, after)) <= songInStep,
                          `song at ${after.songTime} s, frame ${after.frame}`);
                assert.ok(after.level > 0.001, 'the song plays');
            } finally {
                await close();
            }
        });
    }
});

describe('links', () => {
    const small = { width: 800, height: 600 };
    const lastOpenFrame = 24 * 60 * 60 * 60;
    // The page's longest task from here on, on window.longestTask.
    const watchTasks = (page) => page.evaluateOnNewDocument(() => {
        window.longestTask = 0;
        new PerformanceObserver((list) => {
            for (const entry of list.getEntries())
                window.longestTask = Math.max(window.longestTask, entry.duration);
        }).observe({ type: 'longtask', buffered: true });
    });

    test('the furthest link opens at its frame, and the page answers while it is computed', async () => {
        const { page, complaints, close } = await openPage('#t=86400', {}, small, watchTasks);
        try {
            await page.waitForFunction(() => orvanelle.computed > 0, { timeout: 20_000 });
            assert.match(await page.$eval('#hint', (h) => h.textContent),
                         /^Computing frame 5184000: \d+% \(Escape stops\)$/);
            // A key press is handled between the chunks: M mutes at once.
            await page.keyboard.press('m');
            const muted = await page.evaluate(() => ({ muted: orvanelle.muted, computed: orvanelle.computed }));
            assert.deepEqual([muted.muted, muted.computed < lastOpenFrame], [true, true]);
            await waitForFrame(page, lastOpenFrame);
            // The old pages computed in tasks of 250-400 ms; chunks aim at
            // 20 ms, and a loaded machine may stretch one a little.
            const longest = await page.evaluate(() => window.longestTask);
            assert.ok(longest < 150, `a task of ${longest} ms`);
            await page.mouse.click(small.width / 2, small.height / 2);
            await page.waitForFunction((n) => orvanelle.frame > n + 60, {}, lastOpenFrame);
            assert.deepEqual(complaints, []);
        } finally {
            await close();
        }
    });

    test('Escape or a new address stops the computing, in the one run of the program', async () => {
        const { page, close } = await openPage(`#frame=${lastOpenFrame}`, {}, small);
        try {
            await page.waitForFunction(() => orvanelle.computed > 0, { timeout: 20_000 });
            await page.keyboard.press('Escape');
            await waitForFrame(page, 0);
            assert.deepEqual(await page.evaluate(() => [orvanelle.opening, window.location.hash, orvanelle.notices]),
                             [0, '', [`Stopped computing frame ${lastOpenFrame}: opening at the start.`]]);
            for (const target of [lastOpenFrame, lastOpenFrame - 1, 600]) {
                await page.evaluate((t) => { window.location.hash = `#frame=${t}`; }, target);
                await page.waitForFunction((t) => orvanelle.computed > 0 || orvanelle.frame === t, {}, target);
            }
            await waitForFrame(page, 600);
            assert.deepEqual(await page.evaluate(() => [orvanelle.opening, orvanelle.notices]), [600, []],
                             'the line of the link stopped goes with the next link');
            // Four jumps, each taken by the run there was.
            assert.equal(await page.evaluate(() => orvanelle.instances), 1, 'the program instantiated again');
        } finally {
            await close();
        }
    });

    // The slider moved once the program is on its way, before it has come
    // to the frame it opens at: the jump waits for it there, and is taken
    // before the start rather than after it.
    test('a jump asked for while the program starts is where it stands until the start', async () => {
        const slideEarly = (page) => page.evaluateOnNewDocument(() => {
            let create;
            Object.defineProperty(window, 'createOrvanelle', {
                configurable: true,
                set: (made) => { create = made; },
                get: () => create && ((module) => {
                    const run = create(module);
                    const slider = document.getElementById('seek');
                    slider.value = '600';
                    slider.dispatchEvent(new Event('change'));
                    return run;
                }),
            });
        });
        const { page, complaints, close } = await openPage('', {}, small, slideEarly);
        try {
            await waitForFrame(page, 600);
            assert.deepEqual(await page.evaluate(() => [orvanelle.opening, orvanelle.started]), [600, false]);
            assert.deepEqual(complaints, []);
        } finally {
            await close();
        }
    });

    // Links the page cannot or will not open, and the line each gets.
    const refused = [
        ['#t=1e308', /^This link's #t=1e308 is not a number of seconds: opening at the start\.$/],
        ['#t=-5', /^This link's #t=-5 is not a number of seconds: opening at the start\.$/],
        ['#frame=2.5', /^This link's #frame=2\.5 is not a frame number: opening at the start\.$/],
        [`#t=${'9'.repeat(10_000)}`,
         /^This link asks for #t=9{20}…; links open at most 24 hours in \(frame 5184000\): opening at the start\.$/],
        ['#t=86400.01', /^This link asks for frame 5184001; links open at most 24 hours in/],
        ['#frame=99999999999', /^This link asks for frame 99999999999; links open at most 24 hours in/],
    ];
    for (const [hash, line] of refused) {
        test(`${hash.slice(0, 24)}${hash.length > 24 ? '…' : ''} opens at the start with a line saying why`,
             async () => {
            const { page, complaints, close } = await openPage(hash, {}, small);
            try {
                await waitForFrame(page, 0);
                const notices = await page.evaluate(() => orvanelle.notices);
                assert.equal(notices.length, 1, notices.join(' | '));
                assert.match(notices[0], line);
                assert.equal(await page.$eval('#notice', (n) => n.hidden), false);
                assert.deepEqual(complaints, []);
            } finally {
                await close();
            }
        });
    }
});

describe('player', () => {
    const small = { width: 800, height: 600 };
    const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
    const shown = (page, id) => page.$eval(`#${id}`, (e) => !e.hidden && getComputedStyle(e).opacity !== '0');

    test('the title card names the demo over the still frame, its Start button starts, and it fades', async () => {
        const { page, complaints, close } = await openPage('', {}, small);
        try {
            await waitForFrame(page, 0);
            const card = await page.$eval('#title', (t) => t.innerText);
            assert.match(card, /^Orvanelle\n/);
            assert.match(card, /Code, pictures and music by the Orvanelle project/);
            assert.match(card, /2:27, looping · best with sound/);
            const button = await page.$eval('#start', (b) => ({ tag: b.tagName, name: b.textContent,
                                                                 type: b.type, box: b.getBoundingClientRect().height }));
            assert.deepEqual([button.tag, button.name, button.type], ['BUTTON', 'Start', 'button']);
            assert.ok(button.box >= 44, `a button ${button.box} px tall`);
            await page.click('#start');
            await page.waitForFunction(() => orvanelle.started && document.getElementById('title').hidden);
            assert.deepEqual(complaints, []);
        } finally {
            await close();
        }
    });

    test('the meta tags describe the page and its preview picture is the frame tool\'s opening frame', async () => {
        const { page, close } = await openPage('', {}, small);
        try {
            const meta = await page.evaluate(() => Object.fromEntries(
                [...document.querySelectorAll('meta[name], meta[property]')].map(
                    (m) => [m.getAttribute('name') ?? m.getAttribute('property'), m.content])));
            assert.match(meta.description, /real-time demo/);
            assert.equal(meta['og:title'], 'Orvanelle');
            assert.equal(meta['twitter:card'], 'summary_large_image');
            assert.match(meta['og:image'], /^preview\.[0-9a-f]{12}\.png$/);
            // Published nowhere in particular: no address of its own.
            assert.equal(meta['og:url'], undefined);
            assert.equal(await page.$('link[rel="canonical"]'), null);
            const picture = await onPicture(page, meta['og:image'],
                                            (pixels) => ({ size: [pixels.width, pixels.height], rgba: [...pixels.data] }));
            assert.deepEqual(picture.size, [width, height]);
            assert.ok(Buffer.from(picture.rgba).equals(frames.render(webFrames, [0]).get(0)), 'not frame 0');
            // The still stood in the canvas's place until the first frame.
            await waitForFrame(page, 0);
            await page.waitForFunction(() => document.getElementById('still').hidden);
        } finally {
            await close();
        }
    });

    test('on a phone a tap shows the bar, a second tap or three seconds hide it; no tap pauses or jumps',
         async () => {
        const { page, close } = await openPage('', {}, phone);
        try {
            await waitForFrame(page, 0);
            await page.touchscreen.tap(195, 300);
            await page.waitForFunction(() => orvanelle.started && orvanelle.frame > 30);
            assert.equal(await shown(page, 'controls'), false, 'the starting tap shows no bar');
            await page.touchscreen.tap(195, 300);
            await page.waitForFunction(() => getComputedStyle(document.getElementById('controls')).opacity === '1');
            await page.touchscreen.tap(195, 300);
            await page.waitForFunction(() => getComputedStyle(document.getElementById('controls')).opacity === '0');
            await page.touchscreen.tap(195, 300);
            await page.waitForFunction(() => getComputedStyle(document.getElementById('controls')).opacity === '1');
            const before = Date.now();
            await page.waitForFunction(() => getComputedStyle(document.getElementById('controls')).opacity === '0',
                                       { timeout: 6000 });
            assert.ok(Date.now() - before >= 2500, 'the bar stayed its three seconds');
            // A double tap is the browser's: neither full screen nor a pause.
            await page.touchscreen.tap(195, 300);
            await page.touchscreen.tap(195, 300);
            await sleep(300);
            const state = await page.evaluate(() => ({ full: document.fullscreenElement !== null,
                                                       paused: orvanelle.paused, opening: orvanelle.opening }));
            assert.deepEqual(state, { full: false, paused: false, opening: 0 });
        } finally {
            await close();
        }
    });

    test('notices have a close button, and fade by themselves while the demo plays', async () => {
        const { page, close } = await openPage('', { missing: ['data/logo.dat'] }, small);
        try {
            const lines = (count) => page.waitForFunction((n) => orvanelle.notices.length >= n, { timeout: 10_000 }, count)
                .catch(() => {}).then(() => page.evaluate(() => orvanelle.notices));
            const logoLine = 'data/logo.dat could not be loaded (404): the logo shows black';
            await waitForFrame(page, 0);
            assert.deepEqual(await lines(1), [logoLine]);
            await sleep(500);
            assert.equal(await shown(page, 'notice'), true, 'before the start a notice stays');
            await page.click('#notice-close');
            assert.equal(await shown(page, 'notice'), false);
            await page.evaluate(() => { window.location.hash = '#t=1e308'; });
            await page.waitForFunction(() => orvanelle.opening === 0 && orvanelle.frame === 0);
            assert.deepEqual((await lines(2)).length, 2);
            assert.equal(await shown(page, 'notice'), true, 'a new line opens it again');
            await page.click('#start');
            const started = Date.now();
            await page.waitForFunction(() => document.getElementById('notice').hidden, { timeout: 15_000 });
            const after = Date.now() - started;
            assert.ok(after >= 7000, `gone ${after} ms after the start`);
            assert.equal((await page.evaluate(() => orvanelle.notices)).length, 2, 'the lines are kept');
        } finally {
            await close();
        }
    });

    test('the timeline slider spans the first pass, is keyboard operable, and stands at its end past it',
         async () => {
        const { page, close } = await openPage('#frame=9000', {}, small);
        try {
            await waitForFrame(page, 9000);
            await page.mouse.move(100, 100);
            await page.mouse.move(120, 110);
            const slider = () => page.$eval('#seek', (s) => ({ role: s.type, max: Number(s.max), value: Number(s.value),
                                                              text: s.getAttribute('aria-valuetext'),
                                                              time: document.getElementById('time').textContent }));
            const past = await slider();
            // 8,798.56 frames: the song's first pass.
            assert.equal(Math.round(past.max * 100), 879856);
            assert.deepEqual([past.role, Math.round(past.value * 100), past.time], ['range', 879856, '2:30']);
            assert.match(past.text, /^2:30, past the first pass of 2:27$/);
            await page.focus('#seek');
            await page.keyboard.press('Home');
            await page.waitForFunction(() => orvanelle.opening === 0 && orvanelle.frame === 0);
            await page.keyboard.press('ArrowRight');
            await page.waitForFunction(() => orvanelle.opening === 600 && orvanelle.frame === 600);
            assert.deepEqual((await slider()).text, '0:10 of 2:27');
            await page.keyboard.press('End');
            await page.waitForFunction(() => orvanelle.opening === 8798 && orvanelle.frame === 8798);
            assert.equal((await report(page)).started, false, 'a jump before the start starts nothing');
        } finally {
            await close();
        }
    });

    test('volume and mute act on the song; ? shows the keys; Copy link puts the position in the address',
         async () => {
        const { page, close } = await openPage('', {}, small);
        try {
            await waitForFrame(page, 0);
            await page.click('#start');
            await page.waitForFunction(() => orvanelle.level() > 0.001);
            await page.mouse.move(100, 100);
            await page.$eval('#volume', (v) => { v.value = '0'; v.dispatchEvent(new Event('input')); });
            await sleep(300);
            assert.deepEqual([await page.evaluate(() => orvanelle.volume), (await report(page)).level], [0, 0]);
            await page.$eval('#volume', (v) => { v.value = '100'; v.dispatchEvent(new Event('input')); });
            await page.waitForFunction(() => orvanelle.level() > 0.001);
            await page.keyboard.press('?');
            assert.equal(await shown(page, 'keys'), true);
            assert.match(await page.$eval('#keys', (k) => k.innerText), /← and → \(10 s\).*\s+jumps back and on along the timeline/);
            await page.keyboard.press('Escape');
            assert.equal(await shown(page, 'keys'), false);
            await page.click('#share');
            const { hash, frame } = await page.evaluate(() => ({ hash: location.hash, frame: orvanelle.frame }));
            const seconds = Number(/^#t=([\d.]+)$/.exec(hash)?.[1]);
            assert.ok(Math.abs(seconds * 60 - frame) <= 30, `${hash} at frame ${frame}`);
            assert.equal((await report(page)).started, true, 'the page plays on');
            assert.equal(await page.evaluate(() => orvanelle.opening), 0, 'the link opened no new run');
        } finally {
            await close();
        }
    });

    test('with Save-Data the song and the player wait for the start', async () => {
        const saving = (page) => page.evaluateOnNewDocument(() => {
            Object.defineProperty(navigator, 'connection', { value: { saveData: true } });
        });
        const { page, server, close } = await openPage('', {}, small, saving);
        try {
            await waitForFrame(page, 0);
            await sleep(2000);
            const asked = () => ['music/music.xm', 'player/libopenmpt.worklet.js'].map(
                (known) => server.requests.get(siteFiles(site)[known].name) ?? 0);
            assert.deepEqual(asked(), [0, 0], 'fetched before the start');
            await page.click('#start');
            await page.waitForFunction(() => orvanelle.level() > 0.001, { timeout: 20_000 });
            assert.deepEqual(asked(), [1, 1]);
            // Joined late, the song is put in step at the next look.
            await page.waitForFunction(() => Math.abs(orvanelle.songOffset() ?? 1) <= 0.05, { timeout: 5000 });
        } finally {
            await close();
        }
    });

    test('axe-core finds nothing, before the start and after it', async () => {
        const { page, close } = await openPage('', {}, small);
        try {
            await waitForFrame(page, 0);
            assert.deepEqual(await accessibilityFindings(page), []);
            await page.click('#start');
            await page.waitForFunction(() => orvanelle.started);
            await page.mouse.move(100, 100);
            await page.keyboard.press('?');
            assert.deepEqual(await accessibilityFindings(page), []);
        } finally {
            await close();
        }
    });
});
