// SPDX-License-Identifier: MIT
// system_text.cpp - what every system shares: the arguments' pointers,
// printText over each system's writeText and the reason a stream's output
// was lost; see system_text.h.
#include "platform/system_text.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

void ProgramArguments::pointAtTexts() {
    pointers.reserve(texts.size() + 1);
    for (const std::string &text : texts)
        pointers.push_back(text.c_str());
    pointers.push_back(nullptr);
}

void printText(std::FILE *stream, const char *format, ...) {
    // Messages of a line or two fit without the heap.
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (length >= 0 && std::size_t(length) < sizeof line) {
        writeText(stream, std::string_view(line, std::size_t(length)));
    } else if (length >= 0) {
        std::string text(std::size_t(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, again);
        text.pop_back();
        writeText(stream, text);
    }
    va_end(again);
}

std::string outputTrouble(std::FILE *stream) {
    if (std::fflush(stream) == 0 && !std::ferror(stream)) return {};
    return std::strerror(errno ? errno : EIO);
}
