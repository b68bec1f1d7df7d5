// SPDX-License-Identifier: MIT
// main.cpp - the demo: start-up in its fixed order, then the frame loop.
//
// The command line is read first, and a bad one ends the run with status 2
// before anything opens. Every failure that ends the run says one line
// (platform/alert.h), also in a message box where no one reads standard
// error: asked for by --message-box, or on Windows found out (console.h).
// Then sound, so that the song is loaded before anything shows, and the run's
// pictures and flock; the display last, because a display that will not open
// ends the run with status 1 (2 for a monitor the system lacks) before the
// song is started. A later start runs every earlier pass unseen, since the
// flock's path depends on all of them, in chunks between which the display
// handles its events (Escape ends the run there too; a jump to a frame asked
// there opens at that frame instead), and the song is started at the same
// point of its loop. The loop has no way out of its own:
// ptc_update ends the process with status 0 on Escape or a close request. Its
// result is not tested, so a frame that fails to show costs that frame only.
// The song is therefore never released by the demo: the process's end
// releases it. The player's keys are the display's: it pauses the picture
// itself (inside ptc_update) and calls back here to pause, mute or turn the
// song with it, and to jump, which the loop does between two frames
// (jumpAsked), telling the display the frame it landed on.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "audio/mix_format.h"
#include "audio/song_file.h"
#include "console.h"
#include "core/assets.h"
#include "core/file_kind.h"
#include "core/frame.h"
#include "options.h"
#include "platform/alert.h"
#include "platform/asset_files.h"
#include "platform/display.h"
#include "platform/file_report.h"
#include "platform/sound.h"
#include "platform/system_text.h"
#include "timeline/checkpoints.h"
#include "timeline/run.h"

namespace {

constexpr int softwareChannels = 32;
constexpr unsigned int soundFlags = 0;
constexpr signed char loopForever = 1;
// A few milliseconds of passes that draw nothing, between two looks at the
// window's events.
constexpr std::int64_t passesBetweenEvents = 16384;

FMUSIC_MODULE *handle = nullptr;

// The song stands while the picture does and goes on with it, from the
// same sample: the two stay in step across a pause.
void pauseSong(bool paused) {
    FMUSIC_SetPaused(handle, paused ? 1 : 0);
}

// The volume keys' steps: level / volumeSteps of the way up, squared, so
// that the steps sound alike at every level: -1.8 dB a step below full,
// -12 dB half way, -39 dB a step above silence.
constexpr int volumeSteps = 10;
bool songMuted = false;
int volumeLevel = volumeSteps;

// fullVolume * (level / volumeSteps)^2, rounded to the nearest.
int volumeOf(int level) {
    return (fullVolume * level * level + volumeSteps * volumeSteps / 2) /
           (volumeSteps * volumeSteps);
}

void setSongVolume() {
    FMUSIC_SetMasterVolume(handle, songMuted ? 0 : volumeOf(volumeLevel));
}

// Muted, the song plays on unheard, so that it is in step when it is heard
// again.
void muteSong(bool muted) {
    songMuted = muted;
    setSongVolume();
}

void turnSong(int step) {
    volumeLevel = std::clamp(volumeLevel + step, 0, volumeSteps);
    setSongVolume();
}

// Jumps asked for since the loop last looked, added up: a jump to a frame
// (Home, a web page's) forgets the ones before it.
bool jumpAsked = false;
bool jumpFromStart = false;
std::int64_t jumpBy = 0;

void askJump(DisplayJump jump) {
    jumpAsked = true;
    if (!jump.relative) {
        jumpFromStart = true;
        jumpBy = jump.frame;
    } else {
        jumpBy += jump.frame;
    }
}

void forgetJumps() {
    jumpAsked = jumpFromStart = false;
    jumpBy = 0;
}

// The frame the jumps asked for land on, from the frame on screen: never
// before frame 0, and on as far as asked, past lastOpenFrame too (the limit
// of an opening, which runs every pass before it: a jump on runs only the
// passes it skips, and one back starts at a checkpoint).
std::int64_t jumpTarget(std::int64_t shown) {
    return std::max<std::int64_t>(0, (jumpFromStart ? 0 : shown) + jumpBy);
}

// Brings the run to target, drawn by the next pass: from a checkpoint where
// one is nearer (checkpoints.h), then on in chunks of a few milliseconds of
// passes with the window's events between them, so that Escape and a close
// request end the run at once while they run (hours of them before a late
// opening or a web page's far link). A jump asked meanwhile takes over, from
// shown, the frame on screen; before the first (shown < 0) only a jump to a
// frame has anywhere to land. Returns the frame reached.
std::int64_t reach(SceneState &state, std::int64_t target, std::int64_t shown) {
    for (;;) {
        jumpNear(state, target);
        while (state.frame < target && !jumpAsked) {
            runPassesUntil(state, std::min(target, state.frame + passesBetweenEvents));
            if (state.frame < target) ptc_poll(state.frame, target);
        }
        if (!jumpAsked) return target;
        if (jumpFromStart || shown >= 0) target = jumpTarget(shown);
        forgetJumps();
    }
}

// Brings the run to the frame asked for and the song to that frame's time,
// to the sample, and tells the display where the timeline now stands.
void jump(SceneState &state) {
    const std::int64_t shown = state.frame - 1;
    const std::int64_t asked = jumpTarget(shown);
    forgetJumps();
    const std::int64_t target = reach(state, asked, shown);
    FMUSIC_SetTime(handle, double(target) / framesPerSecond);
    setDisplayFrame(target);
}

// Says why a picture shows black in whole or part, to the platform always
// and on standard error when verbose; nothing when it is whole.
void reportPicture(const std::string &path, std::size_t read, std::size_t size, const char *what,
                   bool verbose) {
    if (read == size) return;
    const char *kind = read > 0 ? nullptr : irregularFileKind(path.c_str());
    reportFile(what, path.c_str(),
               read > 0 ? FileProblem::cutShort
               : kind   ? FileProblem::notRegular
                        : FileProblem::missing,
               read, size);
    if (!verbose) return;
    if (read > 0)
        printText(stderr, "orvanelle: %s: %s has only %zu of its %zu bytes; the rest shows black\n",
                  what, path.c_str(), read, size);
    else if (kind)
        printText(stderr, "orvanelle: %s not used: %s is %s, not a regular file; it shows black\n",
                  what, path.c_str(), kind);
    else
        printText(stderr, "orvanelle: %s not used: no readable file %s; it shows black\n", what,
                  path.c_str());
}

// Says why the song will not be heard; nothing when it will.
void reportSound(const std::string &path, bool muted, bool device) {
    if (muted)
        printText(stderr, "orvanelle: muted: no sound device opened\n");
    else if (!device)
        printText(stderr, "orvanelle: no sound device could be opened; the demo is silent\n");
    if (handle) return;
    printText(stderr, "orvanelle: song not used: %s %s\n", path.c_str(),
              songFileTrouble(path.c_str()).c_str());
}

} // namespace

int main(int argc, char **argv) {
    const ProgramArguments arguments(argc, argv);
    const ParsedOptions parsed = parseOptions(arguments.count(), arguments.values());
    setAlertBox(parsed.options.messageBox || standardErrorUnread());
    if (parsed.exitStatus >= 0) {
        writeText(stdout, parsed.out);
        if (!parsed.error.empty()) alertFatal(parsed.error.c_str());
        writeText(stderr, parsed.usage);
        // The help or the version not written whole (a full disk, a closed
        // pipe, a shortcut's run with no console) is work that failed, and
        // says so as every failure does.
        if (const std::string trouble = outputTrouble(stdout); !trouble.empty()) {
            char line[256];
            std::snprintf(line, sizeof line, "cannot write to standard output: %s",
                          trouble.c_str());
            alertFatal(line);
            return 1;
        }
        return parsed.exitStatus;
    }
    const DemoOptions &options = parsed.options;
    const LocatedFiles files = locateFiles();

    const bool device = !options.mute && FSOUND_Init(mixRate, softwareChannels, soundFlags);
    handle = FMUSIC_LoadSong(files.song.c_str());
    FMUSIC_SetLooping(handle, loopForever);
    StartedRun run = startRun(assetPaths(files));
    const AssetsRead &read = run.read;
    if (options.verbose) reportSound(files.song, options.mute, device);
    reportPicture(files.panorama, read.panorama, pictureBytes, "panorama", options.verbose);
    reportPicture(files.logo, read.logo, logoBytes, "logo", options.verbose);
    reportPicture(files.captions, read.captions, textBytes, "captions", options.verbose);
    chooseDisplay({options.monitor, options.windowed, options.verbose});
    // The sound device's thread decodes from static state, so the display
    // closes the sound just before it ends the process. Not std::atexit: a
    // handler runs after the destructors of statics made after it was
    // registered (a library's, made on first use), under the thread's feet.
    setDisplayExitStep(FSOUND_Close);
    setDisplayControls({pauseSong, muteSong, askJump, turnSong});
    if (!ptc_open("Orvanelle", screenWidth, screenHeight)) return displayMonitorMissing() ? 2 : 1;
    SceneState &state = run.state;
    const std::int64_t opening = reach(state, options.startFrame, -1);
    // Frame n sounds from n / 60 s; from frame 0 the song stands there already.
    if (opening > 0) FMUSIC_SetTime(handle, double(opening) / framesPerSecond);
    FMUSIC_PlaySong(handle);
    setDisplayFrame(opening);
    for (;;) {
        runPass(state);
        ptc_update(pixel);
        if (jumpAsked) jump(state);
    }
}
