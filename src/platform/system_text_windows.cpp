// SPDX-License-Identifier: MIT
// system_text_windows.cpp - the system's text through Windows' wide calls;
// see system_text.h.
//
// UTF-8 and UTF-16 convert both ways without loss; a byte sequence that is
// no UTF-8 becomes U+FFFD, as a console would show it anyway.
#include "platform/system_text.h"

#include <windows.h>

#include <algorithm>
#include <io.h>
#include <shellapi.h>
#include <stdlib.h>

namespace {

std::string utf8(const wchar_t *text, int length = -1) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string out(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    // A null-terminated source counts its terminator.
    if (length < 0) out.pop_back();
    return out;
}

std::wstring wide(std::string_view text) {
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    if (size <= 0) return {};
    std::wstring out(std::size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size);
    return out;
}

} // namespace

ProgramArguments::ProgramArguments(int argc, char **argv) {
    int count = 0;
    if (wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            texts.push_back(utf8(arguments[i]));
        LocalFree(arguments);
    } else {
        texts.assign(argv, argv + argc);
    }
    pointAtTexts();
}

std::optional<std::string> environmentText(const char *name) {
    const wchar_t *value = ::_wgetenv(wide(name).c_str());
    if (!value) return std::nullopt;
    return utf8(value);
}

std::FILE *openFile(const std::filesystem::path &path, const char *mode) {
    return ::_wfopen(path.c_str(), wide(mode).c_str());
}

void writeText(std::FILE *stream, std::string_view text) {
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
        std::fwrite(text.data(), 1, text.size(), stream);
        return;
    }
    std::fflush(stream);
    const std::wstring letters = wide(text);
    // Older consoles refuse a write of more than 64 KB: pieces of less,
    // none ending inside a surrogate pair.
    constexpr std::size_t chunk = 8192;
    for (std::size_t done = 0; done < letters.size();) {
        std::size_t ask = std::min(chunk, letters.size() - done);
        if (ask > 1 && IS_HIGH_SURROGATE(letters[done + ask - 1])) --ask;
        DWORD written = 0;
        if (!WriteConsoleW(handle, letters.data() + done, DWORD(ask), &written, nullptr) ||
            written == 0)
            break;
        done += written;
    }
}
