// sound.cpp - XM songs through libopenmpt into an SDL audio device; see sound.h.
#include "platform/sound.h"

#include <SDL.h>
#include <libopenmpt/libopenmpt.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/random_shield.h"
#include "platform/sdl/quiet.h"
#include "platform/xm_check.h"

struct FMUSIC_MODULE {
    openmpt_module *module;
};

namespace {

constexpr int stereo = 2;
// About 23 ms at 44,100 Hz: short enough to start at once, long enough that
// a busy frame does not starve the device.
constexpr int deviceBufferFrames = 1024;
// libopenmpt's repeat counts: -1 for ever, 0 once.
constexpr int repeatForever = -1;
constexpr int playOnce = 0;

SDL_AudioDeviceID device = 0;
int mixRate = defaultMixRate;
// The song the device decodes; written only under the device's lock.
FMUSIC_MODULE *playing = nullptr;

void feedDevice(void *, Uint8 *stream, int length) {
    std::size_t frames = std::size_t(length) / (stereo * sizeof(float));
    mixSong(playing, reinterpret_cast<float *>(stream), frames);
}

// Returns the whole file, or an empty vector when it cannot be read.
std::vector<std::uint8_t> readWhole(const char *path) {
    std::vector<std::uint8_t> bytes;
    std::FILE *file = std::fopen(path, "rb");
    if (!file) return bytes;
    std::uint8_t chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) bytes.clear();
    return bytes;
}

} // namespace

signed char FSOUND_Init(int rate, int, unsigned int) {
    if (device != 0 || rate <= 0) return device != 0;
    // The sound server's or the card's library that SDL loads.
    RandomShield shield;
    int saved = muteStderr();
    silenceSdlLog();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        want.freq = rate;
        want.format = AUDIO_F32SYS;
        want.channels = stereo;
        want.samples = deviceBufferFrames;
        want.callback = feedDevice;
        // No changes allowed: SDL converts to whatever the device takes, so
        // the songs are always decoded at the rate asked for.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    restoreStderr(saved);
    if (device != 0) mixRate = rate;
    return device != 0;
}

void FSOUND_Close() {
    if (device == 0) return;
    RandomShield shield;
    SDL_CloseAudioDevice(device);
    device = 0;
    playing = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

FMUSIC_MODULE *FMUSIC_LoadSong(const char *path) {
    if (!path) return nullptr;
    std::vector<std::uint8_t> bytes = readWhole(path);
    if (!xmIsComplete(bytes.data(), bytes.size())) return nullptr;
    int error = 0;
    openmpt_module *module = openmpt_module_create_from_memory2(
        bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, &error, nullptr, nullptr);
    if (!module) return nullptr;
    return new FMUSIC_MODULE{module};
}

signed char FMUSIC_SetLooping(FMUSIC_MODULE *song, signed char looping) {
    if (!song) return 0;
    bool locked = device != 0 && song == playing;
    if (locked) SDL_LockAudioDevice(device);
    openmpt_module_set_repeat_count(song->module, looping ? repeatForever : playOnce);
    if (locked) SDL_UnlockAudioDevice(device);
    return 1;
}

signed char FMUSIC_PlaySong(FMUSIC_MODULE *song) {
    if (!song || device == 0) return 0;
    SDL_LockAudioDevice(device);
    playing = song;
    SDL_UnlockAudioDevice(device);
    SDL_PauseAudioDevice(device, 0);
    return 1;
}

signed char FMUSIC_FreeSong(FMUSIC_MODULE *song) {
    if (!song) return 0;
    if (device != 0 && song == playing) {
        SDL_LockAudioDevice(device);
        playing = nullptr;
        SDL_UnlockAudioDevice(device);
    }
    openmpt_module_destroy(song->module);
    delete song;
    return 1;
}

std::size_t mixSong(FMUSIC_MODULE *song, float *out, std::size_t frames) {
    std::size_t done = 0;
    while (song && done < frames) {
        std::size_t got = openmpt_module_read_interleaved_float_stereo(
            song->module, mixRate, frames - done, out + done * stereo);
        if (got == 0) break;
        done += got;
    }
    std::memset(out + done * stereo, 0, (frames - done) * stereo * sizeof(float));
    return done;
}
