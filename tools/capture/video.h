// SPDX-License-Identifier: MIT
// video.h - the demo as an MP4 file: its frames and its song, in step.
//
// Frames come from the same start-up and frame loop as the demo (assets
// found as the demo finds them, asset_files.h; the flock, runPass), frame n shown at n / 60 s
// from the first frame exported; every frame before the range is computed
// too, since the flock's path depends on all of them. The song is
// music/music.xm, found the same way, decoded as the demo plays it
// (song_track.h); without it the video has a silent track, and with a file
// there that is no playable song the export fails. Frames are
// scaled by picture_size.h, to a whole scale or, when a size is given, as the
// demo's display fits them to that size, and encoded by ffmpeg (encoder.h).
//
// The file appears under its name only once ffmpeg has finished without
// error: it and the song track are output files of the export's own
// (output/output_file.h), beside the output, without a name where the
// file system allows, so that two exports to one name each finish their
// own file, whole, and neither a failure nor an interruption leaves
// anything behind or touches a file already there.
#pragma once

#include <filesystem>
#include <string>

#include "picture_size.h"
#include "timeline/frame_list.h"

struct VideoJob {
    std::filesystem::path output;
    FrameRange frames{0, 5400}; // the whole script and a short tail
    int scale = 4;
    PictureSize size{}; // when width is not 0, this size instead of the scale
    std::string ffmpeg = "ffmpeg";
};

// Writes the video. False with a reason in *error, and no file under the
// output's name (nor any temporary one), when anything fails.
bool exportVideo(const VideoJob &job, std::string *error);
