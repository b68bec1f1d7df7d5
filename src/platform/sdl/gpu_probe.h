// SPDX-License-Identifier: MIT
// gpu_probe.h - whether there is a GPU to draw on, asked of the kernel's files.
//
// A GPU shows as a render node (renderDN under /dev/dri) whose kernel driver
// (the name that /sys/class/drm/renderDN/device/driver links to) is not one
// of the software ones with render nodes but no GPU behind them (vgem,
// vkms). Only nodes this process may open for reading and writing count:
// OpenGL would not draw on the others either. Nothing is loaded or opened
// to find out, so the answer costs no OpenGL library and none of its
// threads. A GPU found here may still be out of reach of the display (a
// virtual X server draws in software whatever the machine has), which only
// the renderer itself can tell.
#pragma once

// True when a render node of a GPU's driver is there and usable. The
// folders stand for /dev/dri and /sys/class/drm.
bool gpuPresent(const char *renderNodes = "/dev/dri", const char *drmClasses = "/sys/class/drm");
