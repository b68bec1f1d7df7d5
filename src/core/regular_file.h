// SPDX-License-Identifier: MIT
// regular_file.h - a data file opened for reading only when it is a regular
// file: what the pictures' loader and the song's reader both read through.
//
// A symbolic link is followed. Anything else in a data file's place is
// refused before a byte is read and reads as a missing file: a FIFO would
// keep its reader waiting for a writer for ever, a device such as /dev/zero
// never ends, a folder has no bytes to give. The path is looked at before it
// is opened, so a device is not even opened, and the open itself never
// waits, so a FIFO swapped in between the look and the open is refused at
// once too. This is the one unit below the platform layer that calls the
// operating system, one file per system (regular_file_posix.cpp,
// regular_file_windows.cpp), chosen by the build.
#pragma once

#include <cstddef>
#include <cstdint>

class RegularFile {
  public:
    // Opens path when it names a regular file; isOpen() says whether it did.
    explicit RegularFile(const char *path);
    ~RegularFile();
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;

    bool isOpen() const { return descriptor >= 0; }
    // Why it is not open: the system's errno for the look or the open
    // (ENOENT, EACCES, ...), or 0 when it is open or when what stands at
    // the path is no regular file.
    int openError() const { return reason; }
    // The file's size in bytes when it was opened; 0 when it is not open.
    std::uint64_t size() const { return bytes; }
    // Reads the next bytes into buffer until size of them or the file's end,
    // whichever comes first, and returns how many it read (0 when the file is
    // not open). A read error ends the reading early and sets failed().
    std::size_t read(std::uint8_t *buffer, std::size_t size);
    bool failed() const { return error; }

  private:
    int descriptor = -1;
    std::uint64_t bytes = 0;
    bool error = false;
    int reason = 0;
};
