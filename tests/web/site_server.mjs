// SPDX-License-Identifier: MIT
// site_server.mjs - serves a built site on 127.0.0.1 for the browser tests.
//
// startSite(folder, { missing, damaged, slow }) serves folder with the
// site's own server (tools/site/serve.mjs) at a free port and resolves to
// { url, requests, close() }. Files listed in missing answer 404, as a host
// without the file would; files in damaged are served cut to their first
// half, as an interrupted upload would leave them; slow maps files to the
// milliseconds their answer is held back, or to a promise it waits for (a
// test that must see the page while a file is still on its way releases
// it then, however slowly a loaded machine ran the page). All name files as the
// demo knows them (music/music.xm); the site's table (siteFiles) gives
// their hashed names. requests counts the requests of each site path.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { contentType, serveSite } from '../../tools/site/serve.mjs';

// The site's table of files: known name -> { name, bytes }, from index.html.
export function siteFiles(folder) {
    const page = readFileSync(join(folder, 'index.html'), 'utf8');
    const block = /<script type="application\/json" id="site-files">([\s\S]*?)<\/script>/.exec(page);
    if (!block) throw new Error('index.html has no site-files table');
    return JSON.parse(block[1]);
}

// The path of a file of the site, by the name the demo knows it by.
export function sitePath(folder, known) {
    return join(folder, siteFiles(folder)[known]?.name ?? known);
}

export async function startSite(folder, { missing = [], damaged = [], slow = {} } = {}) {
    const table = siteFiles(folder);
    const named = (list) => new Set(list.map((known) => table[known]?.name ?? known));
    const gone = named(missing);
    const cut = named(damaged);
    const held = new Map(Object.entries(slow).map(([known, ms]) => [table[known]?.name ?? known, ms]));
    const requests = new Map();
    const hook = async (path, request, response) => {
        requests.set(path, (requests.get(path) ?? 0) + 1);
        if (held.has(path)) {
            const hold = held.get(path);
            await (typeof hold === 'number' ? new Promise((resolve) => setTimeout(resolve, hold)) : hold);
        }
        if (gone.has(path)) {
            response.writeHead(404).end();
            return true;
        }
        if (cut.has(path)) {
            const body = readFileSync(join(folder, path));
            response.writeHead(200, { 'Content-Type': contentType(path), 'Cache-Control': 'no-store' });
            response.end(body.subarray(0, body.length >> 1));
            return true;
        }
        return false;
    };
    const server = await serveSite(folder, { hook });
    return { url: server.url, requests, close: server.close };
}
