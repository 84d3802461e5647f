#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <cstdint>

class QWidget;

namespace talvir::gui {

// A colour value as Config.ini stores it: 0x00BBGGRR.
QColor fromColourValue(std::int32_t value);

// Sets one text or background colour of a widget; a disabled button's caption stays grey.
void setTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour);

// The face and size the windows' fixed geometry is measured in: "MS Sans Serif", 8 points.
QFont designFont();

} // namespace talvir::gui
