// SPDX-License-Identifier: MIT
// sound_test.cpp - the song through SDL's disk driver: from the opening
// frame's point of its loop, paused and muted without losing its place, and
// a file in the song's place that is no song.
#include "demo_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

TEST_F(DemoTest, ASongThatIsNoSongLeavesItSilentNotStalled) {
    // Read whole, /dev/zero would exhaust memory before the window opened,
    // and a FIFO with no writer would block the start for ever.
    const struct {
        const char *name;
        void (*make)(const fs::path &song);
    } cases[] = {
        {"/dev/zero", [](const fs::path &song) { fs::create_symlink("/dev/zero", song); }},
        {"a FIFO", [](const fs::path &song) { ASSERT_EQ(::mkfifo(song.c_str(), 0600), 0); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(workDir / "music");
        c.make(workDir / "music" / "music.xm");
        ASSERT_NE(startOnScreen(), 0u) << demoOutput(run);
        ASSERT_TRUE(pressKey(screen.display, "Escape"));
        EXPECT_EQ(waitForExit(run, exitWait), 0);
        EXPECT_EQ(demoOutput(run), "");
        TearDown();
        SetUp();
    }
}

// The device is silent until the song starts; from then on it plays the
// song from the start's point of its loop, sample for sample as decoding
// the song from that offset gives it.
TEST_F(DemoTest, StartPlaysTheSongFromTheSamePoint) {
    ASSERT_NE(startListening({"--start", "60"}), 0u) << demoOutput(run);
    waitForPicture(screen.display, windowWait);
    sleepSeconds(2);
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
    const std::vector<float> heard = samplesHeard();

    const std::vector<float> expected = songFromAMinuteIn(workDir, 44100); // one second
    ASSERT_FALSE(expected.empty());

    // Where the song's first 1024 sample frames begin in what was heard.
    const std::size_t at = findSamples(heard, expected, 0);
    ASSERT_NE(at, std::string::npos)
        << "the song from 60 s is not in the " << heard.size() / 2 << " sample frames heard";
    // Silence before it, the song after it, as far as either goes.
    for (std::size_t i = 0; i < at; ++i)
        ASSERT_EQ(heard[i], 0.0f) << "sample " << i << " before the song";
    const std::size_t compared = std::min(expected.size(), heard.size() - at);
    EXPECT_GE(compared, std::size_t(44100)) << "less than half a second heard";
    EXPECT_TRUE(heardFrom(heard, at, expected, compared));
}

// While paused the device hears silence, and resumed it hears the song go on
// from the very sample it stopped at: what it heard, the pause's silence
// left out, is the song decoded without a break. M silences it while the
// song goes on: the samples after it are those of a song never muted.
TEST_F(DemoTest, SpaceAndMStopAndSilenceTheSongWithoutLosingItsPlace) {
    struct Case {
        const char *name;
        const char *key;
        bool heldBack; // the song stands still while the key holds
    };
    const Case cases[] = {{"paused", "space", true}, {"muted", "m", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(startListening({"--start", "60"}), 0u) << demoOutput(run);
        waitForPicture(screen.display, windowWait);
        sleepSeconds(1);
        ASSERT_TRUE(pressKey(screen.display, c.key));
        sleepSeconds(0.3);
        const std::size_t settled = samplesHeard().size();
        sleepSeconds(1);
        const std::vector<float> during = samplesHeard();
        ASSERT_TRUE(pressKey(screen.display, c.key));
        sleepSeconds(1);
        ASSERT_TRUE(pressKey(screen.display, "Escape"));
        EXPECT_EQ(waitForExit(run, exitWait), 0);
        const std::vector<float> heard = samplesHeard();
        // The device went on, and held nothing but silence.
        ASSERT_GT(during.size(), settled + 44100);
        for (std::size_t i = settled; i < during.size(); ++i)
            ASSERT_EQ(during[i], 0.0f) << "sample " << i << " while held";

        // Half a minute of it: the muted song goes on while the device is
        // silent, and under a loaded machine (the sanitizer build, tests
        // side by side) the keys land seconds later than the sleeps say,
        // so it comes back well past the few seconds they add up to.
        const std::vector<float> expected = songFromAMinuteIn(workDir, 30 * 44100);
        ASSERT_FALSE(expected.empty());
        const std::size_t at = findSamples(heard, expected, 0);
        ASSERT_NE(at, std::string::npos) << "the song from 60 s is not in what was heard";
        // The song as heard up to the key, then the silence it held.
        const std::size_t held = findDeparture(heard, at, expected);
        ASSERT_LT(held, settled) << "the song was heard on after the key";
        std::size_t back = skipSilence(heard, held);
        ASSERT_GE(back, during.size()) << "the silence ended while the key held";
        ASSERT_LT(back + probeSamples, heard.size()) << "nothing heard after the second key";
        back -= back % 2;
        // Where the song was when it was heard again: a paused song at the
        // sample it stopped at (less any of its own zeros counted into the
        // silence), a muted one as far on as the silence lasted.
        const std::size_t from = findSamples(expected, heard, back);
        ASSERT_NE(from, std::string::npos) << "the song did not go on after the second key";
        if (c.heldBack) {
            EXPECT_LE(from, held - at);
            for (std::size_t i = from; i < held - at; ++i)
                ASSERT_EQ(expected[i], 0.0f) << "song sample " << i << " was skipped";
        } else {
            EXPECT_EQ(from, back - at) << "the muted song lost its place";
        }
        const std::size_t compared = std::min(expected.size() - from, heard.size() - back);
        EXPECT_GE(compared, std::size_t(44100)) << "less than half a second heard after it";
        // The place is found to the sample above; from there on the player
        // may round a sample's last bit otherwise than a song decoded in one
        // piece (seen in the sanitizer build, 18,940 frames after unmuting).
        std::size_t differing = 0;
        for (std::size_t i = 0; i < compared; ++i)
            if (std::abs(heard[back + i] - expected[from + i]) > 1e-6f) ++differing;
        EXPECT_EQ(differing, 0u) << "samples unlike the song's after the second key";
        TearDown();
        SetUp();
    }
}

} // namespace
