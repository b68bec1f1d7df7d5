// SPDX-License-Identifier: MIT
// message_box_test.cpp - a failure that ends the run of the Windows demo
// started as from Explorer or the Start menu, with no console and no
// stream of its own: its line shows in a message box, and the run ends
// once the box is closed. Started from a console or with its stream sent
// to a file, the line goes there and no box holds the run up.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "temp_dir.h"
#include "wine_shell.h"
#include "x_session.h"

namespace {

namespace fs = std::filesystem;

// Generous bounds for a hung process, not speed targets: Wine starts slowly.
constexpr double boxWait = 60;
constexpr double boxHeld = 2;
constexpr const char *boxTitle = "Orvanelle";
const fs::path demo = fs::path(WINDOWS_BUILD) / "bin" / "orvanelle.exe";
// No monitor 3: the display does not open, an error of 2.
constexpr const char *failingArguments = " --display 3 --mute";

// Wine as cmake/wine-run sets it up, for a start that wine-run's own
// streams would spoil.
std::string wineEnvironment(const std::string &display) {
    return "env WINEDEBUG=-all LC_ALL=C.UTF-8 WINEDLLOVERRIDES='mscoree,mshtml=' WINEPREFIX=" +
           quoted(winePrefix().string()) + " DISPLAY=" + display + " ";
}

class WindowsMessageBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A prefix of another X server's lingers a few seconds.
        waitForWine(30);
        screen = startVirtualScreen(1024, 768);
    }

    void TearDown() override {
        if (!waitForWine(30)) killWine();
        stopVirtualScreen(screen);
    }

    VirtualScreen screen;
};

TEST_F(WindowsMessageBoxTest, WithoutAConsoleAFailureShowsInABoxThatEndsTheRun) {
    ASSERT_GT(screen.pid, 0);
    // start /unix launches the program on its own, as Explorer does: no
    // console to attach to, no handles to write to; start itself returns.
    const std::string command = wineEnvironment(screen.display) + "/usr/lib/wine/wine64 start " +
                                "/unix " + quoted(demo.string()) + failingArguments +
                                " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const unsigned long box = waitForShownWindow(screen.display, boxTitle, boxWait);
    ASSERT_NE(box, 0u) << "no message box";
    // The run waits for the box.
    EXPECT_FALSE(waitForWine(boxHeld)) << "the run ended with its box open";
    ASSERT_TRUE(requestClose(screen.display, box));
    EXPECT_TRUE(waitForWine(30)) << "the run went on after its box was closed";
}

TEST_F(WindowsMessageBoxTest, WithAStreamToWriteToTheFailureIsALineThere) {
    ASSERT_GT(screen.pid, 0);
    const TempDir dir;
    const fs::path err = dir.path / "err.txt";
    // Ended by timeout, should a box hold the run up.
    const std::string command = wineEnvironment(screen.display) + "timeout 60 " + quoted(WINE_RUN) +
                                " " + quoted(demo.string()) + failingArguments + " >/dev/null 2>" +
                                quoted(err.string());
    const int status = std::system(command.c_str());
    const std::string said = readFile(err);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << said;
    EXPECT_EQ(said,
              "orvanelle: the display did not open: no monitor 3: this system has 1 (0 to 0)\n");
}

} // namespace
