#include "common/Cp1251.h"
#include "common/Error.h"
#include "qtplatform/QtText.h"
#include "settings/Values.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "support/InstalledConfig.h"
#include "support/MainWindowParts.h"
#include "support/WindowWorld.h"
#include "talvir/gui/EditorWindow.h"
#include "talvir/gui/MainWindow.h"
#include "talvir/gui/SpinEdit.h"
#include "talvir/pacing/ExternalFileSettings.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace talvir {
namespace {
using namespace talvir::literals;
using test::u;

// The main window on a small working directory, shown offscreen.
struct PacingWindow : ::testing::Test, test::WindowWorld {
    std::unique_ptr<MainWindow> form;

    PacingWindow()
    {
        auto config = test::installedConfig();
        config[settings::row::SoundEffect - 1] = "Sound effect=No";
        work.writeUtf8Lines("Config.ini", config);
        work.writeUtf8Lines("Base/Words.dat", {"ПРИВЕТ^Привет!;", "ПОКА^Пока.|До встречи.;"});
        work.writeUtf8Lines("Base/Log.dat", {"старое"});
        for (const char* name : {"AI.Dat", "Begin.Dat", "CPUpvt.Dat", "BigString.Dat", "Pause.Dat",
                                 "Povtor.Dat", "W1.Dat", "W2.Dat", "X.Dat"})
            work.writeUtf8Lines(std::string("Base/") + name, {"строка"});
        form = std::make_unique<MainWindow>(services());
        form->show();
        form->move(200, 150);
        QApplication::processEvents();
    }

    QRect outer() const { return form->frameGeometry(); }
};

// With the visual effect off the intro waits without ticking: one tick reads the switch
// and the timer pauses, still armed. A change of the file alone changes nothing, since the
// program reads its settings list again only at a new dialogue or when the editor saves;
// the editor's save then runs the intro at once.
TEST_F(PacingWindow, WithTheVisualEffectOffTheIntroWaitsForTheSettingsWithoutTicking)
{
    auto config = test::installedConfig();
    config[settings::row::SoundEffect - 1] = "Sound effect=No";
    config[settings::row::VisualEffect - 1] = "Visual effect=No";
    work.writeUtf8Lines("Config.ini", config);
    form->context().configFile.load(form->context().dir);
    QTimer& intro = form->timers().timer(Timer::IntroShake);
    QSignalSpy ticks(&intro, &QTimer::timeout);
    form->timers().arm(Timer::IntroShake);
    QTest::qWait(300); // thirty ticks of a polling timer
    EXPECT_EQ(ticks.count(), 1);
    EXPECT_TRUE(form->timers().armed(Timer::IntroShake));
    EXPECT_FALSE(intro.isActive());

    config[settings::row::VisualEffect - 1] = "Visual effect=Yes";
    work.writeUtf8Lines("Config.ini", config);
    QTest::qWait(100);
    EXPECT_EQ(ticks.count(), 1);
    EXPECT_TRUE(form->timers().armed(Timer::IntroShake));

    random.push(125);
    for (int i = 0; i < 125; ++i)
        random.push({95 + i % 11, 95 + (i * 7) % 11});
    ExternalFileSettings(form->context()).confirm("D:\\Txt.Dat", "1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->timers().armed(Timer::IntroShake); }, 5000))
        << "the intro never ran after the settings were read again";
    EXPECT_EQ(ticks.count(), 2);
    EXPECT_TRUE(form->timers().armed(Timer::Greeting));
    EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
}

TEST_F(PacingWindow, ShakeJumpsNearTheScreenCornerAndEndsCentredWithTheGreetingArmed)
{
    random.push(125);
    for (int i = 0; i < 125; ++i)
        random.push({95 + i % 11, 95 + (i * 7) % 11});
    std::vector<QPoint> seen;
    struct Recorder : QObject {
        std::vector<QPoint>* seen;
        QWidget* w;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Move)
                seen->push_back(w->frameGeometry().topLeft());
            return false;
        }
    } recorder;
    recorder.seen = &seen;
    recorder.w = form.get();
    form->installEventFilter(&recorder);
    form->shakeIntro();
    form->removeEventFilter(&recorder);

    ASSERT_FALSE(seen.empty());
    const auto nearCorner = [](QPoint p) {
        return p.x() >= 95 && p.x() <= 105 && p.y() >= 95 && p.y() <= 105;
    };
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), nearCorner));
    const QRect desktop = form->screen()->availableGeometry();
    EXPECT_LE((outer().center() - desktop.center()).manhattanLength(), 2);
    EXPECT_FALSE(test::parts::inputLine(*form)->isReadOnly());
    EXPECT_TRUE(test::parts::systemMenu(*form)->menuAction()->isEnabled());
    EXPECT_TRUE(test::parts::serviceMenu(*form)->menuAction()->isEnabled());
    EXPECT_FALSE(form->timers().armed(Timer::IntroShake));
    EXPECT_TRUE(form->timers().armed(Timer::Greeting));
    EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
}

TEST_F(PacingWindow, FarewellDriftsAndShrinksThenLeavesThroughTheExitAtTheEightiethTick)
{
    // Ticks are called here directly; the event loop is not run while T4 is armed, so its
    // real timer adds none.
    form->timers().arm(Timer::Farewell);
    const QRect start = outer();
    for (int tick = 0; tick < 30; ++tick)
        form->farewellTick();
    EXPECT_EQ(outer().topLeft(), start.topLeft() - QPoint(90, 60));
    EXPECT_EQ(outer().size(), start.size() - QSize(300, 240));

    form->timers().disarm(Timer::Farewell); // a later reply stops it: the window keeps its size
    form->timers().arm(Timer::Farewell);
    for (int tick = 30; tick < 79; ++tick)
        form->farewellTick();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(work.readUtf8Lines("Base/Log.dat"), std::vector<std::string>{"старое"});
    form->farewellTick();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->timers().armed(Timer::Farewell));
    EXPECT_EQ(work.readUtf8Lines("Base/Log.dat").size(), 5u);
    EXPECT_TRUE(errors.messages.empty());
}

TEST_F(PacingWindow, FailedExitKeepsTheWindowAndTheFarewellReportsItOnce)
{
    const auto log = work.path() / "Base" / "Log.dat";
    std::filesystem::permissions(log, std::filesystem::perms::owner_read);
    form->context().log.add("строка диалога");
    EXPECT_THROW(form->exitProgram(), TalvirError); // the menu's guard reports it
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->context().log.lines.size(), 1u);

    form->timers().arm(Timer::Farewell);
    for (int tick = 0; tick < 100 && form->timers().armed(Timer::Farewell); ++tick)
        form->farewellTick();
    EXPECT_FALSE(form->timers().armed(Timer::Farewell));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(errors.messages, std::vector<std::string>{"Cannot create file Base\\Log.dat"});
    std::filesystem::permissions(log, std::filesystem::perms::owner_all);
    EXPECT_EQ(work.readUtf8Lines("Base/Log.dat"), std::vector<std::string>{"старое"});
}

TEST_F(PacingWindow, CloseBoxWritesNothing)
{
    form->writeLogHeader();
    form->context().log.add("строка диалога");
    form->close(); // what the close box, the system menu and Alt+F4 do
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(work.readUtf8Lines("Base/Log.dat"), std::vector<std::string>{"старое"});
}

TEST_F(PacingWindow, StatisticsCaptionsGetTheirNumberOnce)
{
    form->countStatistics();
    form->timers().arm(Timer::Statistics);
    form->countStatistics();
    EXPECT_EQ(test::parts::incomingAction(*form)->text(),
              QStringLiteral("&Входящие выражения: [2]"));
    EXPECT_EQ(test::parts::outgoingAction(*form)->text(),
              QStringLiteral("&Исходящие выражения: [11]"));
    EXPECT_EQ(test::parts::totalAction(*form)->text(), QStringLiteral("&Итого: [13]"));
}

TEST_F(PacingWindow, NewDialogueEmptiesInputPaneAndBufferAndUndoTakesAnyLastLine)
{
    form->writeLogHeader();
    EXPECT_EQ(form->context().log.lines.size(), 4u);
    form->removeLastLine(); // the header's empty line goes
    EXPECT_EQ(form->context().log.lines.size(), 3u);

    test::parts::inputLine(*form)->setText(QStringLiteral("недописанное"));
    form->output().showProgramLine("line", Player::MP);
    form->newDialogue();
    EXPECT_TRUE(test::parts::inputLine(*form)->text().isEmpty());
    EXPECT_TRUE(form->context().log.lines.empty());
    EXPECT_EQ(form->context().pane.lineCount(), 0);
    EXPECT_TRUE(form->timers().armed(Timer::Greeting));
}

// The main window where every draw is the lowest, so the timers run their course without a
// script: a greeting is always said and the idle prompt comes at the 90th silent second. The
// idle count measures its seconds by a clock the test sets.
struct PacingWindowOnTimers : ::testing::Test, test::SmallTalkWorld {
    std::chrono::steady_clock::time_point now{};
    std::unique_ptr<MainWindow> form;

    PacingWindowOnTimers() : SmallTalkWorld("ПРИВЕТ^Здравствуй!;", {})
    {
        auto config = test::installedConfig();
        config[settings::row::SoundEffect - 1] = "Sound effect=No";
        config[settings::row::VisualEffect - 1] = "Visual effect=No";
        work.writeUtf8Lines("Config.ini", config);
        work.writeUtf8Lines("Base/Begin.Dat", {"Добрый день!"});
        work.writeUtf8Lines("Base/Pause.Dat", {"Эй, ты куда пропал?"});
        work.writeUtf8Lines("Base/AI.Dat", {"не говорится", "Кстати, о погоде."});
        Services s = services();
        s.steadyNow = [this] { return now; };
        form = std::make_unique<MainWindow>(s);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Moves the clock on to `second`, running the idle count's wake-up each time it comes
    // due on the way, as its timer would.
    void passTo(int second)
    {
        const auto end = std::chrono::steady_clock::time_point(std::chrono::seconds(second));
        auto* wake = form->findChild<QTimer*>(QStringLiteral("T2Wake"));
        for (auto due = form->nextIdleWake(); due && *due <= end; due = form->nextIdleWake()) {
            now = *due;
            QSignalSpy fired(wake, &QTimer::timeout);
            wake->start(0);
            ASSERT_TRUE(fired.wait(1000));
        }
        now = end;
    }
    bool prompted() const
    {
        return test::parts::dialoguePane(*form)->toPlainText().contains(QStringLiteral("пропал"));
    }
    // A phrase typed key by key and sent with Enter, as the window system delivers keys.
    void say(const char* utf8)
    {
        test::parts::inputLine(*form)->setFocus();
        for (const QChar c : QString::fromUtf8(utf8)) {
            qt_handleKeyEvent(form->windowHandle(), QEvent::KeyPress, c.toUpper().unicode(),
                              Qt::NoModifier, QString(c));
            qt_handleKeyEvent(form->windowHandle(), QEvent::KeyRelease, c.toUpper().unicode(),
                              Qt::NoModifier, QString(c));
        }
        QTest::keyClick(test::parts::inputLine(*form), Qt::Key_Return);
        EXPECT_TRUE(test::parts::inputLine(*form)->text().isEmpty()) << "the phrase was not sent";
    }
    void expectButtons(bool speak, bool cancel, const char* when) const
    {
        EXPECT_EQ(test::parts::speakButton(*form)->isEnabled(), speak) << when;
        EXPECT_EQ(test::parts::enterButton(*form)->isEnabled(), speak) << when;
        EXPECT_EQ(test::parts::cancelButton(*form)->isEnabled(), cancel) << when;
    }
};

// Between two wake-ups the count stands at 0 after a turn; a second turn there starts the
// silence again all the same, so the prompt waits its 90 seconds from the latest turn.
TEST_F(PacingWindowOnTimers, ATurnWhileTheCountStandsAtZeroStartsTheSilenceAgain)
{
    form->timers().arm(Timer::ControlState);
    form->timers().arm(Timer::IdleCount);
    passTo(30);
    say("привет");
    passTo(60);
    say("ну привет");
    passTo(149);
    EXPECT_FALSE(prompted()) << "the prompt came before 90 seconds of silence";
    passTo(150);
    EXPECT_TRUE(prompted());
}

// Self-talk on the timer takes a turn every 30 seconds: a turn restarts the silence each
// time, so the idle prompt never comes.
TEST_F(PacingWindowOnTimers, TimedSelfTalkNeverBringsTheIdlePrompt)
{
    work.writeUtf8Lines("Txt.Dat", {"Привет"});
    EditorWindow editor(*form);
    form->attachWindows(&editor, nullptr, nullptr);
    editor.m_timerVariant->setChecked(true);
    editor.m_periodEdit->setValue(30000);
    form->timers().arm(Timer::IdleCount);
    test::parts::cpuCpuAction(*form)->trigger();
    for (int second = 0; second <= 300; second += 30) {
        passTo(second);
        form->tick(Timer::SelfTalk);
    }
    passTo(329);
    EXPECT_FALSE(prompted());
    EXPECT_TRUE(
        test::parts::dialoguePane(*form)->toPlainText().contains(QStringLiteral("Здравствуй!")));
    EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
    passTo(420);
    EXPECT_TRUE(prompted()) << "once the turns stop, the silence brings the prompt";
}

// The buttons follow what the program does by itself as they follow keys: the load, a
// greeting of the start and of a new dialogue, without a key pressed.
TEST_F(PacingWindowOnTimers, TheButtonsFollowTheLoadAndTheGreetingWithoutAKey)
{
    const auto lines = [this] { return form->context().pane.lineCount(); };
    form->startTimers();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines() == 1; }, 5000)) << "no greeting";
    QApplication::processEvents();
    expectButtons(false, true, "after the greeting of the start");

    test::parts::newDialogueAction(*form)->trigger();
    ASSERT_EQ(lines(), 0);
    expectButtons(false, false, "with the pane emptied");
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines() == 1; }, 5000)) << "no greeting";
    QApplication::processEvents();
    expectButtons(false, true, "after the greeting of the new dialogue");
}

struct ProgramLineCase {
    const char* name;
    Timer timer;
    std::function<void(MainWindow&)> prepare;
};

class PacingWindowProgramLine : public PacingWindowOnTimers,
                                public ::testing::WithParamInterface<ProgramLineCase> {};

// A line the program says on a tick of its own makes "<" available at once.
TEST_P(PacingWindowProgramLine, MakesTheUndoButtonAvailable)
{
    form->timers().arm(Timer::ControlState);
    form->updateControls();
    ASSERT_FALSE(test::parts::cancelButton(*form)->isEnabled());
    GetParam().prepare(*form);
    form->timers().arm(GetParam().timer);
    form->tick(GetParam().timer);
    ASSERT_EQ(form->context().pane.lineCount(), 1);
    EXPECT_TRUE(test::parts::cancelButton(*form)->isEnabled());
    EXPECT_TRUE(test::parts::undoAction(*form)->isEnabled());
    EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PacingWindowProgramLine,
    ::testing::Values(ProgramLineCase{"Greeting", Timer::Greeting, [](MainWindow&) {}},
                      ProgramLineCase{"Remark", Timer::Remark,
                                      [](MainWindow& f) {
                                          f.context().state.delayTicks =
                                              ProgramLines::kRemarkDue - ProgramLines::kRemarkStep;
                                      }},
                      ProgramLineCase{"TailLine", Timer::TailLine,
                                      [](MainWindow& f) {
                                          f.context().state.answerTail = "Как дела?"_cp;
                                          f.context().state.delayTicks = 1000;
                                      }},
                      ProgramLineCase{"IdlePrompt", Timer::IdleCount,
                                      [](MainWindow& f) { f.context().state.idleTicks = 119; }}),
    test::CaseName());

} // namespace
} // namespace talvir
