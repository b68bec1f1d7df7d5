// SPDX-License-Identifier: MIT
// hidden_name.h - the name a file has while it is written, before it takes
// its own.
//
// "." and the start of the file's own name, "~" and eight random letters
// and digits: hidden in a listing, never a name another run picks (the
// file is made exclusively and another is drawn when one is taken), and
// still telling whoever finds one left by a crash what it was to be. It is
// at most as long as the file's own name, or 12 units when that is
// shorter, so that every name the system allows (up to its 255) has a
// hidden one it allows too. The name is cut at a character's edge (UTF-8
// on POSIX systems, UTF-16 on Windows), so the hidden name is as valid a
// name as the one it comes from.
#pragma once

#include <cstdint>
#include <filesystem>

using NameString = std::filesystem::path::string_type;

// The hidden name for name (one folder entry, not a path), from random.
NameString hiddenName(const NameString &name, std::uint64_t random);

// A number for hiddenName that no earlier call gave, in this process or,
// but by a chance of one in 2^41, another.
std::uint64_t randomForName();
