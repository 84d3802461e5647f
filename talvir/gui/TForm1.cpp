/*
 * Builds and drives the main dialogue window. The constructor lays out fixed-geometry controls,
 * menus and thirteen timers, then runs FormCreate, which loads the knowledge base and settings.
 * Every user event goes through guarded, which reports exceptions, clears the busy cursor and runs
 * afterEvent to guard the input, refresh the control state and sync the idle count. Timer ticks go
 * through a table from Timer to handler, and their errors are kept quiet while the knowledge base
 * stays missing. No timer runs until startTimers, which arms the log header first.
 */
#include "talvir/gui/TForm1.h"

#include "talvir/gui/WidgetStyle.h"

#include "common/Cp1251.h"
#include "common/Error.h"
#include "common/TextFiles.h"
#include "qtplatform/InputValidator.h"
#include "qtplatform/Platform.h"
#include "qtplatform/QtText.h"
#include "talvir/dialogue/KnowledgeBase.h"
#include "talvir/gui/SpinEdit.h"
#include "talvir/gui/TForm2.h"
#include "talvir/gui/TForm3.h"
#include "talvir/gui/TForm4.h"
#include "talvir/pacing/ExternalFileSettings.h"
#include "talvir/shell/MainWindowRules.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolButton>

namespace talvir {
using gui::designFont;
using gui::setTextColour;
using gui::toQt;

namespace {

constexpr int kClientWidth = 587;
constexpr int kClientHeight = 361;
constexpr int kStatusHeight = 19;

} // namespace

// m_ctx holds references to the timers, the sound, the pane and the cursor, so those members must
// be built before it. A sound or dialogs object supplied in the services takes the place of the
// real one.
TForm1::TForm1(Services services, QWidget* parent)
    : QMainWindow(parent), m_services(std::move(services)), m_timers(this), m_realSound(this),
      m_pane([this](Speaker s) {
          // The style is looked up at each line, so later changes to these colour and font fields
          // affect every line written after them.
          return s == Speaker::User ? gui::QtPane::Style{ColorDialog2, FontDialog1}
                                    : gui::QtPane::Style{ColorDialog3, FontDialog2};
      }),
      m_dialogs(m_services.dialogs ? *m_services.dialogs : m_realDialogs),
      m_ctx(m_services.dir, m_services.random, m_services.clock, m_timers,
            m_services.sound ? *m_services.sound : static_cast<SoundOutput&>(m_realSound), m_pane,
            m_cursor, m_services.errors),
      m_output(m_ctx), m_repeats(m_timerErrors)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("-=ТАЛЬВИР=-   Разработчик: Крамалев.   [v2.55]"));
    setFont(designFont());
    ColorDialog1 = Qt::black;
    ColorDialog2 = Qt::black;
    ColorDialog3 = Qt::black;
    FontDialog1 = FontDialog2 = FontDialog3 = designFont();

    buildControls();
    buildMenu();
    connectAppearanceCommands();
    buildTimers();
    buildAids();
    // Attached after buildControls, which creates RE1.
    m_pane.attach(RE1);

    // Fixed single border with a minimize button: no maximize, no resizing.
    gui::fixMainWindow(*this, kClientWidth, kClientHeight);
    m_designSize = size();

    // Run under the guard, so a missing knowledge base is reported through the errors service
    // instead of escaping the constructor.
    guarded([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::buildControls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(windowPalette);
    setAutoFillBackground(true);

    TabControl1 = new QFrame(central);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    TabControl1->setGeometry(0, 0, 588, 313);

    RE1 = new QTextEdit(TabControl1);
    RE1->setObjectName(QStringLiteral("RE1"));
    RE1->setGeometry(3, 5, 581, 304);
    RE1->setReadOnly(true);
    RE1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RE1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RE1->setLineWrapMode(QTextEdit::WidgetWidth);
    RE1->viewport()->setCursor(Qt::ForbiddenCursor);
    RE1->setToolTip(QStringLiteral("Поле для отображения диалога"));
    RE1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTextColour(RE1, QPalette::Base, QColor(192, 192, 192));

    TabControl2 = new QFrame(central);
    TabControl2->setObjectName(QStringLiteral("TabControl2"));
    TabControl2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    TabControl2->setGeometry(0, 312, 585, 30);

    Input = new QLineEdit(TabControl2);
    Input->setObjectName(QStringLiteral("Input"));
    Input->setGeometry(3, 5, 422, 21);
    Input->setMaxLength(255);
    Input->setFont(designFont());
    Input->setToolTip(QStringLiteral("Поле для ввода фразы пользователя"));
    Input->setValidator(new gui::Cp1251Validator(Input));
    setTextColour(Input, QPalette::Base, QColor(192, 192, 192));
    setTextColour(Input, QPalette::Text, Qt::black);
    // Every change of the input line goes through the guard, and therefore through afterEvent.
    connect(Input, &QLineEdit::textChanged, this, [this] { guarded([this] { InputChange(); }); });

    auto makeButton = [this](const char* name, const QString& caption, int x, int w,
                             const QString& hint) {
        auto* b = new QToolButton(TabControl2);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setAutoRaise(true);
        b->setGeometry(x, 5, w, 22);
        // The tool buttons start disabled. They take no focus, so clicking one leaves the keyboard
        // in Input.
        b->setEnabled(false);
        b->setToolTip(hint);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    Cancel = makeButton("Cancel", QStringLiteral("<"), 426, 27,
                        QStringLiteral("Отмена (Альтернатива клавиша: <Ctrl + Z>)"));
    Cancel->setCursor(Qt::PointingHandCursor);
    EnRus = makeButton("EnRus", QStringLiteral("E/R"), 453, 43,
                       QStringLiteral("Раскладка (Альтернатива клавиша: <Ctrl + S>)"));
    Speak = makeButton("Speak", QStringLiteral("Сказать"), 496, 86,
                       QStringLiteral("Кнопка отправки текста (Альтернативная клавиша: <ENTER>)"));
    connect(Cancel, &QToolButton::clicked, this, [this] { guarded([this] { CancelClick(); }); });
    connect(Speak, &QToolButton::clicked, this, [this] { guarded([this] { SpeakClick(); }); });

    // The window's default button lies outside the visible area; Enter clicks it.
    Talk = new QPushButton(QStringLiteral("<ENTER> (Для кнопки сказать)"), central);
    Talk->setObjectName(QStringLiteral("Talk"));
    // Placed left of the visible area: unseen, yet as the default button it still takes Enter.
    Talk->setGeometry(-200, 0, 186, 17);
    Talk->setDefault(true);
    Talk->setEnabled(false);
    Talk->setFocusPolicy(Qt::NoFocus);
    connect(Talk, &QPushButton::clicked, this, [this] { guarded([this] { TalkClick(); }); });

    auto* bar = statusBar();
    bar->setObjectName(QStringLiteral("SB1"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(kStatusHeight);
    bar->setCursor(Qt::WhatsThisCursor);
    bar->setToolTip(QStringLiteral("Индикатор"));
    // Panels 0 and 1 have fixed widths; panel 2 is at least 50 wide and, with stretch 1, takes the
    // rest of the bar.
    const int widths[3] = {130, 322, 50};
    for (int i = 0; i < 3; ++i) {
        SB1Panels[i] = new QLabel(bar);
        SB1Panels[i]->setObjectName(QStringLiteral("SB1Panel%1").arg(i));
        SB1Panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i < 2)
            SB1Panels[i]->setFixedWidth(widths[i]);
        else
            SB1Panels[i]->setMinimumWidth(widths[i]);
        bar->addPermanentWidget(SB1Panels[i], i == 2 ? 1 : 0);
    }
    SB1Panels[2]->setText(QStringLiteral("Режим Cpu\\User"));
}

void TForm1::buildMenu()
{
    auto* bar = menuBar();
    auto item = [this](QMenu* menu, const char* name, const QString& caption) {
        auto* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    auto submenu = [](QMenu* parent, const char* name, const QString& caption) {
        auto* m = parent->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };

    N1 = bar->addMenu(QStringLiteral("&Система"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = item(N1, "N2", QStringLiteral("&Новый диалог"));
    // Shortcuts without a visible entry: actions of the window, drawn as separators.
    N23 = new QAction(QStringLiteral("-"), this);
    N23->setObjectName(QStringLiteral("N23"));
    N23->setShortcut(Qt::Key_F5);
    addAction(N23);
    N1->addSeparator();
    N17 = submenu(N1, "N17", QStringLiteral("&Подробнее о базе:"));
    N18 = item(N17, "N18", QStringLiteral("&Входящие выражения:"));
    N19 = item(N17, "N19", QStringLiteral("&Исходящие выражения:"));
    N20 = item(N17, "N20", QStringLiteral("&Итого:"));
    N3 = new QAction(QStringLiteral("-"), this);
    N3->setObjectName(QStringLiteral("N3"));
    N3->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Ctrl+Z starts disabled. eventFilter keeps Input from claiming this shortcut.
    N3->setEnabled(false);
    addAction(N3);
    connect(N3, &QAction::triggered, this, [this] { guarded([this] { N3Click(); }); });
    N1->addSeparator();
    N4 = item(N1, "N4", QStringLiteral("В&ыход"));
    connect(N2, &QAction::triggered, this, [this] { guarded([this] { N2Click(); }); });
    connect(N4, &QAction::triggered, this, [this] { guarded([this] { N4Click(); }); });

    N5 = bar->addMenu(QStringLiteral("&Настройки"));
    N5->setObjectName(QStringLiteral("N5"));
    N6 = item(N5, "N6", QStringLiteral("&Цвет основного фона "));
    N21 = item(N5, "N21", QStringLiteral("Ц&вет фона поля вывода реплик"));
    N16 = item(N5, "N16", QStringLiteral("Цв&ет фона поля ввода реплик"));
    N9 = item(N5, "N9", QStringLiteral("Цве&т шрифтов кнопок на панели"));
    N7 = submenu(N5, "N7", QStringLiteral("Цвет &реплик"));
    User1 = item(N7, "User1", QStringLiteral("&User"));
    Cpu1 = item(N7, "Cpu1", QStringLiteral("&Cpu"));
    Mystring2 = item(N7, "Mystring2", QStringLiteral("&My string"));
    N10 = submenu(N5, "N10", QStringLiteral("&Параметры шрифта"));
    User2 = item(N10, "User2", QStringLiteral("&User"));
    Cpu2 = item(N10, "Cpu2", QStringLiteral("&Cpu"));
    Mystring1 = item(N10, "Mystring1", QStringLiteral("&My string"));
    N5->addSeparator()->setObjectName(QStringLiteral("N8"));
    N13 = item(N5, "N13", QStringLiteral("Вернуть первоначальные настройки"));
    N13->setCheckable(true);
    N13->setChecked(true);

    N25 = bar->addMenu(QStringLiteral("Сервис"));
    N25->setObjectName(QStringLiteral("N25"));
    N22 = item(N25, "N22", QStringLiteral("&Вызвать виртуальную клавиатуру"));
    N24 = item(N25, "N24", QStringLiteral("Speed Word"));
    N24->setCheckable(true);
    N40 = item(N25, "N40", QStringLiteral("&Full Screen"));
    N40->setCheckable(true);
    N25->addSeparator()->setObjectName(QStringLiteral("N14"));
    N37 = submenu(N25, "N37", QStringLiteral("&Режим"));
    CpuUser1 = item(N37, "CpuUser1", QStringLiteral("&Cpu\\User"));
    CpuUser1->setCheckable(true);
    CpuUser1->setChecked(true);
    Cpu31 = item(N37, "Cpu31", QStringLiteral("C&pu\\Cpu"));
    Cpu31->setCheckable(true);
    N38 = item(N25, "N38", QStringLiteral("Ре&дактор"));
    connect(CpuUser1, &QAction::triggered, this, [this] { guarded([this] { CpuUser1Click(); }); });
    connect(Cpu31, &QAction::triggered, this, [this] { guarded([this] { Cpu31Click(); }); });
    connect(N38, &QAction::triggered, this, [this] { guarded([this] { N38Click(); }); });
    // Beyond the design's menu: why the program said its latest line.
    Why1 = item(N25, "Why1", QStringLiteral("Почему такой ответ?"));
    connect(Why1, &QAction::triggered, this, [this] { guarded([this] { Why1Click(); }); });
    // What learning changed, and taking it back.
    Learned1 = item(N25, "Learned1", QStringLiteral("Выученное..."));
    connect(Learned1, &QAction::triggered, this, [this] { guarded([this] { Learned1Click(); }); });

    N11 = bar->addMenu(QStringLiteral("С&правка"));
    N11->setObjectName(QStringLiteral("N11"));
    N12 = item(N11, "N12", QStringLiteral("&О программе..."));
}

void TForm1::buildTimers()
{
    struct Design {
        Timer timer;
        int interval;
        void (TForm1::*handler)();
    };
    // Intervals are in milliseconds; QtTimers raises the 1 ms ones to 10 ms.
    const Design design[] = {
        {Timer::ControlState, 1, &TForm1::T1Timer},  {Timer::IdleCount, 1000, &TForm1::T2Timer},
        {Timer::LoadMessage, 1, &TForm1::T3Timer},   {Timer::Farewell, 1, &TForm1::T4Timer},
        {Timer::ReservedGuard, 1, &TForm1::T5Timer}, {Timer::SelfTalk, 1, &TForm1::T6Timer},
        {Timer::IntroShake, 1, &TForm1::T7Timer},    {Timer::Statistics, 1000, &TForm1::T8Timer},
        {Timer::Remark, 1000, &TForm1::T9Timer},     {Timer::Greeting, 1, &TForm1::T10Timer},
        {Timer::Completion, 1, &TForm1::T11Timer},   {Timer::LogHeader, 1, &TForm1::T12Timer},
        {Timer::TailLine, 1, &TForm1::T13Timer},
    };
    for (const auto& d : design) {
        m_timers.setInterval(d.timer, d.interval);
        // Each QTimer is named T followed by the enum's number, matching the handler names.
        m_timers.timer(d.timer).setObjectName(QStringLiteral("T%1").arg(static_cast<int>(d.timer)));
        // The table is indexed by the enum value minus one, the same indexing QtTimers uses.
        m_tickHandlers[static_cast<size_t>(d.timer) - 1] = d.handler;
        if (d.handler)
            connect(&m_timers.timer(d.timer), &QTimer::timeout, this,
                    [this, t = d.timer] { tick(t); });
    }
    // The controls' state, the guard and the idle count follow what changes them: none of
    // them wakes an idle program. The completion lookup (T11) is a one-shot that only an
    // event arms.
    m_timers.followEvents(Timer::ControlState, [this] { queueAfterEvent(); });
    m_timers.followEvents(Timer::ReservedGuard, [this] { queueAfterEvent(); });
    m_timers.followEvents(
        Timer::IdleCount, [this] { startIdleCount(); }, [this] { m_idleTimer->stop(); });
    m_idleTimer = new QTimer(this);
    m_idleTimer->setObjectName(QStringLiteral("T2Wake"));
    m_idleTimer->setSingleShot(true);
    m_idleTimer->setTimerType(Qt::PreciseTimer);
    connect(m_idleTimer, &QTimer::timeout, this, [this] { idleWake(); });
    // Toggling N24, or focus moving to any widget of this window other than Input, also refreshes
    // the control state.
    connect(N24, &QAction::toggled, this, [this] { queueAfterEvent(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now != Input && now->window() == this)
            queueAfterEvent();
    });
}

void TForm1::attachForms(TForm2* editor, TForm3* about, TForm4* keyboard)
{
    Form2 = editor;
    Form3 = about;
    Form4 = keyboard;
    // The path is read at each call, not captured now, so it follows the editor form's current
    // fields.
    m_ctx.editorPath = [this] { return editorFields().path; };
}

void TForm1::startTimers()
{
    // The log header comes first, before anything can write a dialogue line; its first
    // tick arms the other start-up one-shots (armStartupOneShots).
    for (Timer t : {Timer::LogHeader, Timer::ControlState, Timer::ReservedGuard, Timer::IdleCount})
        m_timers.arm(t);
}

void TForm1::armStartupOneShots()
{
    // Runs once however many times it is called; later calls change nothing.
    if (m_startupArmed)
        return;
    m_startupArmed = true;
    // The knowledge-base load before the first turn, then the intro, whose end gives the
    // greeting its chance (so a start-up sees one greeting draw, after the shake).
    // The first lookup ticks before the load, so panel 0 ends with the load's message.
    for (Timer t : {Timer::Completion, Timer::LoadMessage, Timer::IntroShake, Timer::Greeting,
                    Timer::Statistics})
        m_timers.arm(t);
}

void TForm1::tick(Timer t)
{
    // Once the files are there, failures are reported again, even if they go missing anew.
    if (m_knowledgeBaseMissing && !missingKnowledgeBase(m_ctx.dir))
        m_knowledgeBaseMissing = false;
    if (const auto handler = m_tickHandlers[static_cast<size_t>(t) - 1]) {
        // Tick errors go through m_timerErrors, which can keep them quiet. Unlike guarded, a tick
        // does not run afterEvent.
        runGuarded(m_timerErrors, [this, handler] { (this->*handler)(); });
        m_cursor.setBusy(false);
    }
}

bool TForm1::TimerErrors::quiet()
{
    // Quiet only while FormCreate's flag is set and the knowledge base is still missing.
    return m_form.m_knowledgeBaseMissing && missingKnowledgeBase(m_form.m_ctx.dir);
}

void TForm1::TimerErrors::report(const std::string& message)
{
    if (!quiet())
        m_form.m_services.errors.report(message);
}

void TForm1::TimerErrors::reportWithDetail(const std::string& message, const std::string& detail)
{
    if (!quiet())
        m_form.m_services.errors.reportWithDetail(message, detail);
}

void TForm1::guarded(const std::function<void()>& handler)
{
    // The order is fixed: the handler runs, the busy cursor is cleared, then afterEvent refreshes
    // the state the handler may have changed.
    runGuarded(m_services.errors, handler);
    m_cursor.setBusy(false);
    afterEvent();
}

void TForm1::afterEvent()
{
    if (m_inAfterEvent)
        return; // the guard's erasing of the line comes back here
    m_inAfterEvent = true;
    runGuarded(m_services.errors, [this] {
        guardInput();
        // A followed timer's QTimer never ticks, so its handler is run here directly, and only
        // while it is armed.
        if (m_timers.armed(Timer::ControlState))
            T1Timer();
        syncIdle();
    });
    m_inAfterEvent = false;
}

void TForm1::queueAfterEvent()
{
    // Many requests in one pass of the event loop become a single afterEvent on the next pass.
    if (m_afterEventQueued)
        return;
    m_afterEventQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_afterEventQueued = false;
        afterEvent();
    });
}

void TForm1::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::EnabledChange)
        queueAfterEvent();
    QMainWindow::changeEvent(event);
}

QString TForm1::statusPanel(int index) const
{
    // index must be 0, 1 or 2, the three panels built in buildControls.
    return SB1Panels[index]->text();
}

void TForm1::setStatusPanel(int index, const QString& text)
{
    SB1Panels[index]->setText(text);
    // Signals on every call, even when the text is unchanged.
    emit statusPanelChanged();
}

void TForm1::FormCreate()
{
    // The hint colour and timing are set for the whole application at start. A missing
    // knowledge base is said once, here, with the working directory and what it lacks.
    if (auto missing = missingKnowledgeBase(m_ctx.dir)) {
        // The flag is set before the throw, so later timer errors about the same missing files are
        // kept quiet; guarded reports the thrown value itself.
        m_knowledgeBaseMissing = true;
        throw *missing;
    }
    // The knowledge base is read here once; the load count, the log header and the
    // statistics take this copy while the file stays as it is.
    KnowledgeBase(m_ctx.knowledgeBase).refresh(m_ctx.dir, "Base\\Words.dat");
    m_ctx.configFile.load(m_ctx.dir);
    applyStartupSettings(m_ctx.configFile, *this);
    // Set only when loading and applying the settings did not throw.
    m_appMessageInstalled = true;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Installed for the whole application: it sees every event before its receiver.
    if (aidsEvent(watched, event))
        return true;
    if (watched == Input && event->type() == QEvent::ShortcutOverride) {
        // The window's own shortcuts (undo of the dialogue) win over the line's.
        auto* key = static_cast<QKeyEvent*>(event);
        // Ignoring the override and filtering the event keeps Input from taking Ctrl+Z, so the
        // window's N3 shortcut fires instead.
        if (key->matches(QKeySequence::Undo)) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The base handler runs first; if the close was refused, the window stays and nothing else
    // happens.
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // An open auxiliary window would otherwise keep the program running without its main
    // window, timers ticking. They are hidden, not closed: their own closing steps would
    // enable this window again, and one that refused to close would hold the program up.
    for (QWidget* w : std::initializer_list<QWidget*>{Form2, Form3, Form4})
        if (w)
            w->hide();
    // Ends the event loop explicitly, since the hidden auxiliary windows alone could keep it
    // running.
    QCoreApplication::quit();
}

} // namespace talvir
