// SPDX-License-Identifier: MIT
// small_disk.h - a test's work on a disk that fills up: a tmpfs of a few
// pages, mounted for that work alone.
//
// The work runs in a child process with a mount namespace of its own, so
// the mount is seen by nothing else and goes with the child: as root (as
// CI runs) a plain one; as another user one inside a user namespace of its
// own, where the system allows that. Where neither can be made, nothing
// runs and the reason is given, for the test to skip with.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

struct SmallDiskRun {
    std::string skipped; // why it could not run; empty when it ran
    int status = -1;     // what work returned
};

// Mounts a tmpfs on a fresh folder, copies seed's contents into it, leaves
// freeBytes (rounded up to whole 4 KiB pages) free beyond what they take,
// runs work(disk) with the disk's folder, and copies what the disk then
// holds (hidden files too) into kept, which must be elsewhere. work runs in
// the child: it may run programs and write files, but not use the test's
// assertions; it returns a status for the test to check.
SmallDiskRun onSmallDisk(const std::filesystem::path &seed, std::size_t freeBytes,
                         const std::filesystem::path &kept,
                         const std::function<int(const std::filesystem::path &disk)> &work);
