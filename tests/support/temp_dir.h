// SPDX-License-Identifier: MIT
// temp_dir.h - a scratch folder of a test's own, removed when it goes, and
// the files a test writes, reads back and lists; header-only, so any test
// binary can use it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <vector>

// A fresh folder under the system's temporary folder, removed on scope exit.
// Its name is random and created exclusively, so tests running side by side,
// or leftovers of a killed run, never share one.
struct TempDir {
    TempDir() {
        std::random_device device;
        for (;;) {
            path = std::filesystem::temp_directory_path() /
                   ("orvanelle-test-" + std::to_string(device()));
            if (std::filesystem::create_directory(path)) break;
        }
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    std::filesystem::path path;
};

// Writes bytes to path, making its parent folders first.
inline void writeBytes(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// The bytes of the file at path, whole; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// readFile's bytes, for what takes them unsigned (writeBytes' reverse).
inline std::vector<std::uint8_t> readBytes(const std::filesystem::path &path) {
    const std::string bytes = readFile(path);
    return {bytes.begin(), bytes.end()};
}

// The floats of the file at path, in this machine's byte order, as a sound
// device or a song track wrote them; a last part of a float is left out.
inline std::vector<float> readFloats(const std::filesystem::path &path) {
    const std::string bytes = readFile(path);
    std::vector<float> floats(bytes.size() / sizeof(float));
    std::memcpy(floats.data(), bytes.data(), floats.size() * sizeof(float));
    return floats;
}

// The names in folder (not below it), sorted, so that a test compares lists.
inline std::vector<std::filesystem::path> filesIn(const std::filesystem::path &folder) {
    std::vector<std::filesystem::path> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}
