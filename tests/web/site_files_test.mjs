// SPDX-License-Identifier: MIT
// site_files_test.mjs - what the built site carries besides the demo: the
// licence of each part, beside it, and the project's version.
//
//   ORVANELLE_SITE=build-web/site node --test tests/web/site_files_test.mjs
//
// No browser: the files are read as a host would serve them. The site
// maker is run once more, from the web build beside the site
// (build-web/wasm), for the addresses of a published site.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const site = process.env.ORVANELLE_SITE;
if (!site) throw new Error('set ORVANELLE_SITE');
const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
const read = (...path) => readFileSync(join(...path), 'utf8');

test('each part of the site has its licence beside it', () => {
    // The project's own, the top-level LICENSE as it is.
    assert.equal(read(site, 'LICENSE'), read(root, 'LICENSE'));
    assert.match(read(site, 'LICENSE'), /^MIT License\n\nCopyright \(c\) 2026 the Orvanelle authors\n/);
    // The player: chiptune3's MIT text, and libopenmpt's BSD-3-Clause text
    // for the library compiled into the same file.
    // The player itself carries its content's hash in its name, with its
    // compressed copies beside it.
    const player = readdirSync(join(site, 'player')).sort();
    const hashed = /^libopenmpt\.worklet\.[0-9a-f]{12}\.js$/;
    assert.deepEqual(player.filter((name) => !hashed.test(name.replace(/\.(gz|br)$/, ''))),
                     ['LICENSE', 'LICENSE-libopenmpt']);
    assert.equal(player.filter((name) => hashed.test(name)).length, 1, player.join(', '));
    assert.match(read(site, 'player/LICENSE'), /Permission is hereby granted, free of charge/);
    const openmpt = read(site, 'player/LICENSE-libopenmpt');
    assert.match(openmpt, /OpenMPT Project Developers and Contributors/);
    assert.match(openmpt, /Redistributions in binary form must reproduce the above copyright/);
    // The Debian copyright file, which covers every artefact, names the
    // player's file and both its licences.
    const copyright = read(root, 'packaging/copyright');
    assert.match(copyright, /^Files: player\/libopenmpt\.worklet\.js\n(?:.+\n)*License: BSD-3-clause and Expat$/m);
});

test('the page carries the project version', () => {
    const version = /project\(orvanelle VERSION ([0-9.]+)/.exec(read(root, 'CMakeLists.txt'))[1];
    const page = read(site, 'index.html');
    assert.ok(page.includes(`<meta name="version" content="${version}">`), 'no <meta name="version">');
    assert.ok(page.includes(`<p class="unseen">Orvanelle ${version}</p>`), 'no hidden version text');
    // Inside <head> and <body> respectively, each once.
    assert.ok(page.indexOf('name="version"') < page.indexOf('</head>'));
    assert.equal(page.split('name="version"').length, 2);
});

// Given the address the site will be published at, the page names the
// preview picture by its absolute address and names its own; without it
// (the site under test) by a relative one, and no address of its own.
test('the link preview\'s addresses follow make-site\'s --address', () => {
    const build = join(site, '..', 'wasm');
    const published = mkdtempSync(join(tmpdir(), 'orvanelle-published-'));
    try {
        execFileSync(process.execPath, [join(root, 'tools/site/make-site.mjs'), root, build, published,
                                        '--address', 'https://example.org/orvanelle'], { stdio: 'ignore' });
        const meta = (page) => Object.fromEntries(
            [...page.matchAll(/<(?:meta property|link rel)="([^"]+)" (?:content|href)="([^"]*)">/g)].map((m) => [m[1], m[2]]));
        const there = meta(read(published, 'index.html'));
        assert.match(there['og:image'], /^https:\/\/example\.org\/orvanelle\/preview\.[0-9a-f]{12}\.png$/);
        assert.equal(there['og:url'], 'https://example.org/orvanelle/');
        assert.equal(there.canonical, 'https://example.org/orvanelle/');
        const here = meta(read(site, 'index.html'));
        assert.match(here['og:image'], /^preview\.[0-9a-f]{12}\.png$/);
        assert.deepEqual([here['og:url'], here.canonical], [undefined, undefined]);
        // An address that is no http(s) one is refused, and nothing is written.
        const refused = spawnSync(process.execPath, [join(root, 'tools/site/make-site.mjs'), root, build,
                                                     join(published, 'no'), '--address', 'javascript:alert(1)']);
        assert.equal(refused.status, 2);
        assert.equal(existsSync(join(published, 'no')), false);
    } finally {
        rmSync(published, { recursive: true, force: true });
    }
});
