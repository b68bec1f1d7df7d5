// SPDX-License-Identifier: MIT
// file_report.h - what the demo tells its platform of a file it could not
// use whole.
//
// The demo words these reports itself for a person (main's --verbose
// lines); a platform that shows them in its own way (a web page's
// notices) gets them here as facts instead, so that no wording is ever
// read back. A desktop platform has nothing to add and ignores them.
#pragma once

#include <cstddef>

enum class FileProblem {
    cutShort,   // read bytes of its size: the rest shows black
    notRegular, // a folder, a FIFO or a device in its place: unread
    missing,    // no readable file there
};

// what is the part it feeds ("panorama", "logo", "captions"), path the
// file's; read and size count bytes (read is 0 unless cut short).
void reportFile(const char *what, const char *path, FileProblem problem, std::size_t read,
                std::size_t size);
