// The main window's input aids: the layout converter "E/R", word completion with its key
// hook, the opening of the virtual keyboard, and Enter as the window's default button
// wherever the focus is. The rules live in talvir/input_aids.
#include "qtplatform/QtText.h"
#include "talvir/gui/KeyboardWindow.h"
#include "talvir/gui/MainWindow.h"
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

void MainWindow::buildAids()
{
    connect(m_layoutButton, &QToolButton::clicked, this,
            [this] { guarded([this] { convertInputLayout(); }); });
    m_layoutShortcut = new QAction(QStringLiteral("-"), this);
    m_layoutShortcut->setObjectName(QStringLiteral("EnRusKey"));
    m_layoutShortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    addAction(m_layoutShortcut);
    connect(m_layoutShortcut, &QAction::triggered, this, [this] {
        guarded([this] {
            if (m_layoutButton->isEnabled())
                convertInputLayout();
        });
    });
    connect(m_completionAction, &QAction::triggered, this, [this] {
        guarded([this] { toggleCompletion(); });
        // A toggle that failed leaves the check mark as it was.
        m_completionAction->setChecked(m_completion.on());
    });
    connect(m_completeAction, &QAction::triggered, this,
            [this] { guarded([this] { acceptCompletion(); }); });
    connect(m_keyboardAction, &QAction::triggered, this,
            [this] { guarded([this] { openKeyboard(); }); });
    qApp->installEventFilter(this);
}

void MainWindow::convertInputLayout()
{
    m_output.playCue(Player::MP, "Sound\\Button2.wav");
    const std::string text = fromQtLossy(m_inputLine->text());
    const std::string converted = convertLayout(text);
    // Only a real change is written, so the line's change handling runs exactly then.
    if (converted != text)
        m_inputLine->setText(toQt(converted));
}

void MainWindow::toggleCompletion()
{
    const std::string panel = m_completion.toggle();
    m_completionAction->setChecked(m_completion.on());
    showInPanel0(Panel0::Completion, toQt(panel));
}

void MainWindow::lookUpCompletion()
{
    showInPanel0(Panel0::Completion, toQt(m_completion.lookup(fromQtLossy(m_inputLine->text()))));
}

void MainWindow::acceptCompletion()
{
    const std::string text = fromQtLossy(m_inputLine->text());
    const std::string line = m_completion.accept(text, m_completion.completionTail());
    if (line != text)
        m_inputLine->setText(toQt(line));
}

void MainWindow::keyHook(int key)
{
    const auto k = key == Qt::Key_Up     ? WordCompletion::Key::Up
                   : key == Qt::Key_Down ? WordCompletion::Key::Down
                                         : WordCompletion::Key::Other;
    if (const auto shown = m_completion.keyDown(k))
        showInPanel0(Panel0::Completion, toQt(*shown));
}

void MainWindow::openKeyboard()
{
    m_timers.disarm(Timer::ControlState);
    setEnabled(false);
    keepAbove(*m_keyboardWindow);
    // The keyboard's F5 appends the completion as it stands now, however it changes later.
    m_keyboardWindow->showKeyboard(m_completion.completionTail());
}

bool MainWindow::aidsEvent(QObject* watched, QEvent* event)
{
    // Every key-down reaches a window first as a shortcut check, once per press and per
    // auto-repeat, before any shortcut or control acts on it; that is where the hook looks.
    if (event->type() == QEvent::ShortcutOverride && watched->isWindowType()) {
        if (m_appMessageInstalled) {
            // A shortcut of this same key (F5) acts on what the window showed when the key
            // went down; what the hook changes shows only once the key has been dispatched.
            const bool completionKey = m_completeAction->isEnabled();
            const int key = static_cast<QKeyEvent*>(event)->key();
            runGuarded(m_services.errors, [this, key] { keyHook(key); });
            m_cursor.setBusy(false);
            m_completeAction->setEnabled(completionKey);
            queueAfterEvent();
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
    if (m_enterButton->isEnabled())
        m_enterButton->click();
    return true;
}

} // namespace talvir
