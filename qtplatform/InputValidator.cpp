/*
 * Accepts the input only when every code point has a Windows-1251 form; any other character makes
 * the whole input Invalid.
 */
#include "qtplatform/InputValidator.h"

#include "common/Cp1251.h"

namespace talvir::gui {

QValidator::State Cp1251Validator::validate(QString& input, int&) const
{
    for (const char32_t cp : input.toUcs4())
        if (!cp1251::representable(cp))
            return Invalid;
    return Acceptable;
}

} // namespace talvir::gui
