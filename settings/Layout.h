#pragma once

#include <string_view>

namespace talvir::settings {

// What a row of Config.ini holds: the key the configuration tool writes there, and the
// form of its value. Spacer rows hold no key.
enum class ValueForm { Spacer, Switch, Colour, FontFace, Style, Size, Path };

struct RowLayout {
    std::string_view key; // empty for a spacer row
    ValueForm form = ValueForm::Spacer;
};

// Row n (1 … 31) of the fixed layout.
RowLayout rowLayout(int n);

} // namespace talvir::settings
