// SPDX-License-Identifier: MIT
// library.js - the page's calls (page.h) as the compiled program imports them.
//
// Each call forwards to the hooks object that page/page.js passes in as
// Module.web when it starts an instance, so that the page, not this glue,
// keeps the canvas, the sound and the address. The four that wait suspend
// the program through Asyncify until the page calls wakeUp.
mergeInto(LibraryManager.library, {
    orvanelle_canvas_open: function (title) {
        return Module['web'].open(UTF8ToString(title)) ? 1 : 0;
    },
    orvanelle_output_width: function () {
        return Module['web'].outputWidth();
    },
    orvanelle_output_height: function () {
        return Module['web'].outputHeight();
    },
    orvanelle_show: function (rgba, width, height, x, y, pictureWidth, pictureHeight, rows, rowCount,
                              frame, due) {
        Module['web'].show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, x, y,
                           pictureWidth, pictureHeight,
                           HEAP32.subarray(rows >> 2, (rows >> 2) + 2 * rowCount), frame, due);
    },
    orvanelle_visible: function () {
        return Module['web'].visible() ? 1 : 0;
    },
    orvanelle_now: function () {
        return Module['web'].now();
    },
    orvanelle_wait_tick: function (hiddenWake) {
        return Asyncify.handleSleep(function (wakeUp) {
            Module['web'].waitTick(hiddenWake, wakeUp);
        });
    },
    orvanelle_jump_asked: function () {
        return Module['web'].jumpAsked();
    },
    orvanelle_seeking: function (frame, target) {
        return Asyncify.handleSleep(function (wakeUp) {
            Module['web'].seeking(frame, target, wakeUp);
        });
    },
    orvanelle_begin: function (frame) {
        return Asyncify.handleSleep(function (wakeUp) {
            Module['web'].begin(frame, wakeUp);
        });
    },
    orvanelle_land: function (frame) {
        return Asyncify.handleSleep(function (wakeUp) {
            Module['web'].land(frame, wakeUp);
        });
    },
    orvanelle_sound_available: function (mixRate) {
        return Module['web'].soundAvailable(mixRate) ? 1 : 0;
    },
    orvanelle_song_size: function () {
        return Module['web'].songSize();
    },
    orvanelle_song_copy: function (into) {
        Module['web'].songCopy(HEAPU8, into);
    },
    orvanelle_song_play: function (looping) {
        Module['web'].songPlay(looping !== 0);
    },
    orvanelle_song_looping: function (looping) {
        Module['web'].songLooping(looping !== 0);
    },
    orvanelle_song_seek: function (seconds) {
        Module['web'].songSeek(seconds);
    },
    orvanelle_song_stop: function () {
        Module['web'].songStop();
    },
    orvanelle_file_report: function (kind, what, path, read, size) {
        Module['web'].fileReport({ kind: UTF8ToString(kind), what: UTF8ToString(what),
                                   file: UTF8ToString(path), read: read, size: size });
    },
});
