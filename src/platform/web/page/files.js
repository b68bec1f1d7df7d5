// SPDX-License-Identifier: MIT
// files.js - the site's files, fetched once, with a loading line.
//
// The first frame needs only the code and the three pictures, which
// index.html asks for at once; a loading line counts them in. A file that
// cannot be loaded is a FileError naming it and why.
import { cannotStart, hideHint, showHint } from './notices.js';
import { nameOf, siteFiles } from './site.js';

export class FileError extends Error {
    constructor(known, why) {
        super(`${known} could not be loaded (${why})`);
        this.known = known;
    }
}

// Fetches a file of the site, counting its bytes as they come in; a low
// priority leaves the network to what the picture needs.
export async function fetchFile(known, counted = () => {}, priority = 'auto') {
    let response;
    try {
        response = await fetch(nameOf(known), { priority });
    } catch {
        throw new FileError(known, 'network error');
    }
    if (!response.ok) throw new FileError(known, String(response.status));
    try {
        if (!response.body) return new Uint8Array(await response.arrayBuffer());
        const reader = response.body.getReader();
        const parts = [];
        let length = 0;
        for (;;) {
            const { done, value } = await reader.read();
            if (done) break;
            parts.push(value);
            length += value.length;
            counted(value.length);
        }
        const bytes = new Uint8Array(length);
        let at = 0;
        for (const part of parts) {
            bytes.set(part, at);
            at += part.length;
        }
        return bytes;
    } catch {
        throw new FileError(known, 'cut off');
    }
}

// The loading line, while what the first frame needs comes in; it goes for
// good when they are in, or when the page cannot start.
export function loadingLine(known) {
    const total = known.reduce((sum, name) => sum + (siteFiles[name]?.bytes ?? 0), 0);
    let got = 0;
    let done = false;
    const megabytes = (n) => (n / 1e6).toFixed(1);
    const update = () => {
        if (!done && !cannotStart()) showHint(`Loading… ${megabytes(Math.min(got, total))} of ${megabytes(total)} MB`);
    };
    update();
    return {
        counted(n) {
            got += n;
            update();
        },
        finish() {
            done = true;
            hideHint();
        },
    };
}

// The build of the program this browser runs, as index.html's head picked
// it: for WebAssembly SIMD where the browser has it.
export const programFile = window.orvanelleProgram ?? 'orvanelle.wasm';

// Compiles the program from its one fetch, without which nothing starts.
export async function compileProgram(counted) {
    const bytes = await fetchFile(programFile, counted);
    try {
        return await WebAssembly.compile(bytes);
    } catch {
        throw new FileError(programFile, 'not a whole WebAssembly module');
    }
}

// Runs the demo's loader, which defines createOrvanelle.
export async function loadLoader(counted) {
    const bytes = await fetchFile('orvanelle.js', counted);
    const script = document.createElement('script');
    script.textContent = new TextDecoder().decode(bytes);
    document.head.append(script);
    script.remove();
    if (typeof createOrvanelle !== 'function') throw new FileError('orvanelle.js', 'not the demo\'s loader');
}
