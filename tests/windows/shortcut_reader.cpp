// SPDX-License-Identifier: MIT
// shortcut_reader.cpp - a Windows program that says what a shortcut (.lnk)
// starts, for the installer's tests under Wine.
//
//   shortcut_reader.exe SHORTCUT.lnk
//
// Reads the shortcut through the shell's own IShellLink, as Explorer and
// the Start menu do, and prints three lines in UTF-8: the program it
// starts, its arguments and the folder it starts in. Exits 1 when the
// shortcut cannot be read.
#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {
std::string utf8(const wchar_t *text) {
    const std::u8string name = std::filesystem::path(text).u8string();
    return std::string(name.begin(), name.end());
}
// The program as the shell finds it, from the shortcut's item list, which
// holds every letter of its path: Wine answers GetPath from the link's
// ANSI copy of it, in which a letter outside the code page has become
// another.
bool readTarget(IShellLinkW *link, wchar_t (&target)[MAX_PATH]) {
    PIDLIST_ABSOLUTE items = nullptr;
    if (FAILED(link->GetIDList(&items)) || !items) return false;
    const bool found = SHGetPathFromIDListW(items, target) != FALSE;
    CoTaskMemFree(items);
    return found;
}
} // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc != 2 || FAILED(CoInitialize(nullptr))) return 1;
    IShellLinkW *link = nullptr;
    IPersistFile *file = nullptr;
    wchar_t target[MAX_PATH]{}, arguments[4096]{}, folder[MAX_PATH]{};
    const bool read =
        SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void **>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file))) &&
        SUCCEEDED(file->Load(argv[1], STGM_READ)) && readTarget(link, target) &&
        SUCCEEDED(link->GetArguments(arguments, 4096)) &&
        SUCCEEDED(link->GetWorkingDirectory(folder, MAX_PATH));
    if (file) file->Release();
    if (link) link->Release();
    CoUninitialize();
    if (!read) return 1;
    std::printf("%s\n%s\n%s\n", utf8(target).c_str(), utf8(arguments).c_str(),
                utf8(folder).c_str());
    return 0;
}
