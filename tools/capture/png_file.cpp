// SPDX-License-Identifier: MIT
// png_file.cpp - one frame as a PNG, written atomically; see png_file.h.
#include "png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "core/frame.h"
#include "core/utf8_path.h"
#include "platform/system_text.h"

namespace {
std::string reason(const std::filesystem::path &path, const std::string &what) {
    return "cannot write " + utf8Name(path) + ": " + what;
}
} // namespace

std::filesystem::path besideHidden(const std::filesystem::path &path, const char *suffix) {
    // Built with append: GCC 12 at -O3 warns falsely on "." + string.
    std::string name(1, '.');
    name.append(utf8Name(path.filename())).append(suffix);
    return std::filesystem::path(path).replace_filename(utf8Path(name));
}

bool writeFramePng(const std::filesystem::path &path, const std::uint32_t *words,
                   std::string *error) {
    return writePicturePng(path, words, screenWidth, screenHeight, error);
}

bool writePicturePng(const std::filesystem::path &path, const std::uint32_t *words, int width,
                     int height, std::string *error) {
    const std::size_t pixels = std::size_t(width) * height;
    std::vector<std::uint8_t> rgb(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i) {
        rgb[i * 3] = static_cast<std::uint8_t>(redOf(words[i]));
        rgb[i * 3 + 1] = static_cast<std::uint8_t>(greenOf(words[i]));
        rgb[i * 3 + 2] = static_cast<std::uint8_t>(blueOf(words[i]));
    }

    const std::filesystem::path temp = besideHidden(path, ".partial");
    std::FILE *file = openFile(temp, "wb");
    if (!file) {
        *error = reason(path, std::strerror(errno));
        return false;
    }

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    errno = 0;
    const bool encoded =
        png_image_write_to_stdio(&image, file, 0, rgb.data(), width * 3, nullptr) != 0;
    // libpng only says "Write Error"; the system's reason (a full disk) is
    // more use to whoever reads it.
    std::string message = encoded ? "" : errno ? std::strerror(errno) : image.message;
    png_image_free(&image);
    // A full disk often shows only when the buffered tail is flushed.
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    const int flushErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !flushed || !closed) {
        if (message.empty()) message = std::strerror(flushed ? errno : flushErrno);
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        *error = reason(path, message);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        *error = reason(path, ec.message());
        return false;
    }
    return true;
}
