// SPDX-License-Identifier: MIT
// system_text_test.cpp - UTF-8 through the system's calls, on each system:
// file names and environment values with letters outside ASCII and outside
// Windows' ANSI code page, and messages longer than one line's buffer.
// Under Wine these run through the wide calls; the command line and the
// console are the end-to-end tests' (tests/windows/).
#include "platform/system_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/utf8_path.h"
#include "temp_dir.h"

namespace {

// Names and values that a narrow call in code page 1252 would change: ë is
// there as another byte, Ω and 雪 are not there at all.
constexpr const char *letters[] = {"plain", "Zoë", "Ωmega", "雪 and spaces"};

std::string readAll(std::FILE *file) {
    std::string text;
    char buffer[256];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, got);
    return text;
}

TEST(SystemText, FilesOfEveryNameAreWrittenAndReadBack) {
    TempDir scratch;
    for (const char *name : letters) {
        SCOPED_TRACE(name);
        const std::filesystem::path path = scratch.path / utf8Path(name);
        std::FILE *out = openFile(path, "wb");
        ASSERT_NE(out, nullptr);
        writeText(out, name);
        ASSERT_EQ(std::fclose(out), 0);
        // The name the file system holds is the one given.
        EXPECT_TRUE(std::filesystem::is_regular_file(path));
        std::FILE *in = openFile(path, "rb");
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(readAll(in), name);
        std::fclose(in);
    }
    EXPECT_EQ(openFile(scratch.path / "no such folder" / "file", "rb"), nullptr);
}

// Set through the system's wide form, as a Windows user's environment holds
// it, and read back as UTF-8.
void setVariable(const char *name, const std::string &value) {
#ifdef _WIN32
    const std::filesystem::path wideName = utf8Path(name);
    const std::filesystem::path wideValue = utf8Path(value);
    ASSERT_EQ(::_wputenv_s(wideName.c_str(), wideValue.c_str()), 0);
#else
    ASSERT_EQ(::setenv(name, value.c_str(), 1), 0);
#endif
}

TEST(SystemText, EnvironmentValuesComeBackWhole) {
    constexpr const char *name = "ORVANELLE_SYSTEM_TEXT_TEST";
    for (const char *value : letters) {
        SCOPED_TRACE(value);
        setVariable(name, value);
        EXPECT_EQ(environmentText(name), std::optional<std::string>(value));
    }
    EXPECT_EQ(environmentText("ORVANELLE_SYSTEM_TEXT_TEST_NEVER_SET"), std::nullopt);
}

// A file is no console: it gets the bytes, a long message whole, after what
// was written to the stream before.
TEST(SystemText, PrintTextWritesTheWholeMessageInOrder) {
    TempDir scratch;
    const std::filesystem::path path = scratch.path / "out.txt";
    const std::string longName = std::string(700, 'x') + "Ω";
    std::FILE *out = openFile(path, "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("first ", out);
    printText(out, "%s: %d %s|", "short", 42, "Zoë");
    printText(out, "[%s]", longName.c_str());
    std::fclose(out);
    std::FILE *in = openFile(path, "rb");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(readAll(in), "first short: 42 Zoë|[" + longName + "]");
    std::fclose(in);
}

// The reason a stream's output was lost: the system's words where it gave
// them; the C library's mark alone (here a write to a stream opened for
// reading, with errno cleared after it) still names a cause, never
// "Success".
TEST(SystemText, OutputTroubleNamesWhyOutputWasLost) {
    TempDir scratch;
    const std::filesystem::path path = scratch.path / "out.txt";
    std::FILE *whole = openFile(path, "wb");
    ASSERT_NE(whole, nullptr);
    writeText(whole, "all of it\n");
    EXPECT_EQ(outputTrouble(whole), "");
    std::fclose(whole);

    std::FILE *reading = openFile(path, "rb");
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(std::fputc('x', reading), EOF);
    errno = 0;
    const std::string trouble = outputTrouble(reading);
    EXPECT_NE(trouble, std::strerror(0));
    EXPECT_EQ(trouble, std::strerror(EIO));
    std::fclose(reading);

#ifndef _WIN32
    std::FILE *full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    std::fputs("lost", full);
    EXPECT_EQ(outputTrouble(full), std::strerror(ENOSPC));
    std::fclose(full);
#endif
}

} // namespace
