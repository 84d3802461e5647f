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
#include "talvir/gui/QtPorts.h"
#include "talvir/input_aids/WordCompletion.h"
#include "talvir/pacing/DialogueLog.h"
#include "talvir/pacing/Farewell.h"
#include "talvir/pacing/IntroShake.h"
#include "talvir/pacing/KnowledgeStatistics.h"
#include "talvir/pacing/ProgramLines.h"
#include "talvir/pacing/SelfTalk.h"

#include <QColor>
#include <QFont>
#include <QMainWindow>
#include <array>
#include <chrono>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTextEdit;
class QToolButton;

namespace talvir {

class TForm2;
class TForm3;
class TForm4;
class LearnedWindow;

// What the main window works with. The program hands in the real ones; tests hand in
// recorders, a scripted random source and a fixed clock.
struct Services {
    WorkDir dir;
    RandomSource& random;
    Clock& clock;
    ErrorReporter& errors;
    SoundOutput* sound = nullptr;       // null: the real players
    gui::DialogPort* dialogs = nullptr; // null: the real colour and font dialogs
};

// The main window: the dialogue pane, the input line, its buttons, the menu and the
// thirteen timers. Handlers read the widgets, ask the engine and apply what it says.
class TForm1 : public QMainWindow, private AppearanceWindow {
    Q_OBJECT
public:
    explicit TForm1(Services services, QWidget* parent = nullptr);
    ~TForm1() override;

    // Creates the auxiliary windows (hidden) and arms the start-up timers.
    void attachForms(TForm2* editor, TForm3* about, TForm4* keyboard);
    void startTimers();
    // One tick of timer t as its timeout runs it: the handler inside the timers' guard.
    void tick(Timer t);
    // Arms the start-up one-shots after the log header, once per run of the program.
    void armStartupOneShots();

    // Handlers, public so tests can call them directly.
    void FormCreate();
    void T1Timer();
    void T3Timer();
    void TalkClick();
    void SpeakClick();
    void T5Timer();
    void CancelClick();
    void N3Click();
    void InputChange();
    // Lines the program says by itself, the log, the intro and the farewell, the
    // knowledge-base numbers (TForm1Pacing.cpp).
    void T2Timer();
    void T4Timer();
    void T7Timer();
    void T8Timer();
    void T9Timer();
    void T10Timer();
    void T12Timer();
    void T13Timer();
    void N2Click();
    void N4Click();
    void N38Click();
    void Cpu31Click();
    void CpuUser1Click();
    void T6Timer();
    // The input aids: layout conversion, word completion, the keyboard (TForm1Aids.cpp).
    void EnRusClick();
    void N24Click();
    void T11Timer();
    void N23Click();
    void N22Click();
    // The key hook: every key-down of any of the program's windows, before the focused
    // control gets it.
    void AppMessage(int key);
    // The menu "Настройки" (TForm1Appearance.cpp), the about window (TForm1About.cpp) and
    // full screen (TForm1FullScreen.cpp).
    void N6Click();
    void N21Click();
    void N16Click();
    void N9Click();
    void User1Click();
    void Cpu1Click();
    void Mystring2Click();
    void User2Click();
    void Cpu2Click();
    void Mystring1Click();
    void N13Click();
    void N12Click();
    void N40Click();
    // Shows which rule gave the latest program line (TForm1Dialogue.cpp).
    void Why1Click();
    // Opens "Выученное", the list of what learning changed (TForm1Dialogue.cpp).
    void Learned1Click();

    Context& context() { return m_ctx; }
    DialogueOutput& output() { return m_output; }
    gui::QtTimers& timers() { return m_timers; }
    WordCompletion& completion() { return m_completion; }
    QString statusPanel(int index) const;
    void setStatusPanel(int index, const QString& text);

    // Components, named as in the window's design.
    QFrame* TabControl1 = nullptr;
    QTextEdit* RE1 = nullptr;
    QFrame* TabControl2 = nullptr;
    QLineEdit* Input = nullptr;
    QToolButton* Cancel = nullptr;
    QToolButton* EnRus = nullptr;
    QToolButton* Speak = nullptr;
    QPushButton* Talk = nullptr;
    QAction* EnRusKey = nullptr; // Ctrl+S, as the hint of EnRus promises
    QLabel* SB1Panels[3] = {};

    QMenu* N1 = nullptr; // &Система
    QAction* N2 = nullptr;
    QAction* N23 = nullptr;
    QMenu* N17 = nullptr;
    QAction* N18 = nullptr;
    QAction* N19 = nullptr;
    QAction* N20 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QMenu* N5 = nullptr; // &Настройки
    QAction* N6 = nullptr;
    QAction* N21 = nullptr;
    QAction* N16 = nullptr;
    QAction* N9 = nullptr;
    QMenu* N7 = nullptr;
    QAction* User1 = nullptr;
    QAction* Cpu1 = nullptr;
    QAction* Mystring2 = nullptr;
    QMenu* N10 = nullptr;
    QAction* User2 = nullptr;
    QAction* Cpu2 = nullptr;
    QAction* Mystring1 = nullptr;
    QAction* N13 = nullptr;
    QMenu* N25 = nullptr; // Сервис
    QAction* N22 = nullptr;
    QAction* N24 = nullptr;
    QAction* N40 = nullptr;
    QMenu* N37 = nullptr;
    QAction* CpuUser1 = nullptr;
    QAction* Cpu31 = nullptr;
    QAction* N38 = nullptr;
    QAction* Why1 = nullptr;     // "Почему такой ответ?"
    QAction* Learned1 = nullptr; // "Выученное..."
    QMenu* N11 = nullptr;        // С&правка
    QAction* N12 = nullptr;

    // What the colour and font dialogs hold.
    QColor ColorDialog1;
    QColor ColorDialog2; // user's lines
    QColor ColorDialog3; // program's lines
    QFont FontDialog1;   // user's lines
    QFont FontDialog2;   // program's lines
    QFont FontDialog3;   // input line

    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    TForm4* Form4 = nullptr;
    LearnedWindow* Learned = nullptr; // made on first use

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
    void guarded(const std::function<void()>& handler);
    // What the polling timers did at every tick, done once after every event that could
    // change its outcome: the controls' state and focus (T1), the reserved-character guard
    // over the whole line (T5), the idle count's next wake-up (T2).
    void afterEvent();
    void queueAfterEvent();
    void guardInput();
    void startIdleCount();
    void scheduleIdle();
    void syncIdle();
    void idleWake();
    std::int64_t idleTicksElapsed() const;
    SelfTalk::Fields editorFields() const;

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

    Services m_services;
    gui::QtTimers m_timers;
    gui::QtSound m_realSound;
    gui::QtPane m_pane;
    gui::QtCursor m_cursor;
    gui::QtDialogs m_realDialogs{this};
    gui::DialogPort& m_dialogs;
    Context m_ctx;
    DialogueOutput m_output;
    ReplyEngine m_replyEngine{m_ctx, m_output};
    ReservedGuard m_reservedGuard; // T5

    // Where the timers report. A knowledge base found missing at start is reported once, by
    // the window's creation; while it stays missing, what every timer meets because of it
    // is not reported again.
    class TimerErrors final : public ErrorReporter {
    public:
        explicit TimerErrors(TForm1& form) : m_form(form) {}
        void report(const std::string& message) override;
        void reportWithDetail(const std::string& message, const std::string& detail) override;

    private:
        bool quiet();
        TForm1& m_form;
    };
    TimerErrors m_timerErrors{*this};
    bool m_knowledgeBaseMissing = false;
    std::array<void (TForm1::*)(), kTimerCount> m_tickHandlers{};
    RepeatFilter m_repeats;
    bool m_startupArmed = false;
    ProgramLines m_programLines{m_ctx, m_output};
    DialogueLog m_dialogueLog{m_ctx};
    IntroShake m_intro{m_ctx, m_output};
    Farewell m_farewell{m_timers}; // the farewell count, kept for the window's whole life
    KnowledgeStatistics m_statistics{m_ctx};
    SelfTalk m_selfTalk{m_ctx};
    WordCompletion m_completion{m_ctx};
    bool m_appMessageInstalled = false; // the last step of FormCreate
    bool m_inAfterEvent = false;
    bool m_afterEventQueued = false;
    // The idle count (T2) ticks once a second on a grid from its arming; the ticks that
    // cannot bring the idle prompt are counted when the one that can is due.
    QTimer* m_idleTimer = nullptr;
    std::chrono::steady_clock::time_point m_idleOrigin;
    std::int64_t m_idleTicksCounted = 0;
    std::int32_t m_idleSeen = 0;
};

} // namespace talvir
