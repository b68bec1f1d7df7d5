// SPDX-License-Identifier: MIT
// song_track_test.cpp - the video's sound track in step with its frames.
#include "song_track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "audio/song.h"
#include "capture_run.h"
#include "scene_fixture.h"
#include "system_files.h"
#include "temp_dir.h"
#include "test_module.h"
#include "track_file.h"

namespace {
namespace fs = std::filesystem;

constexpr std::size_t frameFloats = samplesPerFrame * outputChannels;

// Frames [first, first + count) of sound as the demo plays them from frame
// 0, every earlier frame mixed and dropped.
std::vector<float> soundFromStart(const fs::path &song, int first, int count) {
    FMUSIC_MODULE *module = FMUSIC_LoadSong(song.string().c_str());
    FMUSIC_SetLooping(module, 1);
    std::vector<float> dropped(std::size_t(1000) * frameFloats);
    for (int left = first; left > 0; left -= 1000)
        mixSong(module, dropped.data(), std::size_t(std::min(left, 1000)) * samplesPerFrame);
    std::vector<float> out(std::size_t(count) * frameFloats);
    mixSong(module, out.data(), std::size_t(count) * samplesPerFrame);
    FMUSIC_FreeSong(module);
    return out;
}

float loudest(const std::vector<float> &v) {
    float m = 0;
    for (float s : v)
        m = std::max(m, std::abs(s));
    return m;
}

struct SongTrack : ::testing::Test {
    TempDir dir;
    fs::path song = dir.path / "song.xm";
    fs::path track = dir.path / "track.raw";
    std::string error;
    void SetUp() override { writeBytes(song, makeTestModule()); }
    // The track of those frames, published at `to` when it was written.
    bool writeTrack(const fs::path &from, int first, int count, const fs::path &to) {
        return writeTrackFile(from, first, count, to, &error);
    }
    // The same, published as track.raw.
    bool writeTrack(const fs::path &from, int first, int count) {
        return writeTrack(from, first, count, track);
    }
};

TEST_F(SongTrack, HoldsWholeFramesOfTheSongCountedFromItsStart) {
    ASSERT_TRUE(writeTrack(song, 10, 20)) << error;
    const auto got = readFloats(track);
    ASSERT_EQ(fs::file_size(track), 20 * frameFloats * sizeof(float));
    EXPECT_EQ(got, soundFromStart(song, 10, 20));
    EXPECT_GT(loudest(got), 0.01f);
}

// However far the first frame, the track is the mix from frame 0 from its
// first sample: near frame 0 it is that mix, further on it is sought to
// ten seconds before and mixed from there. Our song, where a seek's lost
// tails ring longest (three seconds from frame 4656), and past its loop.
TEST_F(SongTrack, FarOrNearItIsTheMixFromFrameZeroFromItsFirstSample) {
    const fs::path committed = COMMITTED_SONG;
    // One pass of the song is 8,798 frames; the seek lands 600 before first.
    for (const int first : {0, 599, 600, 601, 4656 + 600, 8798 + 1234, 2 * 8798 + 4321}) {
        SCOPED_TRACE("first frame " + std::to_string(first));
        ASSERT_TRUE(writeTrack(committed, first, 120)) << error;
        const auto got = readFloats(track);
        const auto expected = soundFromStart(committed, first, 120);
        ASSERT_EQ(got.size(), expected.size());
        EXPECT_GT(loudest(expected), 0.01f);
        double largest = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            largest = std::max(largest, std::fabs(double(got[i]) - expected[i]));
        EXPECT_LE(largest, 1e-6);
    }
}

TEST_F(SongTrack, LoopsPastTheSongsEndAsTheDemoDoes) {
    // The fixture lasts 1.92 s, 115.2 frames: frames 300-309 are its third pass.
    ASSERT_TRUE(writeTrack(song, 300, 10)) << error;
    EXPECT_GT(loudest(readFloats(track)), 0.01f);
}

TEST_F(SongTrack, MissingSongGivesSilenceOfTheSameLength) {
    ASSERT_TRUE(writeTrack(dir.path / "none.xm", 0, 7)) << error;
    const auto got = readFloats(track);
    EXPECT_EQ(got.size(), 7 * frameFloats);
    EXPECT_EQ(loudest(got), 0.0f);
}

TEST_F(SongTrack, RefusedSongFailsWithAReasonAndNoFile) {
    // A sparse file of many GB that starts like a real song, and a FIFO that
    // nothing writes to: neither is read, neither hangs.
    const fs::path huge = dir.path / "huge.xm";
    writeBytes(huge, makeTestModule());
    fs::resize_file(huge, hugeSparseBytes);
    const std::vector<SpecialFile> specials = specialFiles(dir.path);
    ASSERT_FALSE(specials.empty());
    const fs::path broken = dir.path / "broken.xm";
    writeBytes(broken, std::vector<std::uint8_t>(100, 0x45));
    std::vector<fs::path> refusedFiles{huge, dir.path, broken};
    // A device the file system says is not there (Windows' NUL) is a
    // missing song, which gives silence; the decoder's tests refuse it.
    for (const SpecialFile &special : specials)
        if (fs::exists(special.path)) refusedFiles.push_back(special.path);
    for (const fs::path &refused : refusedFiles) {
        SCOPED_TRACE(refused.string());
        error.clear();
        EXPECT_FALSE(writeTrack(refused, 0, 5));
        EXPECT_NE(error.find("not a playable song"), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(track));
    }
}

TEST_F(SongTrack, UnwritablePlaceFailsWithAReasonAndNoFile) {
    EXPECT_FALSE(writeTrack(song, 0, 5, dir.path / "missing" / "t.raw"));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir.path / "missing"));
}
} // namespace
