/*
 * A fixed table gives the key and the value form of each of the 31 rows of Config.ini.
 */
#include "settings/Layout.h"

#include "settings/Values.h"

#include <array>

namespace talvir::settings {

RowLayout rowLayout(int n)
{
    using F = ValueForm;
    // Entry i holds row i+1, so entry 2 is row 3, VisualEffect. An empty entry is a spacer row
    // with no key.
    static constexpr std::array<RowLayout, row::Count> kRows = {{
        {},
        {},
        {"Visual effect", F::Switch},
        {"Sound effect", F::Switch},
        {},
        {},
        {"Colour main background", F::Colour},
        {"Colour background fields output Strings", F::Colour},
        {"Colour background fields input Strings", F::Colour},
        {},
        {},
        {"Colour fonts push buttons on panels \"To speak\"", F::Colour},
        {"Colour fonts push buttons on panels \"Cansel\"", F::Colour},
        {"Colour fonts push buttons on panels \"En/Rus\"", F::Colour},
        {"Colour Strings \"User\"", F::Colour},
        {"Colour Strings \"Cpu\"", F::Colour},
        {"Colour Strings \"My String\"", F::Colour},
        {},
        {"Font 1", F::FontFace},
        {"Style 1", F::Style},
        {"Size 1", F::Size},
        {},
        {"Font 2", F::FontFace},
        {"Style 2", F::Style},
        {"Size 2", F::Size},
        {},
        {"Font 3", F::FontFace},
        {"Style 3", F::Style},
        {"Size 3", F::Size},
        {},
        {"Adres", F::Path},
    }};
    // Out-of-range n gives a spacer: rowLayout(0) and rowLayout(32) both return an empty key.
    // rowLayout(31) returns kRows[30], the path row.
    if (n < 1 || n > row::Count)
        return {};
    return kRows[static_cast<size_t>(n - 1)];
}

} // namespace talvir::settings
