// SPDX-License-Identifier: MIT
// options.cpp - the demo's command line through CLI11; see options.h.
#include "options.h"

#include "core/timeline.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <CLI/CLI.hpp>

namespace {
constexpr const char *programName = "orvanelle";

// One line: CLI11's messages may carry a line break of their own.
std::string oneLine(std::string text) {
    for (char &c : text)
        if (c == '\n') c = ' ';
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Refuses what reads as a number but is none (nan), before a range check,
// which nan passes: every comparison with it is false. Infinities are
// numbers to a range, and out of any.
const CLI::Validator aNumber(
    [](std::string &input) {
        char *end = nullptr;
        const double value = std::strtod(input.c_str(), &end);
        if (end != input.c_str() && *end == '\0' && std::isnan(value))
            return "Value " + input + " is not a number";
        return std::string();
    },
    "");

// A monitor is counted from 0. CLI::NonNegativeNumber would say so with
// the largest double as its upper bound, all 309 digits of it.
const CLI::Validator aMonitor(
    [](std::string &input) {
        char *end = nullptr;
        const long long value = std::strtoll(input.c_str(), &end, 10);
        if (end == input.c_str() || *end != '\0' || value < 0)
            return "Value " + input + " is no monitor: monitors are counted 0, 1, 2 and on";
        return std::string();
    },
    "");
} // namespace

ParsedOptions parseOptions(int argc, const char *const *argv) {
    ParsedOptions parsed;
    DemoOptions &options = parsed.options;
    CLI::App app{"A real-time demo: a coast at dusk, a lighthouse, birds and the sea, with its "
                 "own song. " ORVANELLE_KEYS_LINE,
                 programName};
    app.set_version_flag("--version", std::string(programName) + " " ORVANELLE_VERSION);
    app.add_flag("--window", options.windowed,
                 "Show in a resizable window (640x480 at first) instead of full screen");
    app.add_option("--display", options.monitor, "Monitor to show on, counted from 0")
        ->check(aMonitor)
        ->type_name("N");
    double seconds = 0;
    auto *start =
        app.add_option("--start", seconds, "Open SECONDS into the demo, with the song in step")
            ->check(aNumber)
            ->check(CLI::Range(0.0, double(lastOpenFrame) / framesPerSecond))
            ->type_name("SECONDS");
    app.add_option("--frame", options.startFrame, "Open at frame N (60 a second)")
        ->check(CLI::Range(0, int(lastOpenFrame)))
        ->type_name("N")
        ->excludes(start);
    app.add_flag("--mute", options.mute, "Open no sound device");
    app.add_flag("--verbose", options.verbose,
                 "Say on standard error why the display, the song or a picture was not used");
    app.add_flag("--message-box", options.messageBox,
                 "Show a failure that ends the run in a message box too");
    // Looked for by hand as well, whatever the parser refuses: a desktop
    // entry's refused command line is to be shown in the box too.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--message-box") == 0) options.messageBox = true;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &) {
        parsed.exitStatus = 0;
        parsed.out = app.help();
        return parsed;
    } catch (const CLI::CallForVersion &e) {
        parsed.exitStatus = 0;
        parsed.out = std::string(e.what()) + "\n";
        return parsed;
    } catch (const CLI::ParseError &e) {
        parsed.exitStatus = 2;
        parsed.error = "error: " + oneLine(e.what());
        parsed.usage = app.help();
        return parsed;
    }
    if (start->count() > 0) options.startFrame = int(std::lround(seconds * framesPerSecond));
    return parsed;
}
