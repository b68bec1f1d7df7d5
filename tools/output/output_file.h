// SPDX-License-Identifier: MIT
// output_file.h - a tool's output file, written whole and alone, then put
// in place in one step.
//
// Every file a tool makes (a PNG, a video and its sound track, a picture,
// the song) is written through an OutputFile. It is made in the folder of
// the name it is for, so that it can take that name by a rename, and until
// then nothing is seen under that name, nor under any name another run
// uses:
//  - on Linux, where the folder's file system can (O_TMPFILE), it has no
//    name at all, so it vanishes with the process however that ends,
//    SIGKILL included;
//  - elsewhere it has a hidden name of its own (hidden_name.h), made
//    exclusively, which is removed when the file is dropped, and on SIGINT,
//    SIGTERM or SIGHUP (interruption.h).
// publish() puts it in place: its bytes on the disk first (fsync), then one
// rename over the name, then the folder on the disk too, so that after a
// crash the name holds the old file or the whole new one. A file without a
// name is given one by a link of /proc/self/fd/N (linking the descriptor
// itself needs a capability users lack on older kernels): straight to its
// name when nothing holds that yet, else to a hidden name first, since a
// link cannot replace a file, and then the rename. On Windows: FlushFileBuffers, then MoveFileExW
// with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH. Whatever stood under the name stays as
// it was until then, and for good when anything fails. Two runs writing one name each write their
// own file; the name ends as one of them, whole.
//
// Each failure is one line naming the file and the system's reason:
// "cannot write out/frame-00001.png: No space left on device".
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "interruption.h"

class OutputFile {
  public:
    OutputFile() = default;
    // Drops the file unless it was published.
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Makes the file that will be path, empty, in path's folder. False with
    // the reason in *error.
    bool create(const std::filesystem::path &path, std::string *error);

    // Appends size bytes. False with the reason in *error.
    bool write(const void *bytes, std::size_t size, std::string *error);

    // Puts the file in place under its path. False with the reason in
    // *error; the file is dropped then, and the path keeps what it had.
    bool publish(std::string *error);

    // Drops the file: nothing of it stays. Does nothing when there is none.
    void discard();

    // How another process (ffmpeg) opens this same file. Its hidden name
    // while it has one; an empty path when it has none, and then the child
    // is handed descriptor() as number childNumber and opens
    // /proc/self/fd/childNumber. On Windows always a name.
    const std::filesystem::path &temporaryPath() const { return temporary; }
    std::intptr_t descriptor() const { return handle; }
    // That name or /proc path, in UTF-8, as the child's command line takes it.
    std::string childPath(int childNumber) const;

  private:
    std::filesystem::path target;    // the name it is for
    std::filesystem::path temporary; // its own name, empty while it has none
    std::intptr_t handle = -1;       // a descriptor, or a Windows HANDLE
    std::intptr_t folder = -1;       // POSIX: the target's folder, opened
    Remembered cleanup = -1;
};

// Writes size bytes as path's new file: made, written and published, or,
// when anything fails, nothing at all. False with the reason in *error.
bool writeOutputFile(const std::filesystem::path &path, const void *bytes, std::size_t size,
                     std::string *error);

// For tests: every file made from now on (true) takes a hidden name at
// once, as where the file system cannot make one without, so that both
// ways are tried on one machine. No effect on Windows, where every file
// has a name.
void makeNamedFilesOnly(bool named);
