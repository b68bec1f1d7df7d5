// SPDX-License-Identifier: MIT
// documented_options.h - a program's --help against docs/controls.json.
//
// The build hands a test the options that docs/controls.json lists for its
// program as ORVANELLE_DOCUMENTED_OPTIONS, every spelling apart and
// separated by spaces ("--window --help -h"); helpOptions reads the same
// from what the program prints, so the two compare as sorted lists and an
// option added to the code but not to the documents (or the other way
// round) fails.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

// The words of text split at spaces, sorted.
inline std::vector<std::string> sortedWords(const std::string &text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    std::sort(words.begin(), words.end());
    return words;
}

// The options CLI11's help lists, sorted: every spelling ("-h,--help" is
// two) at the head of a line that starts with two spaces and a dash; the
// options a description mentions do not count.
inline std::vector<std::string> helpOptions(const std::string &help) {
    std::istringstream lines(help);
    std::vector<std::string> options;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  -", 0) != 0) continue;
        std::string head = line.substr(2, line.find(' ', 2) - 2);
        std::replace(head.begin(), head.end(), ',', ' ');
        for (const std::string &spelling : sortedWords(head))
            options.push_back(spelling);
    }
    std::sort(options.begin(), options.end());
    return options;
}
