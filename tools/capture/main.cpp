// orvanelle-capture: writes frames of the demo's timeline as PNG files.
//
//   orvanelle-capture --frames 0,1600,3000-3010 --out DIR
//
// reads the demo's assets from the working directory, exactly as the demo
// does, and writes DIR/frame-00000.png, DIR/frame-01600.png, ... Every frame
// up to the last one asked for is computed (the flock's path depends on all
// of them); only the listed ones are encoded.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "capture.h"
#include "frame_list.h"

namespace {
int fail(const std::string &message) {
    std::fprintf(stderr, "orvanelle-capture: error: %s\n", message.c_str());
    return 1;
}
} // namespace

int main(int argc, char **argv) {
    CLI::App app{"Writes frames of the Orvanelle demo as 8-bit RGB PNG files, using the "
                 "assets in the working directory (data/gfx.dat, data/logo.dat, "
                 "data/texts.dat).",
                 "orvanelle-capture"};
    std::string framesSpec;
    std::string outDir = ".";
    app.add_option("--frames", framesSpec,
                   "Frames to write: numbers and inclusive ranges, e.g. 0,1600,3000-3010")
        ->required();
    app.add_option("--out", outDir, "Folder for the PNG files (made if missing)")
        ->capture_default_str();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        return app.exit(e);
    } catch (const CLI::ParseError &e) {
        return fail(e.what());
    }

    std::string error;
    const auto frames = parseFrameList(framesSpec, &error);
    if (!frames) return fail(error);
    if (!prepareOutputFolder(outDir, &error) || !captureFrames(*frames, outDir, &error))
        return fail(error);
    return 0;
}
