// SPDX-License-Identifier: MIT
// song_file.h - a song's file read whole, by the same rules on every
// platform: the native decoder and the browser's loader alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// No real song comes near this (ours is under 2 MB); a bigger file, such as
// /dev/zero or a huge sparse file put in a song's place, is refused unread.
constexpr std::size_t maxSongBytes = std::size_t(32) << 20;

// Returns the whole file at path when it is a regular file (or a link to
// one) of at most maxSongBytes; otherwise an empty vector. Read as the
// pictures are (core/regular_file.h), so a FIFO without a writer is refused
// rather than waited on, and a device is not opened.
std::vector<std::uint8_t> readSongFile(const char *path);

// Why readSongFile(path) or the check after it gives no song, as words to
// follow the path in a message: "does not exist", "is a FIFO, not a
// regular file", "is empty", "is 40 MB, over the 32 MB a song may have",
// "cannot be read: Permission denied"; for a file that reads, "is not a
// whole XM module", which is then what stops it. Looks, but reads nothing.
std::string songFileTrouble(const char *path);
constexpr const char *songFileMissing = "does not exist";
