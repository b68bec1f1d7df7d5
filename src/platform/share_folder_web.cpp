// SPDX-License-Identifier: MIT
// share_folder_web.cpp - installedShare on a web page; see asset_files.h.
//
// A page has no install beside it: the site's files are put into the
// program's file system under the working folder before main runs, so
// there is nowhere else to look.
#include "platform/asset_files.h"

std::filesystem::path installedShare() {
    return {};
}
