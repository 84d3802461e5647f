/*
 * Maps each control of the configuration window to the Config.ini key it writes, and turns the
 * control's state into the text stored there. Switch rows compare case-insensitively. List texts,
 * targets and attributes compare exactly, so a typed "user" yields no key.
 */
#include "setup/SettingRules.h"

#include "common/Cp1251.h"
#include "settings/Values.h"

#include <array>
#include <utility>

namespace setup {

bool switchChecked(std::string_view rowValue)
{
    // Upper-casing by Windows-1251 rules makes "yes" and "Yes" count as checked; a row with blanks
    // around it, such as "Yes ", does not.
    return talvir::cp1251::upper(rowValue) == "YES";
}

std::string switchValue(bool checked)
{
    return checked ? "Yes" : "No";
}

std::optional<std::string> colourKey(ColourButton button, std::string_view listText)
{
    using Items = std::array<std::pair<std::string_view, std::string_view>, 3>;
    static constexpr Items buttonCaptions{{
        {"To speak", "Colour fonts push buttons on panels \"To speak\""},
        {"Cansel", "Colour fonts push buttons on panels \"Cansel\""},
        {"En/Rus", "Colour fonts push buttons on panels \"En/Rus\""},
    }};
    static constexpr Items lineColours{{
        {"User", "Colour Strings \"User\""},
        {"Cpu", "Colour Strings \"Cpu\""},
        {"My String", "Colour Strings \"My String\""},
    }};
    // Linear search of one three-item table; the first exact match returns its key as an owned
    // string.
    const auto pick = [listText](const Items& items) -> std::optional<std::string> {
        for (const auto& [item, key] : items)
            if (item == listText)
                return std::string(key);
        return std::nullopt;
    };
    switch (button) {
    case ColourButton::MainBackground:
        return "Colour main background";
    case ColourButton::PaneBackground:
        return "Colour background fields output Strings";
    case ColourButton::InputBackground:
        return "Colour background fields input Strings";
    case ColourButton::ButtonCaption:
        return pick(buttonCaptions);
    case ColourButton::LineColour:
        return pick(lineColours);
    }
    // Reached only for a value outside the five enumerators, such as one cast from an integer.
    return std::nullopt;
}

std::string colourValue(int red, int green, int blue)
{
    // Masking keeps each channel within 0 to 255 before packing, so 256 becomes 0 and -1 becomes
    // 255.
    return std::to_string(talvir::settings::fromRgb({red & 0xFF, green & 0xFF, blue & 0xFF}));
}

std::optional<std::string> styleText(const ChosenFont& font)
{
    // Strike-out never has a style text, and underline only on its own. Example: bold plus italic
    // with no underline gives "[fsBold,fsItalic]".
    if (font.strikeOut)
        return std::nullopt;
    if (font.underline)
        return font.bold || font.italic ? std::nullopt
                                        : std::optional<std::string>("[fsUnderLine]");
    if (font.bold && font.italic)
        return "[fsBold,fsItalic]";
    if (font.bold)
        return "[fsBold]";
    if (font.italic)
        return "[fsItalic]";
    return "[]";
}

std::optional<KeyValue> fontSetting(std::string_view target, std::string_view attribute,
                                    const ChosenFont& font)
{
    std::string number;
    // The target picks the row number. Example: "Cpu" with "Size" and 10 points gives key "Size 2"
    // and value "10".
    if (target == "User")
        number = "1";
    else if (target == "Cpu")
        number = "2";
    else if (target == "My String")
        number = "3";
    else
        return std::nullopt;

    if (attribute == "Font") {
        // An empty value would remove the row and move every later row up.
        if (font.face.empty())
            return std::nullopt;
        return KeyValue{"Font " + number, font.face};
    }
    if (attribute == "Size")
        return KeyValue{"Size " + number, std::to_string(font.points)};
    if (attribute == "Style") {
        if (auto style = styleText(font))
            return KeyValue{"Style " + number, *style};
    }
    // Also reached when the attribute matches no item or the style set has no style text.
    return std::nullopt;
}

} // namespace setup
