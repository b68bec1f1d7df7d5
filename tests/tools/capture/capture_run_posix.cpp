// SPDX-License-Identifier: MIT
// capture_run_posix.cpp - the capture tool stopped by a signal, through
// the POSIX shell; see capture_run.h.
#include "capture_run.h"
#include "emulator.h"

#include <sys/wait.h>

#include <cstdlib>

namespace fs = std::filesystem;

StoppedRun captureStopped(const fs::path &cwd, const std::string &args, const std::string &ready,
                          int signal) {
    const fs::path err = cwd / ".stderr";
    // The shell becomes the tool (exec), so the watcher it left behind
    // signals the tool by the shell's number; the tool keeps the default
    // actions, which a job put in the background would not.
    const std::string command = "cd '" + cwd.string() + "' || exit 1; (while [ ! -e '" + ready +
                                "' ]; do sleep 0.02; done; kill -" + std::to_string(signal) +
                                " $$) & exec " + programWords(CAPTURE_BINARY) + " " + args +
                                " >/dev/null 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    StoppedRun run;
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.err = slurp(err);
    fs::remove(err);
    return run;
}
