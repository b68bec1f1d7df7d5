// SPDX-License-Identifier: MIT
// orvanelle-frames - raw frames of the demo's own frame loop, on any platform.
//
//   orvanelle-frames --frames LIST (--out DIR | --digest) [--no-birds]
//
// Runs the demo's start-up and frame loop with no display and no sound, from
// the working directory's data/, exactly as the capture tool does, and for
// each frame of LIST (the capture's --frames grammar) either writes
// DIR/frame-NNNNN.rgba (320x200 pixels of R, G, B, 255, top row first: what
// a canvas holds) or prints "N DIGEST" (the FNV-1a 64-bit hash of the frame's
// words, in hex). --no-birds keeps the flock off the frame: every bird is
// parked far above the screen before each pass, so the pass itself is the
// demo's own and only the dots are missing.
//
// It needs nothing but the scene, CLI11 (headers only), the C library and
// the system's text (platform/system_text.h), so the same source runs
// natively and under Node as WebAssembly, and the two can be compared frame
// for frame. Exit statuses as every tool's (command/command_line.h): 1 when
// a file or the digests cannot be written, 2 on a bad command line.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <CLI/CLI.hpp>

#include "command/command_line.h"
#include "core/frame.h"
#include "core/utf8_path.h"
#include "effects/birds.h"
#include "platform/system_text.h"
#include "timeline/run.h"

namespace {

// Far above the screen: putPixel drops the dot and the water never mirrors it.
constexpr float parkedRow = -1000.0f;

std::uint8_t rgba[screenPixels * 4];

void parkBirds() {
    for (Bird &bird : birds)
        bird.worldY = bird.targetY = parkedRow;
}

// FNV-1a over the little-endian bytes of the frame's words.
std::uint64_t digestFrame() {
    std::uint64_t hash = 14695981039346656037ull;
    for (std::uint32_t word : pixel)
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (word >> shift) & 255;
            hash *= 1099511628211ull;
        }
    return hash;
}

bool writeFrame(const std::string &folder, int frame) {
    toRgba(pixel, screenPixels, rgba);
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.rgba", frame);
    std::FILE *file = openFile(utf8Path(folder) / name, "wb");
    if (!file) return false;
    const bool whole = std::fwrite(rgba, 1, sizeof rgba, file) == sizeof rgba;
    return std::fclose(file) == 0 && whole;
}

} // namespace

int main(int argc, char **argv) {
    std::string listText;
    std::string out;
    bool digest = false;
    bool noBirds = false;
    CLI::App app{"Raw frames or frame digests of the demo's own frame loop.", "orvanelle-frames"};
    app.add_option("--frames", listText, "frames to give, as the capture tool takes them")
        ->required();
    CLI::Option *folder = app.add_option("--out", out, "folder for frame-NNNNN.rgba files");
    CLI::Option *hash = app.add_flag("--digest", digest, "print \"N DIGEST\" lines instead");
    folder->excludes(hash);
    app.add_flag("--no-birds", noBirds, "keep the flock off the frames");
    if (const int status = readCommandLine(app, argc, argv); status >= 0) return status;
    std::string error;
    if (digest == !out.empty()) error = "give one of --out and --digest";
    const std::optional<FrameList> frames =
        error.empty() ? parseFrameList(listText, &error) : std::nullopt;
    if (!frames) {
        printText(stderr, "orvanelle-frames: error: %s\n", error.c_str());
        return exitStatus::badUsage;
    }

    StartedRun run = startRun();
    // Without birds the flock flies on unparked through the passes that are
    // not drawn: it is parked again before each drawn pass, and nothing but
    // the dots depends on where it is.
    const auto prepare = [&](int) {
        if (noBirds) parkBirds();
    };
    const auto give = [&](int drawn) {
        if (digest) {
            std::printf("%d %016llx\n", drawn, static_cast<unsigned long long>(digestFrame()));
            return true;
        }
        if (writeFrame(out, drawn)) return true;
        printText(stderr, "orvanelle-frames: cannot write frame %d into %s\n", drawn, out.c_str());
        return false;
    };
    if (!runFrames(run.state, *frames, prepare, give)) return exitStatus::failed;
    return finishOutput("orvanelle-frames", exitStatus::done);
}
