// SPDX-License-Identifier: MIT
// player_keys_test.cpp - the keys of a player: the arrows and Home jump
// along the timeline, landing on the very frames the capture tool draws at
// those numbers (the flock's included) and the song on the very sample of
// the frame's time; a jump while paused stands there; the keyboard's media
// keys pause and mute as Space and M do, and its volume keys turn the song
// a step.
#include "demo_fixture.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/timeline.h"
#include "emulator.h"
#include "scene_fixture.h"

namespace {

using Steady = std::chrono::steady_clock;
constexpr int jumpFrames = 600; // 10 s

double secondsSince(Steady::time_point then) {
    return std::chrono::duration<double>(Steady::now() - then).count();
}

class PlayerKeysTest : public DemoTest {
  protected:
    // The frame on screen, one of the capture's from first to the last that
    // 60 frames a second since `since` can have reached (half a second
    // more, for a loaded machine's late looks), in every pixel; -1 for
    // none. seenAt is when the look began. A few looks are taken, should
    // one fall between two of a frame's rows reaching the server, and
    // compared with one capture: far along the timeline, under emulation,
    // a capture takes a while.
    int frameOnScreen(int first, Steady::time_point since) {
        constexpr int looks = 3;
        Screenshot shots[looks];
        Steady::time_point took[looks];
        for (int i = 0; i < looks; ++i) {
            took[i] = Steady::now();
            shots[i] = takeScreenshot(screen.display);
        }
        const int count = int(secondsSince(since) * 60) + 30;
        const fs::path out = workDir / "frames";
        fs::remove_all(out);
        if (!captureFrames(workDir, first, first + count - 1, out)) return -1;
        for (int n = first; n < first + count; ++n) {
            const std::vector<std::uint32_t> frame = capturedFrame(out, n);
            for (int i = 0; i < looks; ++i)
                if (frameRowsOnScreen(shots[i]) == frame) {
                    seenAt = took[i];
                    return n;
                }
        }
        return -1;
    }

    // When the first picture showed, as far as a look can tell: two seconds
    // before it was seen, and not before the run began.
    Steady::time_point firstShown() const {
        return std::max(started, Steady::now() - std::chrono::seconds(2));
    }

    // Starts the demo muted from frame start, on the fixture panorama, and
    // waits for its first picture.
    void startMutedAt(int start) {
        writePanorama();
        ASSERT_NE(
            startOnScreen(screenWide, screenTall, {"--frame", std::to_string(start), "--mute"}), 0u)
            << demoOutput(run);
        ASSERT_NE(waitForPicture(screen.display, windowWait).width, 0);
    }

    // Presses key, waits a moment for the frames after it, and names the
    // frame then on screen among those a jump by `by` can have reached from
    // the frame `from`, on screen at `since`, or from any after it.
    int afterJump(const char *key, int from, int by, Steady::time_point since) {
        EXPECT_TRUE(pressKey(screen.display, key));
        sleepSeconds(0.3);
        return frameOnScreen(std::max(0, from + by), since);
    }

    // Pauses with Space, names the frame the pause stands on into *stood
    // (one from `first`, on screen at `since`, or after it), then presses
    // key and gives the jump half a second to show.
    void pauseAndJump(const char *key, int first, Steady::time_point since, int *stood) {
        ASSERT_TRUE(pressKey(screen.display, "space"));
        sleepSeconds(0.3);
        *stood = frameOnScreen(first, since);
        ASSERT_GE(*stood, first);
        ASSERT_TRUE(pressKey(screen.display, key));
        sleepSeconds(0.5);
    }

    Steady::time_point seenAt;
};

// From the middle of the flock's flight, on and back, then to the start
// and on from there: each time the screen shows exactly a frame of the
// capture within the frames the jump can have reached. Had a jump put the
// flock anywhere else, no frame would match.
TEST_F(PlayerKeysTest, ArrowsAndHomeLandOnTheCapturesFramesOfTheSameNumbers) {
    constexpr int start = 1500;
    ASSERT_NO_FATAL_FAILURE(startMutedAt(start));
    const int on = afterJump("Right", start, jumpFrames, firstShown());
    ASSERT_GE(on, start + jumpFrames) << "no frame 10 s on from " << start;

    // Two presses add up: 20 s back.
    ASSERT_TRUE(pressKey(screen.display, "Left"));
    const int back = afterJump("Left", on, -2 * jumpFrames, seenAt);
    ASSERT_GE(back, on - 2 * jumpFrames) << "no frame 20 s back from " << on;
    EXPECT_LT(back, on - jumpFrames);

    // Home, then 10 s on: a run from frame 0 again.
    ASSERT_TRUE(pressKey(screen.display, "Home"));
    const Steady::time_point home = Steady::now();
    const int fromStart = afterJump("Right", 0, jumpFrames, home);
    EXPECT_GE(fromStart, jumpFrames) << "no frame 10 s on from the start";
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
    EXPECT_EQ(demoOutput(run), "");
    RecordProperty("frames", std::to_string(on) + ", " + std::to_string(back) + ", " +
                                 std::to_string(fromStart));
}

// A jump back from under 10 s in lands on frame 0, not before it: seconds
// later the screen shows the frame that many seconds after frame 0 (from
// frame 424 on one look names its frame).
TEST_F(DemoTimelineTest, AJumpBackFromUnderTenSecondsLandsAtTheStart) {
    ASSERT_EQ(frames.size(), std::size_t(lastTold + 1));
    ASSERT_NE(startOnScreen(screenWide, screenTall, {"--frame", "300", "--mute"}), 0u)
        << demoOutput(run);
    ASSERT_NE(waitForPicture(screen.display, windowWait).width, 0);
    const Steady::time_point pressed = Steady::now();
    ASSERT_TRUE(pressKey(screen.display, "Left"));
    sleepSeconds(7.5);
    const Seen seen = look(lastTold);
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
    ASSERT_EQ(seen.frames.size(), 1u) << "the screen shows no one frame of 0-" << lastTold;
    const double before = std::chrono::duration<double>(seen.before - pressed).count();
    const double after = std::chrono::duration<double>(seen.after - pressed).count();
    // Landed at 0 as the key came (it came after it was pressed), and paced
    // from there, two frames of slack for the clock.
    EXPECT_LE(seen.frames[0], after * 60 + 2) << "landed past frame 0";
    EXPECT_GE(seen.frames[0], before * 60 - 60) << "landed late, or not at 0";
    RecordProperty("frame", std::to_string(seen.frames[0]) + " at " + std::to_string(after) + " s");
}

// Past the 24 hours an opening may start at, a jump on goes on: it runs the
// passes it skips, as far on as the timeline goes.
TEST_F(PlayerKeysTest, AJumpOnPastTheOpeningLimitGoesOn) {
    if (emulated)
        GTEST_SKIP() << "the 5,184,000 passes before the opening take a minute under the "
                        "emulator; the jump is the same code on every processor, tested natively";
    constexpr int start = int(lastOpenFrame);
    ASSERT_NO_FATAL_FAILURE(startMutedAt(start));
    const int on = afterJump("Right", start, jumpFrames, firstShown());
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
    EXPECT_GE(on, start + jumpFrames) << "no frame 10 s past " << start;
}

// Paused, a jump shows the frame exactly 10 s on from the standing one and
// keeps it standing; Space then goes on from there.
TEST_F(PlayerKeysTest, AJumpWhilePausedStandsOnTheFrameJumpedTo) {
    constexpr int start = 1500;
    ASSERT_NO_FATAL_FAILURE(startMutedAt(start));
    int stood = -1;
    ASSERT_NO_FATAL_FAILURE(pauseAndJump("Right", start, firstShown(), &stood));
    const Screenshot first = takeScreenshot(screen.display);
    sleepSeconds(0.5);
    const Screenshot second = takeScreenshot(screen.display);
    EXPECT_TRUE(first.pixels == second.pixels) << "the picture moved while paused";
    EXPECT_EQ(matchingFrame(workDir, second, stood + jumpFrames, 1), stood + jumpFrames);
    ASSERT_TRUE(pressKey(screen.display, "space"));
    sleepSeconds(0.5);
    const int goneOn = frameOnScreen(stood + jumpFrames + 1, seenAt);
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
    EXPECT_GT(goneOn, stood + jumpFrames) << "the picture did not go on after the jump";
}

// The keyboard's play/pause key stands the picture as Space does, and
// starts it again.
TEST_F(PlayerKeysTest, ThePlayPauseKeyPausesAndResumes) {
    ASSERT_NO_FATAL_FAILURE(startMutedAt(1500));
    ASSERT_TRUE(pressKey(screen.display, "XF86AudioPlay"));
    sleepSeconds(0.3);
    const Screenshot first = takeScreenshot(screen.display);
    sleepSeconds(0.5);
    const Screenshot second = takeScreenshot(screen.display);
    ASSERT_TRUE(pressKey(screen.display, "XF86AudioPlay"));
    sleepSeconds(0.3);
    const Screenshot third = takeScreenshot(screen.display);
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
    ASSERT_EQ(first.width, screenWide);
    EXPECT_TRUE(first.pixels == second.pixels) << "the picture moved while paused";
    EXPECT_FALSE(second.pixels == third.pixels) << "the picture stood on after the second press";
}

constexpr std::size_t framesPerVideoFrame = 44100 / 60; // 735 sample frames

// After ← the device goes on with the song decoded from the very frame the
// picture landed on, 10 s before the frame on screen when the key came:
// the song's own samples from that frame's time, no sample early or late.
TEST_F(PlayerKeysTest, AfterAJumpTheSongGoesOnFromTheFramesTimeToTheSample) {
    constexpr int start = 3600; // a minute in
    ASSERT_NE(startListening({"--frame", std::to_string(start)}), 0u) << demoOutput(run);
    waitForPicture(screen.display, windowWait);
    sleepSeconds(1);
    ASSERT_TRUE(pressKey(screen.display, "Left"));
    sleepSeconds(1.5);
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
    const std::vector<float> heard = samplesHeard();

    // The song from the start, up to where the jump left it.
    const std::vector<float> before = songFromFrame(workDir, start, 20 * 44100);
    ASSERT_FALSE(before.empty());
    const std::size_t at = findSamples(heard, before, 0);
    ASSERT_NE(at, std::string::npos) << "the song from frame " << start << " was not heard";
    const std::size_t left = findDeparture(heard, at, before);
    ASSERT_LT(left + probeSamples, heard.size()) << "nothing heard after the jump";
    // The frame the song stood at when it left, and the frames a jump 10 s
    // back from around it can have landed on; the one heard from there on.
    const int leftAt = start + int((left - at) / 2 / framesPerVideoFrame);
    int landed = -1;
    for (int n = leftAt - jumpFrames - 30; n <= leftAt - jumpFrames + 30 && landed < 0; ++n)
        if (heardFrom(heard, left, songFromFrame(workDir, n, probeSamples / 2), probeSamples))
            landed = n;
    ASSERT_GE(landed, 0) << "the song after the jump is no frame's time 10 s back from frame "
                         << leftAt;
    const std::vector<float> after = songFromFrame(workDir, landed, 44100);
    const std::size_t compared = std::min(after.size(), heard.size() - left);
    EXPECT_GE(compared, std::size_t(44100)) << "less than half a second heard after the jump";
    EXPECT_TRUE(heardFrom(heard, left, after, compared)) << "landed on frame " << landed;
    RecordProperty("landed", std::to_string(landed) + " from " + std::to_string(leftAt));
}

// Paused, the frame jumped to is known to the frame: the song stands at
// that frame's time, and goes on from its very first sample when Space
// comes, as the picture goes on from the frame.
TEST_F(PlayerKeysTest, AJumpWhilePausedPutsTheSongAtThatFramesFirstSample) {
    constexpr int start = 3600;
    ASSERT_NE(startListening({"--frame", std::to_string(start)}), 0u) << demoOutput(run);
    ASSERT_NE(waitForPicture(screen.display, windowWait).width, 0);
    const Steady::time_point shown = firstShown();
    sleepSeconds(0.5);
    int stood = -1;
    ASSERT_NO_FATAL_FAILURE(pauseAndJump("Left", start, shown, &stood));
    const int landed = stood - jumpFrames;
    EXPECT_EQ(matchingFrame(workDir, takeScreenshot(screen.display), landed, 1), landed);
    const std::size_t beforeSpace = samplesHeard().size();
    ASSERT_TRUE(pressKey(screen.display, "space"));
    sleepSeconds(1.5);
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
    const std::vector<float> heard = samplesHeard();
    // The song after the pause's silence; a song that begins with a zero of
    // its own would be found a sample later, which the first look allows.
    std::size_t from = skipSilence(heard, beforeSpace);
    from -= from % 2;
    const std::vector<float> song = songFromFrame(workDir, landed, 44100);
    ASSERT_FALSE(song.empty());
    std::size_t lead = skipSilence(song, 0);
    lead -= lead % 2;
    ASSERT_GE(from, lead);
    const std::size_t compared = std::min(song.size(), heard.size() - (from - lead));
    EXPECT_GE(compared, std::size_t(44100)) << "less than half a second heard after Space";
    EXPECT_TRUE(heardFrom(heard, from - lead, song, compared))
        << "the song after Space is not the song from frame " << landed << "'s first sample";
}

// The volume keys turn the song a step: each sample exactly the song's
// times the step's gain, the song's place kept. The mute key silences it
// as M does, and a volume key is heard through it, unmuting.
TEST_F(PlayerKeysTest, TheVolumeKeysTurnTheSongAStepAndUnmute) {
    ASSERT_NE(startListening({"--start", "60"}), 0u) << demoOutput(run);
    waitForPicture(screen.display, windowWait);
    sleepSeconds(1);
    ASSERT_TRUE(pressKey(screen.display, "XF86AudioLowerVolume"));
    sleepSeconds(1);
    ASSERT_TRUE(pressKey(screen.display, "XF86AudioMute"));
    sleepSeconds(1);
    const std::size_t muted = samplesHeard().size();
    sleepSeconds(0.5);
    const std::size_t stillMuted = samplesHeard().size();
    ASSERT_TRUE(pressKey(screen.display, "XF86AudioRaiseVolume"));
    sleepSeconds(1);
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
    const std::vector<float> heard = samplesHeard();

    const std::vector<float> song = songFromAMinuteIn(workDir, 30 * 44100);
    ASSERT_FALSE(song.empty());
    const std::size_t at = findSamples(heard, song, 0);
    ASSERT_NE(at, std::string::npos) << "the song from 60 s was not heard";
    // Full volume up to the first key, then a step down: 207 of 256.
    std::size_t i = findDeparture(heard, at, song);
    ASSERT_LT(i, muted) << "the volume key changed nothing";
    const float gain = float(207) / 256;
    std::size_t stepped = 0;
    for (i -= i % 2; i < heard.size() && i - at < song.size(); ++i, ++stepped)
        if (heard[i] != song[i - at] * gain) break;
    EXPECT_GT(stepped, std::size_t(44100)) << "not the song a step down after the key";
    // Then silence while muted, the song going on unheard: the device went
    // on (at least a quarter second of stereo in the half second waited).
    ASSERT_GT(stillMuted, muted + 44100 / 2) << "no samples arrived while muted";
    for (std::size_t j = muted; j < stillMuted; ++j)
        ASSERT_EQ(heard[j], 0.0f) << "sample " << j << " while muted";
    // And back at full volume (a step up from the last), from where the
    // song had got to.
    std::size_t back = skipSilence(heard, stillMuted);
    back -= back % 2;
    ASSERT_LT(back + probeSamples, heard.size()) << "nothing heard after the volume key";
    EXPECT_EQ(findSamples(song, heard, back), back - at) << "not the song at full volume, in place";
}

} // namespace
