// sound.h - the sound layer: one XM song, looped, through the sound device.
//
// The calls keep the names and order the demo was written against:
//   FSOUND_Init(mixRate, 32, 0);           open the device, 44,100 Hz stereo
//   song = FMUSIC_LoadSong("music/music.xm");
//   FMUSIC_SetLooping(song, 1);            repeat for ever, no gap at the seam
//   FMUSIC_SetTime(song, seconds);         optional: start later in the song
//   FMUSIC_PlaySong(song);                 the device decodes it from now on
//   FMUSIC_FreeSong(song); FSOUND_Close();
// Every call accepts a null song and then does nothing. Nothing fails
// loudly: a song that is missing, empty, cut short, too big, not a regular
// file or not an XM module loads as null; no sound device, or one that will
// not open, leaves the demo silent while songs still load. Nothing is ever
// printed, and the module player's own log is dropped.
//
// The layer is two units. The decoder (song.cpp, over libopenmpt alone)
// loads, checks, loops, seeks and mixes songs; the tools and every platform
// use it. The device (sdl/sound.cpp) holds only FSOUND_Init, FSOUND_Close
// and FMUSIC_PlaySong, and pulls the playing song from the decoder on its
// own thread. The calls that touch a song take the decoder's lock, so they
// may be made while it plays.
// The channel count and flags of FSOUND_Init are accepted and ignored: the
// module player mixes every channel the song has.
#pragma once

#include <cstddef>

#include "platform/mix_format.h"

struct FMUSIC_MODULE;

// Opens the default sound device at rate Hz, stereo 32-bit float; songs are
// decoded at that rate from then on. Returns 1 when it opened, 0 when the
// demo will be silent.
signed char FSOUND_Init(int rate, int maxSoftwareChannels, unsigned int flags);

// Stops the song, closes the device and waits for its thread to end, so
// that nothing decodes once it returns. Safe to call without FSOUND_Init
// and more than once.
void FSOUND_Close();

// Reads and checks the whole file at path. Returns the song, or null when
// the file is missing, empty, truncated, over maxSongBytes, not a regular
// file or not a playable XM module.
FMUSIC_MODULE *FMUSIC_LoadSong(const char *path);

// looping != 0: the song repeats without end; 0: it plays once. Returns 1,
// or 0 for a null song.
signed char FMUSIC_SetLooping(FMUSIC_MODULE *song, signed char looping);

// Puts the song at `seconds` from its start as it would stand had it played
// from its start until then: a looping song wraps past its end (into the
// pass that starts at its restart order), a song played once rests at its
// end, silent. Frame n of the timeline is n / 60 s. The player goes to the
// row at or before that time, with the notes struck earlier sounding from
// where they would be; the rest of the row is decoded and dropped, so the
// position is exact to the sample. What it cannot bring back are the tails
// of notes released before that row (a pad fading as the next chord comes
// in): the first second after a seek can sound thinner, and from then on
// the samples are those of play from the start. Returns 1, or 0 for a null
// song or a negative or non-finite time (the song is then left where it
// was). Takes a few milliseconds for our song.
signed char FMUSIC_SetTime(FMUSIC_MODULE *song, double seconds);

// Starts the song on the device from where it stands. Returns 1, or 0 for a
// null song or without a device.
signed char FMUSIC_PlaySong(FMUSIC_MODULE *song);

// Stops the song if it plays and releases it. Returns 1, or 0 for null.
signed char FMUSIC_FreeSong(FMUSIC_MODULE *song);

// Decodes the next frames of song into out (frames interleaved left/right
// pairs, floats in about -1..1) and fills what the song did not give with
// silence. Returns the frames the song gave; 0 for null or an ended song.
// Decodes at FSOUND_Init's rate, mixRate before it. Tools and tests call
// this to listen without a device.
std::size_t mixSong(FMUSIC_MODULE *song, float *out, std::size_t frames);
