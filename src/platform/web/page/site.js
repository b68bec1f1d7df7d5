// SPDX-License-Identifier: MIT
// site.js - what the site maker wrote into index.html for the page.
//
// "site-files" maps the names the demo knows its files by to the names on
// the site, which carry content hashes (tools/site/make-site.mjs), with
// their sizes. "timeline" gives the program's frame rate, the furthest
// frame a link opens at and how far ← and → go (src/core/timeline.h), and
// the song's first pass and loop in seconds, reckoned when the site was
// made by the worklet's own rules (song_rules.js), or null when the site
// has no playable song.
export const siteFiles = JSON.parse(document.getElementById('site-files').textContent);
export const { framesPerSecond, lastOpenFrame, keyJumpFrames, songLength, songRestart } =
    JSON.parse(document.getElementById('timeline').textContent);

export const nameOf = (known) => siteFiles[known]?.name ?? known;

// The pictures, and what a visitor sees of one that could not be loaded.
export const pictureFiles = {
    'data/gfx.dat': 'the panorama shows black',
    'data/logo.dat': 'the logo shows black',
    'data/texts.dat': 'the captions show black',
};
export const songFile = 'music/music.xm';
export const workletFile = 'song_worklet.js';
export const playerFile = 'player/libopenmpt.worklet.js';

// The frames the timeline slider spans: the song's first pass, which holds
// the whole script and its tail; null on a site without a song, which
// shows the time without a slider.
export const firstPassFrames = songLength ? songLength * framesPerSecond : null;

// The page's state, for tests and the curious (window.orvanelle).
export const status = {
    frame: -1,          // last frame drawn
    opening: -1,        // the frame the run opened at, then the one each jump landed on
    started: false,     // the first start has come
    paused: false,      // the visitor holds the timeline
    muted: false,
    volume: 1,          // the volume slider, 0 to 1
    silentClock: false, // the timeline runs on its own clock: no audio clock started
    firstFrameAt: null, // page clock when the first frame was drawn
    songTime: null,     // the player's position in seconds, as it last reported
    songLength,
    songRestart,
    songSeeks: 0,       // times the song was put back at the picture's moment
    computed: 0,        // passes computed so far toward the opening frame or a far jump's
    instances: 0,       // times the program was instantiated: once, jumps included
    notices: [],        // the lines of the notice
    songFetched: false, // the song's file has been asked for
};
window.orvanelle = status;
