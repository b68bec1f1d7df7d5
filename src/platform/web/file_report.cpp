// SPDX-License-Identifier: MIT
// file_report.cpp - a file's problem handed to the page's notices; see
// file_report.h.
#include "platform/file_report.h"

#include "platform/web/page.h"

void reportFile(const char *what, const char *path, FileProblem problem, std::size_t read,
                std::size_t size) {
    const char *kind = problem == FileProblem::cutShort     ? "cut-short"
                       : problem == FileProblem::notRegular ? "not-regular"
                                                            : "missing";
    orvanelle_file_report(kind, what, path, double(read), double(size));
}
