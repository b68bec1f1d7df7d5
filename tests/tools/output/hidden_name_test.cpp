// SPDX-License-Identifier: MIT
// hidden_name_test.cpp - the names files are written under: hidden, their
// own, and never longer than the system allows the name they are for.
#include "output/hidden_name.h"

#include <gtest/gtest.h>

#include <set>

namespace {
NameString units(const std::string &ascii) {
    return NameString(ascii.begin(), ascii.end());
}

// The name's start kept, cut to fit in the name's own length or 12 units.
TEST(HiddenName, KeepsTheNamesStartWithinItsLength) {
    const struct {
        std::string name;
        std::size_t kept; // units of the name that stay
        std::size_t length;
    } cases[] = {
        {"a", 1, 11},
        {"ab.png", 2, 12},
        {"music.xm", 2, 12},
        {"exactly-12.x", 2, 12},
        {"frame-00042.png", 5, 15},
        {std::string(255, 'v'), 245, 255},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const NameString hidden = hiddenName(units(c.name), 0);
        EXPECT_EQ(hidden.size(), c.length);
        EXPECT_EQ(hidden.front(), '.');
        EXPECT_EQ(hidden.substr(1, c.kept), units(c.name.substr(0, c.kept)));
        EXPECT_EQ(hidden[1 + c.kept], '~');
    }
}

// A character is never cut in half: the cut moves back to its start. 22
// units keep 12, and the 12th is the second half of the 11th character.
TEST(HiddenName, CutsAtACharactersEdge) {
    NameString name = units("frame-00000");
    using Unit = NameString::value_type;
    // é in UTF-8; a character beyond the basic plane in UTF-16.
    const bool bytes = sizeof(Unit) == 1;
    name += Unit(bytes ? 0xC3 : 0xD83D);
    name += Unit(bytes ? 0xA9 : 0xDE00);
    name += units("012345678");
    ASSERT_EQ(name.size(), 22u);
    const NameString hidden = hiddenName(name, 0);
    EXPECT_EQ(hidden.substr(0, 13), units(".frame-00000~")) << "the character is left out whole";
    EXPECT_EQ(hidden.size(), 21u);
}

TEST(HiddenName, DiffersByItsRandomLetters) {
    std::set<NameString> seen;
    for (int i = 0; i < 1000; ++i) {
        const NameString hidden = hiddenName(units("clip.mp4"), randomForName());
        for (const auto unit : hidden.substr(hidden.size() - 8))
            EXPECT_TRUE((unit >= 'a' && unit <= 'z') || (unit >= '0' && unit <= '9'));
        seen.insert(hidden);
    }
    EXPECT_EQ(seen.size(), 1000u);
}
} // namespace
