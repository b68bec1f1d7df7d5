// SPDX-License-Identifier: MIT
// song_file.cpp - a song's file read whole, within the cap; see song_file.h.
#include "audio/song_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/file_kind.h"
#include "core/regular_file.h"

std::vector<std::uint8_t> readSongFile(const char *path) {
    RegularFile file(path);
    if (!file.isOpen() || file.size() == 0 || file.size() > maxSongBytes) return {};
    // The size can change while it is read: never read past the cap, and
    // treat a file that grew past it as too big.
    std::vector<std::uint8_t> bytes(std::size_t(file.size()));
    std::size_t got = file.read(bytes.data(), bytes.size());
    while (got == bytes.size() && !file.failed()) {
        if (bytes.size() > maxSongBytes) return {};
        bytes.resize(std::min(bytes.size() * 2, maxSongBytes + 1));
        const std::size_t more = file.read(bytes.data() + got, bytes.size() - got);
        if (more == 0) break;
        got += more;
    }
    if (file.failed() || got > maxSongBytes) return {};
    bytes.resize(got);
    return bytes;
}

namespace {
// A size in whole megabytes, or gigabytes past a thousand of them, rounded up.
std::string sizeInWords(std::uint64_t bytes) {
    constexpr std::uint64_t mega = std::uint64_t(1) << 20;
    const std::uint64_t megabytes = (bytes + mega - 1) / mega;
    if (megabytes < 1024) return std::to_string(megabytes) + " MB";
    return std::to_string((megabytes + 1023) / 1024) + " GB";
}
} // namespace

std::string songFileTrouble(const char *path) {
    if (const char *kind = irregularFileKind(path))
        return std::string("is ") + kind + ", not a regular file";
    const RegularFile file(path);
    if (!file.isOpen()) {
        if (file.openError() == ENOENT) return songFileMissing;
        // Changed since it was looked at into what is refused unread.
        if (file.openError() == 0) return "is not a regular file";
        return std::string("cannot be read: ") + std::strerror(file.openError());
    }
    if (file.size() == 0) return "is empty";
    if (file.size() > maxSongBytes)
        return "is " + sizeInWords(file.size()) + ", over the " + sizeInWords(maxSongBytes) +
               " a song may have";
    return "is not a whole XM module";
}
