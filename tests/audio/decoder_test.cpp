// SPDX-License-Identifier: MIT
// Tests of the song decoder: what loads, what is refused unread, what
// loops, where a seek lands, that a seek does not hold up the mixing, and
// that every call takes a null song.
#include "audio/decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "system_files.h"
#include "temp_dir.h"
#include "test_module.h"

namespace {

namespace fs = std::filesystem;

constexpr int rate = mixRate;

class SoundTest : public ::testing::Test {
  protected:
    std::string write(const char *name, const std::vector<std::uint8_t> &bytes) {
        const fs::path path = scratch.path / name;
        writeBytes(path, bytes);
        return path.string();
    }

    TempDir scratch;
};

// Returns the largest absolute sample value of the next seconds of song.
float loudestOf(FMUSIC_MODULE *song, double seconds, std::size_t *silentRun = nullptr) {
    std::vector<float> buffer(2 * 4096);
    std::size_t left = std::size_t(seconds * rate);
    float loudest = 0;
    std::size_t run = 0;
    std::size_t longestRun = 0;
    while (left > 0) {
        std::size_t frames = std::min<std::size_t>(left, 4096);
        mixSong(song, buffer.data(), frames);
        for (std::size_t i = 0; i < frames; ++i) {
            float level = std::max(std::fabs(buffer[2 * i]), std::fabs(buffer[2 * i + 1]));
            loudest = std::max(loudest, level);
            run = level == 0 ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
        left -= frames;
    }
    if (silentRun) *silentRun = longestRun;
    return loudest;
}

struct BadSong {
    const char *name;
    std::vector<std::uint8_t> bytes;
};

std::vector<BadSong> badSongs() {
    TestModuleLayout layout{};
    std::vector<std::uint8_t> good = makeTestModule(&layout);
    auto cut = [&](std::size_t size) {
        return std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(size));
    };
    std::vector<std::uint8_t> noise(4096);
    std::mt19937 generator(12345);
    for (auto &byte : noise)
        byte = std::uint8_t(generator());
    // The start of a real PNG: signature, then a 1x1 RGB header chunk.
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0,    0, 0, 13,
                                     'I',  'H', 'D', 'R', 0,    0,    0,    1,    0,    0, 0, 1,
                                     8,    2,   0,   0,   0,    0x90, 0x77, 0x53, 0xDE, 0, 0, 0,
                                     0,    'I', 'E', 'N', 'D',  0xAE, 0x42, 0x60, 0x82};
    std::vector<std::uint8_t> magicOnly = cut(17);
    std::vector<std::uint8_t> noiseAfterMagic = good;
    for (std::size_t i = 60; i < noiseAfterMagic.size(); ++i)
        noiseAfterMagic[i] = noise[i % noise.size()];
    return {
        {"empty", {}},
        {"one byte", {0x45}},
        {"cut in the header", cut(layout.patternStart - 100)},
        {"cut before the pattern", cut(layout.patternStart)},
        {"cut in the pattern", cut(layout.instrumentStart - 3)},
        {"cut in the instrument", cut(layout.instrumentStart + 100)},
        {"cut before the sample body", cut(layout.sampleStart)},
        {"one sample byte short", cut(layout.end - 1)},
        {"random bytes", noise},
        {"a PNG", png},
        {"magic text only", magicOnly},
        {"noise after a good magic", noiseAfterMagic},
    };
}

TEST_F(SoundTest, BadSongFilesLoadAsNull) {
    for (const BadSong &bad : badSongs()) {
        SCOPED_TRACE(bad.name);
        EXPECT_EQ(FMUSIC_LoadSong(write("bad.xm", bad.bytes).c_str()), nullptr);
    }
}

TEST_F(SoundTest, MissingPathsLoadAsNull) {
    EXPECT_EQ(FMUSIC_LoadSong((scratch.path / "absent.xm").string().c_str()), nullptr);
    EXPECT_EQ(FMUSIC_LoadSong(scratch.path.string().c_str()), nullptr); // a folder, not a file
    EXPECT_EQ(FMUSIC_LoadSong(nullptr), nullptr);
}

TEST_F(SoundTest, EveryCallTakesANullSong) {
    EXPECT_EQ(FMUSIC_SetLooping(nullptr, 1), 0);
    EXPECT_EQ(FMUSIC_SetTime(nullptr, 1.0), 0);
    EXPECT_EQ(FMUSIC_SetPaused(nullptr, 1), 0);
    EXPECT_EQ(FMUSIC_SetMasterVolume(nullptr, 0), 0);
    EXPECT_EQ(FMUSIC_FreeSong(nullptr), 0);
    std::vector<float> buffer(2 * 64, 1.0f);
    EXPECT_EQ(mixSong(nullptr, buffer.data(), 64), 0u);
    for (float sample : buffer)
        ASSERT_EQ(sample, 0.0f);
}

TEST_F(SoundTest, ValidModuleDecodesToSound) {
    FMUSIC_MODULE *song = FMUSIC_LoadSong(write("song.xm", makeTestModule()).c_str());
    ASSERT_NE(song, nullptr);
    EXPECT_GT(loudestOf(song, 0.5), 0.05f);
    FMUSIC_FreeSong(song);
}

TEST_F(SoundTest, TrailingBytesAfterAWholeModuleAreAccepted) {
    std::vector<std::uint8_t> bytes = makeTestModule();
    bytes.resize(bytes.size() + 100, 0xEE);
    FMUSIC_MODULE *song = FMUSIC_LoadSong(write("song.xm", bytes).c_str());
    EXPECT_NE(song, nullptr);
    FMUSIC_FreeSong(song);
}

TEST_F(SoundTest, LoopingSongPlaysOnPastItsEndWithoutAGap) {
    FMUSIC_MODULE *song = FMUSIC_LoadSong(write("song.xm", makeTestModule()).c_str());
    ASSERT_NE(song, nullptr);
    FMUSIC_SetLooping(song, 1);
    // Skip the note's attack, then listen across two loop seams.
    loudestOf(song, 0.1);
    std::size_t silentRun = 0;
    EXPECT_GT(loudestOf(song, 3 * testModuleSeconds, &silentRun), 0.05f);
    // A square wave at middle C crosses zero but never rests there: a run of
    // silence longer than a millisecond would be a gap at the seam.
    EXPECT_LT(silentRun, std::size_t(rate / 1000));
    FMUSIC_FreeSong(song);
}

TEST_F(SoundTest, SongPlayedOnceFallsSilentAtItsEnd) {
    FMUSIC_MODULE *song = FMUSIC_LoadSong(write("song.xm", makeTestModule()).c_str());
    ASSERT_NE(song, nullptr);
    FMUSIC_SetLooping(song, 0);
    std::vector<float> buffer(2 * 1024);
    std::size_t total = 0;
    for (int i = 0; i < 200; ++i)
        total += mixSong(song, buffer.data(), 1024);
    // The player fades the last note out over a tenth of a second after the end.
    EXPECT_GE(double(total) / rate, testModuleSeconds);
    EXPECT_LT(double(total) / rate, testModuleSeconds + 0.15);
    EXPECT_EQ(loudestOf(song, 0.5), 0.0f);
    FMUSIC_FreeSong(song);
}

TEST_F(SoundTest, FilesThatAreNotRegularOrTooBigAreRefusedUnread) {
    // The system's special files: a FIFO with no writer would block a
    // reader for ever, /dev/zero never ends.
    const std::vector<SpecialFile> specials = specialFiles(scratch.path);
    ASSERT_FALSE(specials.empty());
    // A sparse file far over the cap, which reading whole would exhaust memory
    // on; it starts like a real song, so only its size can refuse it.
    const std::vector<std::uint8_t> start = makeTestModule();
    const fs::path huge = write("huge.xm", start);
    fs::resize_file(huge, hugeSparseBytes);
    // Just over the cap, and exactly at it: the cap is the size, inclusive.
    const fs::path over = write("over.xm", start);
    const fs::path atCap = write("at-cap.xm", start);
    fs::resize_file(over, maxSongBytes + 1);
    fs::resize_file(atCap, maxSongBytes);
    std::vector<SpecialFile> refused = specials;
    refused.insert(refused.end(), {{"a folder", scratch.path},
                                   {"a sparse file of many GB", huge},
                                   {"one byte over the cap", over}});
    for (const SpecialFile &file : refused) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(FMUSIC_LoadSong(file.path.string().c_str()), nullptr);
    }
    // Trailing zeros up to the cap are still a whole module.
    FMUSIC_MODULE *song = FMUSIC_LoadSong(atCap.string().c_str());
    EXPECT_NE(song, nullptr);
    FMUSIC_FreeSong(song);
}

// The next `frames` sample frames of song, interleaved.
std::vector<float> nextFrames(FMUSIC_MODULE *song, std::size_t frames) {
    std::vector<float> out(frames * outputChannels);
    mixSong(song, out.data(), frames);
    return out;
}

// The frames [from, from + count) of songPath as played from its start.
std::vector<float> playedFromStart(const std::string &songPath, bool looping, std::size_t from,
                                   std::size_t count) {
    FMUSIC_MODULE *song = FMUSIC_LoadSong(songPath.c_str());
    FMUSIC_SetLooping(song, looping);
    std::vector<float> skip(std::size_t(outputChannels) * 4096);
    while (from > 0) {
        std::size_t n = std::min<std::size_t>(from, 4096);
        mixSong(song, skip.data(), n);
        from -= n;
    }
    std::vector<float> out = nextFrames(song, count);
    FMUSIC_FreeSong(song);
    return out;
}

// The same frames after a seek to from / rate seconds.
std::vector<float> playedAfterSeek(const std::string &songPath, bool looping, double seconds,
                                   std::size_t count) {
    FMUSIC_MODULE *song = FMUSIC_LoadSong(songPath.c_str());
    FMUSIC_SetLooping(song, looping);
    EXPECT_EQ(FMUSIC_SetTime(song, seconds), 1);
    std::vector<float> out = nextFrames(song, count);
    FMUSIC_FreeSong(song);
    return out;
}

double rmsOf(const std::vector<float> &v) {
    double sum = 0;
    for (float x : v)
        sum += double(x) * x;
    return std::sqrt(sum / double(std::max<std::size_t>(v.size(), 1)));
}

// RMS of a - b shifted by lag frames (b's frame i + lag against a's i), over
// the frames both have.
double differenceAt(const std::vector<float> &a, const std::vector<float> &b, int lag) {
    const std::size_t frames = a.size() / outputChannels;
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = 64; i + 64 < frames; ++i) {
        const std::ptrdiff_t j = std::ptrdiff_t(i) + lag;
        for (int c = 0; c < outputChannels; ++c) {
            const double d = double(a[i * outputChannels + std::size_t(c)]) -
                             b[std::size_t(j) * outputChannels + std::size_t(c)];
            sum += d * d;
        }
        ++n;
    }
    return std::sqrt(sum / double(n * outputChannels));
}

double largestDifference(const std::vector<float> &a, const std::vector<float> &b,
                         std::size_t fromFrame) {
    double largest = 0;
    for (std::size_t i = fromFrame * outputChannels; i < a.size(); ++i)
        largest = std::max(largest, std::fabs(double(a[i]) - b[i]));
    return largest;
}

// A seek lands where playing from the start would have got to, to the
// sample. What the player cannot restore is what notes struck before the
// row it lands on had become (a pad's release, an echo's tail): in our song
// that dies away within three seconds at worst (at frame 4656; half the
// places take under a third of a second), and from then on the samples are
// those of play from the start.
TEST(SongSeek, LandsWherePlayFromTheStartWouldHaveGot) {
    const std::string committed = COMMITTED_SONG;
    FMUSIC_MODULE *probe = FMUSIC_LoadSong(committed.c_str());
    ASSERT_NE(probe, nullptr);
    FMUSIC_FreeSong(probe);
    // One pass of the song is 8,798.56 frames (tools/song/song.h): 8798 is
    // the last frame that starts within the first.
    const int cases[] = {0, 101, 800, 1600, 4656, 5407, 8798, 8800 + 1234, 2 * 8798 + 4321};
    constexpr std::size_t listen = 4 * rate;
    constexpr std::size_t settled = rate * 7 / 2;
    for (int frame : cases) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const std::size_t from = std::size_t(frame) * samplesPerFrame;
        const auto expected = playedFromStart(committed, true, from, listen);
        const auto got = playedAfterSeek(committed, true, double(frame) / framesPerSecond, listen);
        const double signal = rmsOf(expected);
        ASSERT_GT(signal, 0.001);
        EXPECT_LE(largestDifference(expected, got, settled), 1e-6);
        // The first tenth of a second: the same music, only thinner.
        const std::vector<float> head(expected.begin(), expected.begin() + rate / 10 * 2);
        const std::vector<float> headGot(got.begin(), got.begin() + rate / 10 * 2);
        EXPECT_LT(differenceAt(head, headGot, 0), rmsOf(head));
        // Off by a sample or more would match a shifted copy better.
        const double atZero = differenceAt(expected, got, 0);
        for (int lag : {-2, -1, 1, 2})
            EXPECT_LT(atZero, differenceAt(expected, got, lag)) << "lag " << lag;
    }
}

// The seek table the web's worklet is held to as well (seek_cases.txt):
// after a seek, the settled samples are those of play from the start at
// the table's sample of the first pass, looping or not, for the committed
// song and a copy of it that loops back to its fifth order.
struct SeekCase {
    int restart;
    double seconds;
    bool looping;
    std::size_t sample;
};

// The table's rows, and how many lines it has that are not comments: a
// row that does not read whole (four numbers, the loop's 0 or 1) is left
// out of the cases but counted.
struct SeekTable {
    std::vector<SeekCase> cases;
    std::size_t rows = 0;
};

SeekTable seekTable() {
    std::ifstream file(SEEK_CASES);
    SeekTable table;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        ++table.rows;
        std::istringstream fields(line);
        SeekCase c{};
        int looping = -1;
        fields >> c.restart >> c.seconds >> looping >> c.sample;
        c.looping = looping == 1;
        if (fields && (looping == 0 || looping == 1) && (fields >> std::ws).eof())
            table.cases.push_back(c);
    }
    return table;
}

TEST_F(SoundTest, SeekTableLandsOnItsSampleOfTheFirstPass) {
    const std::vector<std::uint8_t> committed = readBytes(COMMITTED_SONG);
    ASSERT_GT(committed.size(), 67u);
    const SeekTable table = seekTable();
    ASSERT_GT(table.rows, 0u) << "no rows in " << SEEK_CASES;
    ASSERT_EQ(table.cases.size(), table.rows) << "a row of " << SEEK_CASES << " did not read";
    const std::vector<SeekCase> &cases = table.cases;
    constexpr std::size_t listen = 4 * rate;
    constexpr std::size_t settled = rate * 7 / 2;
    for (const SeekCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.restart) + " " + std::to_string(c.seconds) + " " +
                     std::to_string(c.looping));
        std::vector<std::uint8_t> bytes = committed;
        bytes[66] = std::uint8_t(c.restart);
        const std::string path = write("song.xm", bytes);
        const auto expected = playedFromStart(path, c.looping, c.sample, listen);
        const auto got = playedAfterSeek(path, c.looping, c.seconds, listen);
        EXPECT_LE(largestDifference(expected, got, settled), 1e-6);
        if (c.looping) {
            // Off by a sample or more would match a shifted copy better.
            const std::vector<float> tail(expected.begin() + settled * outputChannels,
                                          expected.end());
            const std::vector<float> tailGot(got.begin() + settled * outputChannels, got.end());
            ASSERT_GT(rmsOf(tail), 0.001);
            for (int lag : {-1, 1})
                EXPECT_LT(differenceAt(tail, tailGot, 0), differenceAt(tail, tailGot, lag));
        }
    }
}

// A looping song seeked to seconds sounds, from its first sample, exactly as
// it did at that point played from the start: 4,096 frames, not silence.
void expectSeekSoundsAsPlayed(const std::string &path, double seconds) {
    SCOPED_TRACE(seconds);
    const auto expected =
        playedFromStart(path, true, std::size_t(std::llround(seconds * rate)), 4096);
    const auto got = playedAfterSeek(path, true, seconds, 4096);
    ASSERT_GT(rmsOf(expected), 0.05);
    EXPECT_LE(largestDifference(expected, got, 0), 1e-6);
}

// A note struck before the row a seek lands on sounds on from where it
// stands: the fixture's one note rings from row 0 to the song's end.
TEST_F(SoundTest, SeekKeepsANoteStruckBeforeItsRow) {
    const std::string path = write("song.xm", makeTestModule());
    for (double seconds : {0.75, 1.0 + 1.0 / 3, 1.92 + 0.5}) {
        expectSeekSoundsAsPlayed(path, seconds);
    }
}

// The fixture grown to two orders, C4 then C5, that loops back to the
// second: past the first pass, only C5 plays again.
std::vector<std::uint8_t> moduleRestartingAtItsSecondOrder() {
    TestModuleLayout layout{};
    std::vector<std::uint8_t> bytes = makeTestModule(&layout);
    std::vector<std::uint8_t> pattern(bytes.begin() + std::ptrdiff_t(layout.patternStart),
                                      bytes.begin() + std::ptrdiff_t(layout.instrumentStart));
    pattern[9 + 1] = 61; // the first cell's note: C5
    bytes.insert(bytes.begin() + std::ptrdiff_t(layout.instrumentStart), pattern.begin(),
                 pattern.end());
    bytes[64] = 2; // song length in orders
    bytes[66] = 1; // restart position
    bytes[70] = 2; // patterns
    bytes[81] = 1; // order 1 plays pattern 1
    return bytes;
}

TEST_F(SoundTest, SeekPastTheEndFollowsTheLoopFromItsRestartOrder) {
    const std::string path = write("song.xm", moduleRestartingAtItsSecondOrder());
    // First pass 3.84 s, each later one 1.92 s: 4.34 s and 6.26 s are both
    // half a second into the C5 pattern, where a wrap to the song's start
    // would give C4.
    for (double seconds : {4.34, 6.26, 1.92 * 2 + 1.92 * 7 + 0.25}) {
        expectSeekSoundsAsPlayed(path, seconds);
    }
}

TEST_F(SoundTest, SeekPastTheEndOfASongPlayedOnceLeavesItSilent) {
    const std::string path = write("song.xm", makeTestModule());
    FMUSIC_MODULE *song = FMUSIC_LoadSong(path.c_str());
    FMUSIC_SetLooping(song, 0);
    EXPECT_EQ(FMUSIC_SetTime(song, testModuleSeconds + 5), 1);
    // At most the player's tenth of a second of fade, then nothing.
    loudestOf(song, 0.15);
    EXPECT_EQ(loudestOf(song, 0.5), 0.0f);
    FMUSIC_FreeSong(song);
}

// What the test has FMUSIC_SetTime do while a seek is under way, and the
// times it was asked to; whileSeeking is a plain function.
std::function<void()> duringSeek;
int seeksUnderWay = 0;
void runDuringSeek() {
    ++seeksUnderWay;
    if (duringSeek) duringSeek();
}

// Sets the hook for one test and clears it however the test ends.
struct SeekHook {
    explicit SeekHook(std::function<void()> action) {
        duringSeek = std::move(action);
        seeksUnderWay = 0;
        whileSeeking = runDuringSeek;
    }
    ~SeekHook() {
        whileSeeking = nullptr;
        duringSeek = nullptr;
    }
};

// A seek is made on a player of its own without the decoder's lock: a
// device's thread mixing the song meanwhile is not held up, and goes on
// hearing it from where it was; then the seek lands where play from the
// start would have got. The mixing thread is waited for inside the seek:
// had the seek held the lock, it could finish only after the seek.
TEST_F(SoundTest, MixingGoesOnWhileASeekIsUnderWay) {
    const std::string path = write("song.xm", makeTestModule());
    FMUSIC_MODULE *song = FMUSIC_LoadSong(path.c_str());
    ASSERT_NE(song, nullptr);
    FMUSIC_SetLooping(song, 1);
    setPlayingSong(song);
    constexpr std::size_t before = 1000, piece = 256, pieces = 8;
    std::vector<float> played(before * outputChannels);
    mixPlayingSong(played.data(), before);

    std::vector<float> during(piece * pieces * outputChannels);
    std::future<void> mixer;
    bool mixedDuringTheSeek = false;
    const SeekHook hook([&] {
        mixer = std::async(std::launch::async, [&] {
            for (std::size_t i = 0; i < pieces; ++i)
                mixPlayingSong(during.data() + i * piece * outputChannels, piece);
        });
        // Only a guard against waiting for ever on a lock that is held.
        mixedDuringTheSeek = mixer.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    });
    const double target = 1.5;
    EXPECT_EQ(FMUSIC_SetTime(song, target), 1);
    mixer.wait();
    EXPECT_EQ(seeksUnderWay, 1);
    EXPECT_TRUE(mixedDuringTheSeek) << "the mixing thread waited for the seek";
    EXPECT_EQ(during, playedFromStart(path, true, before, piece * pieces));

    std::vector<float> after(4096 * outputChannels);
    mixPlayingSong(after.data(), 4096);
    const auto expected =
        playedFromStart(path, true, std::size_t(std::llround(target * rate)), 4096);
    ASSERT_GT(rmsOf(expected), 0.05);
    EXPECT_LE(largestDifference(expected, after, 0), 1e-6);
    setPlayingSong(nullptr);
    FMUSIC_FreeSong(song);
}

// A seek raced by a change of looping is made again for the song as it now
// is: past the end of a song that stopped looping meanwhile, silence.
TEST_F(SoundTest, ASeekRacedByAChangeOfLoopingIsMadeAgain) {
    const std::string path = write("song.xm", makeTestModule());
    FMUSIC_MODULE *song = FMUSIC_LoadSong(path.c_str());
    ASSERT_NE(song, nullptr);
    FMUSIC_SetLooping(song, 1);
    const SeekHook hook([&] {
        if (seeksUnderWay == 1) FMUSIC_SetLooping(song, 0);
    });
    EXPECT_EQ(FMUSIC_SetTime(song, testModuleSeconds + 5), 1);
    EXPECT_EQ(seeksUnderWay, 2);
    // At most the player's tenth of a second of fade, then nothing.
    loudestOf(song, 0.15);
    EXPECT_EQ(loudestOf(song, 0.5), 0.0f);
    FMUSIC_FreeSong(song);
}

TEST_F(SoundTest, SeekToABadTimeLeavesTheSongWhereItWas) {
    const std::string path = write("song.xm", makeTestModule());
    const auto expected = playedFromStart(path, true, 1000, 2048);
    for (double bad : {-1.0, -0.0001, std::nan(""), HUGE_VAL}) {
        SCOPED_TRACE(bad);
        FMUSIC_MODULE *song = FMUSIC_LoadSong(path.c_str());
        FMUSIC_SetLooping(song, 1);
        std::vector<float> skip = nextFrames(song, 1000);
        EXPECT_EQ(FMUSIC_SetTime(song, bad), 0);
        EXPECT_EQ(nextFrames(song, 2048), expected);
        FMUSIC_FreeSong(song);
    }
}

// The next `frames` sample frames of the playing song, as a device's thread
// pulls them; how many the song gave goes to given.
std::vector<float> nextPlayingFrames(std::size_t frames, std::size_t *given = nullptr) {
    std::vector<float> out(frames * outputChannels, 1.0f);
    const std::size_t got = mixPlayingSong(out.data(), frames);
    if (given) *given = got;
    return out;
}

bool allSilent(const std::vector<float> &samples) {
    return std::all_of(samples.begin(), samples.end(), [](float x) { return x == 0.0f; });
}

// A paused song gives the device silence and stands where it is: unpaused,
// it goes on from the very sample it stood at, as if the pause had not been,
// so a picture paused with it is still in step. A seek while paused moves
// it all the same (a later start put before the song is heard).
TEST_F(SoundTest, PausedSongStandsSilentAndGoesOnFromTheSameSample) {
    const std::string path = write("song.xm", makeTestModule());
    struct Case {
        const char *name;
        std::size_t playedBefore; // frames pulled before the pause
        std::size_t pulledPaused; // frames pulled while paused
        double seekWhilePaused;   // seconds, or below 0 for none
    };
    const std::size_t seam = std::size_t(testModuleSeconds * rate);
    const Case cases[] = {
        {"before the first frame", 0, 4096, -1},
        {"in the middle of a note", 1000, rate, -1},
        {"just before the loop's seam", seam - 100, 3 * 1024, -1},
        {"paused for no frame at all", 777, 0, -1},
        {"sought while paused", 1000, 2048, 0.75},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t resumesAt = c.seekWhilePaused < 0
                                          ? c.playedBefore
                                          : std::size_t(std::llround(c.seekWhilePaused * rate));
        const std::vector<float> expected = playedFromStart(path, true, resumesAt, 4096);
        ASSERT_GT(rmsOf(expected), 0.05);
        FMUSIC_MODULE *song = FMUSIC_LoadSong(path.c_str());
        ASSERT_NE(song, nullptr);
        FMUSIC_SetLooping(song, 1);
        setPlayingSong(song);
        nextPlayingFrames(c.playedBefore);
        EXPECT_EQ(FMUSIC_SetPaused(song, 1), 1);
        if (c.seekWhilePaused >= 0) {
            EXPECT_EQ(FMUSIC_SetTime(song, c.seekWhilePaused), 1);
        }
        std::size_t given = 1;
        EXPECT_TRUE(allSilent(nextPlayingFrames(c.pulledPaused, &given)));
        EXPECT_EQ(given, 0u) << "a paused song gave frames";
        EXPECT_EQ(FMUSIC_SetPaused(song, 0), 1);
        EXPECT_EQ(nextPlayingFrames(4096, &given), expected);
        EXPECT_EQ(given, 4096u);
        setPlayingSong(nullptr);
        FMUSIC_FreeSong(song);
    }
}

// Muted (volume 0), the song gives silence but goes on decoding, so that
// turned up again it is where play without the mute would be; between, each
// sample is scaled. A volume out of range is refused and changes nothing.
TEST_F(SoundTest, VolumeScalesWhatTheSongGivesAndNeverStopsIt) {
    const std::string path = write("song.xm", makeTestModule());
    constexpr std::size_t before = 1000;
    constexpr std::size_t during = 3000;
    constexpr std::size_t after = 4096;
    const std::vector<float> played = playedFromStart(path, true, before, during + after);
    const std::vector<float> playedDuring(played.begin(), played.begin() + during * outputChannels);
    const std::vector<float> playedAfter(played.begin() + during * outputChannels, played.end());
    ASSERT_GT(rmsOf(playedDuring), 0.05);
    struct Case {
        const char *name;
        int volume;
        signed char accepted;
        float gain; // what the frames during it are the played ones times
    };
    const Case cases[] = {
        {"muted", 0, 1, 0.0f},
        {"half", fullVolume / 2, 1, 0.5f},
        {"full", fullVolume, 1, 1.0f},
        {"below the range", -1, 0, 1.0f},
        {"above the range", fullVolume + 1, 0, 1.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FMUSIC_MODULE *song = FMUSIC_LoadSong(path.c_str());
        ASSERT_NE(song, nullptr);
        FMUSIC_SetLooping(song, 1);
        nextFrames(song, before);
        EXPECT_EQ(FMUSIC_SetMasterVolume(song, c.volume), c.accepted);
        std::vector<float> out(during * outputChannels);
        EXPECT_EQ(mixSong(song, out.data(), during), during) << "the song stopped giving frames";
        std::vector<float> scaled = playedDuring;
        for (float &sample : scaled)
            sample *= c.gain;
        EXPECT_EQ(out, scaled);
        if (c.gain == 0.0f) {
            EXPECT_TRUE(allSilent(out));
        }
        EXPECT_EQ(FMUSIC_SetMasterVolume(song, fullVolume), 1);
        EXPECT_EQ(nextFrames(song, after), playedAfter);
        FMUSIC_FreeSong(song);
    }
}

} // namespace
