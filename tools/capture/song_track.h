// SPDX-License-Identifier: MIT
// song_track.h - the demo's song as a raw audio file, in step with frames.
//
// The song is decoded by the demo's own song decoder (the same loader, the
// same check of the file, the same loop without end), offline: frame n of
// the timeline is shown at n / 60 s, so its sound is samples n * 735 to
// n * 735 + 734 at 44,100 Hz. Whole frames of samples are written, so
// picture and sound cannot drift apart however long the video runs. The
// file is 32-bit float stereo, little-endian words interleaved left/right.
// A far first frame costs no more than a near one: the song is sought (its
// loop makes any time a near one) to a point a settling time before the
// first frame and mixed from there, the settling time dropped, so the
// track is from its first sample the mix from frame 0 (a seek loses only
// what notes struck before the row it lands on had become, tails that die
// away within seconds: tests/audio/decoder_test.cpp).
// A missing song gives silence of the same length; a file in its place that
// the decoder refuses (not a regular file, over its size cap, not a whole
// XM module) is an error, since a silent video of it would be a surprise.
#pragma once

#include <string>

#include "audio/mix_format.h"
#include "output/output_file.h"

// Writes the sound of frames first to first + count - 1 of the timeline
// into track (made, not yet published), decoding songPath. Returns false
// with a one-line reason in *error when the song is refused or the track
// cannot be written whole.
bool writeSongTrack(const char *songPath, int first, int count, OutputFile *track,
                    std::string *error);
