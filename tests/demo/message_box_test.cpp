// SPDX-License-Identifier: MIT
// message_box_test.cpp - a failure that ends the run, started from the
// desktop's menu: with --message-box (which the desktop entry passes) the
// fatal line shows in a box as well, and the run ends once it is closed;
// without it, the line alone and an end at once.
#include "demo_fixture.h"

#include <string>
#include <vector>

namespace {

// SDL's box is a window of its own, titled as the demo's would be.
constexpr const char *boxTitle = "Orvanelle";
// How long a run that is to wait on its box is watched, still running.
constexpr double boxHeld = 1.0;

TEST_F(DemoTest, AFailureShowsInABoxWhenAskedAndTheRunWaitsForIt) {
    struct Case {
        const char *name;
        std::vector<std::string> arguments;
        int status;
        const char *line; // the start of the one fatal line
    };
    const Case cases[] = {
        {"a monitor the system lacks",
         {"--message-box", "--display", "3"},
         2,
         "orvanelle: the display did not open: no monitor 3"},
        {"a refused command line, the option after the fault",
         {"--fullscreen", "--message-box"},
         2,
         "orvanelle: error: "},
    };
    screen = startVirtualScreen(640, 480);
    ASSERT_GT(screen.pid, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run = startDemo(ORVANELLE_DEMO_PATH, workDir.string(), screen.display, true, c.arguments);
        const unsigned long box = waitForShownWindow(screen.display, boxTitle, windowWait);
        ASSERT_NE(box, 0u) << demoOutput(run);
        sleepSeconds(boxHeld);
        EXPECT_TRUE(stillRunning(run)) << "the run ended with its box open";
        // The line is said before the box, for whoever reads it.
        EXPECT_EQ(demoOutput(run).rfind(c.line, 0), 0u) << demoOutput(run);
        ASSERT_TRUE(requestClose(screen.display, box));
        EXPECT_EQ(waitForExit(run, exitWait), c.status);
        fs::remove(run.outputPath);
    }
}

TEST_F(DemoTest, WithoutTheOptionAFailureEndsAtOnceWithItsLine) {
    screen = startVirtualScreen(640, 480);
    ASSERT_GT(screen.pid, 0);
    run =
        startDemo(ORVANELLE_DEMO_PATH, workDir.string(), screen.display, true, {"--display", "3"});
    EXPECT_EQ(waitForExit(run, failureWait), 2);
    const std::string said = demoOutput(run);
    EXPECT_EQ(said.rfind("orvanelle: the display did not open: no monitor 3", 0), 0u) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

} // namespace
