// SPDX-License-Identifier: MIT
// system_message.h - the words Windows has for one of its error codes, as
// a UTF-8 line: what the tools' messages give as the reason on Windows,
// where strerror knows only the C library's errno values.
#pragma once

#include <string>

// FormatMessageW's text for code (a GetLastError value), without its line
// end or closing full stop; "error N" when Windows has none.
std::string systemMessage(unsigned long code);
