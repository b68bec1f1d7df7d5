// SPDX-License-Identifier: MIT
// file_kind.cpp - a data file's place in words; see file_kind.h.
#include "core/file_kind.h"

#include <filesystem>

#include "core/utf8_path.h"

const char *irregularFileKind(const char *path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(utf8Path(path), error);
    if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status))
        return nullptr;
    if (std::filesystem::is_directory(status)) return "a folder";
    if (std::filesystem::is_fifo(status)) return "a FIFO";
    if (std::filesystem::is_character_file(status) || std::filesystem::is_block_file(status))
        return "a device";
    return "a special file";
}
