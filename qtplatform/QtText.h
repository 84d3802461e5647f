#pragma once

#include <QString>
#include <optional>
#include <string>

// The one place where the program's Windows-1251 text meets Qt's strings.
namespace talvir::gui {

QString toQt(const std::string& cp1251Text);
// Empty optional when the text holds a character Windows-1251 cannot represent.
std::optional<std::string> fromQt(const QString& text);
// For texts known to be representable (captions, widget texts that a validator guards).
std::string fromQtLossy(const QString& text);

} // namespace talvir::gui
