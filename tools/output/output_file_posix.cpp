// SPDX-License-Identifier: MIT
// output_file_posix.cpp - an output file without a name until it is put in
// place, on Linux; a hidden one of its own elsewhere; see output_file.h.
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/utf8_path.h"
#include "hidden_name.h"
#include "write_whole.h"

namespace {
namespace fs = std::filesystem;

// Tries before giving up on a free hidden name: each is taken only by a
// chance of one in 2^41, so running out means something else is wrong.
constexpr int nameTries = 16;
constexpr mode_t fileMode = 0666; // less the umask, as for any new file

bool namedOnly = false;

bool failWith(const fs::path &path, int error, std::string *message) {
    if (message) *message = "cannot write " + utf8Name(path) + ": " + std::strerror(error);
    return false;
}

std::string procPath(int descriptor) {
    return "/proc/self/fd/" + std::to_string(descriptor);
}

// A file of the folder's without a name, when its file system makes one
// and /proc can give it one later; -1 otherwise, with errno 0 when a named
// file should be tried instead.
int unnamedFile(int folder) {
    errno = 0;
    if (namedOnly) return -1;
#ifdef O_TMPFILE
    const int file = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, fileMode);
    if (file < 0) {
        // The kernel or the file system has no such files (an old kernel
        // reads O_TMPFILE as a folder opened for writing).
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) errno = 0;
        return -1;
    }
    // Without /proc (a bare chroot) the file could never be given a name.
    if (access(procPath(file).c_str(), F_OK) != 0) {
        close(file);
        errno = 0;
        return -1;
    }
    return file;
#else
    (void)folder;
    return -1;
#endif
}

// The folder a path's file goes into, "." for a bare name.
fs::path folderOf(const fs::path &path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}
} // namespace

void makeNamedFilesOnly(bool named) {
    namedOnly = named;
}

OutputFile::~OutputFile() {
    discard();
}

bool OutputFile::create(const fs::path &path, std::string *error) {
    discard();
    if (path.filename().empty()) return failWith(path, EISDIR, error);
    const int dir = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return failWith(path, errno, error);
    target = path;
    folder = dir;
    int file = unnamedFile(dir);
    if (file < 0 && errno != 0) {
        const int why = errno;
        discard();
        return failWith(path, why, error);
    }
    int why = EEXIST;
    for (int tries = 0; file < 0 && why == EEXIST && tries < nameTries; ++tries) {
        const fs::path name = hiddenName(path.filename().native(), randomForName());
        const fs::path named = folderOf(path) / name;
        // Remembered before it exists, as in publish().
        cleanup = rememberTemporary(fs::absolute(named));
        file = openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, fileMode);
        if (file >= 0) {
            temporary = named;
            break;
        }
        why = errno;
        forgetTemporary(cleanup);
        cleanup = -1;
    }
    if (file < 0) {
        discard();
        return failWith(path, why, error);
    }
    handle = file;
    return true;
}

bool OutputFile::write(const void *bytes, std::size_t size, std::string *error) {
    if (handle < 0) return failWith(target, EBADF, error);
    const unsigned long why = writeWhole(handle, bytes, size);
    return why == 0 || failWith(target, int(why), error);
}

bool OutputFile::publish(std::string *error) {
    if (handle < 0) return failWith(target, EBADF, error);
    const auto fail = [&](int why) {
        discard();
        return failWith(target, why, error);
    };
    // Some file systems (NFS) report a full disk or a lost server only here.
    if (fsync(int(handle)) != 0) return fail(errno);
    const int dir = int(folder);
    // A name nothing holds yet takes the file in one step, with no moment
    // under a hidden name for a SIGKILL to leave behind; one that holds a
    // file (EEXIST) needs the hidden name and the rename over it.
    if (temporary.empty() && linkat(AT_FDCWD, procPath(int(handle)).c_str(), dir,
                                    target.filename().c_str(), AT_SYMLINK_FOLLOW) == 0) {
        fsync(dir);
        discard();
        return true;
    }
    if (temporary.empty() && errno != EEXIST) return fail(errno);
    if (temporary.empty()) {
        for (int tries = 0; temporary.empty(); ++tries) {
            const fs::path name = hiddenName(target.filename().native(), randomForName());
            const fs::path named = folderOf(target) / name;
            // Remembered before it exists, so that no moment has it named
            // and unknown to the signal handler.
            cleanup = rememberTemporary(fs::absolute(named));
            if (linkat(AT_FDCWD, procPath(int(handle)).c_str(), dir, name.c_str(),
                       AT_SYMLINK_FOLLOW) == 0) {
                temporary = named;
                break;
            }
            const int why = errno;
            forgetTemporary(cleanup);
            cleanup = -1;
            if (why != EEXIST || tries + 1 >= nameTries) return fail(why);
        }
    }
    if (renameat(dir, temporary.filename().c_str(), dir, target.filename().c_str()) != 0)
        return fail(errno);
    forgetTemporary(cleanup);
    cleanup = -1;
    temporary.clear();
    // The rename itself lasts a crash only once the folder is on the disk.
    // The file is in place by now whatever this says, so a folder that
    // cannot be flushed (some file systems refuse) fails nothing.
    fsync(dir);
    discard();
    return true;
}

std::string OutputFile::childPath(int childNumber) const {
    return temporary.empty() ? procPath(childNumber) : utf8Name(temporary);
}

void OutputFile::discard() {
    if (!temporary.empty()) {
        unlinkat(int(folder), temporary.filename().c_str(), 0);
        temporary.clear();
    }
    forgetTemporary(cleanup);
    cleanup = -1;
    if (handle >= 0) close(int(handle));
    handle = -1;
    if (folder >= 0) close(int(folder));
    folder = -1;
}
