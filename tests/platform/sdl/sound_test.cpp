// Tests of the sound layer: what loads, what plays, what loops, and that
// every call takes a null song.
#include "platform/sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "test_module.h"

namespace {

namespace fs = std::filesystem;

constexpr int rate = defaultMixRate;

class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("orvanelle-sound-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string write(const char *name, const std::vector<std::uint8_t> &bytes) {
        fs::path path = dir / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        return path.string();
    }

    fs::path dir;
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
    EXPECT_EQ(FMUSIC_LoadSong((dir / "absent.xm").c_str()), nullptr);
    EXPECT_EQ(FMUSIC_LoadSong(dir.c_str()), nullptr); // a folder, not a file
    EXPECT_EQ(FMUSIC_LoadSong(nullptr), nullptr);
}

TEST_F(SoundTest, EveryCallTakesANullSong) {
    EXPECT_EQ(FMUSIC_SetLooping(nullptr, 1), 0);
    EXPECT_EQ(FMUSIC_PlaySong(nullptr), 0);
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

TEST_F(SoundTest, PlaysThroughADeviceAndCloses) {
    // The disk driver drains its buffer as a sound card does, into nowhere.
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    ASSERT_EQ(FSOUND_Init(44100, 32, 0), 1);
    FMUSIC_MODULE *song = FMUSIC_LoadSong(write("song.xm", makeTestModule()).c_str());
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(FMUSIC_SetLooping(song, 1), 1);
    EXPECT_EQ(FMUSIC_PlaySong(song), 1);
    ::usleep(100000);
    // Changing a playing song goes through the device's lock.
    EXPECT_EQ(FMUSIC_SetLooping(song, 0), 1);
    EXPECT_EQ(FMUSIC_FreeSong(song), 1);
    FSOUND_Close();
    EXPECT_EQ(FMUSIC_PlaySong(nullptr), 0);
}

TEST_F(SoundTest, NoDeviceLeavesSongsLoadableButUnplayed) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(FSOUND_Init(44100, 32, 0), 0);
    FMUSIC_MODULE *song = FMUSIC_LoadSong(write("song.xm", makeTestModule()).c_str());
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(FMUSIC_PlaySong(song), 0);
    EXPECT_GT(loudestOf(song, 0.2), 0.05f);
    FMUSIC_FreeSong(song);
    FSOUND_Close();
}

} // namespace
