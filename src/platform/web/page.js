// SPDX-License-Identifier: MIT
// page.js - the web page around the demo: canvas, start, song, address, controls.
//
// The compiled demo (orvanelle.js + orvanelle.wasm) runs main as natively;
// its display and sound layers call the hooks made here (library.js). The
// page keeps what must outlive one run of main: the canvas, the sound
// (an AudioContext and libopenmpt in an AudioWorklet, song_worklet.js) and
// the asset files, fetched once and written into each run's file system.
//
// Loading: the first frame needs only the code and the three pictures,
// which index.html asks for at once; a loading line counts them in. The
// song, its worklet and the player come after them, while the first frame
// stands: a start before they are in starts the timeline at once, and the
// song joins at the picture's moment when it comes. The files carry content
// hashes in their names; index.html's "site-files" table maps the names
// the demo knows them by to the names on the site.
//
// A broken site says what is broken: a file that cannot be loaded, or that
// the demo finds damaged, gets one line in the notice and a console warning
// naming it and why, and the demo goes on by its own rules (a picture's
// missing part is black, a bad song is silence); a file the demo cannot
// start without stops it with that file's name and status.
//
// The address picks the opening frame: #t=SECONDS opens at frame
// round(60 * SECONDS), #frame=N at N, up to 24 hours in (lastOpenFrame); a
// link beyond that, or one that cannot be read, says so in a line and
// opens at the start. The page hands main --frame N, which computes every
// pass up to that frame (the flock depends on all of them) in chunks that
// yield to the browser, with a progress line; Escape stops it and opens
// at the start. Changing the address starts a fresh run of main, playing
// on at once when the page is already playing. A run put aside so is
// released: nothing of the page refers to it any more.
//
// Time: the timeline runs on the page's clock less the time the visitor
// held it paused. The song follows the picture: whenever the two stand
// more than songSlack apart (a frozen page, a background tab whose audio
// was stopped, an audio interruption, a stall longer than the song's
// buffer), the song is put back at the picture's moment, as a jump does.
//
// Controls: a click or tap, Enter or Space starts; then Space pauses and
// resumes, M mutes, F or a double click toggles full screen. The control
// bar shows on pointer movement or keyboard focus and hides while the demo
// is watched.
//
// window.orvanelle reports what is shown, for tests and the curious: the
// last frame drawn, whether the timeline runs or is paused, the song's
// position as the player reports it and its output level.
const siteFiles = JSON.parse(document.getElementById('site-files').textContent);
// The timeline's rate and the furthest frame a link opens at, as the
// program has them (src/core/timeline.h, read when the site is made).
const { framesPerSecond, lastOpenFrame } = JSON.parse(document.getElementById('timeline').textContent);
// The pictures, and what a visitor sees of one that could not be loaded.
const pictureFiles = { 'data/gfx.dat': 'the panorama shows black', 'data/logo.dat': 'the logo shows black',
                       'data/texts.dat': 'the captions show black' };
const songFile = 'music/music.xm';
const workletFile = 'song_worklet.js';
const playerFile = 'player/libopenmpt.worklet.js';
// How far apart the song and the picture may drift before the song is put
// back: well above what the clocks' readings differ by (a block of audio,
// a report's age), well below what an ear notices against the picture.
const songSlack = 0.03; // s
// How long a visible page waits for an animation frame before it takes the
// time from a timer instead.
const animationFrameGiveUp = 250; // ms
// How long the control bar stays after the pointer last moved.
const controlsLinger = 2500; // ms

const canvas = document.getElementById('screen');
const hint = document.getElementById('hint');
const notice = document.getElementById('notice');
const controls = document.getElementById('controls');
const playButton = document.getElementById('play');
const muteButton = document.getElementById('mute');
const fullButton = document.getElementById('full');
const screen = canvas.getContext('2d', { alpha: false });

const nameOf = (known) => siteFiles[known]?.name ?? known;

const analyserSize = 2048;
const level = new Float32Array(analyserSize);
const status = {
    frame: -1,          // last frame drawn
    opening: -1,        // the frame the current run opened at
    started: false,     // the first start has come
    paused: false,      // the visitor holds the timeline
    muted: false,
    firstFrameAt: null, // page clock when the first frame was drawn
    songTime: null,     // the player's position in seconds, as it last reported
    // The song's first pass and where its loop restarts, in seconds, once read.
    songLength: null,
    songRestart: null,
    songSeeks: 0,       // times the song was put back at the picture's moment
    computed: 0,        // passes computed so far toward the opening frame
    runs: 0,            // runs of the program not yet collected
    notices: [],        // the lines of the notice
    // Seconds the song stands ahead of the picture now (below zero: behind),
    // from the worklet's sample count; null while either is not running.
    songOffset() {
        const picture = pictureMoment();
        const heard = songMoment();
        return picture === null || heard === null ? null : heard - picture;
    },
    // Root mean square of the last 2,048 samples the player gave, 0 without sound.
    level() {
        // A context that stands sends nothing out; its meter keeps its last block.
        if (!sound.analyser || sound.context.state !== 'running') return 0;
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
    gain: null,
    node: null,      // the worklet's node, once the song is loaded into it
    bytes: null,     // the song main handed over; null plays nothing
    looping: true,
    broken: false,   // the song, its worklet or the player failed: silence
    joining: false,  // the worklet is being readied for a song that came late
    seeking: false,  // a seek to the picture's moment is on its way
    heard: null,     // the last position report: { clock, at }, after the last seek
};

// The song's file: 'coming' until fetched, then 'here' (bytes) or 'missing'.
const song = { state: 'coming', bytes: null };

function say(text) {
    const line = document.createElement('p');
    line.textContent = text;
    notice.append(line);
    notice.hidden = false;
    status.notices.push(text);
    return line;
}

// The line about the current link, replaced by the next link's, if any.
let linkLine = null;
function sayOfLink(text) {
    if (linkLine) {
        linkLine.remove();
        status.notices.splice(status.notices.indexOf(linkLine.textContent), 1);
        notice.hidden = status.notices.length === 0;
        linkLine = null;
    }
    if (text) linkLine = say(text);
}

// A notice that something of the site is broken, also for the console.
const warned = new Set();
function warn(text) {
    if (warned.has(text)) return;
    warned.add(text);
    say(text);
    console.warn(`orvanelle: ${text}`);
}

function showHint(text) {
    hint.textContent = text;
    hint.hidden = false;
}

const startWords = () => (window.matchMedia('(pointer: coarse)').matches
                          ? 'Tap to start' : 'Click or press Enter to start');

// ---- time -----------------------------------------------------------------

let heldTotal = 0;  // ms the visitor held the timeline, all told
let pausedAt = 0;   // page clock when the current pause began

// The timeline's clock: the page's, less the time held paused.
function clock(now = performance.now()) {
    return now - heldTotal - (status.paused ? now - pausedAt : 0);
}

// The last frame drawn on the running timeline, with its pass's due time.
let shown = null;

// Seconds into the timeline the picture stands now, or null before it runs.
function pictureMoment() {
    if (!shown || !status.started) return null;
    return shown.frame / framesPerSecond + (clock() - shown.due) / 1000;
}

// Seconds into the timeline the song stands now, from its last report.
function songMoment() {
    const heard = sound.heard;
    if (!heard || !sound.context) return null;
    const running = sound.context.state === 'running';
    return heard.clock + (running ? Math.max(0, sound.context.currentTime - heard.at) : 0);
}

// Puts the song back at the picture's moment when the two have parted.
function keepSongInStep() {
    if (!sound.node || sound.seeking || status.paused || sound.context.state !== 'running') return;
    const picture = pictureMoment();
    const heard = songMoment();
    if (picture === null || heard === null || Math.abs(heard - picture) <= songSlack) return;
    seekSong(picture, sound.context.currentTime).then(() => { status.songSeeks += 1; });
}

// ---- picture --------------------------------------------------------------

let placed = '';

// The two steps of the native display: whole-factor blocks, then smoothing
// for the last fraction only. At a whole factor the canvas is the frame
// itself, enlarged by CSS in pixelated blocks. Otherwise the picture comes
// enlarged as natively, at the window's device pixels, and the canvas is
// its size, one canvas pixel a device pixel, so that the browser only
// copies it to the screen: smoothing by CSS costs the browser's software
// compositor far more (most of a core at 1920x1080). Only the rows that
// changed are put, unless the canvas was laid out afresh (which clears it).
function draw(pixels, width, height, x, y, pictureWidth, pictureHeight, rows) {
    const ratio = window.devicePixelRatio || 1;
    const layout = [width, height, x, y, pictureWidth, pictureHeight, ratio].join();
    const image = new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length),
                                width, height);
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
const outputWidth = () => Math.max(1, Math.round(window.innerWidth * (window.devicePixelRatio || 1)));
const outputHeight = () => Math.max(1, Math.round(window.innerHeight * (window.devicePixelRatio || 1)));

// ---- address --------------------------------------------------------------

// The frame the address asks for, and the line that says why the page
// opens at the start instead: a link it cannot read, or one beyond
// lastOpenFrame. An address without #t= or #frame= opens at the start
// without a word.
function frameFromAddress() {
    const link = /^#(t|frame)=(.*)$/.exec(window.location.hash);
    if (!link) return { frame: 0, line: null };
    let text = link[2];
    try {
        text = decodeURIComponent(text);
    } catch {
        // Shown as it stands.
    }
    const shown = text.length > 24 ? `${text.slice(0, 20)}…` : text;
    const hours = lastOpenFrame / framesPerSecond / 3600;
    const number = link[1] === 't' ? /^\d+(\.\d*)?$/ : /^\d+$/;
    if (!number.test(text)) {
        const what = link[1] === 't' ? 'a number of seconds' : 'a frame number';
        return { frame: 0, line: `This link's #${link[1]}=${shown} is not ${what}: opening at the start.` };
    }
    const value = Number(text);
    const frame = link[1] === 't' ? Math.round(value * framesPerSecond) : value;
    if (!(frame <= lastOpenFrame)) {
        const asked = Number.isFinite(frame) && frame < 1e15 ? `frame ${frame}` : `#${link[1]}=${shown}`;
        return { frame: 0, line: `This link asks for ${asked}; links open at most ${hours} hours in ` +
                                 `(frame ${lastOpenFrame}): opening at the start.` };
    }
    return { frame, line: null };
}

// ---- sound ----------------------------------------------------------------

// Answers of the worklet, by the command they answer.
const answers = new Map();
const answer = (cmd) => new Promise((resolve) => answers.set(cmd, resolve));

// Loads the worklet and the song into the context once, through the gain
// and the meter. Resolves false when the player refuses the song.
async function prepareSong() {
    if (sound.node) return true;
    try {
        await sound.context.audioWorklet.addModule(nameOf(workletFile));
    } catch {
        warn(`${workletFile} or ${playerFile} could not be run: playing without music`);
        return false;
    }
    const node = new AudioWorkletNode(sound.context, 'orvanelle-song', {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [2],
    });
    node.port.onmessage = ({ data }) => {
        if (data.cmd === 'position') {
            status.songTime = data.seconds;
            if (!sound.seeking) sound.heard = { clock: data.clock, at: data.at };
        }
        const resolve = answers.get(data.cmd);
        answers.delete(data.cmd);
        resolve?.(data);
    };
    node.connect(sound.gain);
    const loaded = answer('loaded');
    node.port.postMessage({ cmd: 'load', bytes: sound.bytes.buffer, looping: sound.looping });
    const { ok, length, restart } = await loaded;
    if (!ok) {
        warn(`${songFile} could not be played by the player: playing without music`);
        return false;
    }
    status.songLength = length;
    status.songRestart = restart;
    sound.node = node;
    return true;
}

// Puts the playing song at `seconds` of the timeline as natively (a looping
// song wraps into its loop, one played once rests at its end, silent), to
// the sample. Given the context's time the seconds were reckoned at, the
// worklet adds the time the message took. Resolves once the next sample
// out is that time's.
async function seekSong(seconds, at = null) {
    if (!sound.node) return;
    sound.seeking = true;
    sound.heard = null;
    const sought = answer('sought');
    sound.node.port.postMessage({ cmd: 'seek', seconds, at });
    await sought;
    sound.seeking = false;
}

// The context, made inside the start gesture (browsers unlock sound only
// there), with the mute and the meter after the song.
function openSound() {
    if (!sound.possible || sound.broken || sound.context) return;
    sound.context = new AudioContext({ sampleRate: sound.rate });
    sound.gain = sound.context.createGain();
    sound.gain.gain.value = status.muted ? 0 : 1;
    sound.analyser = sound.context.createAnalyser();
    sound.analyser.fftSize = analyserSize;
    sound.gain.connect(sound.analyser);
    sound.analyser.connect(sound.context.destination);
    // A context the browser or the system stood (a background tab, a call
    // on a phone) is asked to go on once the page may play again; the song
    // is then put back at the picture's moment by keepSongInStep.
    const goOn = () => {
        if (status.started && !status.paused && sound.context.state !== 'running' &&
            document.visibilityState === 'visible') {
            sound.context.resume().catch(() => {});
        }
    };
    sound.context.addEventListener('statechange', goOn);
    document.addEventListener('visibilitychange', goOn);
}

// Starts the song at frame / 60 s: the timeline starts when this resolves.
// Without the song yet it resolves at once, and the song joins when it comes.
async function startSong(frame) {
    if (!sound.context) return;
    try {
        if (!status.paused) await sound.context.resume();
        if (!sound.bytes) return;
        if (await prepareSong()) await seekSong(frame / framesPerSecond);
        else silence();
    } catch {
        // A browser that will not run the worklet is silence, as no device is natively.
        silence();
    }
}

function silence() {
    sound.bytes = null;
    sound.broken = true;
}

// A song that came after the start joins at the picture's moment.
async function joinSong() {
    if (!status.started || !sound.context || !sound.bytes || sound.node || sound.joining) return;
    sound.joining = true;
    try {
        if (!(await prepareSong())) {
            silence();
            return;
        }
        const moment = pictureMoment();
        await seekSong(moment ?? 0, sound.context.currentTime);
    } catch {
        silence();
    } finally {
        sound.joining = false;
    }
}

// ---- controls -------------------------------------------------------------

function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen().catch(() => {});
}

function toggleMute() {
    status.muted = !status.muted;
    if (sound.gain) sound.gain.gain.value = status.muted ? 0 : 1;
    muteButton.textContent = status.muted ? 'Unmute' : 'Mute';
    muteButton.setAttribute('aria-pressed', String(status.muted));
    showHint(status.muted ? 'Muted' : 'Sound on');
    hideHintSoon();
}

let hintTimer = 0;
function hideHintSoon() {
    clearTimeout(hintTimer);
    hintTimer = setTimeout(() => { hint.hidden = true; }, 1500);
}

// The wake of the timeline held while paused, called on resume.
let heldWake = null;

function togglePause() {
    if (!status.started) return;
    if (!status.paused) {
        pausedAt = performance.now();
        status.paused = true;
        sound.context?.suspend().catch(() => {});
        showHint('Paused: press Space to go on');
    } else {
        heldTotal += performance.now() - pausedAt;
        status.paused = false;
        sound.context?.resume().catch(() => {});
        hint.hidden = true;
        const wake = heldWake;
        heldWake = null;
        wake?.();
    }
    playButton.textContent = status.paused ? 'Play' : 'Pause';
    updateWatching();
}

let controlsTimer = 0;
function updateWatching() {
    const away = controls.classList.contains('away');
    document.body.classList.toggle('watching', status.started && !status.paused && away);
}

function showControls() {
    controls.classList.remove('away');
    updateWatching();
    clearTimeout(controlsTimer);
    controlsTimer = setTimeout(() => {
        if (status.paused) return;
        controls.classList.add('away');
        updateWatching();
    }, controlsLinger);
}

// The start of the current run, waiting for the first gesture; replaced by
// each run, so that none keeps a retired run alive.
let startWaiter = null;

function start() {
    if (status.started || !startWaiter) return;
    openSound();
    const go = startWaiter;
    startWaiter = null;
    go();
}

fullButton.addEventListener('click', toggleFullScreen);
muteButton.addEventListener('click', toggleMute);
playButton.addEventListener('click', () => (status.started ? togglePause() : start()));
document.addEventListener('fullscreenchange', () => {
    const full = document.fullscreenElement !== null;
    fullButton.textContent = full ? 'Leave full screen' : 'Full screen';
    fullButton.setAttribute('aria-pressed', String(full));
});
window.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    const key = event.key;
    if (key === 'f' || key === 'F') toggleFullScreen();
    else if (key === 'm' || key === 'M') toggleMute();
    else if ((key === ' ' || key === 'Enter') && !(event.target instanceof HTMLButtonElement)) {
        event.preventDefault();
        if (event.repeat) return;
        if (!status.started) start();
        else if (key === ' ') togglePause();
    }
});
window.addEventListener('pointerdown', (event) => {
    if (controls.contains(event.target)) return;
    start();
});
window.addEventListener('pointermove', showControls);
controls.addEventListener('focusin', showControls);
canvas.addEventListener('dblclick', toggleFullScreen);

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

// ---- runs -----------------------------------------------------------------

let current = null; // the hooks of the run that owns the canvas
let resized = () => {};
window.addEventListener('resize', () => resized());

// The hooks one run of main calls (page.h). A retired run gets no more
// answers, so it stays suspended where it is until the page lets it go.
function makeHooks(openFrame, autostart) {
    const hooks = {
        retired: false,
        module: null,
        open(title) {
            document.title = title;
            return true;
        },
        outputWidth,
        outputHeight,
        running: false, // the timeline of this run has started
        show(pixels, width, height, x, y, pictureWidth, pictureHeight, rows, frame, due) {
            if (hooks.retired) return;
            draw(pixels, width, height, x, y, pictureWidth, pictureHeight, rows);
            status.frame = frame;
            if (status.firstFrameAt === null) status.firstFrameAt = performance.now();
            if (!hooks.running) return;
            shown = { frame, due };
            keepSongInStep();
        },
        now: () => clock(),
        visible: () => document.visibilityState === 'visible',
        waitTick(hiddenWake, wakeUp) {
            let done = false;
            let timer = 0;
            const finish = (time) => {
                if (done) return;
                if (status.paused) {
                    // Held: the timeline's clock stands, and it goes on from here.
                    heldWake = () => finish(performance.now());
                    return;
                }
                done = true;
                clearTimeout(timer);
                document.removeEventListener('visibilitychange', onChange);
                if (hooks.retired) return;
                // Hidden or shown, the song is kept at the timeline's moment.
                if (hooks.running) keepSongInStep();
                wakeUp(clock(time));
            };
            const onChange = () => finish(performance.now());
            document.addEventListener('visibilitychange', onChange);
            if (document.visibilityState === 'visible') {
                requestAnimationFrame(finish);
                // A page frozen and let go again may get no animation frame
                // until something is drawn: the timer wakes the timeline then.
                timer = setTimeout(() => finish(performance.now()), animationFrameGiveUp);
            } else {
                const wait = Math.max(0, hiddenWake - clock());
                timer = setTimeout(() => finish(performance.now()), wait);
            }
        },
        openFrame: () => openFrame,
        computing: false, // the passes before the opening frame are being computed
        seeking(frame, target, wakeUp) {
            hooks.computing = true;
            status.computed = frame;
            showHint(`Computing frame ${target}: ${Math.floor((100 * frame) / target)}% (Escape stops)`);
            yieldToBrowser(() => {
                if (!hooks.retired) wakeUp();
            });
        },
        begin(frame, wakeUp) {
            hooks.computing = false;
            status.opening = frame;
            const go = async () => {
                if (hooks.retired) return;
                resized = () => {};
                hint.hidden = true;
                await startSong(frame);
                if (hooks.retired) return;
                if (!status.started) keepAwake();
                status.started = true;
                hooks.running = true;
                // Frame `frame` counts as shown when the timeline starts.
                const now = clock();
                shown = { frame, due: now };
                playButton.textContent = status.paused ? 'Play' : 'Pause';
                updateWatching();
                joinSong();
                wakeUp(now);
            };
            resized = () => {
                if (hooks.retired) return;
                resized = () => {};
                startWaiter = null;
                wakeUp(-1);
            };
            if (autostart || status.started) {
                hint.hidden = true;
                go();
            } else {
                showHint(startWords());
                startWaiter = go;
            }
        },
        soundAvailable(mixRate) {
            sound.rate = mixRate;
            return sound.possible;
        },
        songComing: () => song.state === 'coming',
        songPlay(bytes, looping) {
            if (!sound.node) sound.bytes = bytes;
            sound.looping = looping;
            joinSong();
        },
        songLooping(looping) {
            sound.looping = looping;
            sound.node?.port.postMessage({ cmd: 'looping', looping });
        },
        songSeek(seconds) {
            if (!hooks.retired) seekSong(seconds);
        },
        songStop() {
            sound.node?.port.postMessage({ cmd: 'stop' });
            sound.bytes = null;
        },
    };
    return hooks;
}

// The demo's own reports (it runs with --verbose): a picture cut short, or
// unreadable, says so once, unless the page said it already.
function demoReport(line) {
    const text = line.replace(/^orvanelle: /, '');
    const file = Object.keys(pictureFiles).find((known) => text.includes(known));
    if (!file || warned.has(`failed:${file}`)) return;
    warn(text);
}

// Runs of the program not yet collected, for the tests: a run put aside
// must not stay reachable from the page.
const runs = new FinalizationRegistry(() => { status.runs -= 1; });

function startRun(program, files, { frame: openFrame, line }) {
    if (current) current.retired = true;
    startWaiter = null;
    sayOfLink(line);
    const hooks = makeHooks(openFrame, status.started);
    current = hooks;
    resized = () => {};
    const module = {
        web: hooks,
        arguments: ['--verbose', ...(openFrame > 0 ? ['--frame', String(openFrame)] : [])],
        print: () => {},
        printErr: (line) => {
            if (!hooks.retired) demoReport(line);
        },
        instantiateWasm(imports, done) {
            WebAssembly.instantiate(program, imports).then((instance) => done(instance));
            return {};
        },
        preRun: [
            (module) => {
                module.FS.mkdir('/data');
                module.FS.mkdir('/music');
                for (const [known, bytes] of files) if (bytes) module.FS.writeFile(`/${known}`, bytes);
                if (song.state === 'here') module.FS.writeFile(`/${songFile}`, song.bytes);
            },
        ],
    };
    hooks.module = module;
    status.runs += 1;
    runs.register(module, null);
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

// Escape while a far link is computed stops it and opens at the start.
let restart = () => {};
window.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || !current?.computing) return;
    const target = current.openFrame();
    history.replaceState(null, '', window.location.pathname + window.location.search);
    restart({ frame: 0, line: `Stopped computing frame ${target}: opening at the start.` });
});

// ---- files ----------------------------------------------------------------

class FileError extends Error {
    constructor(known, why) {
        super(`${known} could not be loaded (${why})`);
        this.known = known;
    }
}

// Fetches a file of the site, counting its bytes as they come in.
async function fetchFile(known, counted = () => {}) {
    let response;
    try {
        response = await fetch(nameOf(known));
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

// The loading line, while what the first frame needs comes in.
function loadingLine(known) {
    const total = known.reduce((sum, name) => sum + (siteFiles[name]?.bytes ?? 0), 0);
    let got = 0;
    let done = false;
    const megabytes = (n) => (n / 1e6).toFixed(1);
    const update = () => {
        if (!done) showHint(`Loading… ${megabytes(Math.min(got, total))} of ${megabytes(total)} MB`);
    };
    update();
    return {
        counted(n) {
            got += n;
            update();
        },
        finish() {
            done = true;
            hint.hidden = true;
        },
    };
}

// Compiles the program from its one fetch, without which nothing starts.
async function compileProgram(counted) {
    const bytes = await fetchFile('orvanelle.wasm', counted);
    try {
        return await WebAssembly.compile(bytes);
    } catch {
        throw new FileError('orvanelle.wasm', 'not a whole WebAssembly module');
    }
}

// Runs the demo's loader, which defines createOrvanelle.
async function loadLoader(counted) {
    const bytes = await fetchFile('orvanelle.js', counted);
    const script = document.createElement('script');
    script.textContent = new TextDecoder().decode(bytes);
    document.head.append(script);
    script.remove();
    if (typeof createOrvanelle !== 'function') throw new FileError('orvanelle.js', 'not the demo\'s loader');
}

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

// The song and what plays it, once the first frame's files are in. The
// worklet and the player are only fetched here, into the browser's cache,
// for the worklet to load from at the start.
async function fetchSound() {
    if (!sound.possible) {
        song.state = 'missing';
        return;
    }
    const results = await Promise.allSettled([fetchFile(songFile), fetchFile(workletFile),
                                              fetchFile(playerFile)]);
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
    const hooks = current;
    const module = hooks?.module;
    if (!module?.FS || !module._orvanelle_song_arrived) return;
    // The run already asked for the song: put it in place and hand it over.
    if (song.state === 'here') module.FS.writeFile(`/${songFile}`, song.bytes);
    // -1: the run has not asked for it yet, and will read it itself.
    const whole = module._orvanelle_song_arrived();
    if (song.state === 'here' && whole === 0) warn(`${songFile} is not a whole XM module: playing without music`);
}

async function main() {
    if (typeof WebAssembly !== 'object') {
        say('This demo needs a browser with WebAssembly.');
        return;
    }
    if (!sound.possible) {
        say('This browser gives this page no AudioWorklet (pages on plain http outside this ' +
            'computer get none), so the demo runs without its music.');
    }
    const pictures = Object.keys(pictureFiles);
    const loading = loadingLine(['orvanelle.wasm', 'orvanelle.js', ...pictures]);
    const [program, , ...pictureBytes] = await Promise.all([
        compileProgram(loading.counted), loadLoader(loading.counted),
        ...pictures.map((known) => fetchPicture(known, loading.counted)),
    ]);
    loading.finish();
    const files = pictures.map((known, i) => [known, pictureBytes[i]]);
    restart = (opening) => startRun(program, files, opening);
    restart(frameFromAddress());
    fetchSound();
    window.addEventListener('hashchange', () => restart(frameFromAddress()));
}

main().catch((error) => {
    hint.hidden = true;
    if (error instanceof FileError) warn(`${error.message}: the demo cannot start.`);
    else say('The demo could not start in this browser.');
});
