// SPDX-License-Identifier: MIT
// encoder.h - ffmpeg as a child process that turns raw frames into H.264.
//
// ffmpeg is started with an argument list, never through a shell
// (posix_spawnp; on Windows CreateProcessW, with ffmpeg.exe looked for
// beside the program and then on PATH), reading raw frames on its standard
// input and the raw song track from a file, and writing an MP4 with H.264
// video (yuv420p, which every common player takes) and AAC audio, the same
// bytes for the same input on every machine (a fixed number of encoder
// threads, no version or time stamps). Both files are the export's own
// output files (output/output_file.h): where they have no name, ffmpeg is
// handed their descriptors and opens /proc/self/fd/N, which it can seek
// in and open again for the second pass that +faststart makes. What it
// prints on standard error is kept in memory as it comes (its last lines
// only), so that when it fails they can be shown even when the disk is
// full; nothing of it reaches the terminal otherwise. While it runs it is
// remembered for interruption.h, which kills it if the export is stopped.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "output/interruption.h"
#include "output/output_file.h"

struct EncoderJob {
    std::string program;      // "ffmpeg", looked up on PATH, or a path
    int width, height;        // of every frame, in pixels
    const OutputFile *audio;  // 32-bit float stereo at 44,100 Hz, written whole
    const OutputFile *output; // written as MP4 whatever its name
    std::string name;         // what ffmpeg's messages call the output: its name
};

// The last lines a program printed, kept as they come: at most 8 lines,
// each cut to 300 bytes, so that a program that prints without end costs
// no more memory than one that prints a line.
class LogTail {
  public:
    void add(const char *bytes, std::size_t size);
    // Each line on a line of its own, indented, with each of names' first
    // strings put as its second; says so when there was none.
    std::string text(const std::vector<std::pair<std::string, std::string>> &names = {}) const;

  private:
    std::deque<std::string> lines;
    std::string partial;
};

// The child, the write end of its standard input and the read end of its
// standard error as the system names them: a pid and descriptors, or on
// Windows handles; -1 for none.
struct Encoder {
    std::intptr_t process = -1;
    std::intptr_t frames = -1;
    std::intptr_t messages = -1;
    Remembered child = -1;
    std::thread listener; // reads messages into tail until ffmpeg closes it
    LogTail tail;
    // The files' names as ffmpeg has them, and as its messages should
    // name them to a user.
    std::vector<std::pair<std::string, std::string>> names;
};

// The argument list ffmpeg runs with, program name first.
std::vector<std::string> encoderArguments(const EncoderJob &job);

// The numbers the child is handed the song track and the MP4 as, where
// they have no name (OutputFile::childPath).
constexpr int childAudioDescriptor = 3;
constexpr int childOutputDescriptor = 4;

// The files' names as ffmpeg has them, each with the name its messages
// should show a user instead (Encoder::names).
std::vector<std::pair<std::string, std::string>> messageNames(const EncoderJob &job);

// Starts ffmpeg. False with a reason in *error when it cannot be started.
bool startEncoder(const EncoderJob &job, Encoder *encoder, std::string *error);

// Writes one frame, width * height words of 0x00RRGGBB. False with a reason
// when ffmpeg has stopped reading (it failed, or was killed).
bool sendFrame(Encoder *encoder, const std::uint32_t *words, std::size_t count, std::string *error);

// Closes ffmpeg's input and waits for it. False when it did not exit with
// status 0; *error then holds why and its last lines.
bool finishEncoder(Encoder *encoder, std::string *error);

// Kills ffmpeg if it still runs and waits for it to end, so that it writes
// nothing more; does nothing once finishEncoder has run.
void abortEncoder(Encoder *encoder);
