// SPDX-License-Identifier: MIT
// encoder.cpp - what ffmpeg is told and what of its messages is kept; see
// encoder.h.
//
// The child process itself is the system's: encoder_posix.cpp or
// encoder_windows.cpp.
#include "encoder.h"

#include <bit>

#include "audio/mix_format.h"

namespace {
constexpr std::size_t linesKept = 8;
constexpr std::size_t lineBytesKept = 300;
constexpr const char *frameRate = "60";
// Visually lossless for this picture; the file stays a few megabytes a minute.
constexpr const char *quality = "16";
constexpr const char *audioBitrate = "192k";
// x264's output depends on how many threads it splits the frames among, and
// by default that follows the machine's cores: fixed, the same frames give
// the same file on every machine.
constexpr const char *encoderThreads = "4";

// The frame words as bytes in memory, for ffmpeg's raw input.
constexpr const char *pixelFormat = std::endian::native == std::endian::little ? "bgr0" : "0rgb";
constexpr const char *sampleFormat = std::endian::native == std::endian::little ? "f32le" : "f32be";
} // namespace

void LogTail::add(const char *bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const char c = bytes[i];
        // ffmpeg redraws a status line with carriage returns: each is a line.
        if (c != '\n' && c != '\r') {
            if (partial.size() < lineBytesKept) partial += c;
            continue;
        }
        if (partial.empty()) continue;
        lines.push_back(std::move(partial));
        partial.clear();
        if (lines.size() > linesKept) lines.pop_front();
    }
}

std::string LogTail::text(const std::vector<std::pair<std::string, std::string>> &names) const {
    std::string text;
    const std::size_t skipped = partial.empty() || lines.size() < linesKept ? 0 : 1;
    for (std::size_t i = skipped; i < lines.size(); ++i)
        text += "\n  " + lines[i];
    if (!partial.empty()) text += "\n  " + partial;
    if (text.empty()) return "\n  (ffmpeg printed nothing)";
    for (const auto &[from, to] : names)
        for (std::size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    return text;
}

std::vector<std::pair<std::string, std::string>> messageNames(const EncoderJob &job) {
    return {{job.output->childPath(childOutputDescriptor), job.name},
            {job.audio->childPath(childAudioDescriptor), "the song track"}};
}

std::vector<std::string> encoderArguments(const EncoderJob &job) {
    const std::string size = std::to_string(job.width) + "x" + std::to_string(job.height);
    // -xerror: without it ffmpeg 5.1 says "Error writing trailer ... No
    // space left on device" and still exits 0 over a cut-off file.
    return {job.program, "-nostdin", "-hide_banner", "-loglevel", "error", "-xerror", "-y",
            // Input 0: the frames, as they come down the pipe.
            "-f", "rawvideo", "-pix_fmt", pixelFormat, "-video_size", size, "-framerate", frameRate,
            "-i", "pipe:0",
            // Input 1: the song track, written whole before ffmpeg starts.
            "-f", sampleFormat, "-ar", std::to_string(mixRate), "-ac",
            std::to_string(outputChannels), "-i", job.audio->childPath(childAudioDescriptor),
            "-map", "0:v:0", "-map", "1:a:0", "-c:v", "libx264", "-preset", "medium", "-crf",
            quality, "-pix_fmt", "yuv420p", "-threads", encoderThreads, "-c:a", "aac", "-b:a",
            audioBitrate,
            // No version strings of ffmpeg's own libraries in the file and
            // no creation time: only the frames and the song decide its bytes.
            "-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact", "-movflags",
            "+faststart", "-f", "mp4", job.output->childPath(childOutputDescriptor)};
}
