// SPDX-License-Identifier: MIT
// system_text_posix.cpp - the system's text on Linux and the web, where it
// is the programs' own UTF-8 bytes; see system_text.h.
#include "platform/system_text.h"

#include <cstdlib>

ProgramArguments::ProgramArguments(int argc, char **argv) : texts(argv, argv + argc) {
    pointAtTexts();
}

std::optional<std::string> environmentText(const char *name) {
    const char *value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

std::FILE *openFile(const std::filesystem::path &path, const char *mode) {
    return std::fopen(path.c_str(), mode);
}

void writeText(std::FILE *stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}
