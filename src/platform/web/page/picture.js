// SPDX-License-Identifier: MIT
// picture.js - the demo's frames on the canvas.
//
// The two steps of the native display: whole-factor blocks, then smoothing
// for the last fraction only. At a whole factor the canvas is the frame
// itself, enlarged by CSS in pixelated blocks. Otherwise the picture comes
// enlarged as natively, at the window's device pixels, and the canvas is
// its size, one canvas pixel a device pixel, so that the browser only
// copies it to the screen: smoothing by CSS costs the browser's software
// compositor far more (most of a core at 1920x1080). Only the rows that
// changed are put, unless the canvas was laid out afresh (which clears it).
//
// Until the first frame is drawn the still picture of the coast that the
// site maker made (index.html's #still) stands in the canvas's place: an
// image is a paint the browser counts as the page's largest, a canvas is
// not, and it shows before the program has come. It goes once it has been
// painted under the canvas (or could not be had), so that a first frame
// quicker than the picture still leaves the picture the largest paint.
import { status } from './site.js';

const canvas = document.getElementById('screen');
const still = document.getElementById('still');
const screen = canvas.getContext('2d', { alpha: false });

let placed = '';

export function draw(pixels, width, height, x, y, pictureWidth, pictureHeight, rows) {
    const ratio = window.devicePixelRatio || 1;
    const layout = [width, height, x, y, pictureWidth, pictureHeight, ratio].join();
    const image = new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length),
                                width, height);
    if (status.firstFrameAt === null) {
        status.firstFrameAt = performance.now();
        const gone = () => requestAnimationFrame(() => requestAnimationFrame(() => { still.hidden = true; }));
        still.decode().then(gone, gone);
    }
    if (layout !== placed) {
        placed = layout;
        canvas.width = width;
        canvas.height = height;
        canvas.style.left = `${x / ratio}px`;
        canvas.style.top = `${y / ratio}px`;
        canvas.style.width = `${pictureWidth / ratio}px`;
        canvas.style.height = `${pictureHeight / ratio}px`;
        screen.putImageData(image, 0, 0);
        return;
    }
    for (let i = 0; i < rows.length; i += 2)
        screen.putImageData(image, 0, 0, 0, rows[i], width, rows[i + 1] - rows[i]);
}

// The window's size in device pixels, which the demo fits its picture to.
export const outputWidth = () => Math.max(1, Math.round(window.innerWidth * (window.devicePixelRatio || 1)));
export const outputHeight = () => Math.max(1, Math.round(window.innerHeight * (window.devicePixelRatio || 1)));
