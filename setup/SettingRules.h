#pragma once

#include <optional>
#include <string>
#include <string_view>

// Which key of Config.ini each control of the configuration window writes, and in what form.
namespace setup {

// A box shows checked exactly when its row reads "YES" after upper-casing.
bool switchChecked(std::string_view rowValue);
// What a box writes: "Yes" checked, "No" unchecked.
std::string switchValue(bool checked);

inline constexpr std::string_view kVisualEffectKey = "Visual effect";
inline constexpr std::string_view kSoundEffectKey = "Sound effect";

// The colour buttons of the configuration window, by what they colour.
enum class ColourButton {
    MainBackground,
    PaneBackground,
    InputBackground,
    ButtonCaption,
    LineColour
};

// The key a colour button sets. The background buttons have a fixed key; ButtonCaption and
// LineColour follow the text of their selection list, which must equal an item exactly (case and
// blanks count), else no key.
std::optional<std::string> colourKey(ColourButton button, std::string_view listText);

// A colour as the settings store it: the decimal 0x00BBGGRR value.
std::string colourValue(int red, int green, int blue);

// What the font dialog hands back.
struct ChosenFont {
    std::string face; // Windows-1251
    int points = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

// "[]", "[fsBold]", "[fsItalic]", "[fsUnderLine]" or "[fsBold,fsItalic]" for exactly those
// style sets; any other set has no style text.
std::optional<std::string> styleText(const ChosenFont& font);

struct KeyValue {
    std::string key;
    std::string value;
    bool operator==(const KeyValue&) const = default;
};

// The one key the font button sets: the target ("User", "Cpu", "My String") gives the number, the
// attribute ("Font", "Style", "Size") the key and value. Texts must equal an item exactly;
// a text that matches no item, or a style set without a style text, sets no key.
std::optional<KeyValue> fontSetting(std::string_view target, std::string_view attribute,
                                    const ChosenFont& font);

} // namespace setup
