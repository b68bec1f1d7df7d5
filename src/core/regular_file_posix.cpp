// SPDX-License-Identifier: MIT
// regular_file_posix.cpp - the regular-file-only open and read on a POSIX
// system; see regular_file.h.
#include "core/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RegularFile::RegularFile(const char *path) {
    struct stat info {};
    if (!path) return;
    if (::stat(path, &info) != 0) {
        reason = errno;
        return;
    }
    if (!S_ISREG(info.st_mode)) return;
    const int file = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) {
        reason = errno;
        return;
    }
    // What was opened is what is read: the name may have been pointed
    // elsewhere since it was looked at.
    if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        ::close(file);
        return;
    }
    descriptor = file;
    bytes = std::uint64_t(info.st_size);
}

RegularFile::~RegularFile() {
    if (descriptor >= 0) ::close(descriptor);
}

std::size_t RegularFile::read(std::uint8_t *buffer, std::size_t size) {
    std::size_t got = 0;
    while (descriptor >= 0 && got < size) {
        // One call reads at most what a signed count can say.
        const std::size_t ask =
            size - got < std::size_t(1) << 30 ? size - got : std::size_t(1) << 30;
        const auto n = ::read(descriptor, buffer + got, ask);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = true;
        if (n <= 0) break;
        got += std::size_t(n);
    }
    return got;
}
