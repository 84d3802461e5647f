/*
 * Builds the on-screen keyboard: a silver window of fixed size holding a table of sign keys,
 * letter keys laid out from VirtualKeyboard::letters, the Backspace, Enter, Space and Caps Lock
 * keys, and a menu with a hide command and an F5 shortcut. Each key and menu action runs its
 * handler through guarded, which passes it to runGuarded with the context's error reporter. Typing
 * handlers take the main window's input text, let VirtualKeyboard compute the new line and write
 * it back through writeInput. While m_followingInput is set, each change of the input line or
 * status panel calls updateKeys; hideKeyboard clears the flag and hands control back. An event
 * filter on every key turns arrow presses into focus moves by key position.
 */
#include "talvir/gui/KeyboardWindow.h"
#include "talvir/gui/WindowSystem.h"

#include "common/Cp1251.h"
#include "common/ErrorReporter.h"
#include "qtplatform/QtText.h"
#include "talvir/core/Context.h"
#include "talvir/gui/MainWindowLink.h"
#include "talvir/gui/WidgetStyle.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace talvir {
using gui::fromQtLossy;
using gui::toQt;

namespace {

// Client area without the menu bar; the bar's height is added when the size is fixed.
constexpr int kKeyboardClientWidth = 353;
constexpr int kKeyboardClientHeight = 145;

// One sign key: its object name, the character it types, its place within the signs group and its
// accessible name.
struct SignKey {
    const char* name;
    char sign;
    int left;
    int top;
    const char* spoken; // the key's name for a screen reader
};

// Places within the group "Знаки:".
constexpr SignKey kSignKeys[] = {
    {"SB4", '#', 33, 16, "Решётка"},
    {"SB5", '$', 49, 16, "Доллар"},
    {"SB6", '%', 65, 16, "Процент"},
    {"SB7", '&', 81, 16, "Амперсанд"},
    {"Sd8", '*', 97, 16, "Звёздочка"},
    {"SB13", '+', 113, 16, "Плюс"},
    {"SB14", '=', 129, 16, "Равно"},
    {"SB15", '\\', 145, 16, "Обратная косая черта"},
    {"SB17", '/', 161, 16, "Косая черта"},
    {"SB18", '[', 177, 16, "Открывающая квадратная скобка"},
    {"SB19", ']', 193, 16, "Закрывающая квадратная скобка"},
    {"SB20", '{', 209, 16, "Открывающая фигурная скобка"},
    {"SB21", '}', 225, 16, "Закрывающая фигурная скобка"},
    {"SB64", '~', 241, 16, "Тильда"},
    {"SB65", '`', 257, 16, "Обратный апостроф"},
    {"SB28", ',', 65, 33, "Запятая"},
    {"SB27", '.', 81, 33, "Точка"},
    {"SB2", '!', 97, 33, "Восклицательный знак"},
    {"SB22", '?', 113, 33, "Вопросительный знак"},
    {"SB9", '(', 129, 33, "Открывающая круглая скобка"},
    {"SB10", ')', 145, 33, "Закрывающая круглая скобка"},
    {"SB11", '-', 161, 33, "Дефис"},
    {"SB12", ':', 177, 33, "Двоеточие"},
    {"SB24", '"', 193, 33, "Кавычки"},
    {"SB25", '<', 209, 33, "Меньше"},
    {"SB26", '>', 225, 33, "Больше"},
};

// The letter keys are SB29 … SB61 in the order of the alphabet; the first row starts at
// left 8, the second at left 16, each key 17 pixels on from the one before.
constexpr int kFirstLetterKey = 29;
// Equal to a letter key's width, so the keys of a row touch.
constexpr int kLetterStep = 17;

// Builds one flat key of the given size at an absolute place in its parent.
QToolButton* makeKey(QWidget* parent, const QString& name, const QString& caption, int left,
                     int top, int width, int height, const QString& spoken)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setAccessibleName(spoken);
    b->setAutoRaise(true);
    // A click leaves the focus where it is; Tab and the arrows reach the key, Space presses it.
    b->setFocusPolicy(Qt::TabFocus);
    b->setGeometry(left, top, width, height);
    // Black captions, and a disabled key's caption in grey that still shows on silver.
    gui::setTextColour(b, QPalette::ButtonText, Qt::black);
    return b;
}

// Draws the group's title in white.
void whiteTitle(QGroupBox* box)
{
    QPalette p = box->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    box->setPalette(p);
}

} // namespace

KeyboardWindow::KeyboardWindow(MainWindowLink& main, QWidget* parent)
    : QMainWindow(parent), m_main(main)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Виртуальная клавиатура"));
    // A caption without a system menu, so without a close button. A dialog, so that the
    // window manager keeps it above the main window it belongs to (a plain window's
    // transient parent is not passed on to X11 window managers).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(gui::designFont());
    // Silver window background; autoFillBackground makes the window paint it.
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(silver);
    setAutoFillBackground(true);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);
    m_keysPanel = new QFrame(central);
    m_keysPanel->setObjectName(QStringLiteral("TabControl1"));
    m_keysPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_keysPanel->setGeometry(0, 0, 354, 145);
    buildKeys();

    m_systemMenu = menuBar()->addMenu(QStringLiteral("&Система"));
    m_systemMenu->setObjectName(QStringLiteral("N1"));
    m_hideAction = m_systemMenu->addAction(QStringLiteral("С&крыть виртуальную клавиатуру"));
    m_hideAction->setObjectName(QStringLiteral("N2"));
    // F5 without a visible entry, drawn as a separator like the main window's.
    m_systemMenu->addSeparator();
    // The action sits on the window, not in the menu, so F5 works while the keyboard is active
    // without a menu entry of its own.
    m_completeAction = new QAction(QStringLiteral("-"), this);
    m_completeAction->setObjectName(QStringLiteral("N3"));
    m_completeAction->setShortcut(Qt::Key_F5);
    addAction(m_completeAction);
    // The hide command runs the same steps as a window manager's close.
    connect(m_hideAction, &QAction::triggered, this,
            [this] { guarded([this] { hideKeyboard(); }); });
    connect(m_completeAction, &QAction::triggered, this,
            [this] { guarded([this] { typeCompletion(); }); });

    // For example, a menu bar hinting 22 pixels gives a fixed height of 145 + 22 = 167.
    setFixedSize(kKeyboardClientWidth, kKeyboardClientHeight + menuBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The keys follow the line and panel 0 through their change signals rather than by
    // polling; m_followingInput says whether they do.
    const auto follow = [this] {
        if (m_followingInput)
            updateKeys();
    };
    m_main.onInputChanged(this, follow);
    m_main.onStatusPanelChanged(this, follow);
    // Runs the first setup under the error guard, so a failure here is reported instead of leaving
    // the constructor.
    guarded([this] { initialise(); });
}

void KeyboardWindow::buildKeys()
{
    m_signsBox = new QGroupBox(QStringLiteral("Знаки:"), m_keysPanel);
    m_signsBox->setObjectName(QStringLiteral("GroupBox1"));
    m_signsBox->setGeometry(3, 3, 305, 57);
    whiteTitle(m_signsBox);
    m_lettersBox = new QGroupBox(QStringLiteral("Буквы:"), m_keysPanel);
    m_lettersBox->setObjectName(QStringLiteral("GroupBox2"));
    m_lettersBox->setGeometry(3, 60, 305, 57);
    whiteTitle(m_lettersBox);

    // Sign keys are 16 by 17 pixels, each at its place in the table.
    for (const SignKey& k : kSignKeys) {
        // "&" is written twice so that it shows instead of marking a mnemonic.
        const QString caption = k.sign == '&' ? QStringLiteral("&&") : QString(QChar(k.sign));
        auto* b = makeKey(m_signsBox, QString::fromLatin1(k.name), caption, k.left, k.top, 16, 17,
                          QString::fromUtf8(k.spoken));
        connect(b, &QToolButton::clicked, this,
                [this, s = k.sign] { guarded([this, s] { typeSign(s); }); });
    }

    // Letter n goes in the first row while n is below kFirstRowLetters; for example n = 2 gets
    // left 8 + 2·17 = 42, top 16 and the name SB31, and the first letter of the second row gets
    // left 16, top 33.
    const std::string& letters = VirtualKeyboard::letters();
    for (size_t i = 0; i < letters.size(); ++i) {
        const int n = static_cast<int>(i);
        const bool firstRow = n < VirtualKeyboard::kFirstRowLetters;
        const int left = firstRow ? 8 + n * kLetterStep
                                  : 16 + (n - VirtualKeyboard::kFirstRowLetters) * kLetterStep;
        const int top = firstRow ? 16 : 33;
        const char lower = letters[i];
        // The caption shows the capital, but the handler is given the lower-case letter;
        // m_keyboard's Caps Lock state decides what is typed.
        const QString capital = toQt(std::string(1, cp1251::toUpper(lower)));
        auto* b = makeKey(m_lettersBox, QStringLiteral("SB%1").arg(kFirstLetterKey + n), capital,
                          left, top, 17, 17, QStringLiteral("Буква ") + capital);
        connect(b, &QToolButton::clicked, this,
                [this, lower] { guarded([this, lower] { typeLetter(lower); }); });
    }

    // The tall Backspace and Enter keys stand to the right of the sign and letter groups, each
    // beside the two rows of one group.
    m_backspaceKey = makeKey(m_keysPanel, QStringLiteral("SB62"), QStringLiteral("Bcksp"), 310, 9,
                             41, 50, QStringLiteral("Стереть"));
    m_backspaceKey->setAccessibleDescription(QStringLiteral("Стирает последний символ фразы"));
    m_enterKey = makeKey(m_keysPanel, QStringLiteral("SB66"), QStringLiteral("[Enter]"), 310, 65,
                         41, 51, QStringLiteral("Ввод"));
    m_enterKey->setAccessibleDescription(QStringLiteral("Отправляет фразу, как кнопка «Сказать»"));
    m_spaceKey = makeKey(m_keysPanel, QStringLiteral("SB23"), QStringLiteral("Пробел"), 26, 119,
                         134, 22, QStringLiteral("Пробел"));
    // Left without a caption here; initialise sets it from the keyboard's Caps Lock state.
    m_capsLockKey = makeKey(m_keysPanel, QStringLiteral("SB63"), QString(), 161, 119, 123, 22,
                            QStringLiteral("Заглавные буквы"));
    m_capsLockKey->setAccessibleDescription(
        QStringLiteral("Переключает между заглавными и строчными буквами"));
    // The tab order runs through the signs, the letters, then the keys around them.
    QWidget* previous = nullptr;
    // findChildren walks each group's keys before the panel's own keys, which gives the tab order;
    // each key also gets this window's event filter for the arrows.
    for (QToolButton* b : m_keysPanel->findChildren<QToolButton*>()) {
        b->installEventFilter(this);
        if (previous)
            setTabOrder(previous, b);
        previous = b;
    }
    connect(m_backspaceKey, &QToolButton::clicked, this,
            [this] { guarded([this] { backspace(); }); });
    connect(m_enterKey, &QToolButton::clicked, this, [this] { guarded([this] { sendLine(); }); });
    connect(m_spaceKey, &QToolButton::clicked, this, [this] { guarded([this] { typeSpace(); }); });
    connect(m_capsLockKey, &QToolButton::clicked, this,
            [this] { guarded([this] { toggleCapsLock(); }); });
}

// Every key and menu handler goes through here, so errors reach the context's reporter.
void KeyboardWindow::guarded(const std::function<void()>& handler)
{
    runGuarded(m_main.context().errors, handler);
}

// Searches the whole window by object name; a name with no key returns null.
QToolButton* KeyboardWindow::key(const char* name) const
{
    return findChild<QToolButton*>(QString::fromLatin1(name));
}

void KeyboardWindow::initialise()
{
    // A fresh VirtualKeyboard resets the Caps Lock state, and the caption is read back from it so
    // key and state agree.
    m_keyboard = VirtualKeyboard();
    m_capsLockKey->setText(toQt(m_keyboard.capsLockCaption()));
    m_followingInput = true;
    updateKeys();
}

void KeyboardWindow::showKeyboard(const std::string& completionTail)
{
    // The tail is kept for F5 until the next opening replaces it.
    m_completionCopy = completionTail;
    show();
    setEnabled(true);
    raise();
    activateWindow();
    m_followingInput = true;
    updateKeys();
}

void KeyboardWindow::updateKeys()
{
    // Which keys are usable follows from the current input text and from whether the main window
    // offers a completion.
    const auto keys =
        VirtualKeyboard::keys(fromQtLossy(m_main.inputText()), m_main.completionKeyOffered());
    m_backspaceKey->setEnabled(keys.editKeysEnabled);
    m_enterKey->setEnabled(keys.editKeysEnabled);
    // The completion key belongs to the main window, so only its enabled state is passed there.
    m_main.enableCompletionKey(keys.completionKeyEnabled);
}

void KeyboardWindow::hideKeyboard()
{
    // Cleared before control is given back, so input changes made afterwards no longer touch the
    // keys.
    m_followingInput = false;
    m_main.giveBackControl();
    hide();
}

void KeyboardWindow::writeInput(const std::string& line)
{
    // Writing the same text back is no change of the line.
    if (fromQtLossy(m_main.inputText()) != line)
        m_main.setInputText(toQt(line));
}

void KeyboardWindow::typeSign(char sign)
{
    // Signs need no keyboard state; letters use m_keyboard because of Caps Lock.
    writeInput(VirtualKeyboard::typeSign(fromQtLossy(m_main.inputText()), sign));
}

void KeyboardWindow::typeLetter(char lowerCaseLetter)
{
    writeInput(m_keyboard.typeLetter(fromQtLossy(m_main.inputText()), lowerCaseLetter));
}

void KeyboardWindow::typeSpace()
{
    // Space is typed as a sign.
    typeSign(' ');
}

void KeyboardWindow::backspace()
{
    writeInput(VirtualKeyboard::backspace(fromQtLossy(m_main.inputText())));
}

void KeyboardWindow::sendLine()
{
    // Sends exactly as "Сказать" does, whatever that button's own state shows.
    m_main.speak();
}

void KeyboardWindow::toggleCapsLock()
{
    // toggleCapsLock returns the caption for the new state.
    m_capsLockKey->setText(toQt(m_keyboard.toggleCapsLock()));
}

void KeyboardWindow::typeCompletion()
{
    // The main window combines the current line with the tail copied at opening.
    const std::string text = fromQtLossy(m_main.inputText());
    writeInput(m_main.acceptCompletionTail(text, m_completionCopy));
}

bool KeyboardWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only arrow presses on keys are consumed; anything else, such as Space or Tab, passes to the
    // base class.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* from = qobject_cast<QToolButton*>(watched);
        if (from && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up ||
                     key == Qt::Key_Down)) {
            moveKeyFocus(from, key);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Left and right go to the nearest key beside this one (a tall key stands beside both rows);
// up and down to the nearest key of the row above or below, straight over or under first.
void KeyboardWindow::moveKeyFocus(QToolButton* from, int arrow)
{
    // Key areas in window coordinates, since the keys sit in different group boxes.
    const auto area = [this](QWidget* w) { return QRect(w->mapTo(this, QPoint()), w->size()); };
    const QPoint here = area(from).center();
    QToolButton* best = nullptr;
    long bestScore = 0;
    for (QToolButton* b : m_keysPanel->findChildren<QToolButton*>()) {
        if (b == from || !b->isEnabled())
            continue;
        const QRect there = area(b);
        const QPoint d = there.center() - here;
        // True when this key's centre height falls within the candidate's span, which for the tall
        // keys covers both rows.
        const bool beside = there.top() <= here.y() && here.y() <= there.bottom();
        long score = -1;
        switch (arrow) {
        case Qt::Key_Left:
            score = beside && d.x() < 0 ? -d.x() : -1;
            break;
        case Qt::Key_Right:
            score = beside && d.x() > 0 ? d.x() : -1;
            break;
        case Qt::Key_Up:
            // Vertical distance plus four times the sideways offset: a key 17 pixels straight
            // above scores 17, one 17 above and 17 aside scores 17 + 68 = 85.
            score = !beside && d.y() < 0 ? -d.y() + 4L * std::abs(d.x()) : -1;
            break;
        case Qt::Key_Down:
            score = !beside && d.y() > 0 ? d.y() + 4L * std::abs(d.x()) : -1;
            break;
        }
        // On equal scores the key found first keeps the focus.
        if (score >= 0 && (!best || score < bestScore)) {
            best = b;
            bestScore = score;
        }
    }
    // With no candidate in that direction the focus stays where it is.
    if (best)
        best->setFocus(Qt::TabFocusReason);
}

void KeyboardWindow::closeEvent(QCloseEvent* event)
{
    // Closing goes through hideKeyboard under the error guard.
    gui::closeThroughOwnCommand(*this, event, [this] { guarded([this] { hideKeyboard(); }); });
}

} // namespace talvir
