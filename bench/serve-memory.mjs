// SPDX-License-Identifier: MIT
// serve-memory.mjs - the site's server under many downloads at once: how
// much memory it holds.
//
//   node bench/serve-memory.mjs [--clients N] [--server SERVE.mjs] [--file PATH]
//
// Puts PATH (music/music.xm unless told) into a site folder of its own
// under a hashed name, as make-site.mjs would, starts SERVE.mjs
// (tools/site/serve.mjs unless told: an older copy measures the server as
// it was) on it as its own process, and opens N downloads of the file at
// once (500 unless told), with no Accept-Encoding, so the server sends the
// file's own bytes. The clients read the first chunk and then stop
// reading for two seconds, as slow links do, so that whatever the server
// holds per download is held for all of them at once; then they read to
// the end and each checks that it got every byte. Prints the server's
// resident memory (VmRSS from /proc) before the downloads, its peak
// (VmHWM) and its most while they stood, the time the downloads took, and
// how many came back whole. A bad command line is status 2, before any
// work (bench/arguments.mjs).
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { Agent, get } from 'node:http';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { basename, dirname, extname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { commandLine } from './arguments.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const line = commandLine('usage: node bench/serve-memory.mjs [--clients N] [--server SERVE.mjs] [--file PATH]');
const clients = line.number('--clients', 500, { whole: true, least: 1 });
const server = line.option('--server', join(root, 'tools/site/serve.mjs'));
const source = line.option('--file', join(root, 'music/music.xm'));
line.rest(0);

const site = mkdtempSync(join(tmpdir(), 'orvanelle-serve-memory-'));
const bytes = readFileSync(source);
const hash = createHash('sha256').update(bytes).digest('hex').slice(0, 12);
const extension = extname(source);
const name = `files/${basename(source, extension)}.${hash}${extension}`;
mkdirSync(join(site, 'files'));
copyFileSync(source, join(site, name));

const freePort = () => new Promise((resolve) => {
    const probe = createServer().listen(0, '127.0.0.1', () => {
        const { port } = probe.address();
        probe.close(() => resolve(port));
    });
});
const port = await freePort();
const child = spawn(process.execPath, [server, site, '--port', String(port)],
                    { stdio: ['ignore', 'pipe', 'inherit'] });
await new Promise((resolve, reject) => {
    child.stdout.once('data', resolve);
    child.once('exit', (code) => reject(new Error(`the server ended with status ${code}`)));
});

const memory = (field) => {
    const status = readFileSync(`/proc/${child.pid}/status`, 'utf8');
    return Number(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(status)[1]) * 1024;
};
const mb = (n) => `${(n / 1e6).toFixed(1)} MB`;

const before = memory('VmRSS');
const agent = new Agent({ maxSockets: Infinity, keepAlive: false });
let standing = 0;
const started = performance.now();
const downloads = Array.from({ length: clients }, () => new Promise((resolve) => {
    get({ host: '127.0.0.1', port, path: `/${name}`, agent }, (response) => {
        let got = 0;
        const digest = createHash('sha256');
        response.on('data', (chunk) => {
            if (got === 0) {
                response.pause();
                ++standing;
                setTimeout(() => response.resume(), 2000);
            }
            got += chunk.length;
            digest.update(chunk);
        });
        response.on('end', () => resolve(response.statusCode === 200 && got === bytes.length &&
                                          digest.digest().equals(createHash('sha256').update(bytes).digest())));
        response.on('error', () => resolve(false));
    }).on('error', () => resolve(false));
}));
let most = before;
const sampler = setInterval(() => {
    most = Math.max(most, memory('VmRSS'));
}, 50);
const whole = (await Promise.all(downloads)).filter(Boolean).length;
const seconds = (performance.now() - started) / 1000;
clearInterval(sampler);
const peak = memory('VmHWM');
child.kill();
rmSync(site, { recursive: true, force: true });

console.log(`server ${server}`);
console.log(`${clients} downloads of ${basename(source)} (${bytes.length} bytes), ${standing} standing at once`);
console.log(`resident before ${mb(before)}, most while downloading ${mb(most)}, peak (VmHWM) ${mb(peak)}`);
console.log(`${whole} of ${clients} whole, in ${seconds.toFixed(1)} s`);
process.exit(whole === clients ? 0 : 1);
