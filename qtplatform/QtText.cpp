/*
 * Converts between Windows-1251 byte strings and QString, going through UTF-8 with the cp1251
 * helpers.
 */
#include "qtplatform/QtText.h"

#include "common/Cp1251.h"

namespace talvir::gui {

QString toQt(const std::string& text)
{
    return QString::fromStdString(cp1251::toUtf8(text));
}

std::optional<std::string> fromQt(const QString& text)
{
    return cp1251::fromUtf8(text.toStdString());
}

std::string fromQtLossy(const QString& text)
{
    if (auto converted = fromQt(text))
        return *converted;
    // Reached only when the whole text fails. It is then converted one character at a time, and
    // each character that cannot be represented becomes "?".
    std::string out;
    for (const QChar c : text) {
        auto one = cp1251::fromUtf8(QString(c).toStdString());
        out += one ? *one : std::string("?");
    }
    return out;
}

} // namespace talvir::gui
