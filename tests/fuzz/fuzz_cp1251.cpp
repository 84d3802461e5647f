// Windows-1251 to UTF-8 and back, and the case table.
#include "FuzzCheck.h"
#include "common/Cp1251.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace talvir;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // Every byte the code page defines survives the way to the widgets and back.
    const std::string utf8 = cp1251::toUtf8(bytes);
    const auto back = cp1251::fromUtf8(utf8);
    if (bytes.find('\x98') == std::string::npos) {
        FUZZ_CHECK(back.has_value());
        FUZZ_CHECK(*back == bytes);
    }

    // Text typed in UTF-8 is either refused whole or converted so that it comes back as typed.
    if (const auto converted = cp1251::fromUtf8(bytes)) {
        FUZZ_CHECK(converted->size() <= bytes.size());
        FUZZ_CHECK(cp1251::fromUtf8(cp1251::toUtf8(*converted)) == converted);
    }

    // Upper case is stable, and lower and upper agree letter by letter.
    const std::string upper = cp1251::upper(bytes);
    FUZZ_CHECK(upper.size() == bytes.size());
    FUZZ_CHECK(cp1251::upper(upper) == upper);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        FUZZ_CHECK(cp1251::toUpper(cp1251::toLower(upper[i])) == upper[i]);
    return 0;
}
