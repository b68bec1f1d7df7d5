// SPDX-License-Identifier: MIT
// make_site_test.mjs - the site maker puts the site in its place whole:
// over an old site, with two runs at once and a reader meanwhile; and a
// run that fails, is stopped or is killed leaves the old site as it was,
// with nothing beside it for long.
//
//   ORVANELLE_SITE=build-web/site node --test tests/web/make_site_test.mjs
//
// The maker runs from the web build beside that site (build-web/wasm, and
// build-web/wasm-simd when there is one) into places of the test's own.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const site = process.env.ORVANELLE_SITE;
if (!site) throw new Error('set ORVANELLE_SITE');
const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
const maker = join(root, 'tools/site/make-site.mjs');
const build = join(dirname(site), 'wasm');
const simd = join(dirname(site), 'wasm-simd');
const work = mkdtempSync(join(tmpdir(), 'orvanelle-make-site-'));
after(() => rmSync(work, { recursive: true, force: true }));

function makerArguments(place, from = build) {
    return [maker, root, from, place, ...(existsSync(simd) ? ['--simd', simd] : [])];
}

// A fresh folder holding an old site: a page and a file only it has.
function oldSite(name) {
    const top = join(work, name);
    mkdirSync(join(top, 'site'), { recursive: true });
    writeFileSync(join(top, 'site', 'index.html'), 'the old page');
    writeFileSync(join(top, 'site', 'only-the-old-one.txt'), 'old');
    return top;
}

// Whether the site is whole: its page, and every file the page lists.
function whole(place) {
    const page = readFileSync(join(place, 'index.html'), 'utf8');
    const listed = /<script type="application\/json" id="site-files">([\s\S]*?)<\/script>/.exec(page);
    if (!listed) return false;
    return Object.values(JSON.parse(listed[1].replace(/<\\\//g, '</')))
                 .every(({ name }) => existsSync(join(place, name)));
}

// Resolves to how the child ended: { status, signal }.
const ended = (child) => new Promise((resolve) => child.on('exit', (status, signal) => resolve({ status, signal })));

// The project's one convention: a bad command line is status 2 and one
// line "PROGRAM: error: WHAT", before any work: not even SITE's folder.
test('a bad command line is one line and status 2, before any work', () => {
    const place = join(work, 'refused', 'site');
    const cases = [
        ['no folders', []],
        ['two folders', [root, build]],
        ['four folders', [root, build, place, place]],
        ['an unknown option', [root, build, place, '--fast']],
        ['--simd without its folder', [root, build, place, '--simd']],
        ['--address without its address', [root, build, place, '--address']],
        ['an empty --address', [root, build, place, '--address', '']],
        ['an --address that is no http one', [root, build, place, '--address', 'javascript:alert(1)']],
        ['an --address with a space', [root, build, place, '--address', 'https://example.org/a b/']],
    ];
    for (const [name, args] of cases) {
        const run = spawnSync(process.execPath, [maker, ...args], { encoding: 'utf8', timeout: 30_000 });
        assert.equal(run.status, 2, `${name}: ${run.stderr}`);
        assert.equal(run.stdout, '', name);
        assert.match(run.stderr, /^make-site\.mjs: error: [^\n]+; usage: node make-site\.mjs ROOT [^\n]+\n$/, name);
        assert.ok(!existsSync(join(work, 'refused')), `${name}: work began`);
    }
});

test('a site made over an old one replaces it whole, and nothing is left beside it', () => {
    const top = oldSite('over');
    const run = spawnSync(process.execPath, makerArguments(join(top, 'site')), { encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    assert.ok(whole(join(top, 'site')));
    assert.ok(!existsSync(join(top, 'site', 'only-the-old-one.txt')), 'the old site is mixed in');
    assert.deepEqual(readdirSync(top), ['site']);
});

test('two runs at once both finish, and a reader meanwhile always finds a whole site', async () => {
    const top = oldSite('two');
    const place = join(top, 'site');
    // The first run makes a whole site for the reader to start from.
    assert.equal(spawnSync(process.execPath, makerArguments(place)).status, 0);
    const runs = [1, 2].map(() => spawn(process.execPath, makerArguments(place), { stdio: 'ignore' }));
    const endings = Promise.all(runs.map(ended));
    let done = false;
    endings.then(() => { done = true; });
    let reads = 0;
    while (!done) {
        assert.ok(whole(place), `read ${reads}: the site is missing or half of one`);
        ++reads;
        await new Promise((resolve) => setImmediate(resolve));
    }
    assert.deepEqual(await endings, [{ status: 0, signal: null }, { status: 0, signal: null }]);
    assert.ok(reads > 10, `only ${reads} reads while the two ran`);
    assert.ok(whole(place));
    assert.deepEqual(readdirSync(top), ['site']);
});

test('stopped by SIGINT, SIGTERM or SIGHUP it ends by that signal and leaves the old site', async () => {
    for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
        const top = oldSite(`stopped-${signal}`);
        const child = spawn(process.execPath, makerArguments(join(top, 'site')), { stdio: 'ignore' });
        const ending = ended(child);
        // Once its own folder is there, it is part way.
        const start = Date.now();
        while (readdirSync(top).length < 2) {
            if (Date.now() - start > 30_000) {
                child.kill('SIGKILL');
                assert.fail(`${signal}: no folder of the run's own beside the site`);
            }
            await new Promise((resolve) => setTimeout(resolve, 5));
        }
        await new Promise((resolve) => setTimeout(resolve, 200));
        child.kill(signal);
        assert.deepEqual(await ending, { status: null, signal }, signal);
        assert.deepEqual(readdirSync(top), ['site'], signal);
        assert.equal(readFileSync(join(top, 'site', 'index.html'), 'utf8'), 'the old page', signal);
    }
});

test('a run that fails leaves the old site and nothing beside it', () => {
    const top = oldSite('failed');
    // A web build with no program in it.
    const empty = join(work, 'empty-build');
    mkdirSync(empty, { recursive: true });
    writeFileSync(join(empty, 'CMakeCache.txt'), 'CMAKE_PROJECT_VERSION:STATIC=9.9.9\n');
    const run = spawnSync(process.execPath, [maker, root, empty, join(top, 'site')], { encoding: 'utf8' });
    assert.equal(run.status, 1, run.stderr);
    assert.deepEqual(readdirSync(top), ['site']);
    assert.equal(readFileSync(join(top, 'site', 'index.html'), 'utf8'), 'the old page');
});

// A tmpfs of 1 MB, mounted in a mount namespace of the run's own, holds the
// old site and not the new one (5 MB). Root makes a plain one; anyone else
// one inside a user namespace with this user as its root (unshare -r),
// where a tmpfs may be mounted too. It skips, saying why, where neither is
// allowed.
test('on a full disk the run fails saying so, and the old site stays', (t) => {
    const unshare = process.env.UNSHARE || 'unshare';
    const mount = process.env.MOUNT || 'mount';
    const top = join(work, 'full');
    mkdirSync(top);
    const quote = (text) => `'${text.replace(/'/g, "'\\''")}'`;
    const place = join(top, 'site');
    const inside = `${top}.inside`;
    // The namespace's mounts made private first, so that the tmpfs stays
    // in it; where the root is no mount point (a bare chroot) that fails,
    // and so does the test's disk.
    const script = [
        `: >${quote(inside)}`,
        `${quote(mount)} --make-rprivate / || exit 125`,
        `${quote(mount)} -t tmpfs -o size=1m tmpfs ${quote(top)} || exit 125`,
        `mkdir ${quote(place)} && printf 'the old page' >${quote(join(place, 'index.html'))}`,
        `${[process.execPath, ...makerArguments(place)].map(quote).join(' ')} 2>${quote(`${top}.said`)}`,
        'status=$?',
        `ls -A ${quote(top)} >${quote(`${top}.left`)}`,
        `cat ${quote(join(place, 'index.html'))} >${quote(`${top}.page`)}`,
        'exit $status',
    ].join('\n');
    const asUser = process.getuid?.() === 0 ? [] : ['-r'];
    const run = spawnSync(unshare, [...asUser, '-m', '--propagation', 'unchanged', 'sh', '-c', script],
                          { encoding: 'utf8' });
    // Without the marker unshare itself failed: no namespace for this user.
    if (run.error || !existsSync(inside) || run.status === 125) {
        t.skip(`no small disk here: ${run.error?.message ?? run.stderr.trim()}`);
        return;
    }
    assert.equal(run.status, 1, readFileSync(`${top}.said`, 'utf8'));
    assert.match(readFileSync(`${top}.said`, 'utf8'), /ENOSPC|no space left on device/i);
    assert.equal(readFileSync(`${top}.left`, 'utf8'), 'site\n');
    assert.equal(readFileSync(`${top}.page`, 'utf8'), 'the old page');
});

test('the folder a run killed outright left is removed by the next; a running one\'s is not', () => {
    const top = oldSite('killed');
    // A process number no process has, and this test's own.
    const gone = join(top, '.site~4194304~abcdef');
    const running = join(top, `.site~${process.pid}~abcdef`);
    mkdirSync(gone);
    mkdirSync(running);
    assert.equal(spawnSync(process.execPath, makerArguments(join(top, 'site'))).status, 0);
    assert.deepEqual(readdirSync(top).sort(), [`.site~${process.pid}~abcdef`, 'site']);
});
