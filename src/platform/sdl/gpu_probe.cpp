// SPDX-License-Identifier: MIT
// gpu_probe.cpp - render nodes and their kernel drivers; see gpu_probe.h.
#include "platform/sdl/gpu_probe.h"

#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

constexpr const char *renderNodePrefix = "renderD";
// Kernel graphics drivers with render nodes but no GPU behind them.
constexpr const char *softwareDrivers[] = {"vgem", "vkms"};

// The name of the kernel driver behind a render node; "" when unknown.
std::string driverOf(const std::string &drmClasses, const char *node) {
    const std::string link = drmClasses + "/" + node + "/device/driver";
    char target[256];
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0) return "";
    target[length] = '\0';
    const char *slash = std::strrchr(target, '/');
    return slash ? slash + 1 : target;
}

bool namesGpuDriver(const std::string &driver) {
    if (driver.empty()) return false;
    for (const char *software : softwareDrivers)
        if (driver == software) return false;
    return true;
}

} // namespace

bool gpuPresent(const char *renderNodes, const char *drmClasses) {
    DIR *folder = opendir(renderNodes);
    if (!folder) return false;
    bool found = false;
    while (const dirent *entry = readdir(folder)) {
        if (std::strncmp(entry->d_name, renderNodePrefix, std::strlen(renderNodePrefix)) != 0)
            continue;
        const std::string node = std::string(renderNodes) + "/" + entry->d_name;
        if (access(node.c_str(), R_OK | W_OK) != 0) continue;
        if (namesGpuDriver(driverOf(drmClasses, entry->d_name))) {
            found = true;
            break;
        }
    }
    closedir(folder);
    return found;
}
