// SPDX-License-Identifier: MIT
// system_message_windows.cpp - a Windows error code in words; see
// system_message.h.
#include "system_message.h"

#include <windows.h>

#include <filesystem>

#include "core/utf8_path.h"

std::string systemMessage(unsigned long code) {
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::wstring message = length ? std::wstring(text, length) : L"error " + std::to_wstring(code);
    if (text) LocalFree(text);
    while (!message.empty() &&
           (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
        message.pop_back();
    return utf8Name(std::filesystem::path(message));
}
