// SPDX-License-Identifier: MIT
// sound.js - the song in an AudioWorklet, kept at the picture's moment.
//
// An AudioContext made in the start gesture (browsers unlock sound only
// there) plays the worklet (song_worklet.js, libopenmpt) through a gain,
// the mute and the volume, and a meter. At the start the song is sought to
// the opening frame's time and the timeline starts when the audio thread
// says that the next sample out is that time's. If the audio clock has not
// started within audioClockGiveUp (no sound device, a muted or broken audio
// server, a browser that withholds audio: its resume() may never settle)
// the timeline starts on its own clock, silent, with a notice, and the song
// joins at the picture's moment if the context starts later, as a song
// that comes late does.
//
// The song follows the picture: whenever the two stand more than songSlack
// apart (a frozen page, a background tab whose audio was stopped, an audio
// interruption, a stall longer than the song's buffer), the song is put
// back at the picture's moment, as a jump does.
import { say, unsay, warn } from './notices.js';
import { framesPerSecond, nameOf, playerFile, songFile, status, workletFile } from './site.js';
import { pictureMoment } from './time.js';

// How far apart the song and the picture may drift before the song is put
// back: well above what the clocks' readings differ by (a block of audio,
// a report's age), well below what an ear notices against the picture.
const songSlack = 0.03; // s
// How long the start waits for the audio clock before the timeline runs
// on its own: a context that starts at all does so within a few blocks.
const audioClockGiveUp = 1000; // ms
const analyserSize = 2048;

export const sound = {
    possible: 'AudioWorkletNode' in window && window.isSecureContext,
    rate: 44100,
    context: null,
    analyser: null,
    gain: null,
    node: null,      // the worklet's node, once the song is loaded into it
    bytes: null,     // the song the program judged playable; null plays nothing
    looping: true,
    broken: false,   // the song, its worklet or the player failed: silence
    joining: false,  // the worklet is being readied for a song that came late
    seeking: false,  // a seek is on its way
    heard: null,     // the last position report: { clock, at }, after the last seek
};

// The song's file: 'coming' until fetched, then 'here' (bytes) or 'missing'.
export const song = { state: 'coming', bytes: null };

const level = new Float32Array(analyserSize);

// Seconds into the timeline the song stands now, from its last report.
function songMoment() {
    const heard = sound.heard;
    if (!heard || !sound.context) return null;
    const running = sound.context.state === 'running';
    return heard.clock + (running ? Math.max(0, sound.context.currentTime - heard.at) : 0);
}

// Seconds the song stands ahead of the picture now (below zero: behind),
// from the worklet's sample count; null while either is not running.
status.songOffset = () => {
    const picture = pictureMoment();
    const heard = songMoment();
    return picture === null || heard === null ? null : heard - picture;
};

// Root mean square of the last 2,048 samples the player gave, 0 without sound.
status.level = () => {
    // A context that stands sends nothing out; its meter keeps its last block.
    if (!sound.analyser || sound.context.state !== 'running') return 0;
    sound.analyser.getFloatTimeDomainData(level);
    let sum = 0;
    for (const v of level) sum += v * v;
    return Math.sqrt(sum / level.length);
};

// Puts the song back at the picture's moment when the two have parted.
export function keepSongInStep() {
    if (!sound.node || sound.seeking || status.paused || sound.context.state !== 'running') return;
    const picture = pictureMoment();
    const heard = songMoment();
    if (picture === null || heard === null || Math.abs(heard - picture) <= songSlack) return;
    seekSong(picture, sound.context.currentTime).then(() => { status.songSeeks += 1; });
}

// Answers of the worklet, by the command they answer and, for a seek, its
// number: seeks may overlap (a jump's, a late song's), and each is waited
// for by its own.
const answers = new Map();
const answer = (key) => new Promise((resolve) => answers.set(key, resolve));
let seeks = 0;    // seeks asked for, numbering them
let seeksDue = 0; // seeks not yet answered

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
        const key = data.cmd === 'sought' ? `sought ${data.id}` : data.cmd;
        const resolve = answers.get(key);
        answers.delete(key);
        resolve?.(data);
    };
    node.connect(sound.gain);
    const loaded = answer('loaded');
    node.port.postMessage({ cmd: 'load', bytes: sound.bytes, looping: sound.looping });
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
export async function seekSong(seconds, at = null) {
    if (!sound.node) return;
    sound.seeking = true;
    sound.heard = null;
    const id = ++seeks;
    seeksDue += 1;
    const sought = answer(`sought ${id}`);
    sound.node.port.postMessage({ cmd: 'seek', seconds, at, id });
    await sought;
    seeksDue -= 1;
    sound.seeking = seeksDue > 0;
}

// The volume the visitor set, unless muted.
export function applyVolume() {
    if (sound.gain) sound.gain.gain.value = status.muted ? 0 : status.volume;
}

// The context, made inside the start gesture, with the gain and the meter
// after the song.
export function openSound() {
    if (!sound.possible || sound.broken || sound.context) return;
    sound.context = new AudioContext({ sampleRate: sound.rate });
    sound.gain = sound.context.createGain();
    applyVolume();
    sound.analyser = sound.context.createAnalyser();
    sound.analyser.fftSize = analyserSize;
    sound.gain.connect(sound.analyser);
    sound.analyser.connect(sound.context.destination);
    // A context the browser or the system stood (a background tab, a call
    // on a phone) is asked to go on once the page may play again; the song
    // is then put back at the picture's moment by keepSongInStep. One that
    // never started joins the timeline's own clock when it does.
    const goOn = () => {
        if (!status.started || status.paused || document.visibilityState !== 'visible') return;
        if (sound.context.state === 'running') {
            if (status.silentClock) {
                status.silentClock = false;
                unsay(silentLine);
                joinSong();
            }
        } else {
            sound.context.resume().catch(() => {});
        }
    };
    sound.context.addEventListener('statechange', goOn);
    document.addEventListener('visibilitychange', goOn);
}

// The notice of a clock that did not start, taken back when it does.
let silentLine = null;

// Resolves true once the context runs, false when it has not within ms.
function clockStarts(context, ms) {
    if (context.state === 'running') return Promise.resolve(true);
    return new Promise((resolve) => {
        const timer = setTimeout(() => resolve(context.state === 'running'), ms);
        context.resume().then(() => {
            clearTimeout(timer);
            resolve(context.state === 'running');
        }, () => {});
    });
}

// Starts the song at frame / 60 s: the timeline starts when this resolves.
// Without the song yet it resolves at once, and the song joins when it
// comes; without an audio clock it resolves after audioClockGiveUp.
export async function startSong(frame) {
    if (!sound.context) return;
    try {
        if (!status.paused && !(await clockStarts(sound.context, audioClockGiveUp))) {
            if (!status.silentClock) {
                status.silentClock = true;
                silentLine = say('No sound device answered: playing without sound.');
            }
            return;
        }
        if (!sound.bytes) return;
        if (await prepareSong()) await seekSong(frame / framesPerSecond);
        else silence();
    } catch {
        // A browser that will not run the worklet is silence, as no device is natively.
        silence();
    }
}

export function silence() {
    sound.bytes = null;
    sound.broken = true;
}

// A song that came after the start, or a context that started late, joins
// at the picture's moment.
export async function joinSong() {
    if (!status.started || !sound.context || !sound.bytes || sound.node || sound.joining) return;
    if (sound.context.state !== 'running') return;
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
