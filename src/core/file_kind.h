// SPDX-License-Identifier: MIT
// file_kind.h - what stands in a data file's place when it is not a regular
// file, in words for the messages that say why it was not used.
//
// Looked at only to word a message: the readers, which refuse these
// unread (regular_file.h), have made their own look.
#pragma once

// "a folder", "a FIFO", "a device" or "a special file"; null for a regular
// file (or a link to one), and for nothing at all.
const char *irregularFileKind(const char *path);
