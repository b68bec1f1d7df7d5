// SPDX-License-Identifier: MIT
// command_line.h - how every tool reads its command line and how it ends.
//
// One convention of exit statuses for every program of the project (the
// demo, the tools, the site's server and the scripts): 0 the work is done,
// 1 the work failed, 2 the command line was bad. A bad command line is one
// line on standard error, "PROGRAM: error: WHAT", before any work. --help
// and --version print on standard output and end with 0, or with 1 and a
// line saying why when what they printed could not all be written (a full
// disk, a closed pipe); so does everything a tool prints there
// (finishOutput).
#pragma once

#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "platform/system_text.h"

namespace exitStatus {
constexpr int done = 0;
constexpr int failed = 1;
constexpr int badUsage = 2;
} // namespace exitStatus

// status, or failed with one line on standard error when what the program
// printed on standard output has not all been written.
inline int finishOutput(const std::string &program, int status) {
    const std::string trouble = outputTrouble(stdout);
    if (trouble.empty()) return status;
    printText(stderr, "%s: cannot write to standard output: %s\n", program.c_str(),
              trouble.c_str());
    return exitStatus::failed;
}

// Reads the command line (main's argc and argv, as the system gives them:
// on Windows the wide command line, system_text.h) into app, which has
// --version added (the project's version) and is named after its program.
// -1 when the work is
// to go on; else the status to end with now: done after the help or the
// version, or failed when they could not be written; badUsage after one
// error line for anything CLI11 refuses.
inline int readCommandLine(CLI::App &app, int argc, char **argv) {
    const std::string program = app.get_name();
    app.set_version_flag("--version", program + " " ORVANELLE_VERSION);
    const ProgramArguments arguments(argc, argv);
    try {
        app.parse(arguments.count(), arguments.values());
        return -1;
    } catch (const CLI::CallForHelp &) {
        writeText(stdout, app.help());
        return finishOutput(program, exitStatus::done);
    } catch (const CLI::CallForVersion &e) {
        writeText(stdout, std::string(e.what()) + "\n");
        return finishOutput(program, exitStatus::done);
    } catch (const CLI::ParseError &e) {
        // One line: CLI11's messages may carry a line break of their own.
        std::string what = e.what();
        for (char &c : what)
            if (c == '\n') c = ' ';
        printText(stderr, "%s: error: %s\n", program.c_str(), what.c_str());
        return exitStatus::badUsage;
    }
}
