/*
 * Menu actions are wired to handlers by connectAppearanceCommands, each handler inside guarded,
 * and most handlers just pass an AppearanceCommand with this window to runAppearanceCommand.
 * runDialog, applyDialog, setRestoreMark and restoreEditorFields are the AppearanceWindow
 * overrides that the shared command code can call on this window. Config.ini rows arrive through
 * setColour, setFace, setStyle and setSize. The chosen values live in the public ColorDialog and
 * FontDialog fields. A dialog starts from the held value and applyDialog reads it back, so a fresh
 * choice must be stored by runDialog before it is applied.
 */
#include "talvir/gui/TForm1.h"

#include "qtplatform/QtText.h"
#include "talvir/gui/TForm2.h"
#include "talvir/gui/WidgetStyle.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QToolButton>

// The main window's appearance: the start-up application of Config.ini and the commands
// of the menu "Настройки", which change what is on screen for this run only.
namespace talvir {
using gui::toQt;

namespace {

// The input line's font dialog offers its one size.
constexpr int kInputLineSize = 8;

// Gives the held colour a colour dialog edits. Colour1 and every non-colour dialog fall to
// ColorDialog1, but callers reach this only after isColourDialog.
QColor& colourOf(TForm1& f, AppearanceWindow::Dialog d)
{
    switch (d) {
    case AppearanceWindow::Dialog::Colour2:
        return f.ColorDialog2;
    case AppearanceWindow::Dialog::Colour3:
        return f.ColorDialog3;
    default:
        return f.ColorDialog1;
    }
}

// Gives the held font of a font dialog. Font3 and every colour dialog fall to FontDialog3, but
// callers reach this only for non-colour dialogs.
QFont& fontOf(TForm1& f, AppearanceWindow::Dialog d)
{
    switch (d) {
    case AppearanceWindow::Dialog::Font1:
        return f.FontDialog1;
    case AppearanceWindow::Dialog::Font2:
        return f.FontDialog2;
    default:
        return f.FontDialog3;
    }
}

bool isColourDialog(AppearanceWindow::Dialog d)
{
    using D = AppearanceWindow::Dialog;
    return d == D::Colour1 || d == D::Colour2 || d == D::Colour3;
}

} // namespace

void TForm1::connectAppearanceCommands()
{
    // N40 is not in this table because its check mark needs the handling below.
    const std::pair<QAction*, void (TForm1::*)()> commands[] = {
        {N6, &TForm1::N6Click},
        {N21, &TForm1::N21Click},
        {N16, &TForm1::N16Click},
        {N9, &TForm1::N9Click},
        {User1, &TForm1::User1Click},
        {Cpu1, &TForm1::Cpu1Click},
        {Mystring2, &TForm1::Mystring2Click},
        {User2, &TForm1::User2Click},
        {Cpu2, &TForm1::Cpu2Click},
        {Mystring1, &TForm1::Mystring1Click},
        {N13, &TForm1::N13Click},
        {N12, &TForm1::N12Click},
    };
    // The member pointer is copied into each lambda, so the table can go out of scope once the
    // connections are made.
    for (const auto& [action, handler] : commands)
        connect(action, &QAction::triggered, this,
                [this, h = handler] { guarded([this, h] { (this->*h)(); }); });
    // Qt flips the check mark before it reports the click; the handler reads the mode as
    // it was before the click.
    connect(N40, &QAction::triggered, this, [this](bool checked) {
        N40->setChecked(!checked);
        guarded([this] { N40Click(); });
    });
}

void TForm1::appearance(AppearanceCommand command)
{
    runAppearanceCommand(command, *this);
}

void TForm1::N6Click()
{
    appearance(AppearanceCommand::WindowColour);
}
void TForm1::N21Click()
{
    appearance(AppearanceCommand::PaneColour);
}
void TForm1::N16Click()
{
    appearance(AppearanceCommand::InputColour);
}
void TForm1::N9Click()
{
    appearance(AppearanceCommand::CaptionColours);
}
void TForm1::User1Click()
{
    appearance(AppearanceCommand::UserLineColour);
}
void TForm1::Cpu1Click()
{
    appearance(AppearanceCommand::ProgramLineColour);
}
void TForm1::Mystring2Click()
{
    appearance(AppearanceCommand::InputTextColour);
}
void TForm1::User2Click()
{
    appearance(AppearanceCommand::UserLineFont);
}
void TForm1::Cpu2Click()
{
    appearance(AppearanceCommand::ProgramLineFont);
}
void TForm1::Mystring1Click()
{
    appearance(AppearanceCommand::InputFont);
}
void TForm1::N13Click()
{
    restoreFirstSettings(*this);
}

bool TForm1::runDialog(Dialog dialog)
{
    if (isColourDialog(dialog)) {
        QColor& held = colourOf(*this, dialog);
        // No value means the user cancelled; the held colour then stays as it was and the command
        // learns of it through false.
        const auto chosen = m_dialogs.chooseColour(held);
        if (!chosen)
            return false;
        held = QColor(chosen->rgb()); // a plain colour value, as Config.ini stores them
        return true;
    }
    QFont& held = fontOf(*this, dialog);
    // Font3 is the input line's dialog. It offers only size 8, and the result is forced back to 8
    // even if the dialog returns another size.
    const bool inputLine = dialog == Dialog::Font3;
    const auto chosen =
        m_dialogs.chooseFont(held, inputLine ? gui::FontSizes{kInputLineSize} : gui::FontSizes{});
    if (!chosen)
        return false;
    held = *chosen;
    if (inputLine)
        held.setPointSize(kInputLineSize);
    return true;
}

void TForm1::applyDialog(Dialog dialog, Target target)
{
    if (isColourDialog(dialog)) {
        const QColor c = colourOf(*this, dialog);
        // Packs the colour as red in the low byte, then green, then blue, the same integer form
        // setColour takes. Example: red 255, green 128, blue 0 gives 255 + 32768 = 33023.
        const std::int32_t value = c.red() | (c.green() << 8) | (c.blue() << 16);
        switch (target) {
        case Target::MainWindow:
            return setColour(Colour::MainWindow, value);
        case Target::Pane:
            return setColour(Colour::Pane, value);
        case Target::InputBackground:
            return setColour(Colour::InputBackground, value);
        case Target::InputText:
            return setColour(Colour::InputText, value);
        case Target::SpeakCaption:
            return setColour(Colour::SpeakCaption, value);
        case Target::CancelCaption:
            return setColour(Colour::CancelCaption, value);
        case Target::EnRusCaption:
            return setColour(Colour::EnRusCaption, value);
        case Target::PaneSelection: {
            // The selected text of the pane, or with no selection its insertion point.
            QTextCharFormat format;
            format.setForeground(c);
            RE1->mergeCurrentCharFormat(format);
            return;
        }
        // This target has effect only for a font dialog, so a colour here changes nothing.
        case Target::InputFaceAndStyle:
            return;
        }
        // Reached only by a target value outside the enumerators listed above.
        return;
    }
    const QFont& f = fontOf(*this, dialog);
    // Only family, point size, bold or normal weight and italic are merged; other attributes of
    // the pane's text keep their current values.
    if (target == Target::PaneSelection) {
        QTextCharFormat format;
        format.setFontFamilies({f.family()});
        format.setFontPointSize(f.pointSizeF());
        format.setFontWeight(f.bold() ? QFont::Bold : QFont::Normal);
        format.setFontItalic(f.italic());
        RE1->mergeCurrentCharFormat(format);
    } else if (target == Target::InputFaceAndStyle) {
        QFont input = Input->font(); // its size stays
        input.setFamily(f.family());
        input.setBold(f.bold());
        input.setItalic(f.italic());
        Input->setFont(input);
    }
}

void TForm1::setRestoreMark(bool on)
{
    N13->setChecked(on);
}

void TForm1::restoreEditorFields(const std::string& path, int spin)
{
    // Form2 is null until attachForms has run; before that the restore leaves the editor's fields
    // untouched.
    if (Form2)
        Form2->restoreFields(toQt(path), spin);
}

void TForm1::setColour(Colour what, std::int32_t value)
{
    const QColor c = gui::fromColourValue(value);
    switch (what) {
    case Colour::MainWindow: {
        QPalette p = palette();
        p.setColor(QPalette::Window, c);
        setPalette(p);
        // The colour is the client area's: the menu bar and the status bar keep the
        // system's colours, as the window's frame does.
        for (QWidget* w : {static_cast<QWidget*>(menuBar()), static_cast<QWidget*>(statusBar())})
            gui::setTextColour(w, QPalette::Window,
                               QApplication::palette().color(QPalette::Window));
        statusBar()->setAutoFillBackground(true); // its panels are transparent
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
    // These three cases only store the colour in a held field; nothing on screen changes here.
    case Colour::UserLines:
        ColorDialog2 = c;
        break;
    case Colour::ProgramLines:
        ColorDialog3 = c;
        break;
    case Colour::InputText:
        gui::setTextColour(Input, QPalette::Text, c);
        break;
    case Colour::ColourDialog1:
        ColorDialog1 = c;
        break;
    }
}

// The font a start-up row or the restore command changes; the input line's own font is
// changed on the line itself.
static QFont& heldFont(TForm1& f, AppearanceTarget::Font which)
{
    // InputDialog and InputLine both give FontDialog3. changeFont never passes InputLine here, so
    // only InputDialog reaches this case in practice.
    switch (which) {
    case AppearanceTarget::Font::UserLines:
        return f.FontDialog1;
    case AppearanceTarget::Font::ProgramLines:
        return f.FontDialog2;
    case AppearanceTarget::Font::InputDialog:
    case AppearanceTarget::Font::InputLine:
        break;
    }
    return f.FontDialog3;
}

template <class Change>
static void changeFont(TForm1& f, AppearanceTarget::Font which, Change change)
{
    // QWidget::font returns a copy, so the input line's font is edited on a copy and set back as a
    // whole.
    if (which == AppearanceTarget::Font::InputLine) {
        QFont input = f.Input->font();
        change(input);
        f.Input->setFont(input);
    } else {
        change(heldFont(f, which));
    }
}

void TForm1::setFace(Font which, const std::string& face)
{
    changeFont(*this, which, [&](QFont& f) { f.setFamily(toQt(face)); });
}

void TForm1::setStyle(Font which, settings::FontStyle style)
{
    changeFont(*this, which, [&](QFont& f) {
        f.setBold(style.bold);
        f.setItalic(style.italic);
    });
}

void TForm1::setSize(Font which, int points)
{
    // A size of zero or less is ignored, because QFont rejects non-positive point sizes.
    if (points > 0)
        changeFont(*this, which, [&](QFont& f) { f.setPointSize(points); });
}

} // namespace talvir
