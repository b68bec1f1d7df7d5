// SPDX-License-Identifier: MIT
// options_test.cpp - the demo's command line: what runs, what prints, what is refused.
#include "options.h"

#include "documented_options.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

ParsedOptions parse(std::initializer_list<const char *> arguments) {
    std::vector<const char *> argv{"orvanelle"};
    argv.insert(argv.end(), arguments);
    return parseOptions(int(argv.size()), argv.data());
}

struct RunCase {
    const char *name;
    std::initializer_list<const char *> arguments;
    bool windowed;
    int monitor;
    int startFrame;
    bool mute;
    bool verbose;
};

// Command lines that run the demo, and the options they give.
TEST(Options, RunsWithWhatTheCommandLineSays) {
    const RunCase cases[] = {
        {"nothing: as it always was", {}, false, 0, 0, false, false},
        {"window", {"--window"}, true, 0, 0, false, false},
        {"monitor", {"--display", "1"}, false, 1, 0, false, false},
        {"window on a monitor", {"--window", "--display=2"}, true, 2, 0, false, false},
        {"start in whole seconds", {"--start", "30"}, false, 0, 1800, false, false},
        {"start in fractions, to the nearest frame",
         {"--start", "1.5083"},
         false,
         0,
         90,
         false,
         false},
        {"start at zero", {"--start", "0"}, false, 0, 0, false, false},
        {"frame", {"--frame", "1600"}, false, 0, 1600, false, false},
        {"last frame a start may open at", {"--frame", "5184000"}, false, 0, 5184000, false, false},
        {"24 hours in", {"--start", "86400"}, false, 0, 5184000, false, false},
        {"mute and verbose", {"--mute", "--verbose"}, false, 0, 0, true, true},
        {"everything",
         {"--verbose", "--frame=4480", "--window", "--mute", "--display", "0"},
         true,
         0,
         4480,
         true,
         true},
    };
    for (const RunCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedOptions parsed = parse(c.arguments);
        ASSERT_EQ(parsed.exitStatus, -1) << parsed.error;
        EXPECT_EQ(parsed.out, "");
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options.windowed, c.windowed);
        EXPECT_EQ(parsed.options.monitor, c.monitor);
        EXPECT_EQ(parsed.options.startFrame, c.startFrame);
        EXPECT_EQ(parsed.options.mute, c.mute);
        EXPECT_EQ(parsed.options.verbose, c.verbose);
    }
}

TEST(Options, HelpAndVersionPrintAndEndWithZero) {
    const ParsedOptions help = parse({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_EQ(help.error, "");
    EXPECT_EQ(helpOptions(help.out), sortedWords(ORVANELLE_DOCUMENTED_OPTIONS));
    // The keys' sentences come from the same list; the help reaches
    // consoles of any code page, so it is plain ASCII.
    EXPECT_NE(help.out.find("Escape quits."), std::string::npos);
    EXPECT_TRUE(
        std::all_of(help.out.begin(), help.out.end(), [](char c) { return c > 0 && c < 127; }));
    // Help among other options still only prints.
    const ParsedOptions among = parse({"--window", "-h", "--mute"});
    EXPECT_EQ(among.exitStatus, 0);
    EXPECT_EQ(among.out, help.out);

    const ParsedOptions version = parse({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, "orvanelle " ORVANELLE_TEST_VERSION "\n");
    EXPECT_EQ(version.error, "");
}

// Asked for by the desktop entry, which may pass it before or after
// anything else: counted in a command line refused too, whose error it is
// then to show.
TEST(Options, MessageBoxIsAskedForWhereverItStands) {
    struct Case {
        const char *name;
        std::initializer_list<const char *> arguments;
        int exitStatus;
        bool messageBox;
    };
    const Case cases[] = {
        {"not asked", {"--window"}, -1, false},
        {"asked", {"--message-box"}, -1, true},
        {"asked with a window", {"--window", "--message-box"}, -1, true},
        {"asked before a fault", {"--message-box", "--fullscreen"}, 2, true},
        {"asked after a fault", {"--frame", "x", "--message-box"}, 2, true},
        {"a fault, not asked", {"--fullscreen"}, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedOptions parsed = parse(c.arguments);
        EXPECT_EQ(parsed.exitStatus, c.exitStatus);
        EXPECT_EQ(parsed.options.messageBox, c.messageBox);
    }
}

struct ErrorCase {
    const char *name;
    std::initializer_list<const char *> arguments;
    const char *mentions; // what the one error line must name
};

// Refused command lines end with 2 after one error line and the usage, so
// a typing slip never opens a full-screen window.
TEST(Options, RefusesBadCommandLinesWithTwo) {
    const ErrorCase cases[] = {
        {"unknown option", {"--fullscreen"}, "--fullscreen"},
        {"stray argument", {"now"}, "now"},
        {"monitor not a number", {"--display", "two"}, "--display"},
        {"negative monitor", {"--display", "-1"}, "monitors are counted 0, 1, 2 and on"},
        {"monitor without a value", {"--display"}, "--display"},
        {"negative start", {"--start", "-5"}, "--start"},
        {"start not a number", {"--start", "1:30"}, "--start"},
        {"start past the last frame", {"--start", "86400.01"}, "--start"},
        // Not a number passes any range check; it must not open at a frame
        // the conversion happens to give.
        {"start not a number: nan", {"--start", "nan"}, "--start"},
        {"start not a number: NaN", {"--start", "NaN"}, "--start"},
        {"start not a number: -nan", {"--start", "-nan"}, "--start"},
        {"start not a number: nan(1)", {"--start", "nan(1)"}, "--start"},
        {"start infinite", {"--start", "inf"}, "--start"},
        {"start infinite, spelt out", {"--start", "infinity"}, "--start"},
        {"start infinitely early", {"--start", "-inf"}, "--start"},
        {"negative frame", {"--frame", "-1"}, "--frame"},
        {"fractional frame", {"--frame", "2.5"}, "--frame"},
        {"frame past the last", {"--frame", "5184001"}, "--frame"},
        {"frame past any int", {"--frame", "2147483647"}, "--frame"},
        {"start and frame together", {"--start", "3", "--frame", "10"}, "--frame"},
        {"flag given a value it cannot mean", {"--mute=maybe"}, "maybe"},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedOptions parsed = parse(c.arguments);
        EXPECT_EQ(parsed.exitStatus, 2);
        EXPECT_EQ(parsed.out, "");
        EXPECT_EQ(parsed.error.rfind("error: ", 0), 0u) << parsed.error;
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
        EXPECT_NE(parsed.error.find(c.mentions), std::string::npos) << parsed.error;
        // A line a reader takes in at once: no bound of 309 digits.
        EXPECT_LT(parsed.error.size(), 100u) << parsed.error;
        // Then the usage, whole.
        EXPECT_NE(parsed.usage.find("--verbose"), std::string::npos);
    }
}
} // namespace
