#include "logo_image.h"

#include <algorithm>
#include <cstdint>

#include <gtest/gtest.h>

#include "driver/assets.h"

namespace {
std::uint8_t image[logoBytes];

int luminance(const std::uint8_t *p) {
    return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
}

const std::uint8_t *at(int x, int y) {
    return image + (std::size_t(y) * logoWidth + x) * 3;
}

class LogoImageTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(paintLogo(image)); }
};

TEST_F(LogoImageTest, PaintsTheSameBytesEveryTime) {
    static std::uint8_t again[logoBytes];
    ASSERT_TRUE(paintLogo(again));
    EXPECT_TRUE(std::equal(image, image + logoBytes, again));
}

// The band covers the night sky opaquely; its edges must stay as dark as
// that sky or the band shows as a pale stripe.
TEST_F(LogoImageTest, BandEdgesAreDark) {
    for (int y : {0, logoHeight - 1})
        for (int x = 0; x < logoWidth; ++x)
            ASSERT_LT(luminance(at(x, y)), 40) << "at " << x << "," << y;
    for (int y = 0; y < logoHeight; ++y)
        for (int x : {0, logoWidth - 1})
            ASSERT_LT(luminance(at(x, y)), 40) << "at " << x << "," << y;
}

// The title's bright fill is centred in the band and clear of its edges.
TEST_F(LogoImageTest, TitleIsCentredAndWhole) {
    int left = logoWidth, right = -1, top = logoHeight, bottom = -1, lit = 0;
    for (int y = 0; y < logoHeight; ++y)
        for (int x = 0; x < logoWidth; ++x)
            if (luminance(at(x, y)) > 150) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                ++lit;
            }
    ASSERT_GT(lit, 300);
    EXPECT_NEAR(left + right, logoWidth - 1, 6);
    EXPECT_GT(right - left, 120);
    EXPECT_GE(top, 2);
    EXPECT_LE(bottom, logoHeight - 3);
}
} // namespace
