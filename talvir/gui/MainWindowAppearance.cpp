/*
 * Keeps the colours and fonts that the appearance dialogs edit, and puts them on the widgets.
 * Config.ini rows arrive at start-up through setColour, setFace, setStyle and setSize. Each menu
 * command calls runAppearanceCommand with the window itself as the AppearanceWindow. runDialog and
 * applyDialog are the overrides that show a dialog over a held value and put a held value on a
 * target. Colours travel as an int with red in the low byte, then green, then blue. The input
 * line's own font lives on the widget, while m_inputFont is only what its font dialog opens with.
 */
#include "talvir/gui/MainWindow.h"

#include "qtplatform/QtText.h"
#include "talvir/gui/EditorWindow.h"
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

// Colour2 gives the user lines' colour and Colour3 the program lines'. Any other dialog, Colour1
// included, gives m_colour, so callers pass only colour dialogs.
QColor& colourOf(MainWindow& f, AppearanceWindow::Dialog d)
{
    switch (d) {
    case AppearanceWindow::Dialog::Colour2:
        return f.m_userColour;
    case AppearanceWindow::Dialog::Colour3:
        return f.m_programColour;
    default:
        return f.m_colour;
    }
}

// Font1 gives the user lines' font and Font2 the program lines'. Any other dialog, Font3 included,
// gives m_inputFont.
QFont& fontOf(MainWindow& f, AppearanceWindow::Dialog d)
{
    switch (d) {
    case AppearanceWindow::Dialog::Font1:
        return f.m_userFont;
    case AppearanceWindow::Dialog::Font2:
        return f.m_programFont;
    default:
        return f.m_inputFont;
    }
}

// Splits runDialog and applyDialog into their two branches: any dialog not listed here is handled
// as a font dialog.
bool isColourDialog(AppearanceWindow::Dialog d)
{
    using D = AppearanceWindow::Dialog;
    return d == D::Colour1 || d == D::Colour2 || d == D::Colour3;
}

} // namespace

void MainWindow::connectAppearanceCommands()
{
    // Every row is wired the same way below, each handler running inside guarded; the about
    // command rides along with the appearance ones.
    const std::pair<QAction*, void (MainWindow::*)()> commands[] = {
        {m_windowColourAction, &MainWindow::chooseWindowColour},
        {m_paneColourAction, &MainWindow::choosePaneColour},
        {m_inputColourAction, &MainWindow::chooseInputColour},
        {m_captionColourAction, &MainWindow::chooseCaptionColours},
        {m_userColourAction, &MainWindow::chooseUserLineColour},
        {m_programColourAction, &MainWindow::chooseProgramLineColour},
        {m_inputTextColourAction, &MainWindow::chooseInputTextColour},
        {m_userFontAction, &MainWindow::chooseUserLineFont},
        {m_programFontAction, &MainWindow::chooseProgramLineFont},
        {m_inputFontAction, &MainWindow::chooseInputFont},
        {m_restoreAction, &MainWindow::restoreSettings},
        {m_aboutAction, &MainWindow::showAbout},
    };
    // The handler is copied into the lambda because the commands array is local and is gone once
    // this function returns.
    for (const auto& [action, handler] : commands)
        connect(action, &QAction::triggered, this,
                [this, h = handler] { guarded([this, h] { (this->*h)(); }); });
    // Qt flips the check mark before it reports the click; the handler reads the mode as
    // it was before the click.
    connect(m_fullScreenAction, &QAction::triggered, this, [this](bool checked) {
        m_fullScreenAction->setChecked(!checked);
        guarded([this] { toggleFullScreen(); });
    });
}

void MainWindow::appearance(AppearanceCommand command)
{
    // The window passes itself as its private AppearanceWindow base, which is reachable only from
    // inside its own members.
    runAppearanceCommand(command, *this);
}

void MainWindow::chooseWindowColour()
{
    appearance(AppearanceCommand::WindowColour);
}
void MainWindow::choosePaneColour()
{
    appearance(AppearanceCommand::PaneColour);
}
void MainWindow::chooseInputColour()
{
    appearance(AppearanceCommand::InputColour);
}
void MainWindow::chooseCaptionColours()
{
    appearance(AppearanceCommand::CaptionColours);
}
void MainWindow::chooseUserLineColour()
{
    appearance(AppearanceCommand::UserLineColour);
}
void MainWindow::chooseProgramLineColour()
{
    appearance(AppearanceCommand::ProgramLineColour);
}
void MainWindow::chooseInputTextColour()
{
    appearance(AppearanceCommand::InputTextColour);
}
void MainWindow::chooseUserLineFont()
{
    appearance(AppearanceCommand::UserLineFont);
}
void MainWindow::chooseProgramLineFont()
{
    appearance(AppearanceCommand::ProgramLineFont);
}
void MainWindow::chooseInputFont()
{
    appearance(AppearanceCommand::InputFont);
}
void MainWindow::restoreSettings()
{
    restoreFirstSettings(*this);
}

// Returns false on a cancelled dialog and leaves the held value untouched. On acceptance it
// overwrites the held member, so a following applyDialog reads the new value.
bool MainWindow::runDialog(Dialog dialog)
{
    if (isColourDialog(dialog)) {
        QColor& held = colourOf(*this, dialog);
        const auto chosen = m_dialogs.chooseColour(held);
        if (!chosen)
            return false;
        // rgb() drops the alpha, so a colour chosen half transparent is held fully opaque.
        held = QColor(chosen->rgb()); // a plain colour value, as Config.ini stores them
        return true;
    }
    QFont& held = fontOf(*this, dialog);
    // Font3 is the input line's dialog. It is offered only kInputLineSize, and the size is forced
    // back to 8 after acceptance even if the dialog returned another.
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

void MainWindow::applyDialog(Dialog dialog, Target target)
{
    if (isColourDialog(dialog)) {
        const QColor c = colourOf(*this, dialog);
        // The same packing that setColour receives. For example, red 0x12, green 0x34 and blue
        // 0x56 give 0x563412.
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
            m_dialoguePane->mergeCurrentCharFormat(format);
            return;
        }
        // A face-and-style target has no colour to take, so a colour dialog aimed at it changes
        // nothing.
        case Target::InputFaceAndStyle:
            return;
        }
        // Reached only by a target value outside the cases above.
        return;
    }
    // Only the pane selection and the input line's face and style take a font; every other target
    // is ignored.
    const QFont& f = fontOf(*this, dialog);
    if (target == Target::PaneSelection) {
        QTextCharFormat format;
        format.setFontFamilies({f.family()});
        format.setFontPointSize(f.pointSizeF());
        // Any weight that QFont counts as bold becomes Bold, and the rest become Normal. Underline
        // and style name are not carried over.
        format.setFontWeight(f.bold() ? QFont::Bold : QFont::Normal);
        format.setFontItalic(f.italic());
        m_dialoguePane->mergeCurrentCharFormat(format);
    } else if (target == Target::InputFaceAndStyle) {
        // Only the family, bold and italic are copied, so the 8-point size that runDialog set does
        // not reach the line by this path.
        QFont input = m_inputLine->font(); // its size stays
        input.setFamily(f.family());
        input.setBold(f.bold());
        input.setItalic(f.italic());
        m_inputLine->setFont(input);
    }
}

void MainWindow::setRestoreMark(bool on)
{
    m_restoreAction->setChecked(on);
}

void MainWindow::restoreEditorFields(const std::string& path, int spin)
{
    // Before attachWindows there is no editor, and its saved fields are then not restored.
    if (m_editorWindow)
        m_editorWindow->restoreFields(toQt(path), spin);
}

void MainWindow::setColour(Colour what, std::int32_t value)
{
    // The int is decoded once here and used by whichever case applies.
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
        gui::setTextColour(m_dialoguePane, QPalette::Base, c);
        break;
    case Colour::InputBackground:
        gui::setTextColour(m_inputLine, QPalette::Base, c);
        break;
    case Colour::SpeakCaption:
        gui::setTextColour(m_speakButton, QPalette::ButtonText, c);
        break;
    case Colour::CancelCaption:
        gui::setTextColour(m_cancelButton, QPalette::ButtonText, c);
        break;
    case Colour::EnRusCaption:
        gui::setTextColour(m_layoutButton, QPalette::ButtonText, c);
        break;
    // The two line colours are only held here. Text already in the pane keeps the colour it was
    // written with.
    case Colour::UserLines:
        m_userColour = c;
        break;
    case Colour::ProgramLines:
        m_programColour = c;
        break;
    case Colour::InputText:
        gui::setTextColour(m_inputLine, QPalette::Text, c);
        break;
    // Sets what the Colour1 dialog opens with next, and nothing on screen.
    case Colour::ColourDialog1:
        m_colour = c;
        break;
    }
}

// The font a start-up row or the restore command changes; the input line's own font is
// changed on the line itself.
static QFont& heldFont(MainWindow& f, AppearanceTarget::Font which)
{
    // InputDialog and InputLine both give m_inputFont, though changeFont sends InputLine to the
    // widget before it gets here.
    switch (which) {
    case AppearanceTarget::Font::UserLines:
        return f.m_userFont;
    case AppearanceTarget::Font::ProgramLines:
        return f.m_programFont;
    case AppearanceTarget::Font::InputDialog:
    case AppearanceTarget::Font::InputLine:
        break;
    }
    return f.m_inputFont;
}

template <class Change>
static void changeFont(MainWindow& f, QLineEdit& inputLine, AppearanceTarget::Font which,
                       Change change)
{
    // The widget's font is a copy, so it is edited and set back whole. Every other target is
    // edited in place in its held member.
    if (which == AppearanceTarget::Font::InputLine) {
        QFont input = inputLine.font();
        change(input);
        inputLine.setFont(input);
    } else {
        change(heldFont(f, which));
    }
}

// A style name from the font dialog ("Bold Italic") names a style of one family and wins
// over weight and slant; a new family, weight or slant replaces it.
void MainWindow::setFace(Font which, const std::string& face)
{
    // Captured by reference because changeFont runs the change before this call returns.
    changeFont(*this, *m_inputLine, which, [&](QFont& f) {
        f.setFamily(toQt(face));
        f.setStyleName(QString());
    });
}

void MainWindow::setStyle(Font which, settings::FontStyle style)
{
    // The style name is cleared first so that the bold and italic set next decide the face.
    changeFont(*this, *m_inputLine, which, [&](QFont& f) {
        f.setStyleName(QString());
        f.setBold(style.bold);
        f.setItalic(style.italic);
    });
}

void MainWindow::setSize(Font which, int points)
{
    // A size of zero or below, such as a Config.ini row of 0, leaves the current size as it is.
    if (points > 0)
        changeFont(*this, *m_inputLine, which, [&](QFont& f) { f.setPointSize(points); });
}

} // namespace talvir
