// fonts.h - the font files the generator sets its text in, from Debian's
// fonts-dejavu-core, so every machine with the package draws the same glyphs.
#pragma once

inline constexpr const char *titleFontPath =
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
inline constexpr const char *captionFontPath =
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf";
