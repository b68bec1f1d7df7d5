// SPDX-License-Identifier: MIT
// The committed song: the generator rebuilds it byte for byte, it reads back
// as the module it claims to be, and libopenmpt (what the demo plays it
// with) loads it silently and renders it within the level, loudness,
// silence and loop-seam limits the demo needs.
#include "audio/mix_format.h"
#include "instruments.h"
#include "song.h"
#include "temp_dir.h"
#include "xm_reader.h"
#include "xm_writer.h"

#include <ebur128.h>
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

constexpr double patternSeconds = 64 * 6 * 2.5 / songBpm; // rows * ticks * tick length

// Renders interleaved stereo floats until the module ends.
std::vector<float> renderAll(openmpt::module &module) {
    constexpr std::size_t block = 4096;
    std::vector<float> out, buffer(block * 2);
    while (std::size_t frames = module.read_interleaved_stereo(mixRate, block, buffer.data()))
        out.insert(out.end(), buffer.begin(), buffer.begin() + frames * 2);
    return out;
}

// Returns |left| + |right| steps' largest value over frames [from, to).
double largestStep(const std::vector<float> &pcm, std::size_t from, std::size_t to) {
    double largest = 0.0;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < to; ++i)
        for (int c = 0; c < 2; ++c)
            largest = std::max(largest, double(std::fabs(pcm[2 * i + c] - pcm[2 * (i - 1) + c])));
    return largest;
}

// Returns the root-mean-square level over frames [from, to), both channels.
double rms(const std::vector<float> &pcm, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = 2 * from; i < 2 * to; ++i)
        sum += double(pcm[i]) * pcm[i];
    return std::sqrt(sum / double(2 * (to - from)));
}

double decibels(double level) {
    return 20.0 * std::log10(level);
}

class Song : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        bytes = new std::vector<std::uint8_t>(readBytes(COMMITTED_SONG));
        std::ostringstream log;
        openmpt::module module(*bytes, log);
        loadLog = new std::string(log.str());
        duration = module.get_duration_seconds();
        onePass = new std::vector<float>(renderAll(module));
    }
    static void TearDownTestSuite() {
        delete bytes;
        delete loadLog;
        delete onePass;
    }
    static std::vector<std::uint8_t> *bytes;
    static std::string *loadLog;
    static std::vector<float> *onePass;
    static double duration;
};

std::vector<std::uint8_t> *Song::bytes = nullptr;
std::string *Song::loadLog = nullptr;
std::vector<float> *Song::onePass = nullptr;
double Song::duration = 0.0;

TEST_F(Song, GeneratorRebuildsTheCommittedFileExactly) {
    ASSERT_FALSE(bytes->empty()) << "cannot read " << COMMITTED_SONG;
    const std::vector<std::uint8_t> fresh = writeXm(composeSong());
    ASSERT_EQ(fresh.size(), bytes->size());
    EXPECT_TRUE(fresh == *bytes) << "regenerate music/music.xm with orvanelle-song";
}

TEST_F(Song, FileReadsBackAsTheComposedModule) {
    ReadModule read;
    ASSERT_EQ(readXm(*bytes, read), "");
    const XmModule song = composeSong();
    EXPECT_EQ(read.channels, trackerChannels);
    EXPECT_EQ(read.patternCount, songPatterns);
    EXPECT_EQ(read.instrumentCount, instrumentCount);
    EXPECT_EQ(read.restart, 0);
    EXPECT_EQ(read.speed, songSpeed);
    EXPECT_EQ(read.bpm, songBpm);
    for (const ReadPattern &pattern : read.patterns)
        EXPECT_EQ(pattern.rows, songRows);
    for (int i = 0; i < instrumentCount; ++i) {
        const ReadInstrument &got = read.instruments[i];
        const XmSample &made = song.instruments[i].sample;
        EXPECT_EQ(got.samples, 1) << got.name;
        EXPECT_EQ(got.data, made.data) << got.name;
        EXPECT_EQ(got.loopStartBytes, made.loop == XmLoop::none ? 0 : made.loopStart * 2)
            << got.name;
        EXPECT_EQ(got.loopLengthBytes, made.loop == XmLoop::none ? 0 : made.loopLength * 2)
            << got.name;
    }
    // Every note the score plays is one the instruments can reach.
    for (const ReadPattern &pattern : read.patterns)
        for (const ReadCell &cell : pattern.cells) {
            if (cell.note == 0) continue;
            EXPECT_TRUE(cell.note == xmKeyOff || (cell.note >= 1 && cell.note <= 96));
            if (cell.note != xmKeyOff) {
                EXPECT_GE(cell.instrument, 1);
                EXPECT_LE(cell.instrument, instrumentCount);
            }
        }
}

TEST_F(Song, LibopenmptLoadsItWithoutWarnings) {
    EXPECT_EQ(*loadLog, "");
    std::ostringstream log;
    openmpt::module module(*bytes, log);
    EXPECT_EQ(module.get_num_channels(), trackerChannels);
    EXPECT_EQ(module.get_num_patterns(), songPatterns);
    EXPECT_EQ(module.get_num_instruments(), instrumentCount);
    EXPECT_EQ(module.get_num_orders(), songPatterns);
    EXPECT_GE(duration, 90.0);
    EXPECT_LE(duration, 180.0);
    EXPECT_NEAR(duration, songPatterns * patternSeconds, 0.5);
}

TEST_F(Song, PeakStaysBelowClipping) {
    float peak = 0.0f;
    for (float x : *onePass)
        peak = std::max(peak, std::fabs(x));
    EXPECT_LT(decibels(peak), -0.3);
}

TEST_F(Song, IntegratedLoudnessIsAroundMinus16Lufs) {
    ebur128_state *meter = ebur128_init(2, mixRate, EBUR128_MODE_I);
    ASSERT_NE(meter, nullptr);
    ebur128_add_frames_float(meter, onePass->data(), onePass->size() / 2);
    double loudness = 0.0;
    ASSERT_EQ(ebur128_loudness_global(meter, &loudness), EBUR128_SUCCESS);
    ebur128_destroy(&meter);
    EXPECT_NEAR(loudness, -16.0, 2.0);
}

TEST_F(Song, NoSilenceLongerThanHalfASecondAfterTheStart) {
    constexpr double silentBelow = 0.001; // -60 dBFS
    const std::size_t frames = onePass->size() / 2;
    std::size_t first = 0;
    auto silent = [&](std::size_t i) {
        return std::fabs((*onePass)[2 * i]) < silentBelow &&
               std::fabs((*onePass)[2 * i + 1]) < silentBelow;
    };
    while (first < frames && silent(first))
        ++first;
    ASSERT_LT(first, frames) << "the song is silent throughout";
    EXPECT_LT(first, std::size_t(mixRate / 2)) << "the song takes too long to start";
    std::size_t run = 0, longest = 0;
    for (std::size_t i = first; i < frames; ++i) {
        run = silent(i) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LE(longest, std::size_t(mixRate / 2));
}

// Plays through the restart twice over and looks at the join: no frame-to-
// frame step larger than the song's own steps in the second around it, and
// no jump of level from the last second of the pass to the first of the next.
TEST_F(Song, LoopSeamIsInaudible) {
    std::ostringstream log;
    openmpt::module module(*bytes, log);
    module.set_repeat_count(1);
    const std::vector<float> twice = renderAll(module);
    // A single pass ends with a short tail rendered past the song's end; the
    // repeat starts where the two renders first differ, which must be within
    // that tail, or the seam would be looked for in the wrong place.
    const std::size_t passFrames = onePass->size() / 2;
    const std::size_t seam =
        std::size_t(std::mismatch(onePass->begin(), onePass->end(), twice.begin()).first -
                    onePass->begin()) /
        2;
    ASSERT_GE(seam, passFrames - mixRate / 2);
    ASSERT_GE(twice.size() / 2, seam + mixRate);

    constexpr std::size_t joinFrames = 32;
    const double atSeam = largestStep(twice, seam - joinFrames, seam + joinFrames);
    const double around = std::max(largestStep(twice, seam - mixRate, seam - joinFrames),
                                   largestStep(twice, seam + joinFrames, seam + mixRate));
    EXPECT_LE(atSeam, around);

    constexpr double levelJumpDb = 3.0;
    const double before = rms(twice, seam - mixRate, seam);
    const double after = rms(twice, seam, seam + mixRate);
    EXPECT_NEAR(decibels(after), decibels(before), levelJumpDb);
    EXPECT_GT(decibels(after), -50.0) << "the second pass starts silent";
}

} // namespace
