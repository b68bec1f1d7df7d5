// SPDX-License-Identifier: MIT
// make-site.mjs - puts the web build's site together in one static folder.
//
//   node tools/site/make-site.mjs ROOT WASM_BUILD SITE [--simd SIMD_BUILD] [--address URL]
//
// --simd names a second web build, for WebAssembly SIMD: its program is
// published beside the plain one as orvanelle-simd.wasm, for the browsers
// that have SIMD (a check in the page's head picks one and asks for it at
// once); its loader must be the plain build's, byte for byte, since the
// page has one.
//
// --address names the address the site will be published at
// (https://example.org/orvanelle/): the page's preview picture is then
// named by its absolute address for link previews (og:image), and the page
// gets og:url and a canonical link; without it the picture's address is
// relative and the page names no address of its own.
//
// It ends with 0 once the site is in its place, 1 when the run failed, and
// 2, before any work, for a bad command line (an unknown option, a missing
// value or folder, an --address that is no http or https one), said in one
// line: "make-site.mjs: error: WHAT; usage: ...".
//
// SITE receives index.html (the page template with the captions' poem set
// in as text for screen readers, the meta tags of a link preview and the
// keys), the page's ES modules (src/platform/web/page/, page.js their
// entry), the compiled demo (orvanelle.js, orvanelle.wasm), the song's
// worklet and its rules with libopenmpt as the chiptune3 package builds it
// for browsers (player/), a preview picture of the coast (the opening
// frame, drawn by the web build's frame tool under Node: preview.png) and
// the demo's data/ and music/ under the same folders as in the checkout
// (the page's icons are the lighthouse of data/icons/). SITE is built
// afresh beside its place, under a hidden name of this run's own
// (.SITE~PID~XXXXXX), and put in its place whole when it is complete
// (scripts/swap-folder: the old folder and the new are exchanged in one
// step, and the old one removed), so nothing stale is published and
// whoever serves or copies SITE meanwhile sees the old site or the new,
// never half of one; two runs at once each leave one whole site. A run
// that fails or is stopped (SIGINT, SIGTERM, SIGHUP: it then ends by that
// signal) removes its folder and leaves SITE as it was; the folders of runs
// killed outright are removed by the next run. The poem is read from the caption sheet's source,
// the one place its lines are written. The version, the project's
// (CMake's project()), is read from the web build's cache and shown as
// <meta name="version"> and as hidden text. The licences go beside what
// they cover: the project's in LICENSE, the player's in player/LICENSE and
// player/LICENSE-libopenmpt.
//
// Every file but index.html, the icons and the licences carries the first
// 12 hex digits of its content's SHA-256 in its name (page.0123456789ab.js),
// so a browser never pairs a cached file of one build with another's, and
// a host may cache them for good. The names are made leaves first, since a
// file that names another (the worklet imports the player) changes with
// it. index.html lists them for the page in a JSON block:
//   <script type="application/json" id="site-files">
//     { "data/gfx.dat": { "name": "data/gfx.0123456789ab.dat", "bytes": 393216 }, ... }
// keyed by the names the demo knows its files by, and asks for the ones the
// first frame needs at once (link rel=preload), the preview picture first,
// which stands in the canvas's place until the first frame. A "timeline"
// block gives the page the program's frame rate and the furthest frame a
// link opens at, read from src/core/timeline.h, and the song's first pass
// and loop, reckoned by the worklet's own rules (song_rules.js) with the
// same player under Node. Each file worth it gets
// gzip (-9) and Brotli (quality 11) copies beside it, name.gz and name.br,
// for a host that sends them with Content-Encoding (tools/site/serve.mjs).
import { execFile, execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, extname, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import { brotliCompress, constants, gzip } from 'node:zlib';

import { encodePng } from './png.mjs';


// A bad command line is one line and status 2, before any work, as for
// every program of the project.
const usage = 'usage: node make-site.mjs ROOT WASM_BUILD SITE [--simd SIMD_BUILD] [--address https://HOST/PATH/]';
function badUsage(what) {
    console.error(`make-site.mjs: error: ${what}; ${usage}`);
    process.exit(2);
}
let address = null;
let simdBuild = null;
const places = [];
for (const args = process.argv.slice(2); args.length > 0;) {
    const word = args.shift();
    if (word === '--address' || word === '--simd') {
        const value = args.shift();
        if (value === undefined || value === '') badUsage(`${word} needs a value`);
        if (word === '--simd') {
            simdBuild = value;
        } else if (/^https?:\/\/[^\s"<>]+$/.test(value)) {
            address = value;
        } else {
            badUsage(`--address takes an http or https address, not "${value}"`);
        }
    } else if (word.startsWith('-') && word !== '-') {
        badUsage(`no option ${word}`);
    } else {
        places.push(word);
    }
}
if (places.length !== 3) badUsage(`three folders are needed (ROOT, WASM_BUILD, SITE), not ${places.length}`);
const [root, build, place] = places;
// The site's own folder: a page's address ends in one, or in index.html.
const siteAddress = address === null ? null : new URL('.', address.endsWith('/') ? address : `${address}/`).href;

// The C string literals between "captionLines[captionCount] = {" and "};".
function captionLines(source) {
    const block = /captionLines\[captionCount\]\s*=\s*\{([\s\S]*?)\};/.exec(source);
    if (!block) throw new Error('no captionLines in the caption sheet source');
    return [...block[1].matchAll(/"((?:[^"\\]|\\.)*)"/g)].map((m) => JSON.parse(`"${m[1]}"`));
}

function escapeHtml(text) {
    return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

// Four lines shown one by one, then the closing stanza of three.
function poemHtml(lines) {
    const stanza = (part) => `<p>${part.map(escapeHtml).join('<br>\n')}</p>`;
    return `${stanza(lines.slice(0, 4))}\n${stanza(lines.slice(4))}`;
}

// A copy smaller than this share of the file is worth sending instead.
const worthCompressing = 0.9;

// The site is built here, beside its place, and swapped in at the end.
// Folders of earlier runs whose process is gone (killed outright) go first;
// another run's, still going, is left to it.
const parent = dirname(resolve(place));
mkdirSync(parent, { recursive: true });
const ownPrefix = `.${basename(place)}~`;
const running = (pid) => {
    try {
        process.kill(pid, 0);
        return true;
    } catch (error) {
        return error.code === 'EPERM';
    }
};
for (const name of readdirSync(parent)) {
    if (!name.startsWith(ownPrefix)) continue;
    const pid = Number(name.slice(ownPrefix.length).split('~')[0]);
    if (Number.isInteger(pid) && pid > 0 && !running(pid))
        rmSync(join(parent, name), { recursive: true, force: true });
}
const site = mkdtempSync(join(parent, `${ownPrefix}${process.pid}~`));
// Whatever ends the run before the swap takes its folder with it: an
// error, or a stop, after which it ends by the signal itself.
process.on('exit', () => rmSync(site, { recursive: true, force: true }));
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
    process.once(signal, () => {
        rmSync(site, { recursive: true, force: true });
        process.kill(process.pid, signal);
    });
}

// The compressed copies are made on zlib's threads, all at once, and
// waited for before the swap: the run stays responsive to a stop meanwhile.
const compressions = [];
const gzipAsync = promisify(gzip);
const brotliAsync = promisify(brotliCompress);

// Writes the file, with its compressed copies where they pay.
function writeSiteFile(path, bytes) {
    mkdirSync(dirname(path), { recursive: true });
    writeFileSync(path, bytes);
    if (extname(path) === '.png') return;
    compressions.push(gzipAsync(bytes, { level: 9 }).then((packed) => {
        if (packed.length < worthCompressing * bytes.length) writeFileSync(`${path}.gz`, packed);
    }));
    compressions.push(brotliAsync(bytes, {
        params: {
            [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
            [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
        },
    }).then((packed) => {
        if (packed.length < worthCompressing * bytes.length) writeFileSync(`${path}.br`, packed);
    }));
}

const files = {}; // known name -> { name, bytes }

// Writes bytes under the known name with its content hash put in before
// the extension, and returns the name written.
function publish(known, bytes) {
    const hash = createHash('sha256').update(bytes).digest('hex').slice(0, 12);
    const extension = extname(known);
    const name = `${known.slice(0, known.length - extension.length)}.${hash}${extension}`;
    writeSiteFile(join(site, name), bytes);
    files[known] = { name, bytes: bytes.length };
    return name;
}

const web = join(root, 'src/platform/web');
// A plain number the program's headers define (under src/): the timeline's
// rate and the furthest frame a link opens at, the frame's size, the mix
// rate, so the page and the pictures keep what the program keeps.
const constant = (header, name) => {
    const found = new RegExp(`constexpr [\\w:]+ ${name} = (\\d+);`).exec(readFileSync(join(root, 'src', header), 'utf8'));
    if (!found) throw new Error(`no plain ${name} in src/${header}`);
    return Number(found[1]);
};
const frameWidth = constant('core/frame.h', 'screenWidth');
const frameHeight = constant('core/frame.h', 'screenHeight');
const mixRate = constant('audio/mix_format.h', 'mixRate');
const player = join(root, 'node_modules/chiptune3');
const cached = /^CMAKE_PROJECT_VERSION:STATIC=(.+)$/m.exec(
    readFileSync(join(build, 'CMakeCache.txt'), 'utf8'));
if (!cached) throw new Error(`no project version in ${join(build, 'CMakeCache.txt')}`);
const version = escapeHtml(cached[1]);

// ES modules with their relative imports ('./x.js') turned into the names
// their targets were published under, leaves first: a module changes name
// with what it imports. known maps each module's file to the name the site
// knows it by; returns the entry's published name.
function publishModules(folder, entry, knownAs) {
    const done = new Map(); // file -> published name
    const visit = (file, trail) => {
        if (done.has(file)) return done.get(file);
        if (trail.includes(file)) throw new Error(`modules import each other in a ring: ${[...trail, file].join(' -> ')}`);
        const source = readFileSync(join(folder, file), 'utf8');
        const text = source.replace(/(\bfrom\s+|\bimport\s*\(\s*)'\.\/([\w./-]+\.js)'/g, (whole, lead, target) => {
            const published = visit(target, [...trail, file]);
            return `${lead}'./${published.slice(published.lastIndexOf('/') + 1)}'`;
        });
        const name = publish(knownAs(file), Buffer.from(text));
        done.set(file, name);
        return name;
    };
    return { entry: visit(entry, []), all: [...done.values()] };
}

const playerName = publish('player/libopenmpt.worklet.js',
                           readFileSync(join(player, 'libopenmpt.worklet.js')));
cpSync(join(player, 'LICENSE'), join(site, 'player/LICENSE'));
cpSync(join(root, 'packaging/LICENSE-libopenmpt'), join(site, 'player/LICENSE-libopenmpt'));
cpSync(join(root, 'LICENSE'), join(site, 'LICENSE'));
const worklet = readFileSync(join(web, 'song_worklet.js'), 'utf8');
const playerImport = "'./player/libopenmpt.worklet.js'";
if (!worklet.includes(playerImport)) throw new Error('song_worklet.js no longer imports the player');
const rulesName = publish('song_rules.js', readFileSync(join(web, 'song_rules.js')));
publish('song_worklet.js', Buffer.from(worklet.replace(playerImport, `'./${playerName}'`)
                                              .replace("'./song_rules.js'", `'./${rulesName}'`)));
publish('orvanelle.wasm', readFileSync(join(build, 'bin', 'orvanelle.wasm')));
const loader = readFileSync(join(build, 'bin', 'orvanelle.js'));
publish('orvanelle.js', loader);
if (simdBuild) {
    if (!loader.equals(readFileSync(join(simdBuild, 'bin', 'orvanelle.js'))))
        throw new Error(`${simdBuild}'s orvanelle.js is not ${build}'s: the page has one loader for both programs`);
    publish('orvanelle-simd.wasm', readFileSync(join(simdBuild, 'bin', 'orvanelle.wasm')));
}
for (const known of ['data/gfx.dat', 'data/logo.dat', 'data/texts.dat', 'music/music.xm']) {
    try {
        publish(known, readFileSync(join(root, known)));
    } catch {
        // A checkout without the file publishes a site without it; the page
        // says so, as it would of a host that lost it.
    }
}
// The page's modules: page.js is the entry, the rest by their own names.
const modules = publishModules(join(web, 'page'), 'page.js', (file) => file);
const pageName = modules.entry;
cpSync(join(root, 'data/icons'), join(site, 'data/icons'), { recursive: true });

// The song's first pass and loop, reckoned by the worklet's own rules with
// the same player, under Node: the page's timeline and title card take
// them from here. Null without a song the player takes.
async function songTimes() {
    let bytes;
    try {
        bytes = readFileSync(join(root, 'music/music.xm'));
    } catch {
        return [null, null];
    }
    // As its text: Node would take a .js file outside a module package for
    // CommonJS first.
    const rules = await import(`data:text/javascript,${encodeURIComponent(readFileSync(join(web, 'song_rules.js'), 'utf8'))}`);
    const { default: factory } = await import(pathToFileURL(join(player, 'libopenmpt.worklet.js')).href);
    const lib = await factory({ print: () => {}, printErr: () => {} });
    const module = rules.openSong(lib, bytes);
    if (!module) return [null, null];
    const left = lib._malloc(4);
    const right = lib._malloc(4);
    const times = rules.loopTimes(lib, module, rules.restartOrderOf(bytes), mixRate, left, right);
    lib._openmpt_module_destroy(module);
    return times;
}

// The preview picture: the opening frame as the frame tool draws it (the
// web build's, under Node), a PNG of the frame's own pixels that the page
// shows stretched to 4:3 as it shows the frame, and that link previews
// show.
async function previewPicture() {
    const out = mkdtempSync(join(tmpdir(), 'orvanelle-preview-'));
    try {
        await promisify(execFile)(process.execPath,
                                  [join(build, 'bin', 'orvanelle-frames.js'), '--frames', '0', '--out', out],
                                  { cwd: root });
        return encodePng(readFileSync(join(out, 'frame-00000.rgba')), frameWidth, frameHeight);
    } finally {
        rmSync(out, { recursive: true, force: true });
    }
}
const stillName = publish('preview.png', await previewPicture());

// What the first frame waits for: the code and the three pictures; the
// still picture of the coast stands until then. The program is asked for
// by the head's check, which knows which of the two the browser takes.
const firstFrameFiles = ['orvanelle.js', 'data/gfx.dat', 'data/logo.dat', 'data/texts.dat'];
const programs = JSON.stringify({ plain: files['orvanelle.wasm'].name,
                                  simd: files['orvanelle-simd.wasm']?.name ?? null });
const preloads = [`<link rel="preload" href="${stillName}" as="image" fetchpriority="high">`,
                  ...modules.all.filter((name) => name !== pageName)
                                .map((name) => `<link rel="modulepreload" href="${name}">`),
                  ...firstFrameFiles.filter((known) => files[known])
                     .map((known) => `<link rel="preload" href="${files[known].name}" as="fetch" crossorigin>`)]
                 .join('\n');
// Inside a script element only "</" could end it early.
const table = JSON.stringify(files, null, 1).replace(/<\//g, '<\\/');
const lines = captionLines(readFileSync(join(root, 'tools/assets/caption_sheet.cpp'), 'utf8'));
const template = readFileSync(join(web, 'index.html'), 'utf8');
const [songLength, songRestart] = await songTimes();
const timeline = JSON.stringify({ framesPerSecond: constant('core/timeline.h', 'framesPerSecond'),
                                  lastOpenFrame: constant('core/timeline.h', 'lastOpenFrame'),
                                  songLength, songRestart });
const length = songLength === null ? 'A song in a loop'
    : `${Math.floor(Math.round(songLength) / 60)}:${String(Math.round(songLength) % 60).padStart(2, '0')}, looping`;

// What a link to the page shows where it is shared.
const summary = 'A real-time demo: a coast at dusk, a sweeping lighthouse beam, a flock of birds, ' +
                'the sea and a poem, with a tracker song of its own. Code, pictures and music by the ' +
                'Orvanelle project.';
const still = siteAddress === null ? stillName : new URL(stillName, siteAddress).href;
const meta = [
    `<meta name="description" content="${escapeHtml(summary)}">`,
    `<meta property="og:type" content="website">`,
    `<meta property="og:title" content="Orvanelle">`,
    `<meta property="og:description" content="${escapeHtml(summary)}">`,
    `<meta property="og:image" content="${escapeHtml(still)}">`,
    `<meta property="og:image:type" content="image/png">`,
    `<meta property="og:image:width" content="${frameWidth}">`,
    `<meta property="og:image:height" content="${frameHeight}">`,
    `<meta property="og:image:alt" content="A coast at dusk: the sea, a sail and the last light">`,
    `<meta name="twitter:card" content="summary_large_image">`,
    ...(siteAddress === null ? [] : [`<meta property="og:url" content="${escapeHtml(siteAddress)}">`,
                                     `<link rel="canonical" href="${escapeHtml(siteAddress)}">`]),
].join('\n');
// The page's keys and controls, as docs/controls.json gives them (the web
// column of every row that is no option), for the keys' panel.
const controls = JSON.parse(readFileSync(join(root, 'docs/controls.json'), 'utf8'));
const keys = controls.demo.filter((row) => !row.option && row.web && row.web !== 'none')
                 .map((row) => `    <dt>${escapeHtml(row.web.replace(/`/g, ''))}</dt><dd>${escapeHtml(row.does)}</dd>`)
                 .join('\n');
for (const mark of ['@POEM@', '@PRELOADS@', '@FILES@', '@TIMELINE@', '@PAGE@', '@META@', '@STILL@', '@LENGTH@',
                    '@KEYS@', '@MODULES@', '@PROGRAMS@', '</main>'])
    if (!template.includes(mark)) throw new Error(`index.html has no ${mark}`);
const page = template.replace('@POEM@', () => poemHtml(lines))
                 .replace('</head>', () => `<meta name="version" content="${version}">\n</head>`)
                 .replace('</main>', () => `<p class="unseen">Orvanelle ${version}</p>\n</main>`)
                 .replace('@META@', () => meta)
                 .replace('@PRELOADS@', () => preloads)
                 .replace('@FILES@', () => table)
                 .replace('@TIMELINE@', () => timeline)
                 .replace('@STILL@', () => stillName)
                 .replace('@LENGTH@', () => escapeHtml(length))
                 .replace('@KEYS@', () => keys)
                 .replace('@MODULES@', () => JSON.stringify(modules.all.slice().reverse()))
                 .replace('@PROGRAMS@', () => programs)
                 .replace(/@PAGE@/g, () => pageName);
writeSiteFile(join(site, 'index.html'), Buffer.from(page));
await Promise.all(compressions);
execFileSync('python3', [join(root, 'scripts/swap-folder'), site, place], { stdio: ['ignore', 'ignore', 'inherit'] });
