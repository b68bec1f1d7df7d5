// SPDX-License-Identifier: MIT
// song_worklet.js - the song, decoded by libopenmpt in the page's audio thread.
//
// libopenmpt comes built for the browser in the chiptune3 package
// (player/libopenmpt.worklet.js); this processor drives it by the rules of
// the native decoder (song_rules.js), so the web plays what the demo
// plays: a song loops from its restart order without a gap, and a seek
// lands exactly on the sample.
//
// Messages from the page:
//   { cmd: 'load', bytes, looping }  reply { cmd: 'loaded', ok, length, restart }:
//                                    the first pass's length and the time its
//                                    loop restarts from, in seconds at our rate
//   { cmd: 'looping', looping }
//   { cmd: 'seek', seconds, at, id } silent until done; reply { cmd: 'sought', id }
//                                    once the next sample out is that time's;
//                                    seconds are of the timeline, reckoned at
//                                    the context's time at (when given), and
//                                    the time the message took is added
//   { cmd: 'stop' }                  silence from now on
// While it plays it reports { cmd: 'position', seconds, clock, at } about
// 40 times a second: libopenmpt's own position, and the timeline's seconds
// the next sample out stands at, counted in samples from the last seek,
// at the context's time at.
import libopenmptFactory from './player/libopenmpt.worklet.js';
import { loopTimes, openSong, playOnce, repeatForever, restartOrderOf, seekSong } from './song_rules.js';

const reportEvery = 8; // calls between position reports
// Frames decoded at once, into buffers the render quanta (128 frames) are
// then served from: the player's cost per call, which at 128 frames was
// most of its time, is paid an eighth as often. Also the seeks' scratch.
const blockFrames = 1024;

// Its own output dropped: the page stays quiet as the native player does.
const ready = libopenmptFactory({ print: () => {}, printErr: () => {} });

class SongProcessor extends AudioWorkletProcessor {
    constructor() {
        super();
        this.lib = null;
        this.module = 0;
        this.playing = false;
        this.looping = true;
        this.restartOrder = 0;
        this.calls = 0;
        this.clock = 0; // the timeline's seconds at the next sample out
        this.served = 0;  // frames of the decoded block served
        this.decoded = 0; // frames in the decoded block
        this.port.onmessage = (event) => ready.then((lib) => {
            this.lib = lib;
            this.handle(event.data);
        });
    }

    handle(message) {
        const lib = this.lib;
        if (message.cmd === 'load') {
            this.stop();
            const bytes = new Uint8Array(message.bytes);
            this.module = openSong(lib, bytes);
            if (this.module) {
                this.restartOrder = restartOrderOf(bytes);
                this.left = lib._malloc(4 * blockFrames);
                this.right = lib._malloc(4 * blockFrames);
                this.setLooping(message.looping);
            }
            // Reckoned once: each asks the player to run through the song,
            // which would hold up the audio thread at every seek.
            this.times = this.module
                ? loopTimes(lib, this.module, this.restartOrder, sampleRate, this.left, this.right)
                : [0, 0];
            const [length, restart] = this.times;
            this.port.postMessage({ cmd: 'loaded', ok: this.module !== 0, length, restart });
        } else if (message.cmd === 'looping') {
            this.setLooping(message.looping);
        } else if (message.cmd === 'seek') {
            if (this.module) {
                const late = typeof message.at === 'number' ? Math.max(0, currentTime - message.at) : 0;
                this.clock = message.seconds + late;
                this.seek(this.clock);
                this.playing = true;
            }
            this.port.postMessage({ cmd: 'sought', id: message.id });
        } else if (message.cmd === 'stop') {
            this.stop();
        }
    }

    setLooping(looping) {
        this.looping = looping;
        if (this.module)
            this.lib._openmpt_module_set_repeat_count(this.module, looping ? repeatForever : playOnce);
    }

    stop() {
        if (this.module) this.lib._openmpt_module_destroy(this.module);
        if (this.left) this.lib._free(this.left);
        if (this.right) this.lib._free(this.right);
        this.module = this.left = this.right = 0;
        this.served = this.decoded = 0;
        this.playing = false;
    }

    seek(seconds) {
        seekSong(this.lib, this.module, this.times, this.looping, seconds, sampleRate, this.left, this.right,
                 blockFrames);
        this.served = this.decoded = 0;
    }

    process(inputs, outputs) {
        if (!this.playing || !this.module) return true;
        const lib = this.lib;
        const [left, right] = outputs[0];
        // What the song did not give (its end, played once) stays the
        // silence the browser filled the outputs with.
        for (let done = 0; done < left.length;) {
            if (this.served === this.decoded) {
                this.decoded = lib._openmpt_module_read_float_stereo(this.module, sampleRate, blockFrames,
                                                                     this.left, this.right);
                this.served = 0;
                if (this.decoded === 0) break;
            }
            const frames = Math.min(left.length - done, this.decoded - this.served);
            // Copied by index: a view of the heap per render quantum would
            // be garbage on the audio thread hundreds of times a second.
            // The heap is taken after the read, which may have grown it.
            const heap = lib.HEAPF32;
            const fromLeft = (this.left >> 2) + this.served;
            const fromRight = (this.right >> 2) + this.served;
            for (let i = 0; i < frames; ++i) {
                left[done + i] = heap[fromLeft + i];
                right[done + i] = heap[fromRight + i];
            }
            this.served += frames;
            done += frames;
        }
        this.clock += left.length / sampleRate;
        if (++this.calls % reportEvery === 0) {
            // The player stands at the block's end: what is heard is the
            // frames not yet served before it.
            const ahead = (this.decoded - this.served) / sampleRate;
            this.port.postMessage({
                cmd: 'position',
                seconds: Math.max(0, lib._openmpt_module_get_position_seconds(this.module) - ahead),
                clock: this.clock,
                at: currentTime + left.length / sampleRate,
            });
        }
        return true;
    }
}

registerProcessor('orvanelle-song', SongProcessor);
