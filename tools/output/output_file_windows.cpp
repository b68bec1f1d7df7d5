// SPDX-License-Identifier: MIT
// output_file_windows.cpp - an output file under a hidden name of its own,
// moved over its name once whole; see output_file.h.
//
// Windows has no files without a name, so each has its hidden one from the
// start; it is shared for reading, writing and deleting, so that ffmpeg.exe
// can write it by that name and the console's handler can remove it while
// it is open (it then goes once the last handle closes).
#include "output_file.h"

#include <windows.h>

#include "core/utf8_path.h"
#include "hidden_name.h"
#include "system_message.h"
#include "write_whole.h"

namespace {
namespace fs = std::filesystem;

constexpr int nameTries = 16;

bool failWith(const fs::path &path, DWORD code, std::string *message) {
    if (message) *message = "cannot write " + utf8Name(path) + ": " + systemMessage(code);
    return false;
}

HANDLE handleOf(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}
} // namespace

void makeNamedFilesOnly(bool) {}

OutputFile::~OutputFile() {
    discard();
}

bool OutputFile::create(const fs::path &path, std::string *error) {
    discard();
    if (path.filename().empty()) return failWith(path, ERROR_DIRECTORY, error);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    DWORD why = ERROR_FILE_EXISTS;
    for (int tries = 0; tries < nameTries && why == ERROR_FILE_EXISTS; ++tries) {
        const fs::path name = folder / hiddenName(path.filename().native(), randomForName());
        // Remembered before it exists, so that no moment has it named and
        // unknown to the console's handler.
        const Remembered slot = rememberTemporary(fs::absolute(name));
        const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            why = GetLastError();
            forgetTemporary(slot);
            continue;
        }
        target = path;
        temporary = name;
        handle = reinterpret_cast<std::intptr_t>(file);
        cleanup = slot;
        return true;
    }
    return failWith(path, why, error);
}

bool OutputFile::write(const void *bytes, std::size_t size, std::string *error) {
    if (handle < 0) return failWith(target, ERROR_INVALID_HANDLE, error);
    const DWORD why = writeWhole(handle, bytes, size);
    return why == 0 || failWith(target, why, error);
}

bool OutputFile::publish(std::string *error) {
    if (handle < 0) return failWith(target, ERROR_INVALID_HANDLE, error);
    const auto fail = [&](DWORD why) {
        discard();
        return failWith(target, why, error);
    };
    if (!FlushFileBuffers(handleOf(handle))) return fail(GetLastError());
    // A file still open cannot be moved over another.
    CloseHandle(handleOf(handle));
    handle = -1;
    if (!MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fail(GetLastError());
    forgetTemporary(cleanup);
    cleanup = -1;
    temporary.clear();
    return true;
}

std::string OutputFile::childPath(int) const {
    return utf8Name(temporary);
}

void OutputFile::discard() {
    if (handle >= 0) CloseHandle(handleOf(handle));
    handle = -1;
    if (!temporary.empty()) DeleteFileW(temporary.c_str());
    temporary.clear();
    forgetTemporary(cleanup);
    cleanup = -1;
}
