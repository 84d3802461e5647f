/*
 * Tests the main window over a working folder of its own. It covers applying Config.ini at
 * creation, reporting a missing knowledge base once, the start-up load and timers, the input
 * line's filters, undo, the pane's fonts, key clicks and the event-driven updating of the
 * controls. writeFiles lays down a three-line Words.Dat and a customised Config.ini; create builds
 * the window from the fixture's fakes, which record errors, sounds and random draws. Most tests
 * drive the timers by hand with tick, arm and disarm instead of waiting. Before sending a turn
 * they push the random numbers it will draw, so each outcome is fixed.
 */
#include "common/Error.h"
#include "settings/Values.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "support/InstalledConfig.h"
#include "support/MainWindowParts.h"
#include "support/WindowWorld.h"
#include "talvir/gui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace talvir {
namespace {

// Types text as key presses carrying the characters, which works for any alphabet.
void typeText(QWidget* w, const QString& text)
{
    // Each character goes as its own press and release, so handlers that run per key press see one
    // character at a time.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// The installed settings with colours, sound and a first font of their own, so that applying
// them shows on the window.
Lines customisedConfig()
{
    namespace row = settings::row;
    Lines config = test::installedConfig();
    // The settings row numbers count from 1, hence the - 1. Colours are read in blue-green-red
    // order: 65535 gives yellow (255,255,0), 255 gives red and 16711680 gives blue, as the
    // creation test checks.
    config[row::SoundEffect - 1] = "Sound effect=No";
    config[row::ColourOutput - 1] = "Colour background fields output Strings=16777215";
    config[row::ColourInput - 1] = "Colour background fields input Strings=65535";
    config[row::ColourSpeak - 1] = "Colour fonts push buttons on panels \"To speak\"=255";
    config[row::ColourUser - 1] = "Colour Strings \"User\"=16711680";
    config[row::ColourCpu - 1] = "Colour Strings \"Cpu\"=255";
    config[row::Style1 - 1] = "Style 1=[fsBold]";
    config[row::Size1 - 1] = "Size 1=12";
    return config;
}

struct MainWindowTest : ::testing::Test, test::WindowWorld {
    std::unique_ptr<MainWindow> form;

    void writeFiles(bool withWords = true)
    {
        // Without words Config.ini is still written, so only the knowledge base is missing.
        if (withWords)
            work.writeUtf8Lines("Base/Words.Dat",
                                {"ПРИВЕТ^", "_ХОРОШО^Я рад.;", "ПОКА^До свидания.;@"});
        work.writeBytes("Config.ini", joinLines(customisedConfig()));
    }
    void create() { form = std::make_unique<MainWindow>(services()); }
};

TEST_F(MainWindowTest, CreationAppliesTheSettings)
{
    writeFiles();
    create();
    EXPECT_TRUE(errors.messages.empty());
    EXPECT_EQ(test::parts::dialoguePane(*form)->palette().color(QPalette::Base),
              QColor(255, 255, 255));
    EXPECT_EQ(test::parts::inputLine(*form)->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(
        test::parts::speakButton(*form)->palette().color(QPalette::Active, QPalette::ButtonText),
        QColor(255, 0, 0));
    // 16711680 for the user gives blue and 255 for the program gives red, in the blue-green-red
    // order of the config.
    EXPECT_EQ(form->m_userColour, QColor(0, 0, 255));
    EXPECT_EQ(form->m_programColour, QColor(255, 0, 0));
    EXPECT_TRUE(form->m_userFont.bold());
    EXPECT_EQ(form->m_userFont.pointSize(), 12);
    EXPECT_EQ(form->windowTitle(),
              QStringLiteral("-=ТАЛЬВИР=-   Разработчик: Крамалев.   [v2.55]"));
}

TEST_F(MainWindowTest, MissingKnowledgeBaseSkipsTheSettingsAndKeepsTheInputClosed)
{
    writeFiles(false);
    create();
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_TRUE(errors.messages[0].starts_with("Cannot open file Base\\Words.dat"));
    // The failed load stops before the settings are applied, so the starting colours stay: a black
    // user colour and a grey pane.
    EXPECT_EQ(form->m_userColour, QColor(Qt::black)); // the colours it starts with stay
    EXPECT_EQ(test::parts::dialoguePane(*form)->palette().color(QPalette::Base),
              QColor(192, 192, 192));
}

struct MissingCase {
    const char* name;
    bool baseFolder;
    const char* lacks;
};

class MainWindowMissingBase : public MainWindowTest,
                              public ::testing::WithParamInterface<MissingCase> {};

// Every start-up timer meets the missing files; the user hears of them once, with the working
// directory and what it lacks, and again only once the files were there and went missing.
TEST_P(MainWindowMissingBase, IsOneMessageNamingTheWorkingDirectoryNotOnePerTimer)
{
    writeFiles(false);
    // In the noBaseFolder case the whole Base folder is removed, not just Words.Dat.
    if (!GetParam().baseFolder)
        std::filesystem::remove_all(work.path() / "Base");
    create();
    form->startTimers();
    random.push(1); // the greeting is drawn to be said
    for (Timer t : {Timer::LogHeader, Timer::LoadMessage, Timer::Greeting, Timer::Statistics})
        form->tick(t);
    // One draw is pushed for each of the 100 idle ticks.
    for (int second = 0; second < 100; ++second) {
        random.push(90); // the idle prompt is due after 90 seconds
        form->tick(Timer::IdleCount);
    }

    // After the start-up timers and 100 idle ticks there is exactly one message. For noWordsDat it
    // reads: The folder Base of the working directory, then the path, then has no file Words.Dat.
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0], "Cannot open file Base\\Words.dat\n\nThe " +
                                      std::string(GetParam().lacks) + " " + work.path().string() +
                                      " has no " +
                                      (GetParam().baseFolder ? "file Words.Dat." : "folder Base."))
        << errors.messages[0];
    EXPECT_FALSE(errors.details[0].empty());
    // The failed load leaves the input line read-only.
    EXPECT_TRUE(test::parts::inputLine(*form)->isReadOnly());

    // The files arrive: the load works; gone again, the next failure is reported.
    writeFiles();
    form->timers().arm(Timer::LoadMessage);
    form->tick(Timer::LoadMessage);
    EXPECT_FALSE(test::parts::inputLine(*form)->isReadOnly());
    EXPECT_EQ(errors.messages.size(), 1u);
    std::filesystem::remove(work.path() / "Base" / "Words.Dat");
    form->timers().arm(Timer::LoadMessage);
    form->tick(Timer::LoadMessage);
    ASSERT_EQ(errors.messages.size(), 2u);
    EXPECT_EQ(errors.messages[1], "Cannot open file Base\\Words.Dat");
}

INSTANTIATE_TEST_SUITE_P(Start, MainWindowMissingBase,
                         ::testing::Values(MissingCase{"noBaseFolder", false, "working directory"},
                                           MissingCase{"noWordsDat", true,
                                                       "folder Base of the working directory"}),
                         test::CaseName());

TEST_F(MainWindowTest, StartupLoadShowsTheCountsAndOpensTheInput)
{
    writeFiles();
    create();
    form->timers().arm(Timer::LoadMessage);
    form->showLoadCount();
    EXPECT_EQ(form->statusPanel(0), QStringLiteral("Загрузка окончена"));
    // For writeFiles' three lines of Words.Dat the panel reports 2 main phrases and 1 branch.
    EXPECT_EQ(form->statusPanel(1),
              QStringLiteral("Программе известно:   [главные фразы - 2   ветки - 1]"));
    EXPECT_EQ(form->statusPanel(2), QStringLiteral("Режим Cpu\\User"));
    EXPECT_FALSE(test::parts::inputLine(*form)->isReadOnly());
    // A successful load disarms LoadMessage so it does not run again on the next tick.
    EXPECT_FALSE(form->timers().armed(Timer::LoadMessage));
}

TEST_F(MainWindowTest, FailedStartupLoadRunsOnceAndLeavesTheInputReadOnly)
{
    writeFiles();
    create();
    std::filesystem::remove(work.path() / "Base" / "Words.Dat");
    form->timers().arm(Timer::LoadMessage);
    // The throw escapes showLoadCount, yet the timer is already disarmed and the status still
    // shows the loading text.
    EXPECT_THROW(form->showLoadCount(), TalvirError);
    EXPECT_TRUE(test::parts::inputLine(*form)->isReadOnly());
    EXPECT_FALSE(form->timers().armed(Timer::LoadMessage))
        << "a failed load must not repeat every tick";
    EXPECT_EQ(form->statusPanel(0), QStringLiteral("Идёт загрузка подождите..."));
}

TEST_F(MainWindowTest, SendControlsFollowTheInputLine)
{
    writeFiles();
    create();
    form->updateControls();
    // An empty line leaves the send, enter, cancel and undo controls disabled; one typed letter
    // enables the send controls.
    EXPECT_FALSE(test::parts::speakButton(*form)->isEnabled());
    EXPECT_FALSE(test::parts::enterButton(*form)->isEnabled());
    EXPECT_FALSE(test::parts::cancelButton(*form)->isEnabled());
    EXPECT_FALSE(test::parts::undoAction(*form)->isEnabled());
    typeText(test::parts::inputLine(*form), QStringLiteral("п"));
    form->updateControls();
    EXPECT_TRUE(test::parts::speakButton(*form)->isEnabled());
    EXPECT_TRUE(test::parts::layoutButton(*form)->isEnabled());
    EXPECT_TRUE(test::parts::enterButton(*form)->isEnabled());
}

TEST_F(MainWindowTest, InputRefusesWhatTheCodePageCannotHoldAndStopsAt255)
{
    writeFiles();
    create();
    // Characters outside the code page are refused key by key, and a paste holding one is refused
    // whole, while Ё, №, « and » are kept.
    typeText(test::parts::inputLine(*form), QStringLiteral("日本"));
    EXPECT_EQ(test::parts::inputLine(*form)->text(), QString());
    test::parts::inputLine(*form)->insert(QStringLiteral("привет 日"));
    EXPECT_EQ(test::parts::inputLine(*form)->text(), QString())
        << "a paste with a foreign character is refused whole";
    test::parts::inputLine(*form)->insert(QStringLiteral("Ёлка №1 «да»"));
    EXPECT_EQ(test::parts::inputLine(*form)->text(), QStringLiteral("Ёлка №1 «да»"));
    test::parts::inputLine(*form)->clear();
    // 256 key clicks leave 255 characters.
    QTest::keyClicks(test::parts::inputLine(*form), QString(256, QLatin1Char('a')));
    EXPECT_EQ(test::parts::inputLine(*form)->text().size(), 255);
}

TEST_F(MainWindowTest, UndoRemovesTheLastLineOfPaneAndLogAndRunsTheIntroAgain)
{
    writeFiles();
    create();
    auto& ctx = form->context();
    // The pane holds a user line and a message, and the log one line; IntroShake is disarmed so
    // that undo arming it shows.
    ctx.pane.appendLine("a", Speaker::User);
    ctx.pane.appendMessage("b", 0x808000);
    ctx.log.add("[14:05:09] USER:     a");
    form->timers().disarm(Timer::IntroShake);
    form->updateControls();
    ASSERT_TRUE(test::parts::cancelButton(*form)->isEnabled());
    // undoLastLine takes the message b from the pane and the line from the log and re-arms
    // IntroShake; removeLastLine then takes a, which disables cancel.
    form->undoLastLine();
    EXPECT_EQ(ctx.pane.lineCount(), 1);
    EXPECT_EQ(test::parts::dialoguePane(*form)->toPlainText(), QStringLiteral("a"));
    EXPECT_TRUE(ctx.log.lines.empty());
    EXPECT_TRUE(form->timers().armed(Timer::IntroShake));
    form->removeLastLine();
    form->updateControls();
    EXPECT_EQ(test::parts::dialoguePane(*form)->toPlainText(), QString());
    EXPECT_FALSE(test::parts::cancelButton(*form)->isEnabled());
}

// The font a line of the pane was written in.
QFont paneLineFont(const QTextEdit* pane, int line)
{
    const QTextBlock block = pane->document()->findBlockByNumber(line);
    // The font of the block's first fragment, so a line with mixed formats reports only the font
    // it starts with.
    return block.begin().fragment().charFormat().font();
}

TEST_F(MainWindowTest, ModeMessagesTakeThePanesFontWhenEmptyThenTheLastLinesFont)
{
    writeFiles(); // the user's lines in bold 12 points
    create();
    // Switching to Cpu\Cpu on an empty pane writes one line in the pane's own font, not the user's
    // bold 12 points.
    test::parts::cpuCpuAction(*form)->trigger();
    ASSERT_EQ(test::parts::dialoguePane(*form)->document()->blockCount(), 1);
    const QFont first = paneLineFont(test::parts::dialoguePane(*form), 0);
    EXPECT_EQ(first.family().toStdString(), "MS Sans Serif");
    EXPECT_EQ(first.pointSize(), 8);
    EXPECT_FALSE(first.bold());

    form->context().pane.appendLine("a", Speaker::User);
    // After a user line the mode message takes that line's font, so block 2 is bold 12.
    test::parts::cpuUserAction(*form)->trigger();
    ASSERT_EQ(test::parts::dialoguePane(*form)->document()->blockCount(), 4);
    EXPECT_EQ(paneLineFont(test::parts::dialoguePane(*form), 2).pointSize(), 12);
    EXPECT_TRUE(paneLineFont(test::parts::dialoguePane(*form), 2).bold());
}

TEST_F(MainWindowTest, TypingPlaysTheKeyClickWhenSoundIsOn)
{
    writeFiles();
    // The explicit length of 44 is needed because the literal holds zero bytes, which would end a
    // plain C string early.
    work.writeBytes(
        "Sound/KeyBoard.wav",
        std::string("RIFF\x24\0\0\0WAVEfmt "
                    "\x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data\0\0\0\0",
                    44));
    Lines config = customisedConfig();
    config[settings::row::SoundEffect - 1] = "Sound effect=yes";
    work.writeBytes("Config.ini", joinLines(config));
    create();
    typeText(test::parts::inputLine(*form), QStringLiteral("аб"));
    // Two typed letters give two click events, played by the MP player.
    ASSERT_EQ(sound.events.size(), 2u);
    EXPECT_EQ(sound.events[0].file, "KeyBoard.wav");
    EXPECT_EQ(sound.events[0].player, Player::MP);
}

TEST_F(MainWindowTest, EnterWithAModifierSendsNothing)
{
    writeFiles();
    create();
    int clicks = 0;
    // Counts the Enter button's clicks; Shift or Ctrl with Return must give none.
    QObject::connect(test::parts::enterButton(*form), &QPushButton::clicked, [&] { ++clicks; });
    test::parts::inputLine(*form)->setText(QStringLiteral("привет"));
    form->updateControls();
    QTest::keyClick(test::parts::inputLine(*form), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(test::parts::inputLine(*form), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, 0);
    random.push({2, 1}); // the turn that the click starts draws its remark and long-phrase numbers
    QTest::keyClick(test::parts::inputLine(*form), Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MainWindowTest, TheLogHeaderComesBeforeEveryOtherStartupLine)
{
    writeFiles();
    create();
    form->startTimers();
    // Before the header only LogHeader is armed; writing the header arms the others and disarms
    // LogHeader.
    for (Timer t : {Timer::LoadMessage, Timer::IntroShake, Timer::Greeting, Timer::Statistics,
                    Timer::Completion})
        EXPECT_FALSE(form->timers().armed(t)) << static_cast<int>(t);
    EXPECT_TRUE(form->timers().armed(Timer::LogHeader));
    form->writeLogHeader();
    for (Timer t : {Timer::LoadMessage, Timer::IntroShake, Timer::Greeting, Timer::Statistics,
                    Timer::Completion})
        EXPECT_TRUE(form->timers().armed(t)) << static_cast<int>(t);
    EXPECT_FALSE(form->timers().armed(Timer::LogHeader));
    EXPECT_FALSE(form->context().log.lines.empty());
}

// The controls' state, the focus rule and the reserved-character guard follow the events
// that change them; nothing polls while the window waits.
TEST_F(MainWindowTest, TheControlsFollowTheLineAndTheTurnWithoutTicks)
{
    writeFiles();
    create();
    form->startTimers();
    // processEvents lets queued start-up work run before the first check.
    QApplication::processEvents();
    EXPECT_FALSE(test::parts::speakButton(*form)->isEnabled());
    typeText(test::parts::inputLine(*form), QStringLiteral("привет"));
    EXPECT_TRUE(test::parts::speakButton(*form)->isEnabled());
    EXPECT_TRUE(test::parts::layoutButton(*form)->isEnabled());
    EXPECT_TRUE(test::parts::enterButton(*form)->isEnabled());
    EXPECT_FALSE(test::parts::cancelButton(*form)->isEnabled());
    test::parts::inputLine(*form)->setText(QStringLiteral("пока"));
    random.push({2, 1, 1}); // remark and long-phrase draws, the one answer
    QTest::keyClick(test::parts::inputLine(*form), Qt::Key_Return);
    EXPECT_TRUE(errors.messages.empty());
    EXPECT_EQ(test::parts::inputLine(*form)->text(), QString());
    EXPECT_FALSE(test::parts::speakButton(*form)->isEnabled());
    // The cancel and undo controls turn on because the turn left lines in the pane, with no timer
    // tick in between.
    EXPECT_TRUE(test::parts::cancelButton(*form)->isEnabled()); // the pane holds the turn's lines
    EXPECT_TRUE(test::parts::undoAction(*form)->isEnabled());
}

TEST_F(MainWindowTest, AReservedCharacterErasesTheLineAsSoonAsItIsTyped)
{
    writeFiles();
    create();
    form->startTimers();
    typeText(test::parts::inputLine(*form), QStringLiteral("при^"));
    // Typing ^ erases the whole line at once and disables the pane; typing afterwards works as
    // usual.
    EXPECT_EQ(test::parts::inputLine(*form)->text(), QString());
    EXPECT_FALSE(test::parts::dialoguePane(*form)->isEnabled());
    typeText(test::parts::inputLine(*form), QStringLiteral("вет"));
    EXPECT_EQ(test::parts::inputLine(*form)->text(), QStringLiteral("вет"));
}

TEST_F(MainWindowTest, FocusReturnsToTheInputLine)
{
    writeFiles();
    create();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->startTimers();
    // Focus moved to the pane is handed back to the input line once the events are processed.
    test::parts::dialoguePane(*form)->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(test::parts::inputLine(*form)->hasFocus());
}

TEST_F(MainWindowTest, AnIdleWindowWakesOnlyForTheIdlePrompt)
{
    writeFiles();
    create();
    form->startTimers();
    QApplication::processEvents();
    // Armed but not running: these timers count as on while their QTimers do not tick.
    for (Timer t : {Timer::ControlState, Timer::IdleCount, Timer::ReservedGuard}) {
        EXPECT_TRUE(form->timers().armed(t)) << static_cast<int>(t);
        EXPECT_FALSE(form->timers().timer(t).isActive()) << static_cast<int>(t);
    }
    // A single wake timer stands in for the idle ticks while the window waits.
    auto* wake = form->findChild<QTimer*>(QStringLiteral("T2Wake"));
    ASSERT_NE(wake, nullptr);
    // Ninety ticks of a second: the lowest count that can bring the prompt.
    EXPECT_GT(wake->remainingTime(), 88000);
    EXPECT_LE(wake->remainingTime(), 90000);
    // With the count at 89 the next tick may speak.
    form->context().state.idleTicks = 89;
    typeText(test::parts::inputLine(*form), QStringLiteral("а"));
    EXPECT_LE(wake->remainingTime(), 1000);
    // A turn starts the count again.
    test::parts::inputLine(*form)->setText(QStringLiteral("пока"));
    random.push({2, 1, 1});
    QTest::keyClick(test::parts::inputLine(*form), Qt::Key_Return);
    // A sent turn resets the count to 0, and the wake moves back near 90 seconds.
    EXPECT_EQ(form->context().state.idleTicks, 0);
    EXPECT_GT(wake->remainingTime(), 88000);
    // Disarming IdleCount also stops the wake timer.
    form->timers().disarm(Timer::IdleCount);
    EXPECT_FALSE(wake->isActive());
}

} // namespace
} // namespace talvir
