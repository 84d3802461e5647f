/*
 * String rules of the on-screen keyboard. Every edit returns a new line built from the old one,
 * and only the Caps Lock flag is kept between calls.
 */
#include "talvir/input_aids/VirtualKeyboard.h"

#include "common/Cp1251.h"
#include "talvir/shell/MainWindowRules.h"

namespace talvir {
using namespace talvir::literals;

const std::string& VirtualKeyboard::letters()
{
    // 33 letters in single-byte cp1251: the first 17 fill the first row and the other 16 the
    // second.
    static const std::string all = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"_cp;
    return all;
}

std::string VirtualKeyboard::typeLetter(const std::string& input, char lowerCaseLetter) const
{
    return input + (m_capsLock ? cp1251::toUpper(lowerCaseLetter) : lowerCaseLetter);
}

std::string VirtualKeyboard::typeSign(const std::string& input, char sign)
{
    return input + sign;
}

std::string VirtualKeyboard::backspace(const std::string& input)
{
    // One byte is one character in cp1251, so dropping the last byte drops the last letter; an
    // empty line stays empty.
    return input.empty() ? input : input.substr(0, input.size() - 1);
}

std::string VirtualKeyboard::toggleCapsLock()
{
    m_capsLock = !m_capsLock;
    return capsLockCaption();
}

std::string VirtualKeyboard::capsLockCaption() const
{
    return m_capsLock ? "Caps Lock [нажат]"_cp : "Caps Lock [не нажат]"_cp;
}

VirtualKeyboard::Keys VirtualKeyboard::keys(const std::string& input, bool completionKeyOffered)
{
    // The F5 rule is the main window's own, kept in force while its timer is stopped.
    const UiState main = computeUiState(!input.empty(), 0, false, completionKeyOffered);
    return {!input.empty(), main.completionKeyEnabled};
}

} // namespace talvir
