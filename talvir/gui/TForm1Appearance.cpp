#include "talvir/gui/TForm1.h"

#include "qtplatform/QtText.h"
#include "talvir/gui/WidgetStyle.h"

#include <QLineEdit>
#include <QTextEdit>
#include <QToolButton>

// The main window's appearance: the start-up application of Config.ini.
namespace talvir {
using gui::toQt;

void TForm1::setColour(Colour what, std::int32_t value)
{
    const QColor c = gui::fromColourValue(value);
    switch (what) {
    case Colour::MainWindow: {
        QPalette p = palette();
        p.setColor(QPalette::Window, c);
        setPalette(p);
        break;
    }
    case Colour::Pane:
        gui::setTextColour(RE1, QPalette::Base, c);
        break;
    case Colour::InputBackground:
        gui::setTextColour(Input, QPalette::Base, c);
        break;
    case Colour::SpeakCaption:
        gui::setTextColour(Speak, QPalette::ButtonText, c);
        break;
    case Colour::CancelCaption:
        gui::setTextColour(Cancel, QPalette::ButtonText, c);
        break;
    case Colour::EnRusCaption:
        gui::setTextColour(EnRus, QPalette::ButtonText, c);
        break;
    case Colour::UserLines:
        ColorDialog2 = c;
        break;
    case Colour::ProgramLines:
        ColorDialog3 = c;
        break;
    case Colour::InputText:
        gui::setTextColour(Input, QPalette::Text, c);
        break;
    }
}

static QFont& fontOf(TForm1& f, AppearanceTarget::Font which)
{
    switch (which) {
    case AppearanceTarget::Font::UserLines:
        return f.FontDialog1;
    case AppearanceTarget::Font::ProgramLines:
        return f.FontDialog2;
    case AppearanceTarget::Font::InputDialog:
        break;
    }
    return f.FontDialog3;
}

void TForm1::setFace(Font which, const std::string& face)
{
    fontOf(*this, which).setFamily(toQt(face));
}

void TForm1::setStyle(Font which, settings::FontStyle style)
{
    QFont& f = fontOf(*this, which);
    f.setBold(style.bold);
    f.setItalic(style.italic);
}

void TForm1::setSize(Font which, int points)
{
    if (points > 0)
        fontOf(*this, which).setPointSize(points);
}

} // namespace talvir
