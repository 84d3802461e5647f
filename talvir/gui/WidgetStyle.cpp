/*
 * Styling helpers shared by the windows: a colour decoded from a stored integer, one palette
 * colour with a grey disabled button caption, and the design font.
 */
#include "talvir/gui/WidgetStyle.h"

#include <QWidget>

namespace talvir::gui {

QColor fromColourValue(std::int32_t c)
{
    // Red is the low byte. For example, 0x00FF8000 gives red 0, green 0x80 and blue 0xFF.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

void setTextColour(QWidget* w, QPalette::ColorRole role, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(role, colour);
    if (role == QPalette::ButtonText)
        p.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    w->setPalette(p);
}

QFont designFont()
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    return f;
}

} // namespace talvir::gui
