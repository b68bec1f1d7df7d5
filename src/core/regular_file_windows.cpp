// SPDX-License-Identifier: MIT
// regular_file_windows.cpp - the regular-file-only open and read on
// Windows; see regular_file.h.
//
// The name is UTF-8 (utf8_path.h) and goes to the wide calls, so that any
// folder's letters reach the file system as they are. The file is read in
// binary mode: the C library's default text mode would turn CR LF bytes
// into LF and stop at a 0x1A byte, which a song and the pictures hold.
// Windows has no FIFOs; its devices (NUL, CON) are not regular files.
#include "core/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/utf8_path.h"

namespace {
bool regular(const struct _stat64 &info) {
    return (info.st_mode & _S_IFMT) == _S_IFREG;
}
} // namespace

RegularFile::RegularFile(const char *path) {
    if (!path) return;
    const std::filesystem::path name = utf8Path(path);
    struct _stat64 info {};
    if (::_wstat64(name.c_str(), &info) != 0) {
        reason = errno;
        return;
    }
    if (!regular(info)) return;
    const int file = ::_wopen(name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (file < 0) {
        reason = errno;
        return;
    }
    // What was opened is what is read: the name may have been pointed
    // elsewhere since it was looked at.
    if (::_fstat64(file, &info) != 0 || !regular(info) || info.st_size < 0) {
        ::_close(file);
        return;
    }
    descriptor = file;
    bytes = std::uint64_t(info.st_size);
}

RegularFile::~RegularFile() {
    if (descriptor >= 0) ::_close(descriptor);
}

std::size_t RegularFile::read(std::uint8_t *buffer, std::size_t size) {
    std::size_t got = 0;
    while (descriptor >= 0 && got < size) {
        // One call reads at most what its unsigned int count can say.
        const std::size_t ask =
            size - got < std::size_t(1) << 30 ? size - got : std::size_t(1) << 30;
        const int n = ::_read(descriptor, buffer + got, unsigned(ask));
        if (n < 0) error = true;
        if (n <= 0) break;
        got += std::size_t(n);
    }
    return got;
}
