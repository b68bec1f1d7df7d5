// SPDX-License-Identifier: MIT
// capture.cpp - the demo's frame loop without a display, writing PNGs; see capture.h.
#include "capture.h"

#include <cstdio>
#include <system_error>
#include <vector>

#include "core/frame.h"
#include "core/utf8_path.h"
#include "output/output_file.h"
#include "passes.h"
#include "platform/asset_files.h"
#include "png_file.h"
#include "timeline/run.h"

bool prepareOutputFolder(const std::filesystem::path &folder, std::string *error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        *error = "cannot make output folder " + utf8Name(folder) + ": " +
                 (ec ? ec.message() : "not a folder");
        return false;
    }
    // A frame's file made and dropped, as every frame's will be made. The
    // failure is told of the folder: the system's reason without the
    // "cannot write PATH: " that names a frame not asked for.
    OutputFile probe;
    const std::filesystem::path path = folder / frameFileName(0);
    std::string why;
    if (!probe.create(path, &why)) {
        const std::string named = "cannot write " + utf8Name(path) + ": ";
        if (why.rfind(named, 0) == 0) why.erase(0, named.size());
        *error = "cannot write in output folder " + utf8Name(folder) + ": " + why;
        return false;
    }
    return true;
}

std::string frameFileName(int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.png", frame);
    return name;
}

bool captureFrames(const FrameList &frames, const std::filesystem::path &folder, std::string *error,
                   PictureSize size) {
    const LocatedFiles files = locateFiles();
    StartedRun run = startRun(assetPaths(files));
    // Zero, so that fitFrame's bars are black.
    std::vector<std::uint32_t> fitted(std::size_t(size.width) * size.height);
    if (size.width != 0) prepareFit(size);
    FramePngWriter png;
    const auto write = [&](int drawn) {
        const std::filesystem::path path = folder / frameFileName(drawn);
        if (size.width == 0) return png.writeFrame(path, pixel, error);
        fitFrame(pixel, fitted.data());
        return png.writePicture(path, fitted.data(), size.width, size.height, error);
    };
    // The passes up to each range show their progress.
    return runFrames(
        run.state, frames, runPassesShowing, [](int) {}, write);
}
