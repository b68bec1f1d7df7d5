// SPDX-License-Identifier: MIT
// orvanelle-capture: writes frames of the demo's timeline as PNG files, or
// the demo with its song as a video.
//
//   orvanelle-capture --frames 0,1600,3000-3010 --out DIR [--size WxH]
//   orvanelle-capture --video FILE.mp4 [--frames A-B] [--scale N | --size WxH]
//
// Both find the demo's assets exactly as the demo does: under the working
// directory, else under the install beside this program
// (../share/orvanelle). The first writes DIR/frame-00000.png, DIR/frame-01600.png, ...
// (320x200, or with --size the picture the demo shows at that size).
// Every frame up to the last one asked for is computed (the flock's path
// depends on all of them); only the listed ones are encoded.
//
// The second writes an MP4 (H.264 and AAC, through Debian's ffmpeg) of
// frames A to B (default 0-5400, the whole script and a short tail) at 60
// frames a second with music/music.xm as its sound, or silence without it;
// each pixel becomes N by 1.2N (default 4: 1280x960), as on a 4:3 screen;
// --size WxH instead shows the frame as the demo does on a screen of that
// size (1440x1080: 4x5 blocks with their seams blended, the 4:3 picture
// filling it). The same frames and song give the same file, byte for byte.
// It shows its progress when standard error is a terminal. --ffmpeg names
// another ffmpeg program. Exit statuses as every tool's
// (command/command_line.h): 0 done, 1 the work failed, 2 a bad command
// line; a stop by SIGINT, SIGTERM or SIGHUP ends by that signal, with
// nothing left behind (output/interruption.h).
#include <CLI/CLI.hpp>

#include <cstdio>

#include "capture.h"
#include "command/command_line.h"
#include "core/utf8_path.h"
#include "picture_size.h"
#include "platform/system_text.h"
#include "timeline/frame_list.h"
#include "video.h"

namespace {
int fail(const std::string &message, int status = exitStatus::failed) {
    printText(stderr, "orvanelle-capture: error: %s\n", message.c_str());
    return status;
}

// A command line that reads but asks for nothing that can be done.
int badUsage(const std::string &message) {
    return fail(message, exitStatus::badUsage);
}
} // namespace

int main(int argc, char **argv) {
    CLI::App app{"Writes frames of the Orvanelle demo as 8-bit RGB PNG files, or the demo with "
                 "its song as an MP4 video, using the assets in the working directory "
                 "(data/gfx.dat, data/logo.dat, data/texts.dat, music/music.xm), or for each "
                 "one not there, those installed in ../share/orvanelle beside this program.",
                 "orvanelle-capture"};
    std::string framesArgument;
    std::string outDir = ".";
    VideoJob video;
    std::string videoPath;
    app.add_option("--frames", framesArgument,
                   "Frames to write: numbers and inclusive ranges, e.g. 0,1600,3000-3010 "
                   "(required for PNGs); for --video one range A-B, default 0-5400");
    auto *out = app.add_option("--out", outDir, "Folder for the PNG files (made if missing)")
                    ->capture_default_str();
    auto *videoOption =
        app.add_option("--video", videoPath, "Write an MP4 video to this file instead of PNGs")
            ->excludes(out);
    std::string sizeArgument;
    auto *scale =
        app.add_option("--scale", video.scale,
                       "Video only: each pixel becomes N wide and 1.2N tall (1280x960 for 4)")
            ->check(CLI::Range(minVideoScale, maxVideoScale))
            ->needs(videoOption)
            ->capture_default_str();
    app.add_option("--size", sizeArgument,
                   "WIDTHxHEIGHT (even), the frame shown as the demo shows it on a screen of that "
                   "size, e.g. 1440x1080, for the video or each PNG")
        ->excludes(scale);
    app.add_option("--ffmpeg", video.ffmpeg, "Video only: the ffmpeg program to run")
        ->needs(videoOption)
        ->capture_default_str();
    if (const int status = readCommandLine(app, argc, argv); status >= 0) return status;

    std::string error;
    if (!videoPath.empty()) {
        if (!framesArgument.empty()) {
            const auto frames = parseFrameList(framesArgument, &error);
            if (!frames) return badUsage(error);
            if (frames->ranges.size() != 1)
                return badUsage("--video takes one range of frames A-B, not a list");
            video.frames = frames->ranges.front();
        }
        if (!sizeArgument.empty() && !parsePictureSize(sizeArgument, &video.size, &error))
            return badUsage(error);
        video.output = utf8Path(videoPath);
        return exportVideo(video, &error) ? 0 : fail(error);
    }
    if (framesArgument.empty()) return badUsage("--frames is required: which frames to write");
    const auto frames = parseFrameList(framesArgument, &error);
    if (!frames) return badUsage(error);
    PictureSize size{};
    if (!sizeArgument.empty() && !parsePictureSize(sizeArgument, &size, &error))
        return badUsage(error);
    if (!prepareOutputFolder(utf8Path(outDir), &error) ||
        !captureFrames(*frames, utf8Path(outDir), &error, size))
        return fail(error);
    return 0;
}
