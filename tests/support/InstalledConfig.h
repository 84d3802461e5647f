/*
 * Returns the installed Config.ini as 31 UTF-8 strings, one per row, with the empty spacer rows
 * included, so tests can reproduce the exact row layout and not only the set of keys.
 */
#pragma once

#include <string>
#include <vector>

namespace talvir::test {

// Config.ini as installed: 31 rows, empty spacer rows, every key in its row.
inline std::vector<std::string> installedConfig()
{
    // Rows are plain strings, so any test comparing against them matches character for character;
    // spellings such as "Cansel" and "Adres" must stay exactly as written.
    return {"",
            "",
            "Visual effect=Yes",
            "Sound effect=Yes",
            "",
            "",
            "Colour main background=12632256",
            "Colour background fields output Strings=12632256",
            "Colour background fields input Strings=12632256",
            "",
            "",
            "Colour fonts push buttons on panels \"To speak\"=0",
            "Colour fonts push buttons on panels \"Cansel\"=0",
            "Colour fonts push buttons on panels \"En/Rus\"=0",
            "Colour Strings \"User\"=0",
            "Colour Strings \"Cpu\"=0",
            "Colour Strings \"My String\"=0",
            "",
            "Font 1=MS Sans Serif",
            "Style 1=[]",
            "Size 1=8",
            "",
            "Font 2=MS Sans Serif",
            "Style 2=[]",
            "Size 2=8",
            "",
            "Font 3=MS Sans Serif",
            "Style 3=[]",
            "Size 3=8",
            "",
            "Adres=D:\\Txt.Dat"};
}

} // namespace talvir::test
