// SPDX-License-Identifier: MIT
// capture.h - the demo's frames without a display: start-up, frame loop, PNGs.
#pragma once

#include <filesystem>
#include <string>

#include "picture_size.h"
#include "timeline/frame_list.h"

// Makes the folder (and its parents) and checks a file can be created in it,
// so that a bad folder fails before any frame is computed.
bool prepareOutputFolder(const std::filesystem::path &folder, std::string *error);

// "frame-00042.png": five digits at least, more past frame 99999.
std::string frameFileName(int frame);

// Runs the demo's start-up (assets found as the demo finds them, the flock)
// and its frame loop up to the list's last frame, writing the listed frames
// as PNGs into folder. Frame N is the buffer as the demo would show it after
// the pass drawn with frame == N.
// With a size (width not 0), each PNG is the frame as the demo shows it on
// a screen of that size (fitFrame), not the 320x200 frame itself.
bool captureFrames(const FrameList &frames, const std::filesystem::path &folder, std::string *error,
                   PictureSize size = {});
