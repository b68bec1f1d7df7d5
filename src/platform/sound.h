// sound.h - the sound layer: one XM song, looped, through the sound device.
//
// The calls keep the names and order the demo was written against:
//   FSOUND_Init(44100, 32, 0);             open the device, 44,100 Hz stereo
//   song = FMUSIC_LoadSong("music/music.xm");
//   FMUSIC_SetLooping(song, 1);            repeat for ever, no gap at the seam
//   FMUSIC_PlaySong(song);                 the device decodes it from now on
//   FMUSIC_FreeSong(song); FSOUND_Close();
// Every call accepts a null song and then does nothing. Nothing fails
// loudly: a song that is missing, empty, cut short or not an XM module loads
// as null; no sound device, or one that will not open, leaves the demo
// silent while songs still load. Nothing is ever printed, and the module
// player's own log is dropped.
//
// Decoding runs on the device's thread. A playing song belongs to that
// thread: the calls that touch it afterwards take the device's lock.
// The channel count and flags of FSOUND_Init are accepted and ignored: the
// module player mixes every channel the song has.
#pragma once

#include <cstddef>

struct FMUSIC_MODULE;

// Opens the default sound device at mixRate Hz, stereo 32-bit float.
// Returns 1 when it opened, 0 when the demo will be silent.
signed char FSOUND_Init(int mixRate, int maxSoftwareChannels, unsigned int flags);

// Stops the song, closes the device. Safe to call without FSOUND_Init.
void FSOUND_Close();

// Reads and checks the whole file at path. Returns the song, or null when
// the file is missing, empty, truncated or not a playable XM module.
FMUSIC_MODULE *FMUSIC_LoadSong(const char *path);

// looping != 0: the song repeats without end; 0: it plays once. Returns 1,
// or 0 for a null song.
signed char FMUSIC_SetLooping(FMUSIC_MODULE *song, signed char looping);

// Starts the song on the device from where it stands. Returns 1, or 0 for a
// null song or without a device.
signed char FMUSIC_PlaySong(FMUSIC_MODULE *song);

// Stops the song if it plays and releases it. Returns 1, or 0 for null.
signed char FMUSIC_FreeSong(FMUSIC_MODULE *song);

// Sample rate songs are decoded at: FSOUND_Init's rate, 44,100 before it.
constexpr int defaultMixRate = 44100;

// Decodes the next frames of song into out (frames interleaved left/right
// pairs, floats in about -1..1) and fills what the song did not give with
// silence. Returns the frames the song gave; 0 for null or an ended song.
// The device's thread calls this; tests call it to listen without a device.
std::size_t mixSong(FMUSIC_MODULE *song, float *out, std::size_t frames);
