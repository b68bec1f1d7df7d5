// SPDX-License-Identifier: MIT
// write_whole_windows.cpp - a block written whole with WriteFile; see write_whole.h.
#include "write_whole.h"

#include <windows.h>

unsigned long writeWhole(std::intptr_t handle, const void *bytes, std::size_t size) {
    const char *at = static_cast<const char *>(bytes);
    while (size > 0) {
        // One call writes at most what a DWORD counts.
        const DWORD ask = size < (DWORD(1) << 30) ? DWORD(size) : DWORD(1) << 30;
        DWORD put = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(handle), at, ask, &put, nullptr))
            return GetLastError();
        if (put == 0) return ERROR_DISK_FULL;
        at += put;
        size -= put;
    }
    return 0;
}
