// SPDX-License-Identifier: MIT
// png_output.cpp - a picture as a PNG output file; see png_output.h.
#include "png_output.h"

#include <png.h>

#include "core/utf8_path.h"
#include "output_file.h"

bool PngWriter::write(const std::filesystem::path &path, const std::uint8_t *pixels, int width,
                      int height, PngPixels layout, std::string *error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = layout == PngPixels::rgba ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    const png_int_32 stride = png_int_32(width * int(layout));
    // The bound holds for zlib itself; a compressor that outgrew it would be
    // told so (a false return with the size it needs) and is given that.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    for (;;) {
        if (encoded.size() < size) encoded.resize(size);
        size = encoded.size();
        const png_alloc_size_t room = size;
        if (png_image_write_to_memory(&image, encoded.data(), &size, 0, pixels, stride, nullptr))
            break;
        if (size <= room) {
            *error = "cannot write " + utf8Name(path) + ": " + image.message;
            png_image_free(&image);
            return false;
        }
    }
    return writeOutputFile(path, encoded.data(), size, error);
}
