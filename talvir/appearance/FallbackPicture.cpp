#include "talvir/appearance/FallbackPicture.h"

#include <cstddef>

namespace talvir {

std::vector<std::int32_t> FallbackPicture::paint()
{
    std::vector<std::int32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight, 0);
    // Each pass moves one row down and two steps up in red, painting columns 0 to 200;
    // what falls outside the bitmap (row -1, row 109 on, columns past 178) is lost.
    int row = -2;
    std::int32_t colour = 1;
    while (row < 110) {
        ++row;
        colour += 2;
        for (int x = 0; x <= 200; ++x)
            if (row >= 0 && row < kHeight && x < kWidth)
                pixels[static_cast<std::size_t>(row) * kWidth + x] = colour & 0xFF;
    }
    return pixels;
}

} // namespace talvir
