// SPDX-License-Identifier: MIT
// write_whole_posix.cpp - a block written whole with write(2); see write_whole.h.
#include "write_whole.h"

#include <unistd.h>

#include <cerrno>

unsigned long writeWhole(std::intptr_t handle, const void *bytes, std::size_t size) {
    const char *at = static_cast<const char *>(bytes);
    while (size > 0) {
        const ssize_t put = ::write(int(handle), at, size);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return unsigned(errno);
        if (put == 0) return ENOSPC;
        at += put;
        size -= std::size_t(put);
    }
    return 0;
}
