// SPDX-License-Identifier: MIT
// capture_run.cpp - runs the capture tool in a folder of fixture assets; see capture_run.h.
#include "capture_run.h"

#include "core/assets.h"
#include "emulator.h"
#include "scene_fixture.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

ToolRun capture(const fs::path &cwd, const std::string &args, const std::string &prefix) {
    const fs::path out = cwd / ".stdout", err = cwd / ".stderr";
    ToolRun run;
    run.status =
        runCommand("cd '" + cwd.string() + "' && " + prefix + " " + programWords(CAPTURE_BINARY) +
                   " " + args + " >'" + out.string() + "' 2>'" + err.string() + "'");
    run.out = readFile(out);
    run.err = readFile(err);
    fs::remove(out);
    fs::remove(err);
    return run;
}

bool isOneErrorLine(const std::string &err) {
    return err.rfind("orvanelle-capture: error: ", 0) == 0 && err.find('\n') == err.size() - 1;
}

std::vector<std::uint8_t> noise(std::size_t n, std::uint32_t seed) {
    std::vector<std::uint8_t> v(n);
    for (auto &b : v) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return v;
}

void writeFixtureAssets(const fs::path &dir) {
    writeBytes(dir / "data/gfx.dat", patternPanorama());
    writeBytes(dir / "data/logo.dat", noise(logoBytes, 7));
    auto sheet = noise(textBytes, 11);
    for (auto &b : sheet)
        b = b > 200 ? b : 0;
    writeBytes(dir / "data/texts.dat", sheet);
}
