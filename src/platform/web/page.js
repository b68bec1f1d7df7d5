// page.js - the web page around the demo: canvas, start, song, address.
//
// The compiled demo (orvanelle.js + orvanelle.wasm) runs main as natively;
// its display and sound layers call the hooks made here (library.js). The
// page keeps what must outlive one run of main: the canvas, the sound
// (an AudioContext and libopenmpt's player in an AudioWorklet, from the
// chiptune3 package, served from this site) and the asset files, fetched
// once and written into each run's file system.
//
// The address picks the opening frame: #t=SECONDS opens at frame
// round(60 * SECONDS), #frame=N at N. Changing it starts a fresh run of main
// that computes every pass up to that frame (the flock depends on all of
// them), playing on at once when the page is already playing. The old run
// is left waiting for an answer that never comes.
//
// window.orvanelle reports what is shown, for tests and the curious: the
// last frame drawn, whether the timeline runs, the song's position as the
// player reports it and its output level.
import { ChiptuneJsPlayer } from './player/chiptune3.js';

const framesPerSecond = 60;
const maxFrame = 2147483646;
const assetFiles = ['data/gfx.dat', 'data/logo.dat', 'data/texts.dat', 'music/music.xm'];

const canvas = document.getElementById('screen');
const hint = document.getElementById('hint');
const notice = document.getElementById('notice');
const screen = canvas.getContext('2d', { alpha: false });
const frameCanvas = document.createElement('canvas');
const frameContext = frameCanvas.getContext('2d');
const sharpCanvas = document.createElement('canvas');
const sharpContext = sharpCanvas.getContext('2d', { alpha: false });

const analyserSize = 2048;
const level = new Float32Array(analyserSize);
const status = {
    frame: -1,          // last frame drawn
    opening: -1,        // the frame the current run opened at
    started: false,     // the first click or key press has come
    firstFrameAt: null, // page clock when the first frame was drawn
    songTime: null,     // the player's position in seconds, as it last reported
    songDuration: null, // the song's length in seconds, once the player has read it
    // Root mean square of the last 2,048 samples the player gave, 0 without sound.
    level() {
        if (!sound.analyser) return 0;
        sound.analyser.getFloatTimeDomainData(level);
        let sum = 0;
        for (const v of level) sum += v * v;
        return Math.sqrt(sum / level.length);
    },
};
window.orvanelle = status;

const sound = {
    possible: 'AudioWorkletNode' in window && window.isSecureContext,
    rate: 44100,
    context: null,
    analyser: null,
    player: null,
    bytes: null,   // the song main handed over; null plays nothing
    looping: true,
    duration: 0,   // seconds, once the player has read the song
};

function say(text) {
    notice.textContent = text;
    notice.hidden = false;
}

function showHint(text) {
    hint.textContent = text;
    hint.hidden = false;
}

// Canvas at the window's size in device pixels, black until a frame lands.
function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(window.innerWidth * ratio));
    const height = Math.max(1, Math.round(window.innerHeight * ratio));
    if (canvas.width === width && canvas.height === height) return false;
    canvas.width = width;
    canvas.height = height;
    screen.fillStyle = '#000';
    screen.fillRect(0, 0, width, height);
    return true;
}

// The two steps of the native display: whole-factor nearest neighbour,
// then bilinear smoothing for the last fraction only.
function draw(pixels, width, height, x, y, pictureWidth, pictureHeight, sharpWidth, sharpHeight) {
    if (frameCanvas.width !== width || frameCanvas.height !== height) {
        frameCanvas.width = width;
        frameCanvas.height = height;
    }
    const rgba = new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length);
    frameContext.putImageData(new ImageData(rgba, width, height), 0, 0);
    if (sharpWidth === pictureWidth && sharpHeight === pictureHeight) {
        screen.imageSmoothingEnabled = false;
        screen.drawImage(frameCanvas, x, y, pictureWidth, pictureHeight);
        return;
    }
    if (sharpCanvas.width !== sharpWidth || sharpCanvas.height !== sharpHeight) {
        sharpCanvas.width = sharpWidth;
        sharpCanvas.height = sharpHeight;
    }
    sharpContext.imageSmoothingEnabled = false;
    sharpContext.drawImage(frameCanvas, 0, 0, sharpWidth, sharpHeight);
    screen.imageSmoothingEnabled = true;
    screen.imageSmoothingQuality = 'low';
    screen.drawImage(sharpCanvas, x, y, pictureWidth, pictureHeight);
}

// The frame the address asks for; 0 when it asks for none or is not understood.
function frameFromAddress() {
    const match = /^#(t|frame)=(\d+(?:\.\d*)?)$/.exec(window.location.hash);
    if (!match) return 0;
    const value = Number(match[2]);
    const frame = match[1] === 't' ? Math.round(value * framesPerSecond) : Math.floor(value);
    return Number.isFinite(frame) ? Math.min(frame, maxFrame) : 0;
}

// Resolves at the first click or key press. Sound must be unlocked inside
// the event itself, so the context is made there.
const firstGesture = new Promise((resolve) => {
    const start = () => {
        window.removeEventListener('pointerdown', start);
        window.removeEventListener('keydown', start);
        if (sound.possible && sound.bytes && !sound.context) {
            sound.context = new AudioContext({ sampleRate: sound.rate });
        }
        resolve();
    };
    window.addEventListener('pointerdown', start);
    window.addEventListener('keydown', start);
});

// Loads the player into the context once and routes it through the meter.
async function preparePlayer() {
    if (sound.player) return sound.player;
    const player = new ChiptuneJsPlayer({ context: sound.context, repeatCount: -1 });
    await new Promise((resolve, reject) => {
        player.onInitialized(resolve);
        player.onError(reject);
    });
    sound.analyser = sound.context.createAnalyser();
    sound.analyser.fftSize = analyserSize;
    player.gain.connect(sound.analyser);
    sound.analyser.connect(sound.context.destination);
    player.onProgress((progress) => {
        status.songTime = progress.pos;
    });
    // Silent until the song has been moved to the timeline's point.
    player.setVol(0);
    const meta = new Promise((resolve, reject) => {
        player.onMetadata(resolve);
        player.onError(reject);
    });
    player.setRepeatCount(sound.looping ? -1 : 0);
    player.play(sound.bytes.buffer.slice(0));
    sound.duration = (await meta).dur;
    status.songDuration = sound.duration;
    sound.player = player;
    return player;
}

// Puts the playing song at `seconds` from its start as natively: a looping
// song wraps past its end, a song played once rests at its end, silent.
function seekSong(seconds) {
    const player = sound.player;
    if (!player) return;
    if (sound.looping && sound.duration > 0) seconds %= sound.duration;
    if (!sound.looping && seconds >= sound.duration) {
        player.setVol(0);
        return;
    }
    player.setPos(seconds);
    player.setVol(1);
}

// Starts the song at frame / 60 s of its loop.
async function startSong(frame) {
    if (!sound.context || !sound.bytes) return;
    try {
        await sound.context.resume();
        await preparePlayer();
        seekSong(frame / framesPerSecond);
    } catch {
        // A song the player refuses is silence, as natively.
        sound.bytes = null;
    }
}

function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen().catch(() => {});
}

window.addEventListener('keydown', (event) => {
    if (event.key === 'f' || event.key === 'F') toggleFullScreen();
});
canvas.addEventListener('dblclick', toggleFullScreen);

let current = null; // the hooks of the run that owns the canvas
let resized = () => {};
window.addEventListener('resize', () => {
    if (fitCanvas()) resized();
});

// The hooks one run of main calls (page.h). A retired run gets no more
// answers, so it stays suspended where it is until the page lets it go.
function makeHooks(openFrame, autostart) {
    const hooks = {
        retired: false,
        open(title) {
            document.title = title;
            return true;
        },
        outputWidth: () => canvas.width,
        outputHeight: () => canvas.height,
        show(pixels, width, height, x, y, pictureWidth, pictureHeight, sharpWidth, sharpHeight,
             frame) {
            if (hooks.retired) return;
            draw(pixels, width, height, x, y, pictureWidth, pictureHeight, sharpWidth, sharpHeight);
            status.frame = frame;
            if (status.firstFrameAt === null) status.firstFrameAt = performance.now();
        },
        visible: () => document.visibilityState === 'visible',
        waitTick(hiddenWake, wakeUp) {
            let done = false;
            let timer = 0;
            const finish = (time) => {
                if (done) return;
                done = true;
                clearTimeout(timer);
                document.removeEventListener('visibilitychange', onChange);
                if (!hooks.retired) wakeUp(time);
            };
            const onChange = () => finish(performance.now());
            document.addEventListener('visibilitychange', onChange);
            if (document.visibilityState === 'visible') requestAnimationFrame(finish);
            else {
                const wait = Math.max(0, hiddenWake - performance.now());
                timer = setTimeout(() => finish(performance.now()), wait);
            }
        },
        openFrame: () => openFrame,
        seeking(frame, target, wakeUp) {
            showHint(`Computing frame ${target}: ${Math.floor((100 * frame) / target)}%`);
            setTimeout(() => {
                if (!hooks.retired) wakeUp();
            }, 0);
        },
        begin(frame, wakeUp) {
            status.opening = frame;
            if (!autostart && !status.started) {
                showHint('Click or press any key to start');
            } else {
                hint.hidden = true;
            }
            const again = new Promise((resolve) => {
                resized = () => resolve(true);
            });
            const go = autostart || status.started ? Promise.resolve(false)
                                                   : firstGesture.then(() => false);
            Promise.race([go, again]).then(async (redraw) => {
                if (hooks.retired) return;
                if (redraw) {
                    wakeUp(-1);
                    return;
                }
                resized = () => {};
                hint.hidden = true;
                await startSong(frame);
                if (hooks.retired) return;
                status.started = true;
                wakeUp(performance.now());
            });
        },
        soundAvailable(mixRate) {
            sound.rate = mixRate;
            return sound.possible;
        },
        songPlay(bytes, looping) {
            if (!sound.player) sound.bytes = bytes;
            sound.looping = looping;
        },
        songLooping(looping) {
            sound.looping = looping;
            if (sound.player) sound.player.setRepeatCount(looping ? -1 : 0);
        },
        songSeek(seconds) {
            if (!hooks.retired) seekSong(seconds);
        },
        songStop() {
            if (sound.player) sound.player.stop();
            sound.bytes = null;
        },
    };
    return hooks;
}

// Fetches a file of the site; null when it is missing.
async function fetchOptional(path) {
    try {
        const response = await fetch(path);
        return response.ok ? new Uint8Array(await response.arrayBuffer()) : null;
    } catch {
        return null;
    }
}

// Compiles the program once; every run instantiates it afresh.
async function compileProgram() {
    const response = fetch('orvanelle.wasm');
    try {
        return await WebAssembly.compileStreaming(response);
    } catch {
        // A host that does not serve .wasm as application/wasm.
        const bytes = await (await fetch('orvanelle.wasm')).arrayBuffer();
        return WebAssembly.compile(bytes);
    }
}

function startRun(program, files, openFrame) {
    if (current) current.retired = true;
    const hooks = makeHooks(openFrame, status.started);
    current = hooks;
    resized = () => {};
    // eslint-disable-next-line no-undef
    createOrvanelle({
        web: hooks,
        print: () => {},
        printErr: () => {},
        instantiateWasm(imports, done) {
            WebAssembly.instantiate(program, imports).then((instance) => done(instance));
            return {};
        },
        preRun: [
            (module) => {
                module.FS.mkdir('/data');
                module.FS.mkdir('/music');
                files.forEach((bytes, i) => {
                    if (bytes) module.FS.writeFile('/' + assetFiles[i], bytes);
                });
            },
        ],
    });
}

async function main() {
    if (typeof WebAssembly !== 'object' || typeof createOrvanelle !== 'function') {
        say('This demo needs a browser with WebAssembly.');
        return;
    }
    if (!sound.possible) {
        say('This browser gives this page no AudioWorklet (pages on plain http outside this ' +
            'computer get none), so the demo runs without its music.');
    }
    fitCanvas();
    const [program, ...files] =
        await Promise.all([compileProgram(), ...assetFiles.map(fetchOptional)]);
    startRun(program, files, frameFromAddress());
    window.addEventListener('hashchange', () => startRun(program, files, frameFromAddress()));
}

main().catch(() => say('The demo could not start in this browser.'));
