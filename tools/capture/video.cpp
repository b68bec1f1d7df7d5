// SPDX-License-Identifier: MIT
// video.cpp - the demo's frames and song encoded as one MP4; see video.h.
#include "video.h"

#include <cstdio>
#include <exception>
#include <system_error>
#include <vector>

#include "core/frame.h"
#include "core/utf8_path.h"
#include "encoder.h"
#include "output/output_file.h"
#include "passes.h"
#include "picture_size.h"
#include "platform/asset_files.h"
#include "progress.h"
#include "song_track.h"
#include "timeline/run.h"

namespace {
namespace fs = std::filesystem;

bool checkOutput(const fs::path &output, std::string *error) {
    const fs::path folder = output.has_parent_path() ? output.parent_path() : fs::path(".");
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        *error = "output folder " + utf8Name(folder) + " does not exist";
        return false;
    }
    if (output.filename().empty() || fs::is_directory(output, ec)) {
        *error = utf8Name(output) + " is a folder, not a file name";
        return false;
    }
    return true;
}

// Stops ffmpeg on every way out of encodeFrames that did not finish it, an
// exception's included.
struct EncoderGuard {
    Encoder *encoder;
    ~EncoderGuard() { abortEncoder(encoder); }
};

// Runs the loop over the range and feeds ffmpeg; the song track is ready.
bool encodeFrames(const VideoJob &job, const EncoderJob &encoderJob, const LocatedFiles &files,
                  std::string *error) {
    StartedRun run = startRun(assetPaths(files));
    // The passes before the first frame are run before the encoder starts,
    // so that it never waits for them.
    runPassesShowing(run.state, job.frames.first);

    Encoder encoder;
    if (!startEncoder(encoderJob, &encoder, error)) return false;
    EncoderGuard guard{&encoder};
    // Zero, so that fitFrame's bars are black.
    std::vector<std::uint32_t> scaled(std::size_t(encoderJob.width) * encoderJob.height);
    const bool fitted = job.size.width != 0;
    if (fitted) prepareFit(job.size);
    Progress progress;
    const int total = job.frames.last - job.frames.first + 1;
    startProgress(&progress, total);
    bool sent = true;
    std::string sendError;
    runFrames(run.state, FrameList{{job.frames}}, [&](int drawn) {
        if (fitted)
            fitFrame(pixel, scaled.data());
        else
            scaleFrame(pixel, job.scale, scaled.data());
        sent = sendFrame(&encoder, scaled.data(), scaled.size(), &sendError);
        showProgress(&progress, drawn - job.frames.first + 1);
        return sent;
    });
    endProgress(&progress);
    // ffmpeg's own account of a failure says more than the broken pipe.
    if (!finishEncoder(&encoder, error)) return false;
    if (!sent) *error = sendError;
    return sent;
}
} // namespace

bool exportVideo(const VideoJob &job, std::string *error) {
    if (!checkOutput(job.output, error)) return false;

    // The song track and the MP4 are both files of the output's own, made
    // beside it: the track is dropped at the end whatever happened, the MP4
    // takes the output's name only once ffmpeg has finished it.
    OutputFile audio, video;
    if (!audio.create(job.output, error) || !video.create(job.output, error)) return false;
    const bool fitted = job.size.width != 0;
    EncoderJob encoderJob{job.ffmpeg,
                          fitted ? job.size.width : videoWidth(job.scale),
                          fitted ? job.size.height : videoHeight(job.scale),
                          &audio,
                          &video,
                          utf8Name(job.output)};
    const int total = job.frames.last - job.frames.first + 1;
    const LocatedFiles files = locateFiles();
    // Whatever throws (memory running out, say) fails the export like any
    // other error: with a reason and with every file cleared away.
    try {
        return writeSongTrack(files.song.c_str(), job.frames.first, total, &audio, error) &&
               encodeFrames(job, encoderJob, files, error) && video.publish(error);
    } catch (const std::exception &e) {
        *error = std::string("the export stopped: ") + e.what();
    } catch (...) {
        *error = "the export stopped on an unknown error";
    }
    return false;
}
