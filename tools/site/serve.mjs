// SPDX-License-Identifier: MIT
// serve.mjs - serves a built site as a careful static host would.
//
//   node tools/site/serve.mjs SITE [--port P] [--host H] [--check]
//
// Serves the folder SITE over HTTP/1.1 at http://H:P/ (127.0.0.1:8080
// unless told) until interrupted, and prints its address once it listens.
// Exit statuses as every program of the project's: 0 done (--help, or a
// --check that could serve), 1 the work failed (a port already in use, or
// one this user may not open, one line; a --help not written whole), 2 a
// bad command line (an unknown option, no SITE, a port that is not a
// number from 1 to 65535), in one line before any work:
// "serve.mjs: error: WHAT; usage: ...".
// --check only tries the port (SITE need not exist yet) and ends, with
// status 0 when it could be served, so a script can say so before it
// builds the site.
//
// What it serves, and how:
//  - GET and HEAD only; a folder's address serves its index.html, or 404:
//    there are no listings.
//  - Nothing outside SITE: a path is resolved with its symbolic links
//    followed, and anything that lands outside the folder is 404, as is a
//    dot file or an address that does not decode.
//  - index.html (every .html) is "no-cache": the browser asks again each
//    visit and gets 304 while it is unchanged. Files whose names carry a
//    content hash (name.0123456789ab.ext, as make-site.mjs writes them)
//    are cached for a year as immutable: a new build has new names. The
//    rest (the icons) are no-cache too.
//  - name.br and name.gz beside a file, written at build time, are sent
//    instead with Content-Encoding when the browser accepts that coding
//    (Brotli first), and Vary: Accept-Encoding says so to caches.
//  - Each body is sent from its file as the client takes it, through one
//    buffer of 64 KiB read again only once the client has taken it, never
//    read whole, so memory stays bounded whatever the files' sizes and the
//    number of clients (at most 1024 connections at once).
//  - Range: one range of bytes (bytes=A-B, bytes=A-, bytes=-N) of the
//    file's own bytes, uncompressed, is answered with 206 and its
//    Content-Range; a range that starts past the end (on an empty file,
//    bytes=-N too) with 416 and Content-Range: bytes */SIZE. Several
//    ranges, or a Range that does not parse, get the whole file, as HTTP
//    allows. If-Range with the file's ETag (or its Last-Modified date)
//    asks for the range only while the file is still that one; otherwise
//    the whole file comes. Every answer says Accept-Ranges: bytes.
//
// serveSite(folder, { port, host, hook, sent }) is the same server for
// scripts and tests: it resolves to { url, port, close() } once listening.
// hook, when given, sees each request's site path first and may answer it
// itself (returning true), so tests can play a broken host; sent(path,
// bytes) hears of every body sent, for the figures script.
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { realpathSync, writeSync } from 'node:fs';
import { open, realpath, stat } from 'node:fs/promises';
import { basename, extname, join, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.png': 'image/png',
    '.json': 'application/json',
    '.txt': 'text/plain; charset=utf-8',
};

// A name carrying make-site.mjs's content hash: 12 hex digits before the extension.
export const hashedName = /\.[0-9a-f]{12}(\.[^./]+)?$/;

const yearCache = 'public, max-age=31536000, immutable';

export function contentType(path) {
    if (basename(path) === 'LICENSE') return types['.txt'];
    return types[extname(path)] ?? 'application/octet-stream';
}

// The codings the request accepts, from its Accept-Encoding (q=0 refused).
function acceptedCodings(header = '') {
    const accepted = new Set();
    for (const part of header.split(',')) {
        const [name, ...params] = part.trim().toLowerCase().split(';');
        const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
        if (name && !(q && Number(q.slice(2)) === 0)) accepted.add(name);
    }
    return accepted;
}

// The site path of a request (no leading slash), or null when it does not
// decode, names a dot file or climbs out.
function sitePath(url) {
    let path;
    try {
        path = decodeURIComponent(new URL(url, 'http://host').pathname);
    } catch {
        return null;
    }
    if (path.includes('\0') || path.includes('\\')) return null;
    const parts = path.split('/').filter((p) => p !== '');
    if (parts.some((p) => p.startsWith('.'))) return null;
    const folder = path.endsWith('/') || parts.length === 0;
    return [...parts, ...(folder ? ['index.html'] : [])].join('/');
}

// The real file for a site path, with links followed, or null when there
// is none inside the site's real folder.
async function siteFile(root, path) {
    try {
        const real = await realpath(join(root, path));
        if (!real.startsWith(root + sep)) return null;
        const info = await stat(real);
        return info.isFile() ? { real, info } : null;
    } catch {
        return null;
    }
}

// What a client may hold the server to: read ahead per body, connections.
const readAhead = 64 * 1024;
const mostConnections = 1024;

// The one range of bytes a Range header asks of a file of size bytes:
// { start, end } (end inclusive); 'unsatisfiable' for a range past the
// end or of no bytes (bytes=-0, the last N of an empty file); null when
// there is none to honour (no header, several ranges, a form that does
// not parse), and then the whole file is sent.
export function requestedRange(header, size) {
    const form = /^bytes=(\d*)-(\d*)$/.exec((header ?? '').trim());
    if (!form || (form[1] === '' && form[2] === '')) return null;
    if (form[1] === '') {
        const suffix = Number(form[2]);
        if (suffix === 0 || size === 0) return 'unsatisfiable';
        return { start: Math.max(0, size - suffix), end: size - 1 };
    }
    const start = Number(form[1]);
    const end = form[2] === '' ? size - 1 : Math.min(Number(form[2]), size - 1);
    if (form[2] !== '' && Number(form[2]) < start) return null;
    if (start >= size) return 'unsatisfiable';
    return { start, end };
}

// The tag a file is sent under: of its real path, size and time, so it
// changes whenever the file does.
function entityTag(file) {
    return `"${createHash('sha1').update(`${file.real}:${file.info.size}:${file.info.mtimeMs}`)
                     .digest('hex').slice(0, 16)}"`;
}

// Whether an If-None-Match list names tag (weakly: W/ aside), or is *.
function matchesAny(header, tag) {
    if (!header) return false;
    return header.split(',').map((t) => t.trim().replace(/^W\//, '')).some((t) => t === '*' || t === tag);
}

export function createSiteHandler(folder, hook, sent = () => {}) {
    const root = realpathSync(folder);
    return async (request, response) => {
        const notFound = () => response.writeHead(404, { 'Content-Type': types['.txt'] })
                                       .end('Not found\n');
        if (request.method !== 'GET' && request.method !== 'HEAD') {
            response.writeHead(405, { Allow: 'GET, HEAD' }).end();
            return;
        }
        const path = sitePath(request.url);
        if (path === null) {
            notFound();
            return;
        }
        if (hook && (await hook(path, request, response))) return;
        const file = await siteFile(root, path);
        if (!file) {
            notFound();
            return;
        }
        const headers = {
            'Content-Type': contentType(path),
            'Cache-Control': hashedName.test(path) ? yearCache : 'no-cache',
            'X-Content-Type-Options': 'nosniff',
            'Accept-Ranges': 'bytes',
            Vary: 'Accept-Encoding',
        };
        // A range is of the file's own bytes, and only while the file is
        // the one If-Range names, by its tag or its date.
        const ownTag = entityTag(file);
        const ifRange = request.headers['if-range'];
        const rangeHolds = !ifRange || ifRange === ownTag || ifRange === file.info.mtime.toUTCString();
        const range = request.headers.range && rangeHolds
            ? requestedRange(request.headers.range, file.info.size) : null;
        // Otherwise the coding sent: the precompressed sibling the browser
        // takes, if any.
        let body = file;
        let coding = null;
        if (range === null) {
            const accepted = acceptedCodings(request.headers['accept-encoding']);
            for (const [name, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
                if (!accepted.has(name)) continue;
                const sibling = await siteFile(root, path + suffix);
                if (sibling) {
                    body = sibling;
                    coding = name;
                    break;
                }
            }
        }
        if (coding) headers['Content-Encoding'] = coding;
        const tag = body === file ? ownTag : entityTag(body);
        headers.ETag = tag;
        headers['Last-Modified'] = body.info.mtime.toUTCString();
        if (matchesAny(request.headers['if-none-match'], tag)) {
            response.writeHead(304, headers).end();
            return;
        }
        if (range === 'unsatisfiable') {
            headers['Content-Range'] = `bytes */${file.info.size}`;
            response.writeHead(416, headers).end();
            return;
        }
        const { start, end } = range ?? { start: 0, end: body.info.size - 1 };
        headers['Content-Length'] = Math.max(0, end - start + 1);
        if (range) headers['Content-Range'] = `bytes ${start}-${end}/${file.info.size}`;
        response.writeHead(range ? 206 : 200, headers);
        if (request.method === 'HEAD' || end < start) {
            response.end();
            return;
        }
        sendBytes(response, body.real, start, end).then((count) => {
            response.end();
            sent(path, count);
        }, () => response.destroy());
    };
}

// Sends bytes start to end of the file through one buffer of readAhead
// bytes, read again only once the client has taken what it held: no more
// is read than is being sent, and nothing is left for the collector, so a
// crowd of slow clients costs a buffer each. Resolves to the bytes sent.
async function sendBytes(response, real, start, end) {
    const handle = await open(real, 'r');
    try {
        const buffer = Buffer.allocUnsafe(Math.min(readAhead, end - start + 1));
        let at = start;
        while (at <= end) {
            const { bytesRead } = await handle.read(buffer, 0, Math.min(buffer.length, end - at + 1), at);
            // A file cut short since it was looked at: the rest never comes.
            if (bytesRead === 0) throw new Error(`${real} is shorter than it was`);
            await new Promise((resolve, reject) => {
                const closed = () => reject(new Error('the client went'));
                response.once('close', closed);
                response.write(buffer.subarray(0, bytesRead), (error) => {
                    response.off('close', closed);
                    if (error) reject(error);
                    else resolve();
                });
            });
            at += bytesRead;
        }
        return at - start;
    } finally {
        await handle.close();
    }
}

export function serveSite(folder, { port = 0, host = '127.0.0.1', hook, sent } = {}) {
    const server = createServer(createSiteHandler(folder, hook, sent));
    server.maxConnections = mostConnections;
    // Idle browser connections would hold close() up for their keep-alive.
    const sockets = new Set();
    server.on('connection', (socket) => {
        sockets.add(socket);
        socket.on('close', () => sockets.delete(socket));
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, host, () => {
            server.off('error', reject);
            const bound = server.address().port;
            resolve({
                url: `http://${host}:${bound}/`,
                port: bound,
                close: () => new Promise((done) => {
                    server.close(done);
                    for (const socket of sockets) socket.destroy();
                }),
            });
        });
    });
}

// The port from --port's text, or null when it is not one from 1 to 65535.
export function parsePort(text) {
    if (!/^[0-9]{1,5}$/.test(text ?? '')) return null;
    const port = Number(text);
    return port >= 1 && port <= 65535 ? port : null;
}

// Prints text on standard output whole, or ends with 1 and a line saying
// why it could not (a full disk, a closed pipe).
function printWhole(text) {
    try {
        writeSync(1, text);
    } catch (error) {
        console.error(`serve.mjs: cannot write to standard output: ${error.message}`);
        process.exit(1);
    }
}

async function commandLine(args) {
    const usage = 'usage: node serve.mjs SITE [--port P] [--host H] [--check]';
    if (args.includes('--help') || args.includes('-h')) {
        printWhole(`${usage}\nServes the built site SITE at http://H:P/ (127.0.0.1:8080 unless told) ` +
                   'until interrupted; --check only tries the port.\n');
        process.exit(0);
    }
    // One line and status 2, before any work, as for every program of the project.
    const badUsage = (what) => {
        console.error(`serve.mjs: error: ${what}; ${usage}`);
        process.exit(2);
    };
    let site = null;
    let port = 8080;
    let host = '127.0.0.1';
    let check = false;
    for (let i = 0; i < args.length; ++i) {
        if (args[i] === '--check') {
            check = true;
        } else if (args[i] === '--port') {
            port = parsePort(args[++i]);
            if (port === null) badUsage(`--port takes a number from 1 to 65535, not "${args[i] ?? ''}"`);
        } else if (args[i] === '--host') {
            host = args[++i];
            if (!host) badUsage('--host needs a name or an address');
        } else if (args[i].startsWith('-')) {
            badUsage(`no option ${args[i]}`);
        } else if (site === null) {
            site = args[i];
        } else {
            badUsage(`one SITE folder, not ${site} and ${args[i]}`);
        }
    }
    if (site === null) badUsage('no SITE folder');
    try {
        if (check) {
            await new Promise((resolve, reject) => {
                const probe = createServer();
                probe.once('error', reject);
                probe.listen(port, host, () => probe.close(resolve));
            });
            return;
        }
        try {
            realpathSync(site);
        } catch {
            console.error(`serve.mjs: no site folder ${site}`);
            process.exit(1);
        }
        const { url } = await serveSite(site, { port, host });
        console.log(`Serving the demo at ${url} (Ctrl-C stops)`);
    } catch (error) {
        const why = { EADDRINUSE: 'is in use', EACCES: 'may not be opened by this user',
                      EADDRNOTAVAIL: 'is not on this computer' }[error.code] ?? `failed (${error.code ?? error.message})`;
        console.error(`serve.mjs: ${host}:${port} ${why}`);
        process.exit(1);
    }
}

if (process.argv[1] && fileURLToPath(import.meta.url) === realpathSync(process.argv[1]))
    await commandLine(process.argv.slice(2));
