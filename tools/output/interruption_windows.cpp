// SPDX-License-Identifier: MIT
// interruption_windows.cpp - Ctrl-C, Ctrl-Break and the console's closing
// handled by stopping the children and removing the files; see
// interruption.h.
//
// Windows runs a console handler on a thread of its own while the tool's
// threads go on, so the slots are kept under a lock that the handler takes
// too, and the handler ends the process itself rather than return and let
// the next handler (the C library's default) end it without cleaning.
#include "interruption.h"

#include <windows.h>

#include <mutex>

namespace {
constexpr int childSlots = 8;
constexpr int fileSlots = 16;
// What a console program stopped by Ctrl-C ends with.
constexpr UINT stoppedStatus = 0xC000013A;

std::mutex slotsLock;
HANDLE children[childSlots];
std::filesystem::path files[fileSlots];

BOOL WINAPI onStop(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    {
        const std::lock_guard<std::mutex> guard(slotsLock);
        for (HANDLE &child : children)
            if (child) {
                TerminateProcess(child, stoppedStatus);
                WaitForSingleObject(child, INFINITE);
            }
        for (const std::filesystem::path &file : files)
            if (!file.empty()) DeleteFileW(file.c_str());
    }
    ExitProcess(stoppedStatus);
}

void handleStops() {
    static std::once_flag once;
    std::call_once(once, [] { SetConsoleCtrlHandler(onStop, TRUE); });
}
} // namespace

Remembered rememberChild(std::intptr_t process) {
    handleStops();
    const std::lock_guard<std::mutex> guard(slotsLock);
    for (int i = 0; i < childSlots; ++i)
        if (!children[i]) {
            children[i] = reinterpret_cast<HANDLE>(process);
            return i;
        }
    return -1;
}

void forgetChild(Remembered slot) {
    if (slot < 0 || slot >= childSlots) return;
    const std::lock_guard<std::mutex> guard(slotsLock);
    children[slot] = nullptr;
}

Remembered rememberTemporary(const std::filesystem::path &path) {
    handleStops();
    const std::lock_guard<std::mutex> guard(slotsLock);
    for (int i = 0; i < fileSlots; ++i)
        if (files[i].empty()) {
            files[i] = path;
            return i;
        }
    return -1;
}

void forgetTemporary(Remembered slot) {
    if (slot < 0 || slot >= fileSlots) return;
    const std::lock_guard<std::mutex> guard(slotsLock);
    files[slot].clear();
}

std::thread startHelperThread(std::function<void()> body) {
    return std::thread(std::move(body));
}
