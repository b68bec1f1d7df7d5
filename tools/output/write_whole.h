// SPDX-License-Identifier: MIT
// write_whole.h - every byte of a block written to a file or a pipe, or the
// system's reason why not.
//
// A write may put fewer bytes than it was given (a pipe's room, a signal
// part way) or be interrupted before it puts any (EINTR): either way the
// rest is written again until none is left, so that a caller sees all or
// a failure, never a silent short file or a frame cut in two.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes size bytes to handle (a descriptor, or on Windows a HANDLE). 0
// when every byte was written; else the system's code for why not (an
// errno value, or on Windows a GetLastError one). A write that puts nothing
// and names no reason reads as a full disk (ENOSPC, ERROR_DISK_FULL).
unsigned long writeWhole(std::intptr_t handle, const void *bytes, std::size_t size);
