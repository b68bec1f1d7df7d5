// SPDX-License-Identifier: MIT
// lighthouse.mjs - the site's Lighthouse scores, mobile and desktop.
//
//   node bench/lighthouse.mjs [SITE] [--runs N] [--json DIR]
//
// Serves SITE (build-web/site unless told) on 127.0.0.1 with the site's
// own server, as a visitor gets it (precompressed copies, cache headers),
// and runs Lighthouse (the npm package pinned in package-lock.json) over
// it N times (3 unless told) for each form factor: mobile (Lighthouse's
// default, a slow 4G network and a CPU four times slower, simulated) and
// desktop (its desktop settings). Each run gets a fresh headless Chromium
// (CHROMIUM names it, /usr/bin/chromium unless told), so that no run finds
// another's cache. Prints the element of the page's largest paint (as the
// browser itself names it), every run's four scores, the median of each,
// and for the median run of performance its metrics and what scored below
// 0.9; --json DIR also keeps each run's whole report there. Exits 1
// when a median is below 95 in any category, 0 otherwise, and 2 before
// any work for a bad command line (bench/arguments.mjs).
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';
import puppeteer from 'puppeteer-core';

import { serveSite } from '../tools/site/serve.mjs';
import { commandLine, median } from './arguments.mjs';

const line = commandLine('usage: node bench/lighthouse.mjs [SITE] [--runs N] [--json DIR]');
const runs = line.number('--runs', 3, { whole: true, least: 1 });
const keep = line.option('--json', null);
const root = fileURLToPath(new URL('..', import.meta.url));
const site = line.rest(1)[0] ?? join(root, 'build-web/site');
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
const goal = 95;

const categories = ['performance', 'accessibility', 'best-practices', 'seo'];
const metrics = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time',
                 'cumulative-layout-shift', 'speed-index'];

async function audit(url, formFactor) {
    const browser = await puppeteer.launch({
        executablePath: chromium,
        headless: true,
        // As root (CI) Chromium runs only without its sandbox.
        args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-dev-shm-usage',
               '--remote-debugging-port=0'],
    });
    try {
        const port = Number(new URL(browser.wsEndpoint()).port);
        const config = formFactor === 'desktop' ? desktopConfig : undefined;
        const result = await lighthouse(url, { port, output: 'json', logLevel: 'error',
                                               onlyCategories: categories }, config);
        return result.lhr;
    } finally {
        await browser.close();
    }
}

// The element of the page's largest paint, as the browser names it (this
// Lighthouse's own audit of it fails on Debian's Chromium's traces): the
// last largest-contentful-paint entry once the first frame has stood a
// second, on a phone's viewport.
async function largestPaint(url) {
    const browser = await puppeteer.launch({
        executablePath: chromium,
        headless: true,
        args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-dev-shm-usage'],
    });
    try {
        const page = await browser.newPage();
        await page.setViewport({ width: 412, height: 823, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true });
        await page.evaluateOnNewDocument(() => {
            window.largest = null;
            new PerformanceObserver((list) => {
                for (const entry of list.getEntries()) window.largest = entry;
            }).observe({ type: 'largest-contentful-paint', buffered: true });
        });
        await page.goto(url);
        await page.waitForFunction(() => window.orvanelle?.frame >= 0, { timeout: 60_000 });
        await new Promise((resolve) => setTimeout(resolve, 1000));
        return await page.evaluate(() => {
            const e = window.largest;
            if (!e) return 'none';
            const element = e.element;
            const name = element ? `<${element.tagName.toLowerCase()}${element.id ? ` id="${element.id}"` : ''}>` : '(gone)';
            return `${name}, ${e.size} px², at ${e.startTime.toFixed(0)} ms`;
        });
    } finally {
        await browser.close();
    }
}

const server = await serveSite(site, {});
let failed = false;
try {
    console.log(`largest paint: ${await largestPaint(server.url)}`);
    if (keep) mkdirSync(keep, { recursive: true });
    for (const formFactor of ['mobile', 'desktop']) {
        const reports = [];
        for (let run = 0; run < runs; ++run) {
            const lhr = await audit(server.url, formFactor);
            reports.push(lhr);
            if (keep) writeFileSync(join(keep, `${formFactor}-${run + 1}.json`), JSON.stringify(lhr, null, 1));
            const scores = categories.map((c) => `${c} ${Math.round(100 * lhr.categories[c].score)}`);
            console.log(`${formFactor} run ${run + 1}: ${scores.join(', ')}`);
        }
        const medians = categories.map((c) => [c, median(reports.map((r) => Math.round(100 * r.categories[c].score)))]);
        console.log(`${formFactor}, median of ${runs}: ${medians.map(([c, s]) => `${c} ${s}`).join(', ')}`);
        for (const [c, s] of medians) if (s < goal) failed = true;
        const byPerformance = [...reports].sort((a, b) => a.categories.performance.score - b.categories.performance.score);
        const middle = byPerformance[(byPerformance.length - 1) >> 1];
        console.log(`  median run: ${metrics.map((m) => `${m} ${middle.audits[m]?.displayValue ?? '?'}`).join(', ')}`);
        for (const report of reports)
            for (const c of categories)
                for (const ref of report.categories[c].auditRefs) {
                    const a = report.audits[ref.id];
                    if (ref.weight > 0 && a.score !== null && a.score < 0.9 && report === middle)
                        console.log(`  ${c}: ${a.id} ${a.score} ${a.displayValue ?? ''}`);
                }
    }
} finally {
    await server.close();
}
process.exit(failed ? 1 : 0);
