#pragma once

#include "common/Clock.h"
#include "common/ErrorReporter.h"
#include "common/Random.h"
#include "common/WorkDir.h"
#include "qtplatform/DialogPort.h"
#include "talvir/appearance/AppearanceCommands.h"
#include "talvir/appearance/FullScreen.h"
#include "talvir/core/Context.h"
#include "talvir/core/DialogueOutput.h"
#include "talvir/dialogue/ReplyEngine.h"
#include "talvir/dialogue/ReservedGuard.h"
#include "talvir/gui/MainWindowLink.h"
#include "talvir/gui/QtPorts.h"
#include "talvir/gui/SpeechSettings.h"
#include "talvir/input_aids/WordCompletion.h"
#include "talvir/pacing/DialogueLog.h"
#include "talvir/pacing/Farewell.h"
#include "talvir/pacing/IntroShake.h"
#include "talvir/pacing/KnowledgeStatistics.h"
#include "talvir/pacing/ProgramLines.h"
#include "talvir/pacing/SelfTalk.h"
#include "talvir/shell/MainWindowRules.h"

#include <QColor>
#include <QFont>
#include <QMainWindow>

class QFileSystemWatcher;
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTextEdit;
class QToolButton;

namespace talvir {

class EditorWindow;
class AboutWindow;
class KeyboardWindow;
class LearnedWindow;

// What the main window works with. The program hands in the real ones; tests hand in
// recorders, a scripted random source and a fixed clock.
struct Services {
    WorkDir dir;
    RandomSource& random;
    Clock& clock;
    ErrorReporter& errors;
    SoundOutput* sound = nullptr;        // null: the real players
    gui::DialogPort* dialogs = nullptr;  // null: the real colour and font dialogs
    gui::SpeechEngine* speech = nullptr; // null: the system's text-to-speech
    // The steady time the idle count measures its seconds by; empty: the system's.
    std::function<std::chrono::steady_clock::time_point()> steadyNow = {};
};

// The main window: the dialogue pane, the input line, its buttons, the menu and the
// thirteen timers. Handlers read the widgets, ask the engine and apply what it says. The
// auxiliary windows reach it only through MainWindowLink.
class MainWindow : public QMainWindow, public MainWindowLink, private AppearanceWindow {
    Q_OBJECT
public:
    explicit MainWindow(Services services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Creates the auxiliary windows (hidden) and arms the start-up timers.
    void attachWindows(EditorWindow* editor, AboutWindow* about, KeyboardWindow* keyboard);
    void startTimers();
    // One tick of timer t as its timeout runs it: the handler inside the timers' guard.
    void tick(Timer t);
    // Arms the start-up one-shots after the log header, once per run of the program.
    void armStartupOneShots();

    // Handlers, public so tests can call them directly.
    void initialise();
    void updateControls();
    void showLoadCount();
    void enterPressed();
    void speak() override;
    void guardReservedCharacters();
    void removeLastLine();
    void undoLastLine();
    void inputChanged();
    // Lines the program says by itself, the log, the intro and the farewell, the
    // knowledge-base numbers (MainWindowPacing.cpp).
    void countIdleSecond();
    void farewellTick();
    void shakeIntro();
    void countStatistics();
    void sayRemark();
    void sayGreeting();
    void writeLogHeader();
    void sayTailLine();
    void newDialogue();
    void exitProgram();
    void openEditor();
    void switchToCpuCpu();
    void switchToCpuUser();
    void selfTalkTick();
    // Starts the parked self-talk driver again: its file, its folder or the editor's fields
    // changed.
    void wakeSelfTalk();
    // The input aids: layout conversion, word completion, the keyboard (MainWindowAids.cpp).
    void convertInputLayout();
    void toggleCompletion();
    void lookUpCompletion();
    void acceptCompletion();
    void openKeyboard();
    // The key hook: every key-down of any of the program's windows, before the focused
    // control gets it.
    void keyHook(int key);
    // The menu "Настройки" (MainWindowAppearance.cpp), the about window (MainWindowAbout.cpp) and
    // full screen (MainWindowFullScreen.cpp).
    void chooseWindowColour();
    void choosePaneColour();
    void chooseInputColour();
    void chooseCaptionColours();
    void chooseUserLineColour();
    void chooseProgramLineColour();
    void chooseInputTextColour();
    void chooseUserLineFont();
    void chooseProgramLineFont();
    void chooseInputFont();
    void restoreSettings();
    void showAbout();
    void toggleFullScreen();
    // The sound players found no audio output: said once in panel 0 (MainWindowPacing.cpp).
    void soundUnavailable();
    // Shows which rule gave the latest program line (MainWindowDialogue.cpp).
    void explainLastLine();
    // Opens "Выученное", the list of what learning changed (MainWindowDialogue.cpp).
    void showLearned();
    // Saying the program's lines aloud (MainWindowSpeech.cpp): the switch, asking the engine
    // what it offers (when the menu "Сервис" opens), and the voice dialog.
    void toggleSpeech(bool on);
    void probeSpeech();
    void chooseVoice();

    Context& context() override { return m_ctx; }
    DialogueOutput& output() { return m_output; }
    gui::QtTimers& timers() { return m_timers; }
    WordCompletion& completion() { return m_completion; }
    QString statusPanel(int index) const;
    void setStatusPanel(int index, const QString& text);
    // Whether F5 appends a completion now, from what panel 0 was last given to show.
    bool completionKeyOffered() const override;

    // The rest of what the auxiliary windows ask (MainWindowLink).
    QString inputText() const override;
    void setInputText(const QString& text) override;
    void enableCompletionKey(bool on) override;
    std::string acceptCompletionTail(const std::string& line, const std::string& tail) override;
    void giveBackControl() override;
    void enableMainWindow() override;
    void clearRestoreMark() override;
    QFont mainFont() const override;
    void onInputChanged(QObject* receiver, std::function<void()> changed) override;
    void onStatusPanelChanged(QObject* receiver, std::function<void()> changed) override;
    // When the idle count next wakes, by the clock it measures its seconds with; nothing
    // while it is not armed.
    std::optional<std::chrono::steady_clock::time_point> nextIdleWake() const;

    // What the colour and font dialogs hold.
    QColor m_colour;
    QColor m_userColour;    // user's lines
    QColor m_programColour; // program's lines
    QFont m_userFont;       // user's lines
    QFont m_programFont;    // program's lines
    QFont m_inputFont;      // input line

signals:
    void statusPanelChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Closing the main window, by any path, ends the program, auxiliary windows open or not.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildAids();
    bool aidsEvent(QObject* watched, QEvent* event);
    void buildControls();
    void buildMenu();
    void buildTimers();
    void buildSpeech();
    gui::SpeechEngine& speechEngine();
    void offerSpeech(const gui::SpeechOffer& offer);
    void guarded(const std::function<void()>& handler);
    void showInPanel0(Panel0 kind, const QString& text);
    // A turn with the input line, or in Cpu\Cpu with the external file's phrase, whose
    // reply then goes back to externalFile.
    void takeTurn(const std::string& externalFile);
    // What the polling timers did at every tick, done once after every event that could
    // change its outcome: the controls' state and focus (Timer::ControlState), the
    // reserved-character guard over the whole line (Timer::ReservedGuard), the idle count's next
    // wake-up (Timer::IdleCount).
    enum class AfterWhat { Event, Tick };
    void afterEvent(AfterWhat what = AfterWhat::Event);
    void queueAfterEvent();
    void applyControlState(bool armLookup);
    void guardInput();
    void startIdleCount();
    void scheduleIdle();
    void syncIdle();
    void idleWake();
    std::int64_t idleTicksElapsed() const;
    std::chrono::steady_clock::time_point steadyNow() const;
    void keepAbove(QWidget& window);

    // Start-up application of Config.ini.
    void setColour(Colour what, std::int32_t colour) override;
    void setFace(Font which, const std::string& face) override;
    void setStyle(Font which, settings::FontStyle style) override;
    void setSize(Font which, int points) override;
    // The appearance commands.
    void connectAppearanceCommands();
    void appearance(AppearanceCommand command);
    bool runDialog(Dialog dialog) override;
    void applyDialog(Dialog dialog, Target target) override;
    void setRestoreMark(bool on) override;
    void restoreEditorFields(const std::string& path, int spin) override;
    // Full screen.
    void layOut(const fullScreen::Layout& layout);
    void layOutForSize(QSize windowSize);
    QSize m_designSize; // the fixed size of the window in its normal state

    // The window's parts. Each keeps its catalogue name as its object name, by which tests
    // find it; docs/ARCHITECTURE.md maps one to the other. The auxiliary windows reach them
    // only through MainWindowLink.
    QFrame* m_panePanel = nullptr;
    QTextEdit* m_dialoguePane = nullptr;
    QFrame* m_inputPanel = nullptr;
    QLineEdit* m_inputLine = nullptr;
    QToolButton* m_cancelButton = nullptr;
    QToolButton* m_layoutButton = nullptr;
    QToolButton* m_speakButton = nullptr;
    QPushButton* m_enterButton = nullptr;
    QAction* m_layoutShortcut = nullptr; // Ctrl+S, as the layout button's hint promises
    QLabel* m_statusPanels[3] = {};

    QMenu* m_systemMenu = nullptr; // &Система
    QAction* m_newDialogueAction = nullptr;
    QAction* m_completeAction = nullptr;
    QMenu* m_statisticsMenu = nullptr;
    QAction* m_incomingAction = nullptr;
    QAction* m_outgoingAction = nullptr;
    QAction* m_totalAction = nullptr;
    QAction* m_undoAction = nullptr;
    QAction* m_exitAction = nullptr;
    QMenu* m_settingsMenu = nullptr; // &Настройки
    QAction* m_windowColourAction = nullptr;
    QAction* m_paneColourAction = nullptr;
    QAction* m_inputColourAction = nullptr;
    QAction* m_captionColourAction = nullptr;
    QMenu* m_lineColourMenu = nullptr;
    QAction* m_userColourAction = nullptr;
    QAction* m_programColourAction = nullptr;
    QAction* m_inputTextColourAction = nullptr;
    QMenu* m_fontMenu = nullptr;
    QAction* m_userFontAction = nullptr;
    QAction* m_programFontAction = nullptr;
    QAction* m_inputFontAction = nullptr;
    QAction* m_restoreAction = nullptr;
    QMenu* m_serviceMenu = nullptr; // Сервис
    QAction* m_keyboardAction = nullptr;
    QAction* m_completionAction = nullptr;
    QAction* m_fullScreenAction = nullptr;
    QMenu* m_modeMenu = nullptr;
    QAction* m_cpuUserAction = nullptr;
    QAction* m_cpuCpuAction = nullptr;
    QAction* m_editorAction = nullptr;
    QAction* m_whyAction = nullptr;     // "Почему такой ответ?"
    QAction* m_learnedAction = nullptr; // "Выученное..."
    QAction* m_speechAction = nullptr;  // "Озвучивать реплики", Ctrl+G
    QAction* m_voiceAction = nullptr;   // "Голос для реплик..."
    QMenu* m_helpMenu = nullptr;        // С&правка
    QAction* m_aboutAction = nullptr;

    EditorWindow* m_editorWindow = nullptr;
    AboutWindow* m_aboutWindow = nullptr;
    KeyboardWindow* m_keyboardWindow = nullptr;
    LearnedWindow* m_learnedWindow = nullptr; // made on first use

    Services m_services;
    std::unique_ptr<gui::SpeechEngine> m_systemSpeech; // made when first needed
    gui::SpeechSettings m_speechSettings;
    std::optional<gui::SpeechOffer> m_speechOffer; // what the engine offered, once asked
    gui::QtTimers m_timers;
    gui::QtSound m_realSound;
    gui::QtPane m_pane;
    gui::QtCursor m_cursor;
    gui::QtDialogs m_realDialogs{this};
    gui::DialogPort& m_dialogs;
    Context m_ctx;
    DialogueOutput m_output;
    ReplyEngine m_replyEngine{m_ctx, m_output};
    ReservedGuard m_reservedGuard; // Timer::ReservedGuard

    // Where the timers report. A knowledge base found missing at start is reported once, by
    // the window's creation; while it stays missing, what every timer meets because of it
    // is not reported again.
    class TimerErrors final : public ErrorReporter {
    public:
        explicit TimerErrors(MainWindow& form) : m_form(form) {}
        void report(const std::string& message) override;
        void reportWithDetail(const std::string& message, const std::string& detail) override;

    private:
        bool quiet();
        MainWindow& m_form;
    };
    TimerErrors m_timerErrors{*this};
    bool m_knowledgeBaseMissing = false;
    std::array<void (MainWindow::*)(), kTimerCount> m_tickHandlers{};
    RepeatFilter m_repeats;
    bool m_startupArmed = false;
    ProgramLines m_programLines{m_ctx, m_output};
    DialogueLog m_dialogueLog{m_ctx};
    IntroShake m_intro{m_ctx, m_output};
    Farewell m_farewell{m_timers}; // the farewell count, kept for the window's whole life
    KnowledgeStatistics m_statistics{m_ctx};
    SelfTalk m_selfTalk{m_ctx};
    WordCompletion m_completion{m_ctx};
    Panel0 m_panel0 = Panel0::Empty;
    bool m_appMessageInstalled = false; // the last step of initialise
    bool m_inAfterEvent = false;
    bool m_afterEventQueued = false;
    // The idle count (Timer::IdleCount) ticks once a second on a grid from its arming; the ticks
    // that cannot bring the idle prompt are counted when the one that can is due.
    QTimer* m_idleTimer = nullptr;
    // While the self-talk driver (Timer::SelfTalk) is parked: its file and the folders on
    // its path, watched for a change that could give the next tick something to do.
    QFileSystemWatcher* m_selfTalkWatch = nullptr;
    void watchSelfTalkFile(const std::string& path);
    std::chrono::steady_clock::time_point m_idleOrigin;
    std::chrono::steady_clock::time_point m_idleWakeAt;
    std::int64_t m_idleTicksCounted = 0;
    std::int32_t m_idleSeen = 0;
    std::uint64_t m_idleRestartsSeen = 0;
};

} // namespace talvir
