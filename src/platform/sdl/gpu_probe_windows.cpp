// SPDX-License-Identifier: MIT
// gpu_probe_windows.cpp - gpuPresent on Windows; see gpu_probe.h.
//
// Every Windows machine draws with Direct3D: on its GPU, or where it has
// none (a virtual machine, a server) on WARP, Windows' own software
// rasteriser, which is fast enough for this picture. So SDL's default
// renderer is always taken, as if a GPU were there; SDL_RENDER_DRIVER still
// chooses another. The folders are Linux's and mean nothing here.
#include "platform/sdl/gpu_probe.h"

bool gpuPresent(const char *, const char *) {
    return true;
}
