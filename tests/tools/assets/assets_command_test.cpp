// SPDX-License-Identifier: MIT
// Runs the built orvanelle-assets as a program, the way a developer
// regenerates the pictures, and checks what lands on disk.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include "core/assets.h"
#include "emulator.h"
#include "small_disk.h"

namespace {
namespace fs = std::filesystem;

struct Output {
    const char *name;
    std::size_t size;
};
constexpr Output outputs[] = {
    {"gfx.dat", pictureBytes}, {"logo.dat", logoBytes}, {"texts.dat", textBytes}};

constexpr int iconSizes[] = {48, 128, 256};

fs::path iconPath(const fs::path &data, int size) {
    return data / "icons" / ("orvanelle-" + std::to_string(size) + ".png");
}

// The PNG's RGBA pixels, empty when it cannot be read or is not size x size.
// Pixels, not bytes: another zlib may pack the same picture differently.
std::vector<std::uint8_t> readIcon(const fs::path &path, int size) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    const bool read = image.width == unsigned(size) && image.height == unsigned(size) &&
                      png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr);
    png_image_free(&image);
    return read ? rgba : std::vector<std::uint8_t>{};
}

std::vector<char> readAll(const fs::path &path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A fresh folder per test and process, removed at the end of the test.
class AssetsCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() /
                 ("orvanelle-assets-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Exit status of the generator run in `cwd` with `arguments`, after the
    // shell assignments in `environment`; its standard error goes to *err.
    static int run(const fs::path &cwd, const std::string &arguments,
                   const std::string &environment = "", std::string *err = nullptr) {
        const fs::path errFile = cwd / "stderr.txt";
        const std::string command = "cd '" + cwd.string() + "' && " + environment + " " +
                                    programWords(ASSETS_COMMAND) + " " + arguments + " 2>'" +
                                    errFile.string() + "'";
        const int status = std::system(command.c_str());
        if (err) {
            std::ifstream file(errFile);
            err->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        fs::remove(errFile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path folder;
};

TEST_F(AssetsCommandTest, WritesThreeRawFilesOfExactSize) {
    ASSERT_EQ(run(folder, "--out out"), 0);
    for (const Output &output : outputs)
        EXPECT_EQ(fs::file_size(folder / "out" / "data" / output.name), output.size) << output.name;
}

TEST_F(AssetsCommandTest, WritesTheIconAtEachSize) {
    ASSERT_EQ(run(folder, "--out out"), 0);
    for (const int size : iconSizes)
        EXPECT_EQ(readIcon(iconPath(folder / "out" / "data", size), size).size(),
                  std::size_t(size) * size * 4)
            << size;
}

TEST_F(AssetsCommandTest, WritesIntoTheCurrentFolderWithoutOut) {
    ASSERT_EQ(run(folder, ""), 0);
    for (const Output &output : outputs)
        EXPECT_TRUE(fs::exists(folder / "data" / output.name)) << output.name;
}

TEST_F(AssetsCommandTest, TwoRunsWriteTheSameBytes) {
    ASSERT_EQ(run(folder, "--out first"), 0);
    ASSERT_EQ(run(folder, "--out second"), 0);
    for (const Output &output : outputs)
        EXPECT_TRUE(readAll(folder / "first" / "data" / output.name) ==
                    readAll(folder / "second" / "data" / output.name))
            << output.name;
}

// The demo runs from the files kept in data/; they must be exactly what the
// generator paints today, or someone changed one without the other.
TEST_F(AssetsCommandTest, CommittedFilesMatchAFreshRun) {
    ASSERT_EQ(run(folder, "--out fresh"), 0);
    for (const Output &output : outputs) {
        const std::vector<char> committed = readAll(fs::path(COMMITTED_DATA) / output.name);
        ASSERT_EQ(committed.size(), output.size) << output.name;
        EXPECT_TRUE(committed == readAll(folder / "fresh" / "data" / output.name))
            << output.name << " differs from the generator's output; rerun orvanelle-assets";
    }
    for (const int size : iconSizes) {
        const std::vector<std::uint8_t> committed = readIcon(iconPath(COMMITTED_DATA, size), size);
        ASSERT_FALSE(committed.empty()) << size;
        EXPECT_TRUE(committed == readIcon(iconPath(folder / "fresh" / "data", size), size))
            << "icon " << size << " differs from the generator's output; rerun orvanelle-assets";
    }
}

// A font folder holding some of the fonts: the first one missing is named,
// with the package that holds it, so a bare machine says what to install.
struct FontCase {
    const char *name;
    std::vector<const char *> present; // linked into the folder from Debian's place
    const char *missingFile;           // nullptr: every font is there
    const char *package;
};

class AssetsFontTest : public AssetsCommandTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(AssetsFontTest, NamesTheMissingFontAndItsPackage) {
    const FontCase &c = GetParam();
    const fs::path fonts = folder / "fonts";
    fs::create_directories(fonts);
    for (const char *path : c.present)
        fs::create_symlink(path, fonts / fs::path(path).filename());
    std::string err;
    const int status =
        run(folder, "--out out", "ORVANELLE_FONT_DIR='" + fonts.string() + "'", &err);
    if (!c.missingFile) {
        EXPECT_EQ(status, 0) << err;
        EXPECT_EQ(readAll(folder / "out" / "data" / "texts.dat"),
                  readAll(fs::path(COMMITTED_DATA) / "texts.dat"));
        return;
    }
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find((fonts / c.missingFile).string()), std::string::npos) << err;
    EXPECT_NE(err.find(std::string("Debian package ") + c.package), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(folder / "out" / "data")) << "wrote files without every font";
}

constexpr const char *bold = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
constexpr const char *italic = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf";
INSTANTIATE_TEST_SUITE_P(
    Fonts, AssetsFontTest,
    ::testing::Values(FontCase{"None", {}, "DejaVuSerif-Bold.ttf", "fonts-dejavu-core"},
                      FontCase{"NoItalic", {bold}, "DejaVuSerif-Italic.ttf", "fonts-dejavu-extra"},
                      FontCase{"NoBold", {italic}, "DejaVuSerif-Bold.ttf", "fonts-dejavu-core"},
                      FontCase{"Both", {bold, italic}, nullptr, nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

// Files the generator cannot finish, under a size limit that stops the
// panorama, the first and largest of them, part way: the command fails,
// naming the file and the system's reason, and leaves neither a partial
// file under a final name nor a hidden one beside it. What stood under the
// names before is kept as it was.
TEST_F(AssetsCommandTest, AFailedWriteLeavesEveryFileAsItWas) {
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "earlier files" : "no earlier files");
        const std::string out = earlier ? "earlier" : "fresh";
        const fs::path data = folder / out / "data";
        fs::create_directories(data);
        std::vector<fs::path> before;
        if (earlier)
            for (const Output &output : outputs) {
                std::ofstream(data / output.name) << "earlier " << output.name;
                before.push_back(output.name);
            }
        std::string err;
        // 100 blocks of 512 bytes. The signal that would end the program at
        // the limit is ignored, so the write fails with EFBIG instead.
        EXPECT_EQ(run(folder, "--out " + out, "trap '' XFSZ; ulimit -f 100;", &err), 1);
        EXPECT_NE(err.find("cannot write " + out + "/data/gfx.dat: File too large"),
                  std::string::npos)
            << err;
        std::vector<fs::path> left;
        for (const auto &entry : fs::directory_iterator(data))
            left.push_back(entry.path().filename());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, before);
        for (const fs::path &name : before) {
            const std::vector<char> kept = readAll(data / name);
            EXPECT_EQ(std::string(kept.begin(), kept.end()), "earlier " + name.string());
        }
    }
}

TEST_F(AssetsCommandTest, FailsWhenTheFolderCannotBeMade) {
    std::ofstream(folder / "plain-file") << "in the way";
    EXPECT_EQ(run(folder, "--out plain-file/below"), 1);
}
// A full disk, at the first file and after it: the command fails saying
// so, the files it finished are whole and new, and every other file,
// icons included, is the old one byte for byte, with nothing beside them.
TEST_F(AssetsCommandTest, AFullDiskKeepsTheFilesItDidNotFinish) {
    const fs::path seed = folder / "seed";
    fs::create_directories(seed / "data" / "icons");
    for (const Output &output : outputs)
        std::ofstream(seed / "data" / output.name) << "old " << output.name;
    for (const int size : iconSizes)
        std::ofstream(iconPath(seed / "data", size)) << "old icon";
    const struct {
        const char *name;
        std::size_t freeBytes;
        const char *failing;        // the file the disk could not hold
        std::vector<fs::path> made; // the files written new
    } cases[] = {
        {"no room at all", 0, "gfx.dat", {}},
        {"room for the panorama", pictureBytes + 4096, "logo.dat", {"gfx.dat"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path kept = folder / "kept", said = folder / "said.txt";
        fs::remove_all(kept);
        const SmallDiskRun run = onSmallDisk(seed, c.freeBytes, kept, [&](const fs::path &disk) {
            return std::system(("cd '" + disk.string() + "' && " + programWords(ASSETS_COMMAND) +
                                " 2>'" + said.string() + "'")
                                   .c_str()) == 0
                       ? 0
                       : 1;
        });
        if (!run.skipped.empty()) GTEST_SKIP() << "no small disk here: " << run.skipped;
        const std::vector<char> err = readAll(said);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(std::string(err.begin(), err.end()),
                  std::string("orvanelle-assets: cannot write ./data/") + c.failing +
                      ": No space left on device\n");
        std::vector<fs::path> left;
        for (const auto &entry : fs::recursive_directory_iterator(kept))
            left.push_back(fs::relative(entry.path(), kept));
        std::sort(left.begin(), left.end());
        const std::vector<fs::path> expected = {"data",
                                                "data/gfx.dat",
                                                "data/icons",
                                                "data/icons/orvanelle-128.png",
                                                "data/icons/orvanelle-256.png",
                                                "data/icons/orvanelle-48.png",
                                                "data/logo.dat",
                                                "data/texts.dat"};
        EXPECT_EQ(left, expected);
        for (const Output &output : outputs) {
            const std::vector<char> bytes = readAll(kept / "data" / output.name);
            const bool made =
                std::find(c.made.begin(), c.made.end(), fs::path(output.name)) != c.made.end();
            if (made)
                EXPECT_TRUE(bytes == readAll(fs::path(COMMITTED_DATA) / output.name))
                    << output.name;
            else
                EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
                          std::string("old ") + output.name);
        }
        for (const int size : iconSizes) {
            const std::vector<char> bytes = readAll(iconPath(kept / "data", size));
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old icon") << size;
        }
    }
}
} // namespace
