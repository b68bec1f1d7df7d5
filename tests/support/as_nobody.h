// SPDX-License-Identifier: MIT
// as_nobody.h - a test's work done by a user without privileges: nobody,
// who owns none of the files a test makes. Tests run as root in CI, where
// no file is refused and every call is allowed; the cases of an ordinary
// user need another user.
//
// The work runs in a child process that drops the test's groups and
// becomes nobody for good. Where it cannot (the test runs as an ordinary
// user already, or the system refuses), nothing runs and the reason is
// given, for the test to skip or fail with.
#pragma once

#include <functional>
#include <string>

// The user and group ids of nobody on Debian.
inline constexpr int nobodyId = 65534;

struct NobodyRun {
    std::string skipped; // why it could not run; empty when it ran
    int status = -1;     // what work returned; -1 when a signal ended it
};

// Runs work() as nobody in a child process. work may write files and pipes
// but not use the test's assertions; it returns a status for the test to
// check.
NobodyRun asNobody(const std::function<int()> &work);
