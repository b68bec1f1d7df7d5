// SPDX-License-Identifier: MIT
// song.h - "Dusk Coast", the demo's song, composed in code.
//
// composeSong builds the whole module: the instruments of instruments.h and
// eleven 64-row patterns played once each in order, restarting at the top.
// At speed 6 and 72 BPM a row lasts 5/24 s on paper, so a pattern (four
// bars of 4/4 at 72 beats a minute) lasts 13 1/3 s, 800 frames at 60 Hz:
// the opening pattern covers the still first view, and the song changes
// section on the beat the picture starts to pan. Played at 44,100 Hz a tick
// is a whole number of samples, 1,531 (44,100 x 2.5 / 72 = 1,531.25, which
// the player rounds down), so a row is 9,186 samples and one pass of the
// 704 rows 6,466,944: 146.64 s, 8,798.56 frames. That is the song's length
// wherever it is counted: eleven patterns of 800 frames would make 8,800,
// and the 0.13 frames each comes short of it shows nowhere on screen.
//
// Sections, in D major (each pattern is one line):
//   0 opening   pad, surf, wind, lighthouse bell, a gull
//   1-2 build   harp arpeggio and its echo come in, then the bass
//   3-4 build   the tune's second half as a preview, shaker, soft kick
//   5-8 full    the whole tune twice with echo, drums, bell descant
//   9-10 close  drums and tune leave, wind rises, bells toll; the last
//               bar's A chord resolves into the opening's D
// Pads alternate between two groups of channels bar by bar, each group
// releasing as the other enters, so chords crossfade, and the loop back to
// the opening is one more such crossfade.
#pragma once

#include "xm_writer.h"

// Tracker channels: the song's columns of notes, not the speakers.
constexpr int trackerChannels = 16;
constexpr int songPatterns = 11;
constexpr int songRows = 64;
constexpr int songSpeed = 6;
constexpr int songBpm = 72;

XmModule composeSong();
