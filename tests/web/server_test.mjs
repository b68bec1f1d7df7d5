// SPDX-License-Identifier: MIT
// server_test.mjs - the site's static server (tools/site/serve.mjs) and
// scripts/run-web's command line.
//
//   node --test tests/web/server_test.mjs
//
// Serves a small folder of its own making: no build is needed.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { closeSync, mkdirSync, mkdtempSync, openSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync, brotliCompressSync, gunzipSync, brotliDecompressSync } from 'node:zlib';

import { serveSite } from '../../tools/site/serve.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const serve = join(root, 'tools/site/serve.mjs');
const work = mkdtempSync(join(tmpdir(), 'orvanelle-serve-'));
const site = join(work, 'site');
const secret = join(work, 'secret.txt');
const script = 'console.log("the page");\n'.repeat(40);
let server;

// One request; resolves to { status, headers, body (decoded as sent), version }.
function get(path, headers = {}, method = 'GET') {
    return new Promise((resolve, reject) => {
        const url = new URL(server.url);
        const req = request({ host: url.hostname, port: url.port, path, method, headers }, (response) => {
            const parts = [];
            response.on('data', (part) => parts.push(part));
            response.on('end', () => resolve({
                status: response.statusCode,
                headers: response.headers,
                body: Buffer.concat(parts),
                version: response.httpVersion,
            }));
        });
        req.on('error', reject);
        req.end();
    });
}

before(async () => {
    mkdirSync(join(site, 'data/icons'), { recursive: true });
    mkdirSync(join(site, 'empty'));
    writeFileSync(join(site, 'index.html'), '<!DOCTYPE html><title>t</title>');
    writeFileSync(join(site, 'page.0123456789ab.js'), script);
    writeFileSync(join(site, 'page.0123456789ab.js.gz'), gzipSync(script));
    writeFileSync(join(site, 'page.0123456789ab.js.br'), brotliCompressSync(script));
    writeFileSync(join(site, 'orvanelle.0123456789ab.wasm'), Buffer.from([0, 97, 115, 109, 1, 0, 0, 0]));
    writeFileSync(join(site, 'data/icons/orvanelle-48.png'), Buffer.from([137, 80, 78, 71]));
    writeFileSync(join(site, '.hidden'), 'not for visitors');
    writeFileSync(join(site, 'nothing.txt'), '');
    writeFileSync(secret, 'outside the site');
    symlinkSync(secret, join(site, 'leak.txt'));
    symlinkSync(work, join(site, 'up'));
    symlinkSync(join(site, 'index.html'), join(site, 'inside.html'));
    server = await serveSite(site);
});

after(async () => {
    await server?.close();
    rmSync(work, { recursive: true, force: true });
});

describe('serving', () => {
    test('HTTP/1.1; index.html is revalidated, hashed files are cached for good, icons revalidated', async () => {
        const cases = [
            ['/', 'no-cache', 'text/html; charset=utf-8'],
            ['/index.html', 'no-cache', 'text/html; charset=utf-8'],
            ['/page.0123456789ab.js', 'public, max-age=31536000, immutable', 'text/javascript; charset=utf-8'],
            ['/orvanelle.0123456789ab.wasm', 'public, max-age=31536000, immutable', 'application/wasm'],
            ['/data/icons/orvanelle-48.png', 'no-cache', 'image/png'],
        ];
        for (const [path, cache, type] of cases) {
            const answer = await get(path);
            assert.equal(answer.status, 200, path);
            assert.equal(answer.version, '1.1', path);
            assert.equal(answer.headers['cache-control'], cache, path);
            assert.equal(answer.headers['content-type'], type, path);
        }
    });

    test('an unchanged file answers 304 to its ETag', async () => {
        const first = await get('/index.html');
        const again = await get('/index.html', { 'If-None-Match': first.headers.etag });
        assert.equal(again.status, 304);
        assert.equal(again.body.length, 0);
    });

    test('the precompressed copy the browser accepts is sent, Brotli first', async () => {
        const cases = [
            ['gzip, deflate, br', 'br', brotliDecompressSync],
            ['gzip', 'gzip', gunzipSync],
            ['br;q=0, gzip', 'gzip', gunzipSync],
            ['identity', undefined, (b) => b],
            [undefined, undefined, (b) => b],
        ];
        for (const [accept, coding, decode] of cases) {
            const answer = await get('/page.0123456789ab.js', accept ? { 'Accept-Encoding': accept } : {});
            assert.equal(answer.headers['content-encoding'], coding, String(accept));
            assert.equal(answer.headers.vary, 'Accept-Encoding');
            assert.equal(Number(answer.headers['content-length']), answer.body.length);
            assert.equal(decode(answer.body).toString(), script, String(accept));
        }
        // A file without copies goes as it is, whatever is accepted.
        const icon = await get('/data/icons/orvanelle-48.png', { 'Accept-Encoding': 'br, gzip' });
        assert.equal(icon.headers['content-encoding'], undefined);
    });

    // A range is of the file's own bytes, whatever codings the browser
    // takes: the song of a hosted page, a video, a download resumed.
    test('Range: one range is 206 of the plain bytes, past the end 416, the rest the whole file', async () => {
        const size = script.length;
        // The rows are of the page unless they name the empty file.
        const files = { page: [Buffer.from(script), '/page.0123456789ab.js'], empty: [Buffer.alloc(0), '/nothing.txt'] };
        const cases = [
            ['bytes=0-9', 206, 0, 9],
            ['bytes=10-', 206, 10, size - 1],
            ['bytes=-5', 206, size - 5, size - 1],
            [`bytes=-${size * 2}`, 206, 0, size - 1],
            [`bytes=5-${size * 10}`, 206, 5, size - 1],
            [`bytes=${size - 1}-${size - 1}`, 206, size - 1, size - 1],
            [`bytes=${size}-`, 416],
            ['bytes=-0', 416],
            ['bytes=0-1,5-6', 200],
            ['bytes=9-3', 200],
            ['bytes=abc', 200],
            ['lines=0-9', 200],
            // An empty file has no bytes to give, from the start or the end.
            ['bytes=0-', 416, null, null, 'empty'],
            ['bytes=-5', 416, null, null, 'empty'],
        ];
        for (const [range, status, start, end, file = 'page'] of cases) {
            const [whole, path] = files[file];
            const answer = await get(path, { Range: range, 'Accept-Encoding': 'br, gzip' });
            assert.equal(answer.status, status, range);
            assert.equal(answer.headers['accept-ranges'], 'bytes', range);
            if (status === 206) {
                assert.equal(answer.headers['content-range'], `bytes ${start}-${end}/${whole.length}`, range);
                assert.equal(answer.headers['content-encoding'], undefined, `${range}: the plain bytes`);
                assert.equal(Number(answer.headers['content-length']), end - start + 1, range);
                assert.ok(answer.body.equals(whole.subarray(start, end + 1)), range);
            } else if (status === 416) {
                assert.equal(answer.headers['content-range'], `bytes */${whole.length}`, range);
                assert.equal(answer.body.length, 0, range);
            } else {
                // Not honoured: the whole file, in the coding the browser takes.
                assert.equal(answer.headers['content-range'], undefined, range);
                assert.equal(answer.headers['content-encoding'], 'br', range);
                assert.equal(brotliDecompressSync(answer.body).toString(), script, range);
            }
        }
        const head = await get('/page.0123456789ab.js', { Range: 'bytes=0-9' }, 'HEAD');
        assert.equal(head.status, 206);
        assert.equal(Number(head.headers['content-length']), 10);
        assert.equal(head.body.length, 0);
    });

    test('If-Range: the range while the file is the one it names, else the whole file', async () => {
        const plain = await get('/page.0123456789ab.js');
        const tag = plain.headers.etag;
        const date = plain.headers['last-modified'];
        for (const [ifRange, status] of [[tag, 206], [date, 206], ['"0000000000000000"', 200],
                                         [`W/${tag}`, 200], ['Thu, 01 Jan 1970 00:00:00 GMT', 200]]) {
            const answer = await get('/page.0123456789ab.js', { Range: 'bytes=0-9', 'If-Range': ifRange });
            assert.equal(answer.status, status, ifRange);
            assert.equal(answer.body.length, status === 206 ? 10 : script.length, ifRange);
        }
        // A list that names the tag, or *, is a match for If-None-Match.
        for (const list of [`"other", ${tag}`, `W/${tag}`, '*'])
            assert.equal((await get('/page.0123456789ab.js', { 'If-None-Match': list })).status, 304, list);
    });

    test('a big file comes whole, read as it is sent', async () => {
        const big = Buffer.alloc(5 * 1024 * 1024 + 123);
        for (let i = 0; i < big.length; ++i) big[i] = (i * 131) >> 7;
        writeFileSync(join(site, 'big.0123456789ab.dat'), big);
        const answer = await get('/big.0123456789ab.dat');
        assert.equal(answer.status, 200);
        assert.equal(Number(answer.headers['content-length']), big.length);
        assert.ok(answer.body.equals(big));
        const tail = await get('/big.0123456789ab.dat', { Range: `bytes=${big.length - 70000}-` });
        assert.ok(tail.body.equals(big.subarray(big.length - 70000)));
        // An empty file is a file too.
        writeFileSync(join(site, 'empty.txt'), '');
        const empty = await get('/empty.txt');
        assert.equal(empty.status, 200);
        assert.equal(empty.body.length, 0);
    });

    test('nothing outside the site, no listings, no dot files, GET and HEAD only', async () => {
        const refused = ['/empty/', '/data/', '/data', '/leak.txt', '/up/secret.txt', '/../secret.txt',
                         '/%2e%2e/secret.txt', '/data/..%2f..%2fsecret.txt', '/.hidden', '/%ZZ',
                         '/index.html%00.png', '/missing.js'];
        for (const path of refused) {
            const answer = await get(path);
            assert.equal(answer.status, 404, path);
            assert.doesNotMatch(answer.body.toString(), /outside the site|not for visitors|index\.html/, path);
        }
        assert.equal((await get('/inside.html')).status, 200, 'a link that stays inside is served');
        assert.equal((await get('/index.html', {}, 'POST')).status, 405);
        const head = await get('/page.0123456789ab.js', {}, 'HEAD');
        assert.equal(head.status, 200);
        assert.equal(head.body.length, 0);
        assert.equal(Number(head.headers['content-length']), script.length);
    });
});

describe('command line', () => {
    // A port taken by another listener.
    function takenPort() {
        return new Promise((resolve) => {
            const holder = createServer();
            holder.listen(0, '127.0.0.1', () => resolve({ port: holder.address().port, holder }));
        });
    }

    test('a bad --port is one line and status 2, before run-web builds anything', () => {
        for (const port of ['abc', '0', '65536', '-1', '8080x', '']) {
            for (const command of [[join(root, 'scripts/run-web'), '--port', port],
                                   [process.execPath, serve, site, '--port', port]]) {
                const run = spawnSync(command[0], command.slice(1), { encoding: 'utf8', timeout: 10_000 });
                assert.equal(run.status, 2, `${command.join(' ')}: ${run.stderr}`);
                assert.equal(run.stdout, '');
                assert.equal(run.stderr.trimEnd().split('\n').length, 1, run.stderr);
                assert.match(run.stderr, /1 to 65535/);
                if (command[0] === process.execPath)
                    assert.match(run.stderr, /^serve\.mjs: error: --port takes /, run.stderr);
            }
        }
    });

    // The project's one convention: 0 done, 1 the work failed, 2 a bad
    // command line; --help into a full output is work that failed.
    test('statuses: a bad option 2, --help 0, --help into a full output 1', () => {
        const full = openSync('/dev/full', 'w');
        try {
            for (const [name, args, stdout, status, says] of [
                ['an unknown option', [site, '--fast'], 'pipe', 2, /^serve\.mjs: error: no option --fast; usage: /],
                ['no site folder', [], 'pipe', 2, /^serve\.mjs: error: no SITE folder; usage: /],
                ['two site folders', [site, work], 'pipe', 2, /^serve\.mjs: error: one SITE folder/],
                ['--host without its name', [site, '--host'], 'pipe', 2, /^serve\.mjs: error: --host needs/],
                ['a site that is not there', [join(work, 'none')], 'pipe', 1, /no site folder/],
                ['--help', ['--help'], 'pipe', 0, /^$/],
                ['--help into a full output', ['--help'], full, 1,
                 /^serve\.mjs: cannot write to standard output: ENOSPC/],
            ]) {
                const run = spawnSync(process.execPath, [serve, ...args],
                                      { encoding: 'utf8', timeout: 10_000, stdio: ['ignore', stdout, 'pipe'] });
                assert.equal(run.status, status, `${name}: ${run.stderr}`);
                assert.match(run.stderr, says, name);
                assert.ok(run.stderr.split('\n').length <= 2, `${name}: one line: ${run.stderr}`);
            }
        } finally {
            closeSync(full);
        }
    });

    test('a port in use is one line and status 1', async () => {
        const { port, holder } = await takenPort();
        try {
            const run = spawnSync(process.execPath, [serve, site, '--port', String(port)],
                                  { encoding: 'utf8', timeout: 10_000 });
            assert.equal(run.status, 1);
            assert.equal(run.stdout, '');
            assert.equal(run.stderr, `serve.mjs: 127.0.0.1:${port} is in use\n`);
        } finally {
            holder.close();
        }
    });

    test('run-web on a port in use: the one line, before anything is built', async () => {
        const { port, holder } = await takenPort();
        try {
            const run = spawnSync(join(root, 'scripts/run-web'), ['--port', String(port)],
                                  { encoding: 'utf8', timeout: 10_000 });
            assert.equal(run.status, 1, run.stderr);
            assert.equal(run.stdout, '');
            assert.equal(run.stderr, `serve.mjs: 127.0.0.1:${port} is in use\n`);
        } finally {
            holder.close();
        }
    });

    test('the address is printed once the server listens', async () => {
        const { port, holder } = await takenPort();
        holder.close();
        const child = spawn(process.execPath, [serve, site, '--port', String(port)]);
        try {
            const line = await new Promise((resolve) => child.stdout.once('data', (d) => resolve(String(d))));
            assert.equal(line, `Serving the demo at http://127.0.0.1:${port}/ (Ctrl-C stops)\n`);
            const answer = await fetch(`http://127.0.0.1:${port}/`);
            assert.equal(answer.status, 200);
        } finally {
            child.kill();
        }
    });
});
