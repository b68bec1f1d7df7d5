// SPDX-License-Identifier: MIT
// capture_run.h - running the capture tool binary as a user does, in a
// working folder of fixture assets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct ToolRun {
    int status;
    std::string out, err;
};

// Runs the tool in `cwd` with `args` (already shell-quoted where needed);
// `prefix` goes before it in the same shell (limits, traps).
ToolRun capture(const std::filesystem::path &cwd, const std::string &args,
                const std::string &prefix = "");

// Runs the tool in cwd as capture does, and sends it `signal` as soon as
// the file `ready` (relative to cwd) exists (POSIX systems only). How it ended: by a signal
// (its number), or with an exit status.
struct StoppedRun {
    int signal = 0; // 0: it exited, with status
    int status = -1;
    std::string err;
};
StoppedRun captureStopped(const std::filesystem::path &cwd, const std::string &args,
                          const std::string &ready, int signal);

// Runs the tool with args in a copy of seed on a disk that fills up, with
// freeBytes free beyond the copy (onSmallDisk, POSIX systems only); what
// the disk then holds is copied into kept, emptied first, and what the
// tool said beside it. skipped says why, when no such disk can be made here.
struct SmallDiskCapture {
    std::string skipped; // empty when it ran
    int status = -1;
    std::string err;
};
SmallDiskCapture captureOnSmallDisk(const std::filesystem::path &seed, std::size_t freeBytes,
                                    const std::filesystem::path &kept, const std::string &args);

// True for exactly one line starting "orvanelle-capture: error: ".
bool isOneErrorLine(const std::string &err);

// Deterministic noise: PNG cannot squeeze it, and every byte differs.
std::vector<std::uint8_t> noise(std::size_t n, std::uint32_t seed);

// The pattern panorama, a noise logo and a caption sheet with sparse ink in
// every band, under dir/data.
void writeFixtureAssets(const std::filesystem::path &dir);
