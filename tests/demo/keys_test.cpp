// SPDX-License-Identifier: MIT
// keys_test.cpp - what Space and M do to the picture; how they treat the
// song is in sound_test.cpp, the full-screen keys in full_screen_test.cpp.
#include "demo_fixture.h"

#include <chrono>
#include <string>
#include <vector>

namespace {

// Space stops the timeline where it stands: the frame shown then stays, the
// same to the pixel a second later, and is drawn again when the window is
// made anew (F11 there and back) while other keys are answered. After a
// second Space the frames go on from that frame, paced from the moment it
// came: the pause is not made up by frames ahead of the clock. M mutes
// without stopping the picture.
TEST_F(DemoTimelineTest, SpacePausesThePictureAndItGoesOnFromTheFrameItStoppedAt) {
    ASSERT_EQ(frames.size(), std::size_t(lastTold + 1));
    // From frame 424 on, one look names its frame.
    ASSERT_NE(startOnScreen(screenWide, screenTall, {"--frame", "430"}), 0u) << demoOutput(run);
    ASSERT_NE(waitForPicture(screen.display, windowWait).width, 0);
    sleepSeconds(0.5);
    ASSERT_TRUE(pressKey(screen.display, "space"));
    sleepSeconds(0.3);
    const Seen paused = look(lastTold);
    ASSERT_EQ(paused.frames.size(), 1u) << "the paused screen shows no one frame of 0-" << lastTold;
    const int stood = paused.frames[0];
    EXPECT_GE(stood, 430);
    const Screenshot first = takeScreenshot(screen.display);
    sleepSeconds(1);
    const Screenshot second = takeScreenshot(screen.display);
    ASSERT_EQ(first.width, screenWide);
    EXPECT_TRUE(first.pixels == second.pixels) << "the picture moved while paused";

    ASSERT_TRUE(pressKey(screen.display, "m"));
    for (int width : {640, screenWide}) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(pressKey(screen.display, "F11"));
        WindowBox box;
        for (int i = 0; i < 200 && box.width != width; ++i) {
            sleepSeconds(0.05);
            box = windowBox(screen.display, waitForWindow(screen.display, "Orvanelle", windowWait));
        }
        ASSERT_EQ(box.width, width);
    }
    sleepSeconds(0.5);
    const Seen remade = look(lastTold);
    EXPECT_EQ(remade.frames, std::vector<int>{stood}) << "the new window lost the paused frame";

    const Steady::time_point pressed = Steady::now();
    ASSERT_TRUE(pressKey(screen.display, "space"));
    sleepSeconds(0.5);
    const Seen resumed = look(lastTold);
    ASSERT_TRUE(pressKey(screen.display, "m"));
    sleepSeconds(0.5);
    const Seen unmuted = look(lastTold);
    ASSERT_TRUE(pressKey(screen.display, "Escape"));
    EXPECT_EQ(waitForExit(run, exitWait), 0);
    EXPECT_EQ(demoOutput(run), "");

    ASSERT_EQ(resumed.frames.size(), 1u) << "the screen shows no one frame of 0-" << lastTold;
    const int goneOn = resumed.frames[0];
    const double sincePress = std::chrono::duration<double>(resumed.after - pressed).count();
    EXPECT_GT(goneOn, stood) << "the picture did not go on";
    // Two frames of slack, as for the clock; the pause was over two seconds,
    // 120 frames, which a timeline that kept running would show.
    EXPECT_LE(goneOn, stood + sincePress * 60 + 2) << "frames ahead of the clock after the pause";
    ASSERT_EQ(unmuted.frames.size(), 1u) << "the screen shows no one frame of 0-" << lastTold;
    EXPECT_GT(unmuted.frames[0], goneOn) << "M stopped the picture";
    RecordProperty("frames", std::to_string(stood) + " paused, " + std::to_string(goneOn) +
                                 " after " + std::to_string(sincePress) + " s, " +
                                 std::to_string(unmuted.frames[0]) + " after M");
}

} // namespace
