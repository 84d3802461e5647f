/*
 * Builds the program's main dialogue window (fixed-position controls, menus, status panels and a
 * table of timers) and routes all of its activity through one path. A user event goes through
 * guarded and a timer timeout goes through tick. Each runs its handler under an error reporter,
 * clears the busy cursor and then calls afterEvent, which guards the input line, applies the
 * control state while that timer is armed, and syncs the idle count. queueAfterEvent merges
 * repeated requests into one deferred afterEvent. The knowledge-base-missing flag, set by
 * initialise, silences timer errors until the files return. Closing the window hides the auxiliary
 * windows and quits the application.
 */
#include "talvir/gui/MainWindow.h"

#include "talvir/gui/WidgetStyle.h"

#include "common/Cp1251.h"
#include "common/Error.h"
#include "common/TextFiles.h"
#include "qtplatform/InputValidator.h"
#include "qtplatform/Platform.h"
#include "qtplatform/QtText.h"
#include "talvir/dialogue/KnowledgeBase.h"
#include "talvir/gui/AboutWindow.h"
#include "talvir/gui/EditorWindow.h"
#include "talvir/gui/KeyboardWindow.h"
#include "talvir/gui/SpinEdit.h"
#include "talvir/pacing/ExternalFileSettings.h"
#include "talvir/shell/MainWindowRules.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFontMetrics>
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
#include <QWindow>

namespace talvir {
using gui::designFont;
using gui::setTextColour;
using gui::toQt;

namespace {

// Client area in pixels, handed to fixMainWindow; the window's outer size follows from it and is
// then stored as m_designSize.
constexpr int kMainClientWidth = 587;
constexpr int kMainClientHeight = 361;
// Applied as the status bar's fixed height, so the three panels never grow taller.
constexpr int kStatusHeight = 19;

} // namespace

// m_ctx holds references to m_timers, m_pane, m_cursor and the chosen sound output. When
// services.sound is null, the built-in sound is used, and it calls soundUnavailable when it cannot
// play. An injected dialog port likewise replaces m_realDialogs.
MainWindow::MainWindow(Services services, QWidget* parent)
    : QMainWindow(parent), m_services(std::move(services)), m_timers(this),
      m_realSound(this, [this] { soundUnavailable(); }), m_pane([this](Speaker s) {
          // The style is read from the colour and font fields at every call, so a later change to
          // m_userColour or m_programFont affects lines drawn afterwards without re-attaching.
          // Speaker::User gets the user style; every other speaker gets the program style.
          return s == Speaker::User ? gui::QtPane::Style{m_userColour, m_userFont}
                                    : gui::QtPane::Style{m_programColour, m_programFont};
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
    m_colour = Qt::black;
    m_userColour = Qt::black;
    m_programColour = Qt::black;
    // All three fonts start equal to the design font; the appearance commands may change each one
    // separately later.
    m_userFont = m_programFont = m_inputFont = designFont();

    // Order matters: buildTimers connects m_completionAction, which buildMenu creates, and
    // m_pane.attach needs m_dialoguePane from buildControls.
    buildControls();
    buildMenu();
    buildSpeech();
    connectAppearanceCommands();
    buildTimers();
    buildAids();
    m_pane.attach(m_dialoguePane);

    // Fixed single border with a minimize button: no maximize, no resizing.
    gui::fixMainWindow(*this, kMainClientWidth, kMainClientHeight);
    // Taken after fixMainWindow, so it is the real fixed size rather than the default one.
    m_designSize = size();

    // initialise throws when the knowledge base is missing. guarded reports the error instead of
    // letting it leave the constructor, and still runs afterEvent.
    guarded([this] { initialise(); });
}

MainWindow::~MainWindow() = default;

// Every control is placed at fixed pixel coordinates inside the window's fixed client area;
// nothing here uses layouts.
void MainWindow::buildControls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);
    QPalette windowPalette = palette();
    // Grey window background; the dialogue pane and the input line later get the same grey as
    // their base.
    windowPalette.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(windowPalette);
    setAutoFillBackground(true);

    m_panePanel = new QFrame(central);
    m_panePanel->setObjectName(QStringLiteral("TabControl1"));
    m_panePanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_panePanel->setGeometry(0, 0, 588, 313);

    m_dialoguePane = new QTextEdit(m_panePanel);
    m_dialoguePane->setObjectName(QStringLiteral("RE1"));
    m_dialoguePane->setGeometry(3, 5, 581, 304);
    m_dialoguePane->setReadOnly(true);
    m_dialoguePane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_dialoguePane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_dialoguePane->setLineWrapMode(QTextEdit::WidgetWidth);
    // The pane is read-only, and the cursor over it shows that nothing can be typed there. Text
    // can still be selected by mouse and keyboard.
    m_dialoguePane->viewport()->setCursor(Qt::ForbiddenCursor);
    m_dialoguePane->setToolTip(QStringLiteral("Поле для отображения диалога"));
    m_dialoguePane->setAccessibleName(QStringLiteral("Диалог"));
    m_dialoguePane->setAccessibleDescription(
        QStringLiteral("Ваши фразы и реплики Тальвира, новая строка внизу"));
    m_dialoguePane->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                            Qt::TextSelectableByKeyboard);
    setTextColour(m_dialoguePane, QPalette::Base, QColor(192, 192, 192));

    m_inputPanel = new QFrame(central);
    m_inputPanel->setObjectName(QStringLiteral("TabControl2"));
    m_inputPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_inputPanel->setGeometry(0, 312, 585, 30);

    m_inputLine = new QLineEdit(m_inputPanel);
    m_inputLine->setObjectName(QStringLiteral("Input"));
    m_inputLine->setGeometry(3, 5, 422, 21);
    // At most 255 characters, and only what the validator admits, can be typed or pasted.
    m_inputLine->setMaxLength(255);
    m_inputLine->setFont(designFont());
    m_inputLine->setToolTip(QStringLiteral("Поле для ввода фразы пользователя"));
    m_inputLine->setAccessibleName(QStringLiteral("Ваша фраза"));
    m_inputLine->setAccessibleDescription(
        QStringLiteral("Введите фразу и нажмите Enter, чтобы Тальвир ответил"));
    m_inputLine->setValidator(new gui::Cp1251Validator(m_inputLine));
    setTextColour(m_inputLine, QPalette::Base, QColor(192, 192, 192));
    setTextColour(m_inputLine, QPalette::Text, Qt::black);
    // Every edit, typed or set by code, runs inputChanged under guarded, so afterEvent follows
    // each keystroke.
    connect(m_inputLine, &QLineEdit::textChanged, this,
            [this] { guarded([this] { inputChanged(); }); });

    // The buttons start disabled and never take focus, so a click leaves keyboard focus on the
    // input line. They stay disabled until something enables them.
    auto makeButton = [this](const char* name, const QString& caption, int x, int w,
                             const QString& hint, const QString& spoken) {
        auto* b = new QToolButton(m_inputPanel);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setAccessibleName(spoken);
        b->setAccessibleDescription(hint);
        b->setAutoRaise(true);
        b->setGeometry(x, 5, w, 22);
        b->setEnabled(false);
        b->setToolTip(hint);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    m_cancelButton = makeButton("Cancel", QStringLiteral("<"), 426, 27,
                                QStringLiteral("Отмена (Альтернатива клавиша: <Ctrl + Z>)"),
                                QStringLiteral("Отменить последнюю строку"));
    m_cancelButton->setCursor(Qt::PointingHandCursor);
    m_layoutButton = makeButton("EnRus", QStringLiteral("E/R"), 453, 43,
                                QStringLiteral("Раскладка (Альтернатива клавиша: <Ctrl + S>)"),
                                QStringLiteral("Исправить раскладку"));
    m_speakButton =
        makeButton("Speak", QStringLiteral("Сказать"), 496, 86,
                   QStringLiteral("Кнопка отправки текста (Альтернативная клавиша: <ENTER>)"),
                   QStringLiteral("Сказать"));
    // The layout button gets no click handler here.
    connect(m_cancelButton, &QToolButton::clicked, this,
            [this] { guarded([this] { removeLastLine(); }); });
    connect(m_speakButton, &QToolButton::clicked, this, [this] { guarded([this] { speak(); }); });

    // The window's default button lies outside the visible area; Enter clicks it.
    m_enterButton = new QPushButton(QStringLiteral("<ENTER> (Для кнопки сказать)"), central);
    m_enterButton->setObjectName(QStringLiteral("Talk"));
    // x = -200 with width 186 puts the right edge at -14, so the button is never visible but still
    // exists for Enter.
    m_enterButton->setGeometry(-200, 0, 186, 17);
    m_enterButton->setDefault(true);
    // Disabled at start: Enter does nothing until the button is enabled.
    m_enterButton->setEnabled(false);
    m_enterButton->setFocusPolicy(Qt::NoFocus);
    m_enterButton->setAccessibleName(QStringLiteral("Сказать (Enter)"));
    connect(m_enterButton, &QPushButton::clicked, this,
            [this] { guarded([this] { enterPressed(); }); });

    auto* bar = statusBar();
    bar->setObjectName(QStringLiteral("SB1"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(kStatusHeight);
    bar->setCursor(Qt::WhatsThisCursor);
    bar->setToolTip(QStringLiteral("Индикатор"));
    bar->setAccessibleName(QStringLiteral("Индикатор"));
    // Panels 0 and 1 have fixed widths of 130 and 322 pixels. Panel 2 gets at least 50 pixels, and
    // stretch 1 gives it whatever room remains.
    const int widths[3] = {130, 322, 50};
    const QString spoken[3] = {QStringLiteral("Подсказка"), QStringLiteral("База знаний"),
                               QStringLiteral("Режим диалога")};
    const QString described[3] = {QStringLiteral("Сообщения о загрузке и подсказка Speed Word"),
                                  QStringLiteral("Сколько строк в базе знаний"),
                                  QStringLiteral("Кто с кем говорит: Cpu\\User или Cpu\\Cpu")};
    for (int i = 0; i < 3; ++i) {
        m_statusPanels[i] = new QLabel(bar);
        m_statusPanels[i]->setObjectName(QStringLiteral("SB1Panel%1").arg(i));
        m_statusPanels[i]->setAccessibleName(spoken[i]);
        m_statusPanels[i]->setAccessibleDescription(described[i]);
        m_statusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i < 2)
            m_statusPanels[i]->setFixedWidth(widths[i]);
        else
            m_statusPanels[i]->setMinimumWidth(widths[i]);
        // Only panel 2 has a non-zero stretch, so only it absorbs spare width.
        bar->addPermanentWidget(m_statusPanels[i], i == 2 ? 1 : 0);
    }
    // The starting text matches the Cpu\User action, which is checked in buildMenu.
    m_statusPanels[2]->setText(QStringLiteral("Режим Cpu\\User"));
}

void MainWindow::buildMenu()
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

    m_systemMenu = bar->addMenu(QStringLiteral("&Система"));
    m_systemMenu->setObjectName(QStringLiteral("N1"));
    m_newDialogueAction = item(m_systemMenu, "N2", QStringLiteral("&Новый диалог"));
    // Shortcuts without a visible entry: actions of the window, drawn as separators.
    m_completeAction = new QAction(QStringLiteral("-"), this);
    m_completeAction->setObjectName(QStringLiteral("N23"));
    m_completeAction->setShortcut(Qt::Key_F5);
    addAction(m_completeAction);
    m_systemMenu->addSeparator();
    m_statisticsMenu = submenu(m_systemMenu, "N17", QStringLiteral("&Подробнее о базе:"));
    m_incomingAction = item(m_statisticsMenu, "N18", QStringLiteral("&Входящие выражения:"));
    m_outgoingAction = item(m_statisticsMenu, "N19", QStringLiteral("&Исходящие выражения:"));
    m_totalAction = item(m_statisticsMenu, "N20", QStringLiteral("&Итого:"));
    // Ctrl+Z on the window starts disabled; eventFilter makes the input line give up its own
    // Ctrl+Z so that this action receives it.
    m_undoAction = new QAction(QStringLiteral("-"), this);
    m_undoAction->setObjectName(QStringLiteral("N3"));
    m_undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_undoAction->setEnabled(false);
    addAction(m_undoAction);
    connect(m_undoAction, &QAction::triggered, this,
            [this] { guarded([this] { undoLastLine(); }); });
    m_systemMenu->addSeparator();
    m_exitAction = item(m_systemMenu, "N4", QStringLiteral("В&ыход"));
    connect(m_newDialogueAction, &QAction::triggered, this,
            [this] { guarded([this] { newDialogue(); }); });
    connect(m_exitAction, &QAction::triggered, this,
            [this] { guarded([this] { exitProgram(); }); });

    m_settingsMenu = bar->addMenu(QStringLiteral("&Настройки"));
    m_settingsMenu->setObjectName(QStringLiteral("N5"));
    m_windowColourAction = item(m_settingsMenu, "N6", QStringLiteral("&Цвет основного фона "));
    m_paneColourAction =
        item(m_settingsMenu, "N21", QStringLiteral("Ц&вет фона поля вывода реплик"));
    m_inputColourAction =
        item(m_settingsMenu, "N16", QStringLiteral("Цв&ет фона поля ввода реплик"));
    m_captionColourAction =
        item(m_settingsMenu, "N9", QStringLiteral("Цве&т шрифтов кнопок на панели"));
    m_lineColourMenu = submenu(m_settingsMenu, "N7", QStringLiteral("Цвет &реплик"));
    m_userColourAction = item(m_lineColourMenu, "User1", QStringLiteral("&User"));
    m_programColourAction = item(m_lineColourMenu, "Cpu1", QStringLiteral("&Cpu"));
    m_inputTextColourAction = item(m_lineColourMenu, "Mystring2", QStringLiteral("&My string"));
    m_fontMenu = submenu(m_settingsMenu, "N10", QStringLiteral("&Параметры шрифта"));
    m_userFontAction = item(m_fontMenu, "User2", QStringLiteral("&User"));
    m_programFontAction = item(m_fontMenu, "Cpu2", QStringLiteral("&Cpu"));
    m_inputFontAction = item(m_fontMenu, "Mystring1", QStringLiteral("&My string"));
    m_settingsMenu->addSeparator()->setObjectName(QStringLiteral("N8"));
    m_restoreAction =
        item(m_settingsMenu, "N13", QStringLiteral("Вернуть первоначальные настройки"));
    // Checked at start; clearRestoreMark unchecks it.
    m_restoreAction->setCheckable(true);
    m_restoreAction->setChecked(true);

    m_serviceMenu = bar->addMenu(QStringLiteral("С&ервис"));
    m_serviceMenu->setObjectName(QStringLiteral("N25"));
    m_keyboardAction =
        item(m_serviceMenu, "N22", QStringLiteral("&Вызвать виртуальную клавиатуру"));
    m_completionAction = item(m_serviceMenu, "N24", QStringLiteral("Speed Word"));
    m_completionAction->setCheckable(true);
    m_fullScreenAction = item(m_serviceMenu, "N40", QStringLiteral("&Full Screen"));
    m_fullScreenAction->setCheckable(true);
    m_serviceMenu->addSeparator()->setObjectName(QStringLiteral("N14"));
    m_modeMenu = submenu(m_serviceMenu, "N37", QStringLiteral("&Режим"));
    m_cpuUserAction = item(m_modeMenu, "CpuUser1", QStringLiteral("&Cpu\\User"));
    m_cpuUserAction->setCheckable(true);
    // Cpu\User starts checked. The two mode actions are not put in an action group here.
    m_cpuUserAction->setChecked(true);
    m_cpuCpuAction = item(m_modeMenu, "Cpu31", QStringLiteral("C&pu\\Cpu"));
    m_cpuCpuAction->setCheckable(true);
    m_editorAction = item(m_serviceMenu, "N38", QStringLiteral("Ре&дактор"));
    connect(m_cpuUserAction, &QAction::triggered, this,
            [this] { guarded([this] { switchToCpuUser(); }); });
    connect(m_cpuCpuAction, &QAction::triggered, this,
            [this] { guarded([this] { switchToCpuCpu(); }); });
    connect(m_editorAction, &QAction::triggered, this,
            [this] { guarded([this] { openEditor(); }); });
    // The program's lines said aloud, and the voice that says them.
    m_speechAction = item(m_serviceMenu, "Speech1", QStringLiteral("&Озвучивать реплики"));
    m_speechAction->setCheckable(true);
    m_speechAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    m_voiceAction = item(m_serviceMenu, "Voice1", QStringLiteral("&Голос для реплик..."));
    // Why the program said its latest line.
    m_whyAction = item(m_serviceMenu, "Why1", QStringLiteral("Почему такой ответ?"));
    connect(m_whyAction, &QAction::triggered, this,
            [this] { guarded([this] { explainLastLine(); }); });
    // What learning changed, and taking it back.
    m_learnedAction = item(m_serviceMenu, "Learned1", QStringLiteral("Выученное..."));
    connect(m_learnedAction, &QAction::triggered, this,
            [this] { guarded([this] { showLearned(); }); });

    m_helpMenu = bar->addMenu(QStringLiteral("С&правка"));
    m_helpMenu->setObjectName(QStringLiteral("N11"));
    m_aboutAction = item(m_helpMenu, "N12", QStringLiteral("&О программе..."));
}

void MainWindow::buildTimers()
{
    // One row per timer: which timer, its interval in milliseconds and the member called on each
    // timeout.
    struct TimerSetup {
        Timer timer;
        int interval;
        void (MainWindow::*handler)();
    };
    // An interval of 1 makes a timer fire almost at once after it is armed; 1000 makes it fire
    // once a second.
    const TimerSetup setups[] = {
        {Timer::ControlState, 1, &MainWindow::updateControls},
        {Timer::IdleCount, 1000, &MainWindow::countIdleSecond},
        {Timer::LoadMessage, 1, &MainWindow::showLoadCount},
        {Timer::Farewell, 1, &MainWindow::farewellTick},
        {Timer::ReservedGuard, 1, &MainWindow::guardReservedCharacters},
        {Timer::SelfTalk, 1, &MainWindow::selfTalkTick},
        {Timer::IntroShake, 1, &MainWindow::shakeIntro},
        {Timer::Statistics, 1000, &MainWindow::countStatistics},
        {Timer::Remark, 1000, &MainWindow::sayRemark},
        {Timer::Greeting, 1, &MainWindow::sayGreeting},
        {Timer::Completion, 1, &MainWindow::lookUpCompletion},
        {Timer::LogHeader, 1, &MainWindow::writeLogHeader},
        {Timer::TailLine, 1, &MainWindow::sayTailLine},
    };
    for (const auto& d : setups) {
        m_timers.setInterval(d.timer, d.interval);
        // The object name carries the enum's number, for example T3 for a timer whose value is 3.
        m_timers.timer(d.timer).setObjectName(QStringLiteral("T%1").arg(static_cast<int>(d.timer)));
        // Slots are indexed by enum value minus one, so the Timer values must start at 1 and fit
        // the array: value 1 goes to slot 0.
        m_tickHandlers[static_cast<size_t>(d.timer) - 1] = d.handler;
        // A row with a null handler would keep its interval and name but get no timeout
        // connection.
        if (d.handler)
            connect(&m_timers.timer(d.timer), &QTimer::timeout, this,
                    [this, t = d.timer] { tick(t); });
    }
    // The controls' state, the guard and the idle count follow what changes them: none of
    // them wakes an idle program. The completion lookup (Timer::Completion) is a one-shot that only
    // an event arms.
    m_timers.followEvents(Timer::ControlState, [this] { queueAfterEvent(); });
    m_timers.followEvents(Timer::ReservedGuard, [this] { queueAfterEvent(); });
    // The idle count has a start and a stop callback; stopping also stops the single-shot wake
    // timer created below. That timer exists before either callback can run.
    m_timers.followEvents(
        Timer::IdleCount, [this] { startIdleCount(); }, [this] { m_idleTimer->stop(); });
    m_idleTimer = new QTimer(this);
    m_idleTimer->setObjectName(QStringLiteral("T2Wake"));
    m_idleTimer->setSingleShot(true);
    m_idleTimer->setTimerType(Qt::PreciseTimer);
    // Single-shot and precise, so it wakes the idle count once at the planned moment instead of
    // polling.
    connect(m_idleTimer, &QTimer::timeout, this, [this] { idleWake(); });
    connect(m_completionAction, &QAction::toggled, this, [this] { queueAfterEvent(); });
    // Only a focus move to a widget of this window, other than the input line, queues an
    // afterEvent. Focus leaving the application (now is null) or moving to another window does
    // not.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now != m_inputLine && now->window() == this)
            queueAfterEvent();
    });
}

// The pointers are stored as given and may be null; closeEvent and the editor hookup below both
// check for null.
void MainWindow::attachWindows(EditorWindow* editor, AboutWindow* about, KeyboardWindow* keyboard)
{
    m_editorWindow = editor;
    m_aboutWindow = about;
    m_keyboardWindow = keyboard;
    // The self-talk driver reads the editor's fields at every tick: any change of them may
    // give a parked driver something to do.
    if (editor) {
        // The path, the timer variant and the period are the editor fields watched here; each
        // change wakes the self-talk driver.
        connect(editor->m_pathEdit, &QLineEdit::textChanged, this, [this] { wakeSelfTalk(); });
        connect(editor->m_timerVariant, &QRadioButton::toggled, this, [this] { wakeSelfTalk(); });
        connect(editor->m_periodEdit, &gui::SpinEdit::textEdited, this, [this] { wakeSelfTalk(); });
    }
}

// Both winId calls create native windows, so that windowHandle() returns a window to set as
// transient parent.
void MainWindow::keepAbove(QWidget& window)
{
    // The window manager keeps a window above its transient parent: a click on the disabled
    // main window would otherwise raise it over the window that holds the input.
    winId();
    window.winId();
    if (QWindow* handle = window.windowHandle())
        handle->setTransientParent(windowHandle());
}

void MainWindow::startTimers()
{
    // The log header comes first, before anything can write a dialogue line; its first
    // tick arms the other start-up one-shots (armStartupOneShots).
    for (Timer t : {Timer::LogHeader, Timer::ControlState, Timer::ReservedGuard, Timer::IdleCount})
        m_timers.arm(t);
}

// Runs at most once per window: m_startupArmed makes later calls return at once, however often the
// log header ticks.
void MainWindow::armStartupOneShots()
{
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

// Every timer timeout ends here with its Timer value.
void MainWindow::tick(Timer t)
{
    // Once the files are there, failures are reported again, even if they go missing anew.
    if (m_knowledgeBaseMissing && !missingKnowledgeBase(m_ctx.dir))
        m_knowledgeBaseMissing = false;
    // A null slot makes the tick do nothing at all, not even afterEvent.
    if (const auto handler = m_tickHandlers[static_cast<size_t>(t) - 1]) {
        // m_timerErrors, not the service reporter: timer failures are dropped while the knowledge
        // base is known to be missing.
        runGuarded(m_timerErrors, [this, handler] { (this->*handler)(); });
        m_cursor.setBusy(false);
        // A tick may say a line, take a turn or show a suggestion: the buttons and the idle
        // count follow it as they follow the user's events.
        afterEvent(AfterWhat::Tick);
    }
}

// True only while both hold. For example, initialise throws and sets the flag, so timer errors
// stay silent. When the files are restored, the next tick clears the flag; if they vanish again
// later, errors are reported again.
bool MainWindow::TimerErrors::quiet()
{
    return m_form.m_knowledgeBaseMissing && missingKnowledgeBase(m_form.m_ctx.dir);
}

void MainWindow::TimerErrors::report(const std::string& message)
{
    if (!quiet())
        m_form.m_services.errors.report(message);
}

void MainWindow::TimerErrors::reportWithDetail(const std::string& message,
                                               const std::string& detail)
{
    if (!quiet())
        m_form.m_services.errors.reportWithDetail(message, detail);
}

// User events report through the service reporter directly, never silenced, unlike ticks.
void MainWindow::guarded(const std::function<void()>& handler)
{
    runGuarded(m_services.errors, handler);
    m_cursor.setBusy(false);
    afterEvent();
}

// Runs after every guarded event and every tick, so all control state is recomputed in one place.
void MainWindow::afterEvent(AfterWhat what)
{
    if (m_inAfterEvent)
        return; // the guard's erasing of the line comes back here
    m_inAfterEvent = true;
    runGuarded(m_services.errors, [this, what] {
        guardInput();
        // Control state is applied only while its timer is armed. The argument tells
        // applyControlState whether a user event, rather than a tick, led here.
        if (m_timers.armed(Timer::ControlState))
            applyControlState(what == AfterWhat::Event);
        syncIdle();
    });
    m_inAfterEvent = false;
}

// Any number of requests made before control returns to the event loop produce a single
// afterEvent. The flag is cleared before the call, so afterEvent itself may queue the next one.
void MainWindow::queueAfterEvent()
{
    if (m_afterEventQueued)
        return;
    m_afterEventQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_afterEventQueued = false;
        afterEvent();
    });
}

void MainWindow::changeEvent(QEvent* event)
{
    // The window becoming active, inactive, enabled or disabled changes what the controls should
    // show. The base handler still receives the event.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::EnabledChange)
        queueAfterEvent();
    QMainWindow::changeEvent(event);
}

// Index must be 0, 1 or 2, the three panels made in buildControls.
QString MainWindow::statusPanel(int index) const
{
    return m_statusPanels[index]->text();
}

bool MainWindow::completionKeyOffered() const
{
    // The answer depends on what panel 0 shows (set by showInPanel0) and on whether a suggestion
    // is on display.
    return offersCompletionKey(m_panel0, m_completion.suggestionShown());
}

QString MainWindow::inputText() const
{
    return m_inputLine->text();
}

void MainWindow::setInputText(const QString& text)
{
    m_inputLine->setText(text);
}

void MainWindow::enableCompletionKey(bool on)
{
    m_completeAction->setEnabled(on);
}

std::string MainWindow::acceptCompletionTail(const std::string& line, const std::string& tail)
{
    return m_completion.accept(line, tail);
}

// Re-arming ControlState lets afterEvent apply the control state again before the window is
// enabled.
void MainWindow::giveBackControl()
{
    m_timers.arm(Timer::ControlState);
    setEnabled(true);
}

void MainWindow::enableMainWindow()
{
    setEnabled(true);
}

void MainWindow::clearRestoreMark()
{
    if (m_restoreAction)
        m_restoreAction->setChecked(false);
}

QFont MainWindow::mainFont() const
{
    return font();
}

void MainWindow::onInputChanged(QObject* receiver, std::function<void()> changed)
{
    // The connection lasts while both the input line and the receiver exist, and it runs in the
    // receiver's context.
    connect(m_inputLine, &QLineEdit::textChanged, receiver, std::move(changed));
}

void MainWindow::onStatusPanelChanged(QObject* receiver, std::function<void()> changed)
{
    connect(this, &MainWindow::statusPanelChanged, receiver, std::move(changed));
}

void MainWindow::showInPanel0(Panel0 kind, const QString& text)
{
    // The kind is stored before the text, so completionKeyOffered and the statusPanelChanged
    // listeners see both in step.
    m_panel0 = kind;
    setStatusPanel(0, text);
}

namespace {

// The smallest size a status panel's text shrinks to.
constexpr int kSmallestPanelPoints = 6;

// A panel of fixed width keeps its width: a text too wide for it is drawn smaller, down to a
// size still readable, and the whole text becomes the panel's hint.
void fitToPanel(QLabel& panel, const QString& text)
{
    // Each call starts from the design font, so a short text after a long one is drawn at full
    // size again.
    QFont font = designFont();
    const auto room = [&panel](const QFont& f) {
        // The label indents its text by half an "x" inside a frame.
        const QFontMetrics m(f);
        // Room is the content width minus both margins and one "x". For example, a content width
        // of 126 with margin 0 and an "x" 6 wide leaves 120 pixels.
        return panel.contentsRect().width() - 2 * panel.margin() -
               m.horizontalAdvance(QLatin1Char('x'));
    };
    // Measured before any shrinking, so the hint is set whenever the text was too wide at design
    // size, even if the smaller font makes it fit.
    const bool fits = QFontMetrics(font).horizontalAdvance(text) <= room(font);
    // Shrinks one point at a time. A 150-pixel text with 120 pixels of room drops until it fits or
    // reaches 6 points, where it stays even if still too wide. A font without a point size
    // (pointSize -1) is never shrunk.
    while (QFontMetrics(font).horizontalAdvance(text) > room(font) &&
           font.pointSize() > kSmallestPanelPoints)
        font.setPointSize(font.pointSize() - 1);
    panel.setFont(font);
    panel.setToolTip(fits ? QString() : text);
}

} // namespace

void MainWindow::setStatusPanel(int index, const QString& text)
{
    // Panels 0 and 1 have fixed widths; panel 2 takes the rest of the bar.
    if (index < 2)
        fitToPanel(*m_statusPanels[index], text);
    m_statusPanels[index]->setText(text);
    // Emitted after the text is set, so listeners read the new text.
    emit statusPanelChanged();
}

void MainWindow::initialise()
{
    // The hint colour and timing are set for the whole application at start. A missing
    // knowledge base is said once, here, with the working directory and what it lacks.
    if (auto missing = missingKnowledgeBase(m_ctx.dir)) {
        // Set before the throw, so the timer errors that follow the missing base stay silent.
        m_knowledgeBaseMissing = true;
        throw *missing;
    }
    // The knowledge base is read here once; the load count, the log header and the
    // statistics take this copy while the file stays as it is.
    KnowledgeBase(m_ctx.knowledgeBase).refresh(m_ctx.dir, "Base\\Words.dat");
    m_ctx.configFile.load(m_ctx.dir);
    applyStartupSettings(m_ctx.configFile, *this);
    // Reached only if the load and the startup settings did not throw.
    m_appMessageInstalled = true;
}

// Events first go to aidsEvent; when it claims one, no other handler sees it.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Installed for the whole application: it sees every event before its receiver.
    if (aidsEvent(watched, event))
        return true;
    // Ignoring the ShortcutOverride stops the line edit from claiming Ctrl+Z as its own undo, so
    // the window's undo action gets the shortcut. Returning true keeps the line from handling the
    // override itself.
    if (watched == m_inputLine && event->type() == QEvent::ShortcutOverride) {
        // The window's own shortcuts (undo of the dialogue) win over the line's.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo)) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The base handler decides acceptance; a rejected close leaves everything running.
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // An open auxiliary window would otherwise keep the program running without its main
    // window, timers ticking. They are hidden, not closed: their own closing steps would
    // enable this window again, and one that refused to close would hold the program up.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_editorWindow, m_aboutWindow, m_keyboardWindow})
        if (w)
            w->hide();
    // Ends the event loop even though the auxiliary windows still exist, hidden.
    QCoreApplication::quit();
}

} // namespace talvir
