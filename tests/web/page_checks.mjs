// SPDX-License-Identifier: MIT
// page_checks.mjs - what the browser tests share: the frame tool's frames,
// and what the window shows against them, in any browser puppeteer drives.
//
//   frameTool(work, site)        -> { render(tool, frames, { birds, change }) }
//   watchComplaints(page)        -> the page's console errors and exceptions
//   screenshot(page)             what the window shows now, for a check later
//   onScreen(page, check, ...)   runs check(ImageData, ...) on a screenshot
//   onPicture(page, url, check, ...)  the same on the PNG at url
//   compareCanvas(page, frame, blockWidth, blockHeight[, shot])
//   accessibilityFindings(page)  axe-core's violations on the page as it is
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { sitePath } from './site_server.mjs';

const width = 320;

// Runs a build of the frame tool (tool: the native program, or the web
// build's .js under Node) over the site's data/ and music/, changed by
// change(folder) first, and returns frame -> RGBA bytes.
export function frameTool(work, site) {
    const assetFolder = (change) => {
        const folder = mkdtempSync(join(work, 'assets-'));
        for (const file of ['data/gfx.dat', 'data/logo.dat', 'data/texts.dat', 'music/music.xm']) {
            mkdirSync(join(folder, file, '..'), { recursive: true });
            copyFileSync(sitePath(site, file), join(folder, file));
        }
        change(folder);
        return folder;
    };
    return {
        // A folder of the site's files for the frame tool to read.
        assets: (change = () => {}) => assetFolder(change),
        render(tool, frames, { birds = true, change = () => {} } = {}) {
            const folder = assetFolder(change);
            const out = mkdtempSync(join(work, 'frames-'));
            const args = ['--frames', frames.join(','), '--out', out, ...(birds ? [] : ['--no-birds'])];
            if (tool.endsWith('.js')) execFileSync(process.execPath, [tool, ...args], { cwd: folder });
            else execFileSync(tool, args, { cwd: folder });
            const frameName = (n) => `frame-${String(n).padStart(5, '0')}.rgba`;
            return new Map(frames.map((n) => [n, readFileSync(join(out, frameName(n)))]));
        },
    };
}

// The console's errors and warnings and the page's uncaught exceptions from
// now on, one line each ("error: ...", "exception: ..."), gathered into the
// array returned: a page that works says nothing there.
export function watchComplaints(page) {
    const complaints = [];
    page.on('console', (message) => {
        if (message.type() === 'error' || message.type() === 'warn')
            complaints.push(`${message.type()}: ${message.text()}`);
    });
    page.on('pageerror', (error) => complaints.push(`exception: ${error.message}`));
    return complaints;
}

// What the window shows, in device pixels, without the page's words and
// controls over it: a PNG, in base64.
export async function screenshot(page) {
    const overlays = ['hint', 'notice', 'controls', 'title', 'keys', 'still'];
    await page.evaluate((ids) => {
        for (const id of ids) document.getElementById(id).style.visibility = 'hidden';
    }, overlays);
    // Two animation frames: the overlays are gone from what is composited.
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const png = await page.screenshot({ encoding: 'base64' });
    await page.evaluate((ids) => {
        for (const id of ids) document.getElementById(id).style.visibility = '';
    }, overlays);
    return png;
}

// Runs check(pixels: ImageData, ...args) in the page on what the window
// shows now.
export async function onScreen(page, check, ...args) {
    return onShot(page, await screenshot(page), check, ...args);
}

// The same on png, a screenshot taken before.
function onShot(page, png, check, ...args) {
    return onPicture(page, `data:image/png;base64,${png}`, check, ...args);
}

// Runs check(pixels: ImageData, ...args) in the page on the PNG at url (an
// address of the site, or a data: URL), decoded by the browser, and
// resolves to what check returns; the pixels stay in the page.
export function onPicture(page, url, check, ...args) {
    return page.evaluate(
        async (url, checkSource, args) => {
            const blob = await (await fetch(url)).blob();
            const bitmap = await createImageBitmap(blob);
            const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
            const context = canvas.getContext('2d');
            context.drawImage(bitmap, 0, 0);
            const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height);
            // eslint-disable-next-line no-eval
            return (0, eval)(`(${checkSource})`)(pixels, ...args);
        },
        url, check.toString(), args);
}

// Compares the whole window (now, or in shot, a screenshot taken before)
// with the frame enlarged by whole blocks (5 x 6 at 1600x1200); returns
// the number of pixels that differ and the first.
export async function compareCanvas(page, frame, blockWidth, blockHeight, shot = null) {
    return onShot(page, shot ?? await screenshot(page),
        (shown, expected, blockWidth, blockHeight, width) => {
            const bytes = Uint8Array.from(atob(expected), (c) => c.charCodeAt(0));
            let differing = 0;
            let first = null;
            for (let y = 0; y < shown.height; ++y)
                for (let x = 0; x < shown.width; ++x) {
                    const at = 4 * (y * shown.width + x);
                    const from = 4 * (Math.floor(y / blockHeight) * width + Math.floor(x / blockWidth));
                    for (let k = 0; k < 3; ++k)
                        if (shown.data[at + k] !== bytes[from + k]) {
                            differing += 1;
                            first ??= { x, y, shown: [...shown.data.subarray(at, at + 3)],
                                        frame: [...bytes.subarray(from, from + 3)] };
                            break;
                        }
                }
            return { differing, first, size: [shown.width, shown.height] };
        },
        frame.toString('base64'), blockWidth, blockHeight, width);
}

// axe-core, from the lockfile's package.
const axeSource = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../../node_modules/axe-core/axe.min.js'),
                               'utf8');

// axe-core's violations on the page as it stands, one line each ("id:
// the nodes"), put into the page the first time it is asked.
export async function accessibilityFindings(page) {
    if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.addScriptTag({ content: axeSource });
    return page.evaluate(async () => (await axe.run(document)).violations.map(
        (v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
}
