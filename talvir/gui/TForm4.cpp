/*
 * Builds the on-screen keyboard window over the main window's input line. Each sign, letter, space
 * and backspace key reads the whole line, lets VirtualKeyboard compute the new text, and writes it
 * back only if it differs. m_keyboard holds the Caps Lock state; it is reset in FormCreate and not
 * in showKeyboard, so it survives hiding and showing. While m_t1Running is set, changes of the
 * input line or of the main window's status panel re-run T1Timer, which enables Bcksp, [Enter] and
 * the main window's N23. Every click and menu command goes through guarded. Hiding, from the menu
 * or from a window-manager close, clears m_t1Running and re-enables the main window.
 */
#include "talvir/gui/TForm4.h"
#include "talvir/gui/WindowSystem.h"

#include "common/Cp1251.h"
#include "common/ErrorReporter.h"
#include "qtplatform/QtText.h"
#include "talvir/gui/TForm1.h"
#include "talvir/gui/WidgetStyle.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace talvir {
using gui::fromQtLossy;
using gui::toQt;

namespace {

// The client area below the menu bar; the menu bar's height is added when the window's size is
// fixed.
constexpr int kClientWidth = 353;
constexpr int kClientHeight = 145;

// One sign key: its object name, the character it types, and its top-left corner inside GroupBox1.
// Every sign key is 16 by 17 pixels.
struct SignKey {
    const char* name;
    char sign;
    int left;
    int top;
};

// Places within the group "Знаки:".
constexpr SignKey kSignKeys[] = {
    {"SB4", '#', 33, 16},   {"SB5", '$', 49, 16},   {"SB6", '%', 65, 16},   {"SB7", '&', 81, 16},
    {"Sd8", '*', 97, 16},   {"SB13", '+', 113, 16}, {"SB14", '=', 129, 16}, {"SB15", '\\', 145, 16},
    {"SB17", '/', 161, 16}, {"SB18", '[', 177, 16}, {"SB19", ']', 193, 16}, {"SB20", '{', 209, 16},
    {"SB21", '}', 225, 16}, {"SB64", '~', 241, 16}, {"SB65", '`', 257, 16}, {"SB28", ',', 65, 33},
    {"SB27", '.', 81, 33},  {"SB2", '!', 97, 33},   {"SB22", '?', 113, 33}, {"SB9", '(', 129, 33},
    {"SB10", ')', 145, 33}, {"SB11", '-', 161, 33}, {"SB12", ':', 177, 33}, {"SB24", '"', 193, 33},
    {"SB25", '<', 209, 33}, {"SB26", '>', 225, 33},
};

// The letter keys are SB29 … SB61 in the order of the alphabet; the first row starts at
// left 8, the second at left 16, each key 17 pixels on from the one before.
constexpr int kFirstLetterKey = 29;
constexpr int kLetterStep = 17;

// A flat tool button at fixed pixel coordinates. It takes no keyboard focus, so clicking a key
// never moves focus onto it.
QToolButton* makeKey(QWidget* parent, const QString& name, const QString& caption, int left,
                     int top, int width, int height)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(left, top, width, height);
    // Black captions, and a disabled key's caption in grey that still shows on silver.
    gui::setTextColour(b, QPalette::ButtonText, Qt::black);
    return b;
}

// Makes a group box's caption white on the silver background. The keys inside set their own
// ButtonText colour in makeKey.
void whiteTitle(QGroupBox* box)
{
    QPalette p = box->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    box->setPalette(p);
}

} // namespace

TForm4::TForm4(TForm1& main, QWidget* parent) : QMainWindow(parent), m_main(main)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Виртуальная клавиатура"));
    // A caption without a system menu, so without a close button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(gui::designFont());
    // Silver background, filled by the window itself; the grey of a disabled key's caption is
    // chosen to show on it.
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(silver);
    setAutoFillBackground(true);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);
    TabControl1 = new QFrame(central);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    TabControl1->setGeometry(0, 0, 354, 145);
    buildKeys();

    N1 = menuBar()->addMenu(QStringLiteral("&Система"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = N1->addAction(QStringLiteral("С&крыть виртуальную клавиатуру"));
    N2->setObjectName(QStringLiteral("N2"));
    // F5 without a visible entry, drawn as a separator like the main window's.
    N1->addSeparator();
    // N3 is added to the window, not to the menu, so F5 fires while no menu entry shows for it.
    N3 = new QAction(QStringLiteral("-"), this);
    N3->setObjectName(QStringLiteral("N3"));
    N3->setShortcut(Qt::Key_F5);
    addAction(N3);
    connect(N2, &QAction::triggered, this, [this] { guarded([this] { N2Click(); }); });
    connect(N3, &QAction::triggered, this, [this] { guarded([this] { N3Click(); }); });

    // Width 353; height 145 plus the menu bar's preferred height, so the key area keeps its
    // designed size whatever the menu bar needs.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    // Centred on the primary screen's available area; with no screen the window stays where Qt
    // puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The keys follow the line and panel 0 through their change signals rather than by
    // polling; "T1 running" is whether they do.
    connect(m_main.Input, &QLineEdit::textChanged, this, [this] {
        if (m_t1Running)
            T1Timer();
    });
    connect(&m_main, &TForm1::statusPanelChanged, this, [this] {
        if (m_t1Running)
            T1Timer();
    });
    // Runs last, once every key and connection exists, because it writes SB63's caption and runs
    // T1Timer.
    guarded([this] { FormCreate(); });
}

void TForm4::buildKeys()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Знаки:"), TabControl1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(3, 3, 305, 57);
    whiteTitle(GroupBox1);
    GroupBox2 = new QGroupBox(QStringLiteral("Буквы:"), TabControl1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(3, 60, 305, 57);
    whiteTitle(GroupBox2);

    for (const SignKey& k : kSignKeys) {
        // "&" is written twice so that it shows instead of marking a mnemonic.
        const QString caption = k.sign == '&' ? QStringLiteral("&&") : QString(QChar(k.sign));
        // Each click passes the key's own character to signKeyClick.
        auto* b = makeKey(GroupBox1, QString::fromLatin1(k.name), caption, k.left, k.top, 16, 17);
        connect(b, &QToolButton::clicked, this,
                [this, s = k.sign] { guarded([this, s] { signKeyClick(s); }); });
    }

    const std::string& letters = VirtualKeyboard::letters();
    for (size_t i = 0; i < letters.size(); ++i) {
        const int n = static_cast<int>(i);
        const bool firstRow = n < VirtualKeyboard::kFirstRowLetters;
        // Index 3 sits at left 8 + 3·17 = 59 on the first row; index 17, the first of the second
        // row, sits at left 16.
        const int left = firstRow ? 8 + n * kLetterStep
                                  : 16 + (n - VirtualKeyboard::kFirstRowLetters) * kLetterStep;
        const int top = firstRow ? 16 : 33;
        const char lower = letters[i];
        // Names run from SB29 for index 0 to SB61 for index 32. The caption is the capital letter,
        // while a click passes the lower-case one and Caps Lock is applied later.
        auto* b = makeKey(GroupBox2, QStringLiteral("SB%1").arg(kFirstLetterKey + n),
                          toQt(std::string(1, cp1251::toUpper(lower))), left, top, 17, 17);
        connect(b, &QToolButton::clicked, this,
                [this, lower] { guarded([this, lower] { letterKeyClick(lower); }); });
    }

    SB62 = makeKey(TabControl1, QStringLiteral("SB62"), QStringLiteral("Bcksp"), 310, 9, 41, 50);
    SB66 = makeKey(TabControl1, QStringLiteral("SB66"), QStringLiteral("[Enter]"), 310, 65, 41, 51);
    SB23 = makeKey(TabControl1, QStringLiteral("SB23"), QStringLiteral("Пробел"), 26, 119, 134, 22);
    // The caption, which shows the Caps Lock state, is filled in by FormCreate.
    SB63 = makeKey(TabControl1, QStringLiteral("SB63"), QString(), 161, 119, 123, 22);
    connect(SB62, &QToolButton::clicked, this, [this] { guarded([this] { SB62Click(); }); });
    connect(SB66, &QToolButton::clicked, this, [this] { guarded([this] { SB66Click(); }); });
    connect(SB23, &QToolButton::clicked, this, [this] { guarded([this] { SB23Click(); }); });
    connect(SB63, &QToolButton::clicked, this, [this] { guarded([this] { SB63Click(); }); });
}

void TForm4::guarded(const std::function<void()>& handler)
{
    // Runs the handler through runGuarded with the error sink of the main window's context.
    runGuarded(m_main.context().errors, handler);
}

QToolButton* TForm4::key(const char* name) const
{
    // Looks a key up by object name among all descendants; findChild yields nullptr when no key
    // has that name.
    return findChild<QToolButton*>(QString::fromLatin1(name));
}

void TForm4::FormCreate()
{
    // A fresh VirtualKeyboard, so Caps Lock starts off.
    m_keyboard = VirtualKeyboard();
    SB63->setText(toQt(m_keyboard.capsLockCaption()));
    // Set before the first T1Timer so that later line and panel changes keep the keys in step.
    m_t1Running = true;
    T1Timer();
}

void TForm4::showKeyboard()
{
    show();
    // Re-enabled, raised and activated, then the keys are brought up to date at once instead of
    // waiting for the next change.
    setEnabled(true);
    raise();
    activateWindow();
    m_t1Running = true;
    T1Timer();
}

void TForm4::T1Timer()
{
    // Reads the current line and status panel 0 of the main window and lets VirtualKeyboard::keys
    // decide. For example, an empty line disables both Bcksp and [Enter].
    const auto keys = VirtualKeyboard::keys(fromQtLossy(m_main.Input->text()),
                                            fromQtLossy(m_main.statusPanel(0)));
    SB62->setEnabled(keys.editKeysEnabled);
    SB66->setEnabled(keys.editKeysEnabled);
    // N23 belongs to the main window; its enabled state is kept in step from here while this
    // window follows.
    m_main.N23->setEnabled(keys.completionKeyEnabled);
}

void TForm4::N2Click()
{
    // Cleared first, so the line changes that follow no longer touch the keys.
    m_t1Running = false;
    // The main window's control-state timer is armed before the main window is re-enabled and this
    // window hidden.
    m_main.timers().arm(Timer::ControlState);
    m_main.setEnabled(true);
    hide();
}

void TForm4::writeInput(const std::string& line)
{
    // Writing the same text back is no change of the line.
    if (fromQtLossy(m_main.Input->text()) != line)
        m_main.Input->setText(toQt(line));
}

void TForm4::signKeyClick(char sign)
{
    // Each key rebuilds the whole line from its current text, so the new character always lands at
    // the end, never at the caret.
    writeInput(VirtualKeyboard::typeSign(fromQtLossy(m_main.Input->text()), sign));
}

void TForm4::letterKeyClick(char lowerCaseLetter)
{
    writeInput(m_keyboard.typeLetter(fromQtLossy(m_main.Input->text()), lowerCaseLetter));
}

void TForm4::SB23Click()
{
    // Space is typed like a sign, so Caps Lock never affects it.
    signKeyClick(' ');
}

void TForm4::SB62Click()
{
    writeInput(VirtualKeyboard::backspace(fromQtLossy(m_main.Input->text())));
}

void TForm4::SB66Click()
{
    // Sends exactly as "Сказать" does, whatever that button's own state shows.
    m_main.SpeakClick();
}

void TForm4::SB63Click()
{
    // Flips Caps Lock and shows the new state as the key's caption.
    SB63->setText(toQt(m_keyboard.toggleCapsLock()));
}

void TForm4::N3Click()
{
    const std::string text = fromQtLossy(m_main.Input->text());
    // Appends the main window's Talk text, lower-cased, to the line; accept also arms the
    // completion timer.
    writeInput(m_main.completion().accept(text, fromQtLossy(m_main.Talk->text())));
}

void TForm4::closeEvent(QCloseEvent* event)
{
    // A visible keyboard refuses the close and runs N2Click instead; a hidden one is simply
    // closed.
    gui::closeThroughOwnCommand(*this, event, [this] { guarded([this] { N2Click(); }); });
}

} // namespace talvir
