// SPDX-License-Identifier: MIT
// web-figures.mjs - what the web build costs: download, first frame, CPU, time.
//
//   node bench/web-figures.mjs [SITE] [--seconds S] [--far FRAME] [--only PARTS]
//                              [--sizes 1,2,3] [--rounds N] [--threads]
//
// Serves SITE (build-web/site unless told) on 127.0.0.1 with the site's own
// server (tools/site/serve.mjs, precompressed files included) and prints
// the parts named in PARTS (comma-separated; all unless told):
//   files    every file of the site with its size and the sizes of its
//            precompressed copies;
//   network  at 10 Mbit/s both ways with 40 ms latency (the DevTools
//            protocol's network emulation), cold cache: the time from
//            navigation to the first frame drawn (median of three loads,
//            the page's own clock), the bytes that had reached the page by
//            then, and the bytes the server sent before a click (8 s after
//            the first frame) and in the ten seconds after it, the
//            worklet's own requests included;
//   cpu      the CPU share of the whole browser (every Chromium process, as
//            a share of one core) while the demo plays for S seconds (20
//            unless told) at 1600x1200, 1920x1080 and a phone's 390x844 at
//            three device pixels a CSS pixel (--sizes picks them by their
//            order; --rounds repeats each size N times, once unless told,
//            and prints the range), with the time the page's
//            animation-frame callbacks take (mean and 95th percentile)
//            and the share of each kind of Chromium's processes;
//   floor    the same at each size for two bare pages the script serves
//            beside the site, in the site's own style, with the canvas
//            laid out as the page lays it out there (its size, place and
//            CSS size, read from the page's first frame): "floor" puts a
//            picture of the canvas's size into it at each animation frame,
//            as the page puts its frames, every pixel changed, without
//            WebAssembly or sound; "sounding" is the floor playing a
//            quiet tone through an audio worklet at the song's rate, the
//            least any page pays to sound as the page does (the worklet's
//            thread, the browser's audio output and its audio service);
//            "idle" puts it once and stands. With cpu, each size ends with
//            the page's share against the floor's: what the page costs
//            above a picture that changes whole at 60 frames a second (the
//            page puts only the rows that changed, so it may cost less):
//            each round plays the page and its floors back to back, and
//            the size ends with the median over the rounds of each pair's
//            page/floor ratio (and page/sounding floor) and of how much
//            longer the page's callbacks took than the floor's (each run
//            prints the machine's load beside it);
//            --threads adds the busiest threads of each run;
//   freeze   how far the song stands from the picture one second and five
//            seconds after the page was frozen for 8 s
//            (Page.setWebLifecycleState), left hidden for a second as
//            headless Chromium leaves it, and shown again;
//   far      how long #frame=FRAME (the furthest frame a link may open
//            unless told) takes to show, and the longest task meanwhile;
//   jump     on a page opened there and playing: how long ← (10 s back)
//            and Home (to the start) take from the key to the first frame
//            drawn at the frame jumped to, and a new address #frame=FRAME
//            from the start (each three times, each time printed, with the
//            median), read on the page's own clock; with each, the longest
//            task meanwhile and whether the song stood within 50 ms of the
//            picture a second after it landed.
// Headless Chromium with its software rendering; CHROMIUM names the
// browser (/usr/bin/chromium unless told). A bad command line (a part or
// size it does not have, a value out of range) is status 2, before any
// work (bench/arguments.mjs).
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

import { serveSite } from '../tools/site/serve.mjs';
import { commandLine, median } from './arguments.mjs';

const line = commandLine('usage: node bench/web-figures.mjs [SITE] [--seconds S] [--far FRAME] [--only PARTS] ' +
                         '[--sizes 1,2,3] [--rounds N] [--threads]');
const seconds = line.number('--seconds', 20, { least: 1 });
// The furthest frame a link opens (src/core/timeline.h's lastOpenFrame).
const far = line.number('--far', 24 * 60 * 60 * 60, { whole: true });
const allParts = ['files', 'network', 'cpu', 'floor', 'freeze', 'far', 'jump'];
const parts = new Set(line.list('--only', allParts, allParts));
// Which of the three sizes cpu plays at, by their order (all unless told).
const sizes = line.list('--sizes', ['1', '2', '3'], ['1', '2', '3']).map(Number);
const rounds = line.number('--rounds', 1, { whole: true, least: 1 });
// --threads: cpu and floor also print the busiest threads of each run.
const showThreads = line.flag('--threads');
const root = fileURLToPath(new URL('..', import.meta.url));
const site = line.rest(1)[0] ?? join(root, 'build-web/site');
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function files(folder) {
    return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
        const path = join(folder, entry.name);
        return entry.isDirectory() ? files(path) : [path];
    });
}

// Clock ticks of a process and its descendants, from /proc, all told and
// by the kind of Chromium process (its --type, a utility by its service).
function treeTicks(pid) {
    const all = [];
    for (const name of readdirSync('/proc')) {
        if (!/^\d+$/.test(name)) continue;
        try {
            const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            all.push({ pid: Number(name), parent: Number(fields[1]),
                       ticks: Number(fields[11]) + Number(fields[12]) });
        } catch {
            // The process ended while being read.
        }
    }
    const inTree = new Set([pid]);
    for (let grew = true; grew;) {
        grew = false;
        for (const p of all)
            if (!inTree.has(p.pid) && inTree.has(p.parent)) {
                inTree.add(p.pid);
                grew = true;
            }
    }
    const kinds = new Map();
    const threads = new Map();
    let total = 0;
    for (const p of all.filter((q) => inTree.has(q.pid))) {
        total += p.ticks;
        const kind = processKind(p.pid);
        kinds.set(kind, (kinds.get(kind) ?? 0) + p.ticks);
        if (showThreads) {
            for (const [name, ticks] of threadTicks(p.pid))
                threads.set(`${kind}:${name}`, (threads.get(`${kind}:${name}`) ?? 0) + ticks);
        }
    }
    return { total, kinds, threads };
}

// Clock ticks of a process's threads, by the threads' names.
function threadTicks(pid) {
    const named = new Map();
    try {
        for (const tid of readdirSync(`/proc/${pid}/task`)) {
            const stat = readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
            const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            named.set(name, (named.get(name) ?? 0) + Number(fields[11]) + Number(fields[12]));
        }
    } catch {
        // The process ended while being read.
    }
    return named;
}

function processKind(pid) {
    let command = '';
    try {
        command = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
    } catch {
        return 'gone';
    }
    const type = /--type=(\S+)/.exec(command)?.[1];
    if (!type) return 'browser';
    if (type === 'gpu-process') return 'gpu';
    if (type !== 'utility') return type;
    const service = /--utility-sub-type=([^\s.]+)/.exec(command)?.[1] ?? 'utility';
    return service;
}

const ticksPerSecond = 100; // USER_HZ on Linux

// Times every animation-frame callback of the page and keeps the longest
// task seen, both on window.bench.
function instrument() {
    const times = [];
    window.bench = { times, longestTask: 0 };
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => request((time) => {
        const begun = performance.now();
        try {
            callback(time);
        } finally {
            times.push(performance.now() - begun);
        }
    });
    try {
        new PerformanceObserver((list) => {
            for (const entry of list.getEntries())
                window.bench.longestTask = Math.max(window.bench.longestTask, entry.duration);
        }).observe({ type: 'longtask', buffered: true });
    } catch {
        // No long task timing in this browser.
    }
}

async function launch(width = 1600, height = 1200) {
    return puppeteer.launch({
        executablePath: chromium,
        headless: true,
        args: ['--no-sandbox', '--disable-dev-shm-usage', '--autoplay-policy=user-gesture-required',
               `--window-size=${width},${height}`],
    });
}

async function openPage(browser, url, view) {
    const page = await browser.newPage();
    await page.setViewport(view);
    await page.evaluateOnNewDocument(instrument);
    await page.goto(url);
    return page;
}

// Seconds the song stands ahead of the picture, its loop taken into account.
async function songLead(page) {
    return page.evaluate(() => {
        const { frame, songTime, songLength: length, songRestart: restart } = orvanelle;
        const loop = length - restart;
        let expected = frame / 60;
        if (expected >= length) expected = restart + ((expected - length) % loop);
        let lead = songTime - expected;
        if (lead > loop / 2) lead -= loop;
        if (lead < -loop / 2) lead += loop;
        return lead;
    });
}

const clickMiddle = (page, view) => page.mouse.click(view.width / 2, view.height / 2);

function listFiles() {
    let total = 0;
    let packed = 0;
    console.log('file                                         bytes      gzip    brotli');
    const all = files(site).sort();
    const size = (path) => { try { return statSync(path).size; } catch { return null; } };
    for (const path of all) {
        if (/\.(gz|br)$/.test(path)) continue;
        const name = relative(site, path);
        const bytes = size(path);
        const gz = size(`${path}.gz`);
        const br = size(`${path}.br`);
        if (!/LICENSE/.test(name)) {
            total += bytes;
            packed += br ?? gz ?? bytes;
        }
        const cell = (n) => (n === null ? '' : String(n)).padStart(9);
        console.log(`${name.padEnd(40)} ${cell(bytes)} ${cell(gz)} ${cell(br)}`);
    }
    console.log(`everything but the licences: ${total} bytes, ${packed} as sent compressed`);
}

async function network(url) {
    const view = { width: 1600, height: 1200 };
    const browser = await launch();
    try {
        const results = [];
        for (let i = 0; i < 3; ++i) {
            const context = await browser.createBrowserContext();
            sentBytes = 0;
            const page = await context.newPage();
            await page.setViewport(view);
            const session = await page.createCDPSession();
            await session.send('Network.enable');
            // What reached the page, as the emulated network lets it through.
            let received = 0;
            session.on('Network.dataReceived', ({ encodedDataLength }) => { received += encodedDataLength; });
            await session.send('Network.setCacheDisabled', { cacheDisabled: false });
            await session.send('Network.emulateNetworkConditions', {
                offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8,
            });
            await page.goto(url, { waitUntil: 'domcontentloaded' });
            await page.waitForFunction(() => window.orvanelle?.firstFrameAt != null,
                                       { timeout: 60_000, polling: 10 });
            const firstFrame = await page.evaluate(() => orvanelle.firstFrameAt);
            const before = received;
            // Let what the page fetches by itself after its first frame arrive.
            await sleep(8000);
            const unasked = sentBytes;
            await clickMiddle(page, view);
            await sleep(10_000);
            results.push({ firstFrame, before, unasked, after: sentBytes - unasked,
                           level: await page.evaluate(() => orvanelle.level()) });
            await context.close();
        }
        results.sort((a, b) => a.firstFrame - b.firstFrame);
        const median = results[1];
        console.log(`10 Mbit/s, 40 ms, cold cache: first frame after ${median.firstFrame.toFixed(0)} ms ` +
                    `(median of 3: ${results.map((r) => r.firstFrame.toFixed(0)).join(', ')})`);
        console.log(`  ${median.before} bytes had reached the page at its first frame; the server sent ` +
                    `${median.unasked} before the click (8 s after the first frame), ${median.after} in the ` +
                    '10 s after it' +
                    `${median.level > 0.001 ? '' : ' (no sound yet 10 s after the click)'}`);
    } finally {
        await browser.close();
    }
}

const views = [
    { name: '1600x1200', width: 1600, height: 1200 },
    { name: '1920x1080', width: 1920, height: 1080 },
    { name: 'phone 390x844 at 3x', width: 390, height: 844, deviceScaleFactor: 3, isMobile: true,
      hasTouch: true },
];

// The site's own style sheet, for the bare pages.
const siteStyle = () => /<style>[^]*?<\/style>/.exec(readFileSync(join(site, 'index.html'), 'utf8'))[0];

// A bare page: the canvas laid out by the query (w, h: its size, at: its
// CSS left, top, width and height), a picture of its size put whole at each
// animation frame (once with still=1), every pixel changed from the last:
// two pictures taken in turn, made beforehand. With sound=1 a click starts
// a tone from an audio worklet, through a gain into the output, as the
// page's song goes.
function barePage() {
    return `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
${siteStyle()}
</head><body><canvas id="screen"></canvas><script type="module">
const query = new URLSearchParams(location.search);
const canvas = document.getElementById('screen');
const [left, top, width, height] = query.get('at').split(',');
canvas.width = Number(query.get('w'));
canvas.height = Number(query.get('h'));
Object.assign(canvas.style, { left, top, width, height });
const screen = canvas.getContext('2d', { alpha: false });
const pictures = [0, 1].map((k) => {
    const image = new ImageData(canvas.width, canvas.height);
    const words = new Uint32Array(image.data.buffer);
    for (let i = 0; i < words.length; ++i) words[i] = 0xff000000 | ((i + 77 * k) * 0x010307);
    return image;
});
let count = 0;
window.bare = { frames: 0 };
function draw() {
    screen.putImageData(pictures[count % 2], 0, 0);
    count += 1;
    bare.frames = count;
    if (query.get('still') !== '1') requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
const tone = \`registerProcessor('tone', class extends AudioWorkletProcessor {
    constructor() { super(); this.phase = 0; }
    process(inputs, outputs) {
        for (const channel of outputs[0])
            for (let i = 0; i < channel.length; ++i) channel[i] = 0.01 * Math.sin(this.phase + i * 0.0626);
        this.phase += outputs[0][0].length * 0.0626;
        return true;
    }
});\`;
if (query.get('sound') === '1') {
    addEventListener('click', async () => {
        const context = new AudioContext({ sampleRate: 44100 });
        await context.audioWorklet.addModule(URL.createObjectURL(new Blob([tone], { type: 'text/javascript' })));
        const gain = context.createGain();
        new AudioWorkletNode(context, 'tone', { outputChannelCount: [2] }).connect(gain);
        gain.connect(context.destination);
        await context.resume();
        bare.sounding = context.state === 'running';
    }, { once: true });
}
</script></body></html>
`;
}

// The page's canvas as laid out for its first frame, as a bare page's query.
async function canvasLayout(url, view) {
    const browser = await launch(view.width, view.height);
    try {
        const page = await openPage(browser, url, view);
        await page.waitForFunction(() => window.orvanelle?.frame === 0, { timeout: 60_000 });
        return await page.evaluate(() => {
            const c = document.getElementById('screen');
            const at = [c.style.left, c.style.top, c.style.width, c.style.height].join();
            return new URLSearchParams({ w: c.width, h: c.height, at }).toString();
        });
    } finally {
        await browser.close();
    }
}

// Plays a page for S seconds once `ready` has it running: the browser's
// share of one core, all told and by process, and the page's frame rate,
// from `frames` read in the page.
async function measure(address, view, ready, frames) {
    const browser = await launch(view.width, view.height);
    try {
        const page = await openPage(browser, address, view);
        await ready(page);
        await sleep(2000);
        await page.evaluate(() => { bench.times.length = 0; });
        const pid = browser.process().pid;
        const start = treeTicks(pid);
        const startFrame = await page.evaluate(frames);
        const started = process.hrtime.bigint();
        await sleep(seconds * 1000);
        const wall = Number(process.hrtime.bigint() - started) / 1e9;
        const end = treeTicks(pid);
        const frameCount = (await page.evaluate(frames)) - startFrame;
        const times = await page.evaluate(() => bench.times.slice());
        const canvas = await page.evaluate(() => {
            const c = document.getElementById('screen');
            return `${c.width}x${c.height}`;
        });
        const share = (ticks) => (100 * ticks) / ticksPerSecond / wall;
        const kinds = [...end.kinds].map(([kind, ticks]) => [kind, share(ticks - (start.kinds.get(kind) ?? 0))])
                                    .filter(([, s]) => s >= 0.5).sort((a, b) => b[1] - a[1]);
        times.sort((a, b) => a - b);
        if (showThreads) {
            const busy = [...end.threads].map(([name, ticks]) => [name, share(ticks - (start.threads.get(name) ?? 0))])
                                         .filter(([, s]) => s >= 0.5).sort((a, b) => b[1] - a[1]);
            console.log(`  threads: ${byKind(busy)}`);
        }
        return { wall, share: share(end.total - start.total), kinds, rate: frameCount / wall, times, canvas };
    } finally {
        await browser.close();
    }
}

const byKind = (kinds) => kinds.map(([kind, s]) => `${kind} ${s.toFixed(0)}`).join(', ');

async function playPage(url, view) {
    const r = await measure(url, view, async (page) => {
        await page.waitForFunction(() => window.orvanelle?.frame === 0, { timeout: 60_000 });
        if (view.hasTouch) await page.touchscreen.tap(view.width / 2, view.height / 2);
        else await clickMiddle(page, view);
    }, () => orvanelle.frame);
    const mean = r.times.reduce((s, t) => s + t, 0) / r.times.length;
    const p95 = r.times[Math.floor(0.95 * r.times.length)];
    console.log(`playing ${r.wall.toFixed(1)} s at ${view.name}: ` +
                `${r.share.toFixed(1)}% of one core for the browser (${byKind(r.kinds)}), ` +
                `${r.rate.toFixed(2)} frames a second, animation-frame ` +
                `callbacks ${mean.toFixed(2)} ms (95%: ${p95.toFixed(2)} ms), canvas ${r.canvas}, ` +
                `load ${loadNow()}`);
    return { share: r.share, callbacks: mean };
}

// kind: 'floor', 'sounding' or 'idle', as above.
async function playBare(url, view, layout, kind) {
    const still = kind === 'idle';
    const query = `${layout}${still ? '&still=1' : ''}${kind === 'sounding' ? '&sound=1' : ''}`;
    const r = await measure(`${url}bench/bare.html?${query}`, view, async (page) => {
        await page.waitForFunction(() => window.bare?.frames > 0);
        if (kind !== 'sounding') return;
        await clickMiddle(page, view);
        await page.waitForFunction(() => bare.sounding !== undefined);
        if (!(await page.evaluate(() => bare.sounding))) throw new Error('the sounding floor\'s sound did not start');
    }, () => bare.frames);
    const mean = r.times.reduce((s, t) => s + t, 0) / Math.max(1, r.times.length);
    console.log(`${kind} ${r.wall.toFixed(1)} s at ${view.name}: ` +
                `${r.share.toFixed(1)}% of one core for the browser (${byKind(r.kinds)}), ` +
                `${r.rate.toFixed(2)} frames a second` +
                `${still ? '' : `, animation-frame callbacks ${mean.toFixed(2)} ms`}, canvas ${r.canvas}, ` +
                `load ${loadNow()}`);
    return { share: r.share, callbacks: mean };
}

// The machine's load average over the last minute, for judging a run.
const loadNow = () => readFileSync('/proc/loadavg', 'utf8').split(' ')[0];

const range = (values) => {
    const low = Math.min(...values);
    const high = Math.max(...values);
    return low === high ? low.toFixed(0) : `${low.toFixed(0)}-${high.toFixed(0)}`;
};

// Each round plays the page and then its floor back to back, so that the
// two of a pair see the same load on a shared machine; the figures that
// count are the median over rounds of each pair's ratio and difference.
async function cpu(url) {
    for (const view of views.filter((v, i) => sizes.includes(i + 1))) {
        const layout = parts.has('floor') ? await canvasLayout(url, view) : null;
        const runs = { page: [], floor: [], sounding: [], idle: [] };
        for (let round = 0; round < rounds; ++round) {
            if (parts.has('cpu')) runs.page.push(await playPage(url, view));
            if (!layout) continue;
            for (const kind of ['floor', 'sounding', 'idle']) runs[kind].push(await playBare(url, view, layout, kind));
        }
        const shares = (list) => list.map((r) => r.share);
        if (rounds > 1 && runs.page.length) console.log(`  page over ${rounds} rounds: ${range(shares(runs.page))}%`);
        if (!layout || !runs.page.length) continue;
        const above = runs.page.map((r, i) => r.share - runs.floor[i].share);
        const ratios = runs.page.map((r, i) => r.share / runs.floor[i].share);
        const soundRatios = runs.page.map((r, i) => r.share / runs.sounding[i].share);
        const later = runs.page.map((r, i) => r.callbacks - runs.floor[i].callbacks);
        const list = (values) => values.map((r) => r.toFixed(2)).join(', ');
        console.log(`  ${view.name}: the page ${range(shares(runs.page))}%, the floor ${range(shares(runs.floor))}%, ` +
                    `sounding ${range(shares(runs.sounding))}%, idle ${range(shares(runs.idle))}%: ` +
                    `the page ${range(above)} points above the floor`);
        console.log(`  ${view.name}, median of ${rounds} pairs: page/floor ${median(ratios).toFixed(2)} ` +
                    `(${list(ratios)}), page/sounding floor ${median(soundRatios).toFixed(2)} ` +
                    `(${list(soundRatios)}), callbacks ` +
                    `${median(later).toFixed(2)} ms beyond the floor's ` +
                    `(${later.map((d) => d.toFixed(2)).join(', ')})`);
    }
}

async function freeze(url) {
    const view = { width: 800, height: 600 };
    const browser = await launch(view.width, view.height);
    try {
        const page = await openPage(browser, url, view);
        await page.waitForFunction(() => window.orvanelle?.frame === 0, { timeout: 60_000 });
        await clickMiddle(page, view);
        await sleep(3000);
        const before = await songLead(page);
        const session = await page.createCDPSession();
        await session.send('Page.setWebLifecycleState', { state: 'frozen' });
        await sleep(8000);
        await session.send('Page.setWebLifecycleState', { state: 'active' });
        // Headless Chromium leaves a page it let go hidden: a second later
        // another tab in front and this one again show it.
        await sleep(1000);
        const other = await browser.newPage();
        await other.bringToFront();
        await page.bringToFront();
        await other.close();
        await sleep(1000);
        const after = await songLead(page);
        const offset = await page.evaluate(() => orvanelle.songOffset?.() ?? null);
        await sleep(4000);
        const later = await songLead(page);
        const exact = offset === null ? '' : ` (${(1000 * offset).toFixed(1)} ms by the page's sample count)`;
        console.log(`frozen 8 s: the song stood ${(1000 * before).toFixed(0)} ms from the picture before, ` +
                    `${(1000 * after).toFixed(0)} ms one second after${exact}, ${(1000 * later).toFixed(0)} ms ` +
                    'five seconds after (above zero: ahead; from the player\'s reports, which come a tick, ' +
                    '35 ms, at a time)');
    } finally {
        await browser.close();
    }
}

async function farLink(url) {
    const view = { width: 800, height: 600 };
    const browser = await launch(view.width, view.height);
    try {
        const opened = Date.now();
        const page = await openPage(browser, `${url}#frame=${far}`, view);
        await page.waitForFunction((n) => window.orvanelle?.frame === n, { timeout: 3_600_000, polling: 100 },
                                   far);
        const took = (Date.now() - opened) / 1000;
        const longest = await page.evaluate(() => bench.longestTask);
        console.log(`#frame=${far} shown ${took.toFixed(1)} s after navigation ` +
                    `(${(far / took).toFixed(0)} passes a second), longest task ${longest.toFixed(0)} ms`);
    } finally {
        await browser.close();
    }
}

// One jump asked for in the page (key: a key the page's controls take, or
// an address to go to), timed from the asking to the first frame drawn
// within 300 frames on from target; polled every millisecond or so.
function timeJump(page, { key, hash }, target) {
    return page.evaluate(async (key, hash, target) => {
        bench.longestTask = 0;
        const from = orvanelle.frame;
        const begun = performance.now();
        if (key) {
            window.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true }));
        } else {
            // The address as it was, without a jump, so that the one asked for is a change.
            history.replaceState(null, '', window.location.pathname + window.location.search);
            window.location.hash = hash;
        }
        const landed = () => orvanelle.frame >= target && orvanelle.frame < target + 300;
        while (!landed()) await new Promise((resolve) => setTimeout(resolve, 1));
        return { took: performance.now() - begun, from, landed: orvanelle.frame };
    }, key ?? null, hash ?? null, target);
}

async function jumps(url) {
    const view = { width: 800, height: 600 };
    const browser = await launch(view.width, view.height);
    try {
        const page = await openPage(browser, `${url}#frame=${far}`, view);
        await page.waitForFunction((n) => window.orvanelle?.frame === n, { timeout: 3_600_000, polling: 100 },
                                   far);
        await clickMiddle(page, view);
        await page.waitForFunction((n) => orvanelle.frame > n + 60, { timeout: 60_000 }, far);
        const kinds = [
            { name: `← from ${far}`, ask: { key: 'ArrowLeft' }, target: (from) => from - 600, before: async () => {} },
            { name: `Home from ${far}`, ask: { key: 'Home' }, target: () => 0,
              before: () => timeJump(page, { hash: `#frame=${far}` }, far) },
            { name: `#frame=${far} from the start`, ask: { hash: `#frame=${far}` }, target: () => far,
              before: () => timeJump(page, { key: 'Home' }, 0) },
        ];
        for (const kind of kinds) {
            const times = [];
            for (let round = 0; round < 3; ++round) {
                await kind.before();
                await sleep(1500);
                const from = await page.evaluate(() => orvanelle.frame);
                const r = await timeJump(page, kind.ask, kind.target(from));
                await sleep(1000);
                const offset = await page.evaluate(() => orvanelle.songOffset?.() ?? null);
                const longest = await page.evaluate(() => bench.longestTask);
                const step = offset === null ? 'no song offset' : `song ${(1000 * offset).toFixed(0)} ms from the picture`;
                console.log(`  ${kind.name}: frame ${r.from} to ${r.landed} in ${r.took.toFixed(0)} ms, ` +
                            `longest task ${longest.toFixed(0)} ms, ${step}, load ${loadNow()}`);
                times.push(r.took);
            }
            console.log(`${kind.name}: median ${median(times).toFixed(0)} ms ` +
                        `(${times.map((t) => t.toFixed(0)).join(', ')})`);
        }
        // A page that started a run for each jump counted those not yet collected.
        const { instances, runs } = await page.evaluate(() => orvanelle);
        console.log(instances === undefined ? `runs of the program not yet collected: ${runs}`
                                            : `the program instantiated ${instances} times`);
    } finally {
        await browser.close();
    }
}

if (parts.has('files')) listFiles();
// Bodies the server sent, counted as it sends them: the page's own
// requests and its worklets' alike.
let sentBytes = 0;
const server = await serveSite(site, {
    sent: (path, bytes) => { sentBytes += bytes; },
    hook: (path, request, response) => {
        if (path !== 'bench/bare.html') return false;
        response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-cache' })
                .end(barePage());
        return true;
    },
});
try {
    if (parts.has('network')) await network(server.url);
    if (parts.has('cpu') || parts.has('floor')) await cpu(server.url);
    if (parts.has('freeze')) await freeze(server.url);
    if (parts.has('far')) await farLink(server.url);
    if (parts.has('jump')) await jumps(server.url);
} finally {
    await server.close();
}
