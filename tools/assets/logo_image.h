// logo_image.h - the 320x30 title band shown opaque over the top of the sky.
//
// Every pixel of the band covers the scene, so the band is a picture in its
// own right: a night-blue banner that matches the sky it replaces at its top
// and bottom edges and darkens towards the middle, two fine gilt rules that
// fade out towards the ends, and the title set in DejaVu Serif Bold by
// FreeType with a gold-to-amber fill, a dark outline, a drop shadow and a
// warm glow like the lamp's.
#pragma once

#include <cstdint>

// Paints the band into rgb (320 x 30 x 3 bytes, top row first); false when
// the title font cannot be opened.
bool paintLogo(std::uint8_t *rgb);
