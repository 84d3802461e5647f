#pragma once

#include <cstdint>
#include <vector>

namespace talvir {

// The picture painted when "Images\Foto.bmp" is missing: a vertical red gradient, darkest
// at the top, row y having the red component 5 + 2·y (colour values 0x00BBGGRR, row by row).
struct FallbackPicture {
    static constexpr int kWidth = 179;
    static constexpr int kHeight = 109;
    static std::vector<std::int32_t> paint();
};

} // namespace talvir
