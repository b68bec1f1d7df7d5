// SPDX-License-Identifier: MIT
// browsers_test.mjs - one table of what every browser must do with the
// page, run in Chromium and Firefox ESR, each with and without a sound
// device: the frames, the start, the keys, the jumps, the song in step and
// what axe-core finds.
//
//   node --test tests/web/browsers_test.mjs
//
// Needs what browser_test.mjs needs (ORVANELLE_SITE, ORVANELLE_WEB_FRAMES),
// and Firefox ESR (FIREFOX, /usr/bin/firefox-esr unless told) and
// PulseAudio (PULSEAUDIO, /usr/bin/pulseaudio unless told). puppeteer-core
// drives Chromium over the DevTools protocol and Firefox over WebDriver
// BiDi. The sound device is a null sink of a PulseAudio server of the
// test's own (a private runtime folder, no other client); "without" points
// the browser at a server that is not there, so neither finds a device on
// any machine. Firefox's audio clock then never starts (its resume() never
// settles), where Chromium falls back to a clock of its own: the table
// says which the page must see.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

import { accessibilityFindings, compareCanvas, frameTool, screenshot, watchComplaints } from './page_checks.mjs';
import { startSite } from './site_server.mjs';

const site = process.env.ORVANELLE_SITE;
const webFrames = process.env.ORVANELLE_WEB_FRAMES;
if (!site || !webFrames) throw new Error('set ORVANELLE_SITE and ORVANELLE_WEB_FRAMES');
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
const firefox = process.env.FIREFOX ?? '/usr/bin/firefox-esr';
const pulseaudio = process.env.PULSEAUDIO ?? '/usr/bin/pulseaudio';

// 1600x1200: 5 x 6 whole pixels a frame pixel, every canvas pixel checkable.
const view = { width: 1600, height: 1200 };
const blocks = [5, 6];
const work = mkdtempSync(join(tmpdir(), 'orvanelle-browsers-'));
const frames = frameTool(work, site);
// The frames the keys reach from the start: → twice, ← once.
const keyed = frames.render(webFrames, [0, 600, 1200]);
// The furthest frame a link opens at (src/core/timeline.h).
const lastOpenFrame = 24 * 60 * 60 * 60;

// A PulseAudio server with a null sink, alone in its runtime folder; its
// HOME is the folder too, so it writes nothing of the user's.
async function startPulse() {
    const folder = mkdtempSync(join(work, 'pulse-'));
    const env = { ...process.env, XDG_RUNTIME_DIR: folder, HOME: folder };
    const server = spawn(pulseaudio, ['-n', '--daemonize=no', '--exit-idle-time=-1', '--load=module-null-sink',
                                      '--load=module-native-protocol-unix'], { env, stdio: 'ignore' });
    const socket = join(folder, 'pulse', 'native');
    for (let i = 0; i < 100 && !existsSync(socket); ++i) await new Promise((r) => setTimeout(r, 50));
    if (!existsSync(socket)) throw new Error(`${pulseaudio} made no socket in 5 s`);
    return { socket, stop: () => server.kill() };
}

let pulse;
const nowhere = () => {
    const folder = join(work, 'nowhere');
    mkdirSync(folder, { recursive: true });
    return join(folder, 'native');
};
// The browser's environment: its sound through our server, or a server
// that is not there.
const soundEnv = (device) => ({ ...process.env, PULSE_SERVER: `unix:${device ? pulse.socket : nowhere()}` });

const root = process.getuid?.() === 0;
const browsers = [
    {
        name: 'Chromium',
        launch: (device) => puppeteer.launch({
            executablePath: chromium,
            headless: true,
            env: soundEnv(device),
            args: [...(root ? ['--no-sandbox'] : []), '--disable-dev-shm-usage',
                   `--window-size=${view.width},${view.height}`],
        }),
        clock: () => true,
    },
    {
        name: 'Firefox ESR',
        launch: (device) => puppeteer.launch({
            browser: 'firefox',
            protocol: 'webDriverBiDi',
            executablePath: firefox,
            headless: true,
            env: soundEnv(device),
            // Its sound through PulseAudio alone, so that no other backend finds a device.
            extraPrefsFirefox: { 'media.cubeb.backend': 'pulse' },
            args: [`--width=${view.width}`, `--height=${view.height}`],
        }),
        clock: (device) => device,
    },
];

before(async () => {
    pulse = await startPulse();
});

after(() => {
    pulse?.stop();
    rmSync(work, { recursive: true, force: true });
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const report = (page) => page.evaluate(() => ({
    frame: orvanelle.frame,
    started: orvanelle.started,
    paused: orvanelle.paused,
    silentClock: orvanelle.silentClock,
    level: orvanelle.level(),
    offset: orvanelle.songOffset(),
    notices: orvanelle.notices,
}));

for (const browser of browsers) {
    for (const device of [true, false]) {
        const audible = browser.clock(device);
        describe(`${browser.name}, ${device ? 'a sound device' : 'no sound device'}`, () => {
            let driven;
            let server;
            let page;
            let complaints;
            before(async () => {
                driven = await browser.launch(device);
                server = await startSite(site);
                page = await driven.newPage();
                await page.setViewport(view);
                complaints = watchComplaints(page);
                await page.goto(server.url);
                await page.waitForFunction(() => window.orvanelle?.frame === 0, { timeout: 60_000 });
            });
            after(async () => {
                await driven?.close();
                await server?.close();
            });

            test('before the start, axe-core finds nothing on the title card', async () => {
                assert.deepEqual(await accessibilityFindings(page), []);
            });

            test('before the start, → and ← show the frame tool\'s frames 10 s on and back', async () => {
                for (const [key, frame] of [['ArrowRight', 600], ['ArrowRight', 1200], ['ArrowLeft', 600],
                                            ['Home', 0]]) {
                    await page.keyboard.press(key);
                    await page.waitForFunction((n) => orvanelle.opening === n && orvanelle.frame === n, {}, frame);
                    const result = await compareCanvas(page, keyed.get(frame), ...blocks);
                    assert.equal(result.differing, 0, `${key} to ${frame}: ${JSON.stringify(result.first)}`);
                }
                assert.equal((await report(page)).started, false);
            });

            // With a device, Firefox's clock may take more than the page
            // waits for: the song then joins, in step, and the notice goes.
            test(`a click starts the timeline at 60 frames a second, ${audible ? 'with the song in step'
                                                                               : 'silent, with a notice'}`, async () => {
                await page.mouse.click(view.width / 2, view.height / 2);
                await page.waitForFunction(() => orvanelle.started, { timeout: 5000 });
                await sleep(2000);
                const first = await report(page);
                await sleep(3000);
                const second = await report(page);
                const rate = (second.frame - first.frame) / 3;
                assert.ok(Math.abs(rate - 60) <= 3, `${rate} frames a second`);
                if (audible) {
                    assert.ok(second.level > 0.001, `output level ${second.level}`);
                    assert.ok(Math.abs(second.offset) <= 0.05, `song ${second.offset} s from the picture`);
                    assert.equal(second.silentClock, false);
                    assert.deepEqual(second.notices, []);
                } else {
                    assert.equal(second.level, 0);
                    assert.equal(second.silentClock, true);
                    assert.deepEqual(second.notices, ['No sound device answered: playing without sound.']);
                }
            });

            test('Space pauses and resumes, M mutes, and the song stays in step', async () => {
                await page.keyboard.press(' ');
                await page.waitForFunction(() => orvanelle.paused);
                const paused = await report(page);
                await sleep(1000);
                const still = await report(page);
                assert.equal(still.frame, paused.frame, 'the picture stands');
                assert.equal(still.level, 0, 'silent while paused');
                await page.keyboard.press(' ');
                await sleep(1500);
                const going = await report(page);
                assert.ok(going.frame - still.frame >= 60, 'the picture goes on');
                if (audible) assert.ok(Math.abs(going.offset) <= 0.05, `song ${going.offset} s from the picture`);
                await page.keyboard.press('m');
                await sleep(300);
                assert.deepEqual([(await report(page)).level, await page.evaluate(() => orvanelle.muted)], [0, true]);
                await page.keyboard.press('m');
                await sleep(500);
                if (audible) assert.ok((await report(page)).level > 0.001, 'unmuted');
            });

            // Paused, each jump stands on the very frame it asked for, to
            // be compared; the run there went through the passes on its
            // way, so both jumps back start from its checkpoints, which
            // need no pass computed in chunks: no progress line, no wait.
            test('a new address 24 h on plays there in the same run; ← and Home from there land at once on ' +
                 'the frame tool\'s frames, and the song stays in step', async () => {
                const inStep = async (what) => {
                    await page.keyboard.press(' ');
                    await sleep(1500);
                    const going = await report(page);
                    if (audible) assert.ok(Math.abs(going.offset) <= 0.05, `${what}: song ${going.offset} s from the picture`);
                    else assert.equal(going.level, 0);
                    await page.keyboard.press(' ');
                    await page.waitForFunction(() => orvanelle.paused);
                    return (await report(page)).frame;
                };
                await page.evaluate((n) => { window.location.hash = `#frame=${n}`; }, lastOpenFrame);
                await page.waitForFunction((n) => orvanelle.opening === n && orvanelle.frame > n + 30,
                                           { timeout: 120_000 }, lastOpenFrame);
                await page.keyboard.press(' ');
                await page.waitForFunction(() => orvanelle.paused);
                const stood = (await report(page)).frame;
                const computed = await page.evaluate(() => orvanelle.computed);
                assert.ok(computed > 0, 'the far frame was not computed in chunks');

                await page.keyboard.press('ArrowLeft');
                await page.waitForFunction((n) => orvanelle.frame === n, {}, stood - 600);
                const back = await screenshot(page);
                const onward = await inStep('10 s back');
                assert.ok(onward > stood - 600 + 60, `frame ${onward} after resuming at ${stood - 600}`);
                const later = await screenshot(page);

                await page.keyboard.press('Home');
                await page.waitForFunction(() => orvanelle.frame === 0);
                const start = await compareCanvas(page, keyed.get(0), ...blocks);
                assert.equal(start.differing, 0, `Home: ${JSON.stringify(start.first)}`);
                assert.ok(await inStep('Home') > 60);
                await page.keyboard.press(' ');

                const landed = await page.evaluate(() => ({ computed: orvanelle.computed, instances: orvanelle.instances }));
                assert.deepEqual(landed, { computed, instances: 1 }, 'computed again, or in a run of its own');
                const far = frames.render(webFrames, [stood - 600, onward]);
                for (const [n, shot] of [[stood - 600, back], [onward, later]]) {
                    const result = await compareCanvas(page, far.get(n), ...blocks, shot);
                    assert.equal(result.differing, 0, `frame ${n}: ${JSON.stringify(result.first)}`);
                }
            });

            // Playing, with its notices (a missing device's among them) and
            // with the keys shown.
            test('axe-core finds nothing while it plays, nor with the keys shown', async () => {
                assert.deepEqual(await accessibilityFindings(page), []);
                await page.keyboard.press('?');
                await page.waitForFunction(() => !document.getElementById('keys').hidden);
                assert.deepEqual(await accessibilityFindings(page), []);
                await page.keyboard.press('Escape');
                await page.waitForFunction(() => document.getElementById('keys').hidden);
            });

            test('no errors or warnings on the console', () => {
                assert.deepEqual(complaints, []);
            });
        });
    }
}
