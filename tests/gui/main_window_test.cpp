#include "common/Error.h"
#include "settings/Values.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "support/InstalledConfig.h"
#include "support/WindowWorld.h"
#include "talvir/gui/TForm1.h"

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

struct MainWindow : ::testing::Test, test::WindowWorld {
    std::unique_ptr<TForm1> form;

    void writeFiles(bool withWords = true)
    {
        if (withWords)
            work.writeUtf8Lines("Base/Words.Dat",
                                {"ПРИВЕТ^", "_ХОРОШО^Я рад.;", "ПОКА^До свидания.;@"});
        work.writeBytes("Config.ini", joinLines(customisedConfig()));
    }
    void create() { form = std::make_unique<TForm1>(services()); }
};

TEST_F(MainWindow, CreationAppliesTheSettings)
{
    writeFiles();
    create();
    EXPECT_TRUE(errors.messages.empty());
    EXPECT_EQ(form->RE1->palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(form->Input->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(form->Speak->palette().color(QPalette::Active, QPalette::ButtonText),
              QColor(255, 0, 0));
    EXPECT_EQ(form->ColorDialog2, QColor(0, 0, 255));
    EXPECT_EQ(form->ColorDialog3, QColor(255, 0, 0));
    EXPECT_TRUE(form->FontDialog1.bold());
    EXPECT_EQ(form->FontDialog1.pointSize(), 12);
    EXPECT_EQ(form->windowTitle(),
              QStringLiteral("-=ТАЛЬВИР=-   Разработчик: Крамалев.   [v2.55]"));
}

TEST_F(MainWindow, MissingKnowledgeBaseSkipsTheSettingsAndKeepsTheInputClosed)
{
    writeFiles(false);
    create();
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_TRUE(errors.messages[0].starts_with("Cannot open file Base\\Words.dat"));
    EXPECT_EQ(form->ColorDialog2, QColor(Qt::black)); // designed colours stay
    EXPECT_EQ(form->RE1->palette().color(QPalette::Base), QColor(192, 192, 192));
}

struct MissingCase {
    const char* name;
    bool baseFolder;
    const char* lacks;
};

class MainWindowMissingBase : public MainWindow,
                              public ::testing::WithParamInterface<MissingCase> {};

// Every start-up timer meets the missing files; the user hears of them once, with the working
// directory and what it lacks, and again only once the files were there and went missing.
TEST_P(MainWindowMissingBase, IsOneMessageNamingTheWorkingDirectoryNotOnePerTimer)
{
    writeFiles(false);
    if (!GetParam().baseFolder)
        std::filesystem::remove_all(work.path() / "Base");
    create();
    form->startTimers();
    random.push(1); // the greeting is drawn to be said
    for (Timer t : {Timer::LogHeader, Timer::LoadMessage, Timer::Greeting, Timer::Statistics})
        form->tick(t);
    for (int second = 0; second < 100; ++second) {
        random.push(90); // the idle prompt is due after 90 seconds
        form->tick(Timer::IdleCount);
    }

    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0], "Cannot open file Base\\Words.dat\n\nThe " +
                                      std::string(GetParam().lacks) + " " + work.path().string() +
                                      " has no " +
                                      (GetParam().baseFolder ? "file Words.Dat." : "folder Base."))
        << errors.messages[0];
    EXPECT_FALSE(errors.details[0].empty());
    EXPECT_TRUE(form->Input->isReadOnly());

    // The files arrive: the load works; gone again, the next failure is reported.
    writeFiles();
    form->timers().arm(Timer::LoadMessage);
    form->tick(Timer::LoadMessage);
    EXPECT_FALSE(form->Input->isReadOnly());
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

TEST_F(MainWindow, StartupLoadShowsTheCountsAndOpensTheInput)
{
    writeFiles();
    create();
    form->timers().arm(Timer::LoadMessage);
    form->T3Timer();
    EXPECT_EQ(form->statusPanel(0), QStringLiteral("Загрузка окончена"));
    EXPECT_EQ(form->statusPanel(1),
              QStringLiteral("Программе известно:   [главные фразы - 2   ветки - 1]"));
    EXPECT_EQ(form->statusPanel(2), QStringLiteral("Режим Cpu\\User"));
    EXPECT_FALSE(form->Input->isReadOnly());
    EXPECT_FALSE(form->timers().armed(Timer::LoadMessage));
}

TEST_F(MainWindow, FailedStartupLoadRunsOnceAndLeavesTheInputReadOnly)
{
    writeFiles();
    create();
    std::filesystem::remove(work.path() / "Base" / "Words.Dat");
    form->timers().arm(Timer::LoadMessage);
    EXPECT_THROW(form->T3Timer(), TalvirError);
    EXPECT_TRUE(form->Input->isReadOnly());
    EXPECT_FALSE(form->timers().armed(Timer::LoadMessage))
        << "a failed load must not repeat every tick";
    EXPECT_EQ(form->statusPanel(0), QStringLiteral("Идёт загрузка подождите..."));
}

TEST_F(MainWindow, SendControlsFollowTheInputLine)
{
    writeFiles();
    create();
    form->T1Timer();
    EXPECT_FALSE(form->Speak->isEnabled());
    EXPECT_FALSE(form->Talk->isEnabled());
    EXPECT_FALSE(form->Cancel->isEnabled());
    EXPECT_FALSE(form->N3->isEnabled());
    typeText(form->Input, QStringLiteral("п"));
    form->T1Timer();
    EXPECT_TRUE(form->Speak->isEnabled());
    EXPECT_TRUE(form->EnRus->isEnabled());
    EXPECT_TRUE(form->Talk->isEnabled());
}

TEST_F(MainWindow, InputRefusesWhatTheCodePageCannotHoldAndStopsAt255)
{
    writeFiles();
    create();
    typeText(form->Input, QStringLiteral("日本"));
    EXPECT_EQ(form->Input->text(), QString());
    form->Input->insert(QStringLiteral("привет 日"));
    EXPECT_EQ(form->Input->text(), QString())
        << "a paste with a foreign character is refused whole";
    form->Input->insert(QStringLiteral("Ёлка №1 «да»"));
    EXPECT_EQ(form->Input->text(), QStringLiteral("Ёлка №1 «да»"));
    form->Input->clear();
    QTest::keyClicks(form->Input, QString(256, QLatin1Char('a')));
    EXPECT_EQ(form->Input->text().size(), 255);
}

TEST_F(MainWindow, UndoRemovesTheLastLineOfPaneAndLogAndRunsTheIntroAgain)
{
    writeFiles();
    create();
    auto& ctx = form->context();
    ctx.pane.appendLine("a", Speaker::User);
    ctx.pane.appendMessage("b", 0x808000);
    ctx.log.add("[14:05:09] USER:     a");
    form->timers().disarm(Timer::IntroShake);
    form->T1Timer();
    ASSERT_TRUE(form->Cancel->isEnabled());
    form->N3Click();
    EXPECT_EQ(ctx.pane.lineCount(), 1);
    EXPECT_EQ(form->RE1->toPlainText(), QStringLiteral("a"));
    EXPECT_TRUE(ctx.log.lines.empty());
    EXPECT_TRUE(form->timers().armed(Timer::IntroShake));
    form->CancelClick();
    form->T1Timer();
    EXPECT_EQ(form->RE1->toPlainText(), QString());
    EXPECT_FALSE(form->Cancel->isEnabled());
}

// The font a line of the pane was written in.
QFont paneLineFont(const QTextEdit* pane, int line)
{
    const QTextBlock block = pane->document()->findBlockByNumber(line);
    return block.begin().fragment().charFormat().font();
}

TEST_F(MainWindow, ModeMessagesTakeThePanesFontWhenEmptyThenTheLastLinesFont)
{
    writeFiles(); // the user's lines in bold 12 points
    create();
    form->Cpu31->trigger();
    ASSERT_EQ(form->RE1->document()->blockCount(), 1);
    const QFont first = paneLineFont(form->RE1, 0);
    EXPECT_EQ(first.family().toStdString(), "MS Sans Serif");
    EXPECT_EQ(first.pointSize(), 8);
    EXPECT_FALSE(first.bold());

    form->context().pane.appendLine("a", Speaker::User);
    form->CpuUser1->trigger();
    ASSERT_EQ(form->RE1->document()->blockCount(), 4);
    EXPECT_EQ(paneLineFont(form->RE1, 2).pointSize(), 12);
    EXPECT_TRUE(paneLineFont(form->RE1, 2).bold());
}

TEST_F(MainWindow, TypingPlaysTheKeyClickWhenSoundIsOn)
{
    writeFiles();
    work.writeBytes(
        "Sound/KeyBoard.wav",
        std::string("RIFF\x24\0\0\0WAVEfmt "
                    "\x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data\0\0\0\0",
                    44));
    Lines config = customisedConfig();
    config[settings::row::SoundEffect - 1] = "Sound effect=yes";
    work.writeBytes("Config.ini", joinLines(config));
    create();
    typeText(form->Input, QStringLiteral("аб"));
    ASSERT_EQ(sound.events.size(), 2u);
    EXPECT_EQ(sound.events[0].file, "KeyBoard.wav");
    EXPECT_EQ(sound.events[0].player, Player::MP);
}

TEST_F(MainWindow, EnterWithAModifierSendsNothing)
{
    writeFiles();
    create();
    int clicks = 0;
    QObject::connect(form->Talk, &QPushButton::clicked, [&] { ++clicks; });
    form->Input->setText(QStringLiteral("привет"));
    form->T1Timer();
    QTest::keyClick(form->Input, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(form->Input, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, 0);
    random.push({2, 1}); // the turn that the click starts draws its remark and long-phrase numbers
    QTest::keyClick(form->Input, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MainWindow, TheLogHeaderComesBeforeEveryOtherStartupLine)
{
    writeFiles();
    create();
    form->startTimers();
    for (Timer t : {Timer::LoadMessage, Timer::IntroShake, Timer::Greeting, Timer::Statistics,
                    Timer::Completion})
        EXPECT_FALSE(form->timers().armed(t)) << static_cast<int>(t);
    EXPECT_TRUE(form->timers().armed(Timer::LogHeader));
    form->T12Timer();
    for (Timer t : {Timer::LoadMessage, Timer::IntroShake, Timer::Greeting, Timer::Statistics,
                    Timer::Completion})
        EXPECT_TRUE(form->timers().armed(t)) << static_cast<int>(t);
    EXPECT_FALSE(form->timers().armed(Timer::LogHeader));
    EXPECT_FALSE(form->context().log.lines.empty());
}

// The controls' state, the focus rule and the reserved-character guard follow the events
// that change them; nothing polls while the window waits.
TEST_F(MainWindow, TheControlsFollowTheLineAndTheTurnWithoutTicks)
{
    writeFiles();
    create();
    form->startTimers();
    QApplication::processEvents();
    EXPECT_FALSE(form->Speak->isEnabled());
    typeText(form->Input, QStringLiteral("привет"));
    EXPECT_TRUE(form->Speak->isEnabled());
    EXPECT_TRUE(form->EnRus->isEnabled());
    EXPECT_TRUE(form->Talk->isEnabled());
    EXPECT_FALSE(form->Cancel->isEnabled());
    form->Input->setText(QStringLiteral("пока"));
    random.push({2, 1, 1}); // remark and long-phrase draws, the one answer
    QTest::keyClick(form->Input, Qt::Key_Return);
    EXPECT_TRUE(errors.messages.empty());
    EXPECT_EQ(form->Input->text(), QString());
    EXPECT_FALSE(form->Speak->isEnabled());
    EXPECT_TRUE(form->Cancel->isEnabled()); // the pane holds the turn's lines
    EXPECT_TRUE(form->N3->isEnabled());
}

TEST_F(MainWindow, AReservedCharacterErasesTheLineAsSoonAsItIsTyped)
{
    writeFiles();
    create();
    form->startTimers();
    typeText(form->Input, QStringLiteral("при^"));
    EXPECT_EQ(form->Input->text(), QString());
    EXPECT_FALSE(form->RE1->isEnabled());
    typeText(form->Input, QStringLiteral("вет"));
    EXPECT_EQ(form->Input->text(), QStringLiteral("вет"));
}

TEST_F(MainWindow, FocusReturnsToTheInputLine)
{
    writeFiles();
    create();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->startTimers();
    form->RE1->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(form->Input->hasFocus());
}

TEST_F(MainWindow, AnIdleWindowWakesOnlyForTheIdlePrompt)
{
    writeFiles();
    create();
    form->startTimers();
    QApplication::processEvents();
    for (Timer t : {Timer::ControlState, Timer::IdleCount, Timer::ReservedGuard}) {
        EXPECT_TRUE(form->timers().armed(t)) << static_cast<int>(t);
        EXPECT_FALSE(form->timers().timer(t).isActive()) << static_cast<int>(t);
    }
    auto* wake = form->findChild<QTimer*>(QStringLiteral("T2Wake"));
    ASSERT_NE(wake, nullptr);
    // Ninety ticks of a second: the lowest count that can bring the prompt.
    EXPECT_GT(wake->remainingTime(), 88000);
    EXPECT_LE(wake->remainingTime(), 90000);
    // With the count at 89 the next tick may speak.
    form->context().state.idleTicks = 89;
    typeText(form->Input, QStringLiteral("а"));
    EXPECT_LE(wake->remainingTime(), 1000);
    // A turn starts the count again.
    form->Input->setText(QStringLiteral("пока"));
    random.push({2, 1, 1});
    QTest::keyClick(form->Input, Qt::Key_Return);
    EXPECT_EQ(form->context().state.idleTicks, 0);
    EXPECT_GT(wake->remainingTime(), 88000);
    form->timers().disarm(Timer::IdleCount);
    EXPECT_FALSE(wake->isActive());
}

} // namespace
} // namespace talvir
