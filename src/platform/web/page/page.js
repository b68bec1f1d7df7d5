// SPDX-License-Identifier: MIT
// page.js - the web page around the demo: its one run of the program, and
// what it is fed.
//
// The compiled demo (orvanelle.js + orvanelle.wasm) runs main as natively;
// its display and sound layers call the hooks made here (library.js). The
// page keeps the canvas (picture.js), the sound (sound.js), the controls
// (controls.js) and the files (files.js), fetched once; the pictures are
// written into the run's file system, the song's bytes stay here and go to
// the player from here, once the program has judged them playable. Each
// job has a module of its own, which says what it does: site.js (what the
// site maker wrote in), notices.js, time.js, address.js.
//
// Loading: the first frame needs only the code and the three pictures; the
// song, its worklet and the player come after it at a low priority, while
// the first frame stands, or, when the visitor's browser asks to save data
// (Save-Data), only once the visitor starts. A start before they are in
// starts the timeline at once, and the song joins at the picture's moment
// when it comes.
//
// A broken site says what is broken: a file that cannot be loaded, or that
// the demo finds damaged (it reports such files through a call of its own,
// file_report.h), gets one line in the notice and a console warning naming
// it and why, and the demo goes on by its own rules (a picture's missing
// part is black, a bad song is silence); a file the demo cannot start
// without stops it with that file's name and status, and that alone shows.
//
// The address picks the opening frame (address.js); the page hands main
// --frame N, which computes every pass up to that frame (the flock depends
// on all of them) in chunks that yield to the browser, with a progress
// line; Escape stops it and opens at the start. A jump (the timeline's
// slider, ← and →, Home, a new address) is asked of the same run, which
// takes it between two frames as the native demo takes its keys' (the
// display's comment, display.cpp): back from a checkpoint at once, on by
// the passes it skips, with the progress line when they are many. The
// program is instantiated once.
//
// window.orvanelle (site.js) reports what is shown, for tests and the
// curious: the last frame drawn, whether the timeline runs or is paused,
// the song's position as the player reports it and its output level.
import { frameFromAddress } from './address.js';
import { pausedWords, setupControls, showTime, started } from './controls.js';
import { FileError, compileProgram, fetchFile, loadLoader, loadingLine, programFile } from './files.js';
import { cannotStart, hideHint, fadeSoon, say, sayOfLink, sayOnly, showHint, warn, warned } from './notices.js';
import { draw, outputHeight, outputWidth } from './picture.js';
import { pictureFiles, playerFile, songFile, status, workletFile } from './site.js';
import { joinSong, keepSongInStep, openSound, seekSong, silence, song, sound, startSong } from './sound.js';
import { clock, held, setShown } from './time.js';

// How long a visible page waits for an animation frame before it takes the
// time from a timer instead, and a jump's landing for the song's seek (an
// audio thread the system stood meanwhile answers only once it goes on;
// the song is then put in step as after any interruption).
const animationFrameGiveUp = 250; // ms
const seekGiveUp = 250; // ms

// What the browser's visitor asked of it: to save data (where it says).
const saveData = navigator.connection?.saveData === true;

const startWords = () => (window.matchMedia('(pointer: coarse)').matches
                          ? 'Tap to start' : 'Click or press Enter to start');

// Keeps the screen from dimming while the page shows, as the native demo
// keeps the screen saver off; browsers drop the lock when the page is
// hidden, so it is asked for again when it shows.
function keepAwake() {
    const ask = () => navigator.wakeLock?.request('screen').catch(() => {});
    ask();
    document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'visible') ask();
    });
}

// ---- the run ----------------------------------------------------------------

let current = null; // the hooks of the run, once it is started
let resized = () => {};
window.addEventListener('resize', () => resized());

// The start of the run, waiting for the first gesture.
let startWaiter = null;
// Called at the first start, once: what Save-Data held back.
let onFirstStart = () => {};

function start() {
    if (status.started || !startWaiter || cannotStart()) return;
    openSound();
    const go = startWaiter;
    startWaiter = null;
    onFirstStart();
    onFirstStart = () => {};
    go();
}

// The jump the visitor asked for, until the program takes it, and what
// ends the program's wait when one comes (for the next animation frame, a
// pause's or the start's).
let askedJump = -1;
let wakeForJump = null;

// Asks the run to jump to frame (0 to lastOpenFrame), with the line a link
// gets or none. Before the run has started, its opening is the address's.
function jump(frame, line = null) {
    if (!current) return;
    sayOfLink(line);
    askedJump = frame;
    const wake = wakeForJump;
    wakeForJump = null;
    wake?.();
}

// A file's problem as the program reports it (file_report.h), in the
// page's words; a picture the page could not load at all it has already
// named.
function fileReport({ kind, what, file, read, size }) {
    const known = Object.keys(pictureFiles).find((name) => file.endsWith(name)) ?? file;
    if (warned.has(`failed:${known}`)) return;
    if (kind === 'cut-short') warn(`${what}: ${known} has only ${read} of its ${size} bytes; the rest shows black`);
    else warn(`${what}: ${known} could not be used: ${pictureFiles[known] ?? 'it shows black'}`);
}

// The hooks the run of main calls (page.h).
function makeHooks() {
    // The song's seek for the jump main makes, which the landing waits for.
    let jumpSeek = null;
    const hooks = {
        module: null,
        open(title) {
            document.title = title;
            return true;
        },
        outputWidth,
        outputHeight,
        running: false, // the timeline has started
        show(pixels, width, height, x, y, pictureWidth, pictureHeight, rows, frame, due) {
            draw(pixels, width, height, x, y, pictureWidth, pictureHeight, rows);
            status.frame = frame;
            showTime(frame);
            if (!hooks.running) return;
            // The song is kept in step once a frame, after each wait
            // (waitTick), which a hidden page's passes have too.
            setShown(frame, due);
        },
        now: () => clock(),
        visible: () => document.visibilityState === 'visible',
        waitTick(hiddenWake, wakeUp) {
            let done = false;
            let timer = 0;
            const finish = (time, jumping = false) => {
                if (done) return;
                if (status.paused && !jumping) {
                    // Held: the timeline's clock stands, and it goes on from here.
                    held.wake = () => finish(performance.now());
                    return;
                }
                done = true;
                wakeForJump = null;
                clearTimeout(timer);
                document.removeEventListener('visibilitychange', onChange);
                // Hidden or shown, the song is kept at the timeline's moment.
                if (hooks.running) keepSongInStep();
                wakeUp(clock(time));
            };
            const onChange = () => finish(performance.now());
            document.addEventListener('visibilitychange', onChange);
            wakeForJump = () => finish(performance.now(), true);
            if (document.visibilityState === 'visible') {
                requestAnimationFrame((time) => finish(time));
                // A page frozen and let go again may get no animation frame
                // until something is drawn: the timer wakes the timeline then.
                timer = setTimeout(() => finish(performance.now()), animationFrameGiveUp);
            } else {
                const wait = Math.max(0, hiddenWake - clock());
                timer = setTimeout(() => finish(performance.now()), wait);
            }
        },
        jumpAsked() {
            const frame = askedJump;
            askedJump = -1;
            return frame;
        },
        computing: 0, // the frame being computed (the opening or a far jump's), or 0
        seeking(frame, target, wakeUp) {
            hooks.computing = target;
            status.computed = frame;
            showHint(`Computing frame ${target}: ${Math.floor((100 * frame) / target)}% (Escape stops)`);
            yieldToBrowser(wakeUp);
        },
        begin(frame, wakeUp) {
            hooks.computing = 0;
            status.opening = frame;
            // Answered once: played, or not after all (shown again, or a
            // jump taken instead).
            let answered = false;
            const answer = () => {
                if (answered) return false;
                answered = true;
                resized = () => {};
                wakeForJump = null;
                startWaiter = null;
                return true;
            };
            const again = () => {
                if (answer()) wakeUp(-1);
            };
            resized = again;
            wakeForJump = again;
            // A jump asked for before the program got here is taken at once.
            if (askedJump >= 0) Promise.resolve().then(again);
            showHint(startWords());
            startWaiter = async () => {
                if (!answer()) return;
                hideHint();
                await startSong(frame);
                keepAwake();
                status.started = true;
                hooks.running = true;
                // Frame `frame` counts as shown when the timeline starts.
                const now = clock();
                setShown(frame, now);
                started();
                fadeSoon();
                joinSong();
                wakeUp(now);
            };
        },
        land(frame, wakeUp) {
            if (hooks.computing) {
                if (status.paused) showHint(pausedWords);
                else hideHint();
            }
            hooks.computing = 0;
            status.opening = frame;
            // An audio clock that stands (paused, or stood by the system)
            // takes the seek before its next sample: nothing to wait for.
            const sought = !status.paused && sound.context?.state === 'running' ? jumpSeek : null;
            jumpSeek = null;
            const givenUp = new Promise((resolve) => { setTimeout(resolve, seekGiveUp); });
            Promise.race([sought ?? Promise.resolve(), givenUp]).then(() => {
                // Frame `frame` counts as shown from the moment the song stands there.
                const now = clock();
                setShown(frame, now);
                wakeUp(now);
            });
        },
        soundAvailable(mixRate) {
            sound.rate = mixRate;
            return sound.possible;
        },
        songSize: () => (song.state === 'coming' ? -1 : song.state === 'here' ? song.bytes.length : -2),
        songCopy(heap, into) {
            heap.set(song.bytes, into);
        },
        songPlay(looping) {
            if (!sound.node && song.state === 'here') sound.bytes = song.bytes;
            sound.looping = looping;
            joinSong();
        },
        songLooping(looping) {
            sound.looping = looping;
            sound.node?.port.postMessage({ cmd: 'looping', looping });
        },
        songSeek(seconds) {
            jumpSeek = seekSong(seconds);
        },
        songStop() {
            sound.node?.port.postMessage({ cmd: 'stop' });
            sound.bytes = null;
        },
        fileReport,
    };
    return hooks;
}

function startRun(program, files, { frame: openFrame, line }) {
    sayOfLink(line);
    const hooks = makeHooks();
    current = hooks;
    const module = {
        web: hooks,
        arguments: openFrame > 0 ? ['--frame', String(openFrame)] : [],
        print: () => {},
        printErr: () => {},
        instantiateWasm(imports, done) {
            status.instances += 1;
            WebAssembly.instantiate(program, imports).then((instance) => done(instance));
            return {};
        },
        preRun: [
            (module) => {
                module.FS.mkdir('/data');
                for (const [known, bytes] of files) if (bytes) module.FS.writeFile(`/${known}`, bytes);
            },
        ],
    };
    hooks.module = module;
    // eslint-disable-next-line no-undef
    createOrvanelle(module);
}

// Runs then at once, once the browser has had its turn: a message, which
// timers' clamping does not hold back.
const turns = new MessageChannel();
const afterTurn = [];
turns.port1.onmessage = () => afterTurn.shift()?.();
function yieldToBrowser(then) {
    afterTurn.push(then);
    turns.port2.postMessage(null);
}

// Escape while a far frame is computed stops it: the run goes to the start.
window.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || !current?.computing) return;
    const target = current.computing;
    history.replaceState(null, '', window.location.pathname + window.location.search);
    jump(0, `Stopped computing frame ${target}: ${status.started ? 'back' : 'opening'} at the start.`);
});

// ---- files ----------------------------------------------------------------

// A picture file, or null when it could not be loaded: its part shows black.
async function fetchPicture(known, counted) {
    try {
        return await fetchFile(known, counted);
    } catch (error) {
        warned.add(`failed:${known}`);
        warn(`${error.message}: ${pictureFiles[known]}`);
        return null;
    }
}

// The song and what plays it. The worklet and the player are only fetched
// here, into the browser's cache, for the worklet to load from at the start.
async function fetchSound() {
    if (!sound.possible) {
        song.state = 'missing';
        return;
    }
    status.songFetched = true;
    const results = await Promise.allSettled([songFile, workletFile, playerFile].map(
        (known) => fetchFile(known, () => {}, 'low')));
    const [songResult, ...players] = results;
    if (songResult.status === 'fulfilled') {
        song.state = 'here';
        song.bytes = songResult.value;
    } else {
        song.state = 'missing';
        warn(`${songResult.reason.message}: playing without music`);
    }
    for (const result of players)
        if (result.status === 'rejected') {
            warn(`${result.reason.message}: playing without music`);
            silence();
        }
    // The run already asked for the song: it judges it now (-1: it has not
    // asked yet, and will when it does).
    const whole = current?.module?._orvanelle_song_arrived?.();
    if (song.state === 'here' && whole === 0) warn(`${songFile} is not a whole XM module: playing without music`);
}

async function main() {
    if (typeof WebAssembly !== 'object') {
        sayOnly('This demo needs a browser with WebAssembly.');
        return;
    }
    if (!sound.possible) {
        say('This browser gives this page no AudioWorklet (pages on plain http outside this ' +
            'computer get none), so the demo runs without its music.');
    }
    setupControls({ start, jump });
    const pictures = Object.keys(pictureFiles);
    const loading = loadingLine([programFile, 'orvanelle.js', ...pictures]);
    const [program, , ...pictureBytes] = await Promise.all([
        compileProgram(loading.counted), loadLoader(loading.counted),
        ...pictures.map((known) => fetchPicture(known, loading.counted)),
    ]);
    loading.finish();
    const files = pictures.map((known, i) => [known, pictureBytes[i]]);
    startRun(program, files, frameFromAddress());
    if (saveData) onFirstStart = fetchSound;
    else fetchSound();
    window.addEventListener('hashchange', () => {
        const { frame, line } = frameFromAddress();
        jump(frame, line);
    });
}

main().catch((error) => {
    if (error instanceof FileError) sayOnly(`${error.message}: the demo cannot start.`, true);
    else sayOnly('The demo could not start in this browser.');
});
