// SPDX-License-Identifier: MIT
// system_text.h - the programs' text where it crosses into the system: the
// command line, the environment, file names and the console.
//
// Inside every program a string is UTF-8 (utf8_path.h). On Linux and the
// web the system takes those bytes as they are. On Windows its narrow
// calls read them in the ANSI code page, which is UTF-8 only where the
// manifest's code page is honoured (Windows 10 1903 and later) and
// elsewhere (older systems, a program copied without its manifest) a code
// page that lacks most letters, and a console shows narrow bytes in a code
// page of its own whatever the program's is. So there every call here goes
// through the system's wide calls: the command line as Windows keeps it
// (GetCommandLineW), the environment's wide form, _wfopen, and WriteConsoleW
// where a stream is a console (sent to a file or a pipe, it gets the UTF-8
// bytes). One file per system, chosen by the build
// (system_text_posix.cpp, system_text_windows.cpp).
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The program's arguments as UTF-8, argv[0] first, for a parser that takes
// argc and argv: values() stays valid as long as this does.
class ProgramArguments {
  public:
    // argc and argv are main's; on Windows they are set aside for the wide
    // command line, split by CommandLineToArgvW (the C library's quoting
    // rules), and are the fallback only when that fails.
    ProgramArguments(int argc, char **argv);
    int count() const { return int(pointers.size()) - 1; }
    const char *const *values() const { return pointers.data(); }

  private:
    // Fills pointers from texts, which each system's constructor has set.
    void pointAtTexts();

    std::vector<std::string> texts;
    std::vector<const char *> pointers; // texts' and a null after them
};

// The environment variable name (ASCII) as UTF-8; nullopt when it is not set.
std::optional<std::string> environmentText(const char *name);

// fopen of path with mode (ASCII, e.g. "wb"), whatever the path's letters;
// null with errno set on failure.
std::FILE *openFile(const std::filesystem::path &path, const char *mode);

// Writes UTF-8 text to stream: as the letters themselves on a console, as
// its bytes anywhere else. What was written to stream before comes first.
void writeText(std::FILE *stream, std::string_view text);

// Flushes stream. Empty when everything written to it has reached the
// system; else why not, in the system's words (strerror, copied: the C
// library may reuse its buffer), with EIO's where the C library marked the
// stream failed and left errno unset.
std::string outputTrouble(std::FILE *stream);

// The format checks of the C library's own printf: mingw-w64's takes C99's
// formats (%zu) where the system's would not.
#ifdef __MINGW_PRINTF_FORMAT
#define ORVANELLE_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define ORVANELLE_PRINTF_FORMAT printf
#endif

// printf's format into writeText, in one write.
__attribute__((format(ORVANELLE_PRINTF_FORMAT, 2, 3))) void printText(std::FILE *stream,
                                                                      const char *format, ...);
