// The main window's input aids: the layout converter "E/R", word completion with its key
// hook, the opening of the virtual keyboard, and Enter as the window's default button
// wherever the focus is. The rules live in talvir/input_aids.
#include "qtplatform/QtText.h"
#include "talvir/gui/TForm1.h"
#include "talvir/gui/TForm4.h"
#include "talvir/input_aids/LayoutConverter.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

namespace talvir {
using gui::fromQtLossy;
using gui::toQt;

void TForm1::buildAids()
{
    connect(EnRus, &QToolButton::clicked, this, [this] { guarded([this] { EnRusClick(); }); });
    EnRusKey = new QAction(QStringLiteral("-"), this);
    EnRusKey->setObjectName(QStringLiteral("EnRusKey"));
    EnRusKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    addAction(EnRusKey);
    connect(EnRusKey, &QAction::triggered, this, [this] {
        guarded([this] {
            if (EnRus->isEnabled())
                EnRusClick();
        });
    });
    connect(N24, &QAction::triggered, this, [this] {
        guarded([this] { N24Click(); });
        // A toggle that failed leaves the check mark as it was.
        N24->setChecked(m_completion.on());
    });
    connect(N23, &QAction::triggered, this, [this] { guarded([this] { N23Click(); }); });
    connect(N22, &QAction::triggered, this, [this] { guarded([this] { N22Click(); }); });
    qApp->installEventFilter(this);
}

void TForm1::EnRusClick()
{
    m_output.playCue(Player::MP, "Sound\\Button2.wav");
    const std::string text = fromQtLossy(Input->text());
    const std::string converted = convertLayout(text);
    // Only a real change is written, so the line's change handling runs exactly then.
    if (converted != text)
        Input->setText(toQt(converted));
}

void TForm1::N24Click()
{
    const std::string panel = m_completion.toggle();
    N24->setChecked(m_completion.on());
    setStatusPanel(0, toQt(panel));
}

void TForm1::T11Timer()
{
    setStatusPanel(0, toQt(m_completion.lookup(fromQtLossy(Input->text()))));
}

void TForm1::N23Click()
{
    const std::string text = fromQtLossy(Input->text());
    const std::string line = m_completion.accept(text, m_completion.completionTail());
    if (line != text)
        Input->setText(toQt(line));
}

void TForm1::AppMessage(int key)
{
    const auto k = key == Qt::Key_Up     ? WordCompletion::Key::Up
                   : key == Qt::Key_Down ? WordCompletion::Key::Down
                                         : WordCompletion::Key::Other;
    if (const auto shown = m_completion.keyDown(k))
        setStatusPanel(0, toQt(*shown));
}

void TForm1::N22Click()
{
    // The hidden default button holds the keyboard's copy of the completion.
    Talk->setText(toQt(m_completion.completionTail()));
    m_timers.disarm(Timer::ControlState);
    setEnabled(false);
    Form4->showKeyboard();
}

bool TForm1::aidsEvent(QObject* watched, QEvent* event)
{
    // Every key-down reaches a window first as a shortcut check, once per press and per
    // auto-repeat, before any shortcut or control acts on it; that is where the hook looks.
    if (event->type() == QEvent::ShortcutOverride && watched->isWindowType()) {
        if (m_appMessageInstalled) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            guarded([this, key] { AppMessage(key); });
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this || qobject_cast<QMenuBar*>(widget))
        return false;
    // Talk is the window's default button: Enter clicks it wherever the focus is.
    auto* key = static_cast<QKeyEvent*>(event);
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || mods != Qt::NoModifier)
        return false;
    if (Talk->isEnabled())
        Talk->click();
    return true;
}

} // namespace talvir
