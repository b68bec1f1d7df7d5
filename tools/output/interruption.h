// SPDX-License-Identifier: MIT
// interruption.h - a tool stopped from outside ends clean.
//
// On SIGINT, SIGTERM and SIGHUP (on Windows: Ctrl-C, Ctrl-Break and the
// console closing) the children a tool still runs (ffmpeg) are killed and
// waited for, so that they write nothing more; the temporary files it still
// has under a name are removed; and it ends by the same signal, so that its
// shell sees 130, 143 or 129 as after any program stopped so (Windows:
// status 0xC000013A, as Ctrl-C gives). Files without a name
// (output_file.h) need nothing: they go with the process, however it ends.
// The handlers are put in place the first time anything is remembered, and
// nothing here runs otherwise; the program's own ending is untouched.
//
// A child is forgotten before it is reaped, so that a signal never kills a
// process that took its number. The handler runs on the tool's own
// threads, not on its helpers' (startHelperThread).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <thread>

// What a remembered thing is known by until it is forgotten; negative when
// there was no room (at most 8 children and 16 files at once) or the path
// was too long to keep, and it will not be cleaned.
using Remembered = int;

// A child process: a pid, or on Windows a process handle.
Remembered rememberChild(std::intptr_t process);
void forgetChild(Remembered slot);

// A file to remove, by its whole path.
Remembered rememberTemporary(const std::filesystem::path &path);
void forgetTemporary(Remembered slot);

// Starts body on a thread that takes none of the signals above (they go
// to the threads that remember and forget), for a tool's helper threads.
std::thread startHelperThread(std::function<void()> body);
