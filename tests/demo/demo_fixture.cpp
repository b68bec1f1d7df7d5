// SPDX-License-Identifier: MIT
// demo_fixture.cpp - see demo_fixture.h.
#include "demo_fixture.h"

#include <cstdlib>
#include <cstring>
#include <thread>

#include "audio/song.h"
#include "emulator.h"
#include "scene_fixture.h"

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::vector<std::uint8_t> fixturePanorama() {
    std::vector<std::uint8_t> bytes;
    for (int row = 0; row < panoramaHeight; ++row)
        for (int column = 0; column < panoramaWidth; ++column) {
            bytes.push_back(std::uint8_t(column & 255));
            bytes.push_back(std::uint8_t(row * 2 + 1));
            bytes.push_back(std::uint8_t((column >> 8) * 64 + (row & 3) * 16));
        }
    return bytes;
}

std::vector<float> songFromFrame(const fs::path &workDir, int n, std::size_t frames) {
    FMUSIC_MODULE *song = FMUSIC_LoadSong((workDir / "music/music.xm").c_str());
    if (!song) return {};
    FMUSIC_SetLooping(song, 1);
    std::vector<float> samples(frames * 2);
    if (FMUSIC_SetTime(song, double(n) / 60) == 1)
        mixSong(song, samples.data(), frames);
    else
        samples.clear();
    FMUSIC_FreeSong(song);
    return samples;
}

std::size_t findSamples(const std::vector<float> &where, const std::vector<float> &what,
                        std::size_t at) {
    if (at + probeSamples > what.size()) return std::string::npos;
    for (std::size_t i = 0; i + probeSamples <= where.size(); i += 2)
        if (std::memcmp(where.data() + i, what.data() + at, probeSamples * sizeof(float)) == 0)
            return i;
    return std::string::npos;
}

bool heardFrom(const std::vector<float> &heard, std::size_t at, const std::vector<float> &song,
               std::size_t count) {
    return at + count <= heard.size() && count <= song.size() &&
           std::memcmp(heard.data() + at, song.data(), count * sizeof(float)) == 0;
}

std::size_t findDeparture(const std::vector<float> &heard, std::size_t at,
                          const std::vector<float> &song) {
    std::size_t i = at;
    while (i < heard.size() && i - at < song.size() && heard[i] == song[i - at])
        ++i;
    return i;
}

std::size_t skipSilence(const std::vector<float> &samples, std::size_t from) {
    while (from < samples.size() && samples[from] == 0.0f)
        ++from;
    return from;
}

bool captureFrames(const fs::path &workDir, int first, int last, const fs::path &out) {
    const std::string command = "cd '" + workDir.string() + "' && " +
                                programWords(ORVANELLE_CAPTURE_PATH) + " --frames " +
                                std::to_string(first) + "-" + std::to_string(last) + " --out '" +
                                out.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

std::vector<std::vector<std::uint32_t>> capturedFrames(const fs::path &workDir, int last) {
    const fs::path out = workDir / "capture";
    if (!captureFrames(workDir, 0, last, out)) return {};
    std::vector<std::vector<std::uint32_t>> frames;
    for (int n = 0; n <= last; ++n) {
        frames.push_back(capturedFrame(out, n));
        if (frames.back().empty()) return {};
    }
    return frames;
}

std::vector<std::uint32_t> capturedFirstFrame(const fs::path &workDir) {
    std::vector<std::vector<std::uint32_t>> frames = capturedFrames(workDir, 0);
    return frames.empty() ? std::vector<std::uint32_t>{} : frames.front();
}

int matchingFrame(const fs::path &workDir, const Screenshot &shot, int first, int count) {
    const fs::path out = workDir / "frames";
    if (!captureFrames(workDir, first, first + count - 1, out)) return -1;
    const std::vector<std::uint32_t> seen = frameRowsOnScreen(shot);
    for (int n = first; n < first + count; ++n)
        if (capturedFrame(out, n) == seen) return n;
    return -1;
}

void copyAssets(const fs::path &to) {
    fs::create_directories(to / "data");
    fs::create_directories(to / "music");
    for (const char *file : {"data/gfx.dat", "data/logo.dat", "data/texts.dat", "music/music.xm"})
        fs::copy_file(fs::path(ORVANELLE_SOURCE_DIR) / file, to / file);
}
