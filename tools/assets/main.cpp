// SPDX-License-Identifier: MIT
// orvanelle-assets - paints the demo's three pictures and writes them.
//
//   orvanelle-assets [--out DIR]
//
// Writes DIR/data/gfx.dat (panorama, 1024x128 RGB), DIR/data/logo.dat (title
// band, 320x30 RGB) and DIR/data/texts.dat (caption sheet, 320x200 grey),
// raw bytes with no header, top row first, and the desktop icon cut from the
// panorama as DIR/data/icons/orvanelle-N.png for N = 48, 128 and 256 (RGBA);
// DIR defaults to the current folder. The same program always writes the
// same bytes, so the files kept in the repository can be checked against a
// fresh run. Each file is written whole or not at all, and alone
// (output/output_file.h): a failed or interrupted run leaves the files it
// did not finish as they were, and nothing beside them. Exits 1 when a font is missing
// (naming the file and the Debian package that holds it), a caption would leave the screen, or a
// file cannot be written, 2 on a bad command line (as every tool:
// command/command_line.h). The fonts are read from where Debian installs them, or from the folder
// that ORVANELLE_FONT_DIR names (see fonts.h).
#include <cstdio>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "caption_sheet.h"
#include "command/command_line.h"
#include "core/assets.h"
#include "fonts.h"
#include "icon.h"
#include "logo_image.h"
#include "output/output_file.h"
#include "output/png_output.h"
#include "panorama.h"

namespace {
std::uint8_t panoramaBytes[pictureBytes];
std::uint8_t logoImageBytes[logoBytes];
std::uint8_t sheetBytes[textBytes];
std::uint8_t iconTileBytes[iconTile * iconTile * 3];
std::uint8_t iconBytes[maxIconSize * maxIconSize * 4];

// Names the font file that could not be opened and what installs it; 1.
int missingFont(const char *role, const FontFile &font) {
    std::fprintf(stderr, "orvanelle-assets: cannot open the %s font %s (Debian package %s)\n", role,
                 fontPath(font).c_str(), font.package);
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    CLI::App app{"Paints the demo's panorama, logo, caption sheet and icon into DIR/data/.",
                 "orvanelle-assets"};
    std::string out = ".";
    app.add_option("--out", out, "folder that receives data/ (default: the current folder)");
    if (const int status = readCommandLine(app, argc, argv); status >= 0) return status;

    paintPanorama(panoramaBytes);
    if (!paintLogo(panoramaBytes, logoImageBytes)) return missingFont("title", titleFont);
    const int misfit = paintCaptionSheet(sheetBytes);
    if (misfit == captionCount) return missingFont("caption", captionFont);
    if (misfit >= 0) {
        std::fprintf(stderr, "orvanelle-assets: caption %d leaves the screen\n", misfit);
        return 1;
    }

    const std::filesystem::path data = std::filesystem::path(out) / "data";
    std::error_code error;
    std::filesystem::create_directories(data, error);
    std::string reason;
    if (!writeOutputFile(data / "gfx.dat", panoramaBytes, pictureBytes, &reason) ||
        !writeOutputFile(data / "logo.dat", logoImageBytes, logoBytes, &reason) ||
        !writeOutputFile(data / "texts.dat", sheetBytes, textBytes, &reason)) {
        std::fprintf(stderr, "orvanelle-assets: %s\n", reason.c_str());
        return 1;
    }
    const std::filesystem::path icons = data / "icons";
    std::filesystem::create_directories(icons, error);
    paintIconTile(panoramaBytes, iconTileBytes);
    PngWriter png;
    for (const int size : iconSizes) {
        scaleIcon(iconTileBytes, size, iconBytes);
        if (!png.write(icons / ("orvanelle-" + std::to_string(size) + ".png"), iconBytes, size,
                       size, PngPixels::rgba, &reason)) {
            std::fprintf(stderr, "orvanelle-assets: %s\n", reason.c_str());
            return 1;
        }
    }
    return 0;
}
