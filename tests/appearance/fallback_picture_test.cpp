#include "talvir/appearance/FallbackPicture.h"

#include <gtest/gtest.h>

namespace talvir {
namespace {

TEST(FallbackPicture, IsARedGradientDarkestAtTheTop)
{
    const auto pixels = FallbackPicture::paint();
    ASSERT_EQ(pixels.size(), 179u * 109u);
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * 179 + x]; };
    EXPECT_EQ(at(0, 0), 5);     // red 5, green and blue 0
    EXPECT_EQ(at(178, 0), 5);   // the whole width is painted
    EXPECT_EQ(at(0, 108), 221); // the bottom row
    EXPECT_EQ(at(178, 108), 221);
    for (int y = 0; y < 109; ++y)
        for (int x = 0; x < 179; ++x)
            ASSERT_EQ(at(x, y), 5 + 2 * y) << x << "," << y;
}

} // namespace
} // namespace talvir
