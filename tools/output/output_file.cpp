// SPDX-License-Identifier: MIT
// output_file.cpp - a whole file's bytes through an OutputFile; see output_file.h.
#include "output_file.h"

bool writeOutputFile(const std::filesystem::path &path, const void *bytes, std::size_t size,
                     std::string *error) {
    OutputFile file;
    return file.create(path, error) && file.write(bytes, size, error) && file.publish(error);
}
