// SPDX-License-Identifier: MIT
// capture_run_posix.cpp - the capture tool stopped by a signal, through
// the POSIX shell, and run on a disk that fills up; see capture_run.h.
#include "capture_run.h"

#include <sys/wait.h>

#include <cstdlib>

#include "emulator.h"
#include "scene_fixture.h"
#include "small_disk.h"
#include "temp_dir.h"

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
    run.err = readFile(err);
    fs::remove(err);
    return run;
}

SmallDiskCapture captureOnSmallDisk(const fs::path &seed, std::size_t freeBytes,
                                    const fs::path &kept, const std::string &args) {
    // Off the disk, whose room is the tool's to fill: beside kept, off it too.
    const fs::path said = kept.parent_path() / (kept.filename().string() + ".stderr");
    fs::remove_all(kept);
    const SmallDiskRun run = onSmallDisk(seed, freeBytes, kept, [&](const fs::path &disk) {
        return runCommand("cd '" + disk.string() + "' && " + programWords(CAPTURE_BINARY) + " " +
                          args + " 2>'" + said.string() + "'");
    });
    SmallDiskCapture result{run.skipped, run.status, readFile(said)};
    fs::remove(said);
    return result;
}
