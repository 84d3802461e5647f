#include "pacing/PacingSupport.h"
#include "qtplatform/QtText.h"
#include "settings/Values.h"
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
#include <QTextEdit>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace talvir {
namespace {
using test::u;
using Texts = std::vector<std::string>;

// The main window on a small working directory with the sound on, shown offscreen so that
// keys travel the way a user's keys do: to the window first, then to the focused control.
struct InputAidsWindow : ::testing::Test, test::SmallTalkWorld {
    std::unique_ptr<TForm1> form;

    InputAidsWindow() : SmallTalkWorld("ПРИВЕТ^Здравствуй!;", {"KeyBoard.wav", "Button2.wav"})
    {
        form = std::make_unique<TForm1>(services());
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void setInput(const char* utf8) { form->Input->setText(QString::fromUtf8(utf8)); }
    std::string input() const { return form->Input->text().toStdString(); }
    std::string panel0() const { return form->statusPanel(0).toStdString(); }
    std::vector<std::string> cues() const
    {
        std::vector<std::string> files;
        for (const auto& e : sound.events)
            files.push_back(e.file);
        return files;
    }
    void switchOn(const Texts& words)
    {
        work.writeUtf8Lines("Base/dictionary.dat", words);
        form->N24->trigger();
        ASSERT_TRUE(form->N24->isChecked());
    }
    // A key as the window system delivers it: to the window, then to the focused control.
    // No event loop runs, so no timer ticks behind the test's back.
    void press(int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier,
               bool repeat = false)
    {
        qt_handleKeyEvent(form->windowHandle(), QEvent::KeyPress, key, mods, text, repeat);
        qt_handleKeyEvent(form->windowHandle(), QEvent::KeyRelease, key, mods, text, repeat);
    }
    void type(const char* utf8)
    {
        form->Input->setFocus();
        for (const QChar c : QString::fromUtf8(utf8))
            press(c.toUpper().unicode(), QString(c));
    }
};

TEST_F(InputAidsWindow, ConvertButtonRewritesTheLineOnceWithItsCue)
{
    setInput("Ghbdtn, rfr ltkf");
    form->T1Timer();
    ASSERT_TRUE(form->EnRus->isEnabled());
    sound.events.clear();
    QTest::mouseClick(form->EnRus, Qt::LeftButton);
    EXPECT_EQ(input(), "Привет, как дела");
    EXPECT_EQ(cues(), (Texts{"Button2.wav", "KeyBoard.wav"})) << "the change clicks once";
    EXPECT_EQ(form->Input->cursorPosition(), form->Input->text().size());
}

TEST_F(InputAidsWindow, ConvertingALineThatStaysTheSameLeavesItUntouched)
{
    switchOn({"да", "дальше"});
    setInput("да 1,.");
    form->T11Timer();
    setInput("да");
    form->T11Timer();
    ASSERT_EQ(form->completion().suggestionIndex(), 0);
    form->timers().disarm(Timer::Completion);
    sound.events.clear();
    form->EnRusClick();
    EXPECT_EQ(cues(), Texts{"Button2.wav"}) << "no change of the line, so no key click";
    EXPECT_EQ(form->completion().suggestionIndex(), 0) << "and the lookup is not reset";
    EXPECT_FALSE(form->timers().armed(Timer::Completion));
}

TEST_F(InputAidsWindow, CtrlSConvertsAsTheButtonDoesAndNothingOnAnEmptyLine)
{
    press(Qt::Key_S, {}, Qt::ControlModifier);
    EXPECT_TRUE(sound.events.empty()) << "an empty line: the command is not available";
    setInput("ghbdtn");
    form->T1Timer();
    press(Qt::Key_S, {}, Qt::ControlModifier);
    EXPECT_EQ(input(), "привет");
}

TEST_F(InputAidsWindow, ConvertedTextIsSentWithEnter)
{
    setInput("ghbdtn");
    form->T1Timer();
    form->EnRus->click();
    form->T1Timer();
    press(Qt::Key_Return);
    EXPECT_EQ(u(form->context().log.lines),
              (Texts{"[14:05:09] USER:     Привет.", "[14:05:09] CPU:     Здравствуй!"}));
}

TEST_F(InputAidsWindow, SpeedWordTogglesTheCheckMarkAndPanelZero)
{
    switchOn({"привет"});
    EXPECT_EQ(panel0(), "[NONE]");
    EXPECT_TRUE(form->timers().armed(Timer::Completion));
    form->N24->trigger();
    EXPECT_FALSE(form->N24->isChecked());
    EXPECT_EQ(panel0(), "Загрузка окончена");
    EXPECT_FALSE(form->timers().armed(Timer::Completion));
    form->T1Timer();
    EXPECT_FALSE(form->N23->isEnabled());
}

TEST_F(InputAidsWindow, MissingDictionaryIsReportedOnceAndTheSwitchStaysOff)
{
    form->setStatusPanel(0, QStringLiteral("Загрузка окончена"));
    form->N24->trigger();
    EXPECT_EQ(errors.messages, Texts{"Cannot open file Base\\dictionary.dat"});
    EXPECT_FALSE(form->N24->isChecked());
    EXPECT_EQ(panel0(), "Загрузка окончена");
    EXPECT_FALSE(form->timers().armed(Timer::Completion));
}

TEST_F(InputAidsWindow, TypingShowsTheSuggestionAndF5CompletesIt)
{
    switchOn({"привет", "пример"});
    type("Скажи при");
    EXPECT_TRUE(form->timers().armed(Timer::Completion));
    form->T11Timer();
    EXPECT_EQ(panel0(), "привет");
    form->T1Timer();
    ASSERT_TRUE(form->N23->isEnabled());
    press(Qt::Key_F5);
    EXPECT_EQ(input(), "Скажи привет");
    form->T11Timer();
    EXPECT_EQ(panel0(), "привет");
    form->T1Timer();
    press(Qt::Key_F5);
    EXPECT_EQ(input(), "Скажи привет");
    form->T11Timer();
    EXPECT_EQ(panel0(), "[NONE]");
    form->T1Timer();
    EXPECT_FALSE(form->N23->isEnabled());
}

TEST_F(InputAidsWindow, TheHookSeesEachKeyBeforeTheLineDoes)
{
    switchOn({"при", "привет", "прилив", "пример"});
    type("при");
    form->T11Timer();
    ASSERT_EQ(panel0(), "при");
    press(Qt::Key_Down);
    EXPECT_EQ(panel0(), "привет") << "the hook shows the entry it moved to";
    EXPECT_TRUE(form->timers().armed(Timer::Completion));
    form->T11Timer();
    EXPECT_EQ(panel0(), "прилив");
    press(Qt::Key_Up);
    form->T11Timer();
    EXPECT_EQ(panel0(), "привет");
    const int before = form->completion().suggestionIndex();
    press(Qt::Key_Shift);
    EXPECT_EQ(form->completion().suggestionIndex(), before);
    form->T11Timer();
    EXPECT_EQ(panel0(), "прилив");
    // A key that changes the line: the hook runs first, then the change resets the scan.
    type("л");
    EXPECT_EQ(form->completion().suggestionIndex(), -1);
    form->T11Timer();
    EXPECT_EQ(panel0(), "прилив");
}

TEST_F(InputAidsWindow, EveryAutoRepeatedKeyDownCounts)
{
    switchOn({"а1", "а2", "а3", "а4", "а5"});
    setInput("а");
    form->T11Timer();
    ASSERT_EQ(form->completion().suggestionIndex(), 0);
    for (bool repeat : {false, true, true})
        qt_handleKeyEvent(form->windowHandle(), QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, {},
                          repeat);
    EXPECT_EQ(form->completion().suggestionIndex(), 3);
    EXPECT_EQ(panel0(), "а4");
}

TEST_F(InputAidsWindow, EnterInThePaneSendsThePhrase)
{
    setInput("привет");
    form->T1Timer();
    form->RE1->setFocus();
    ASSERT_TRUE(form->RE1->hasFocus());
    press(Qt::Key_Return);
    EXPECT_EQ(form->RE1->toPlainText(), QStringLiteral("Привет.\nЗдравствуй!"));
    EXPECT_TRUE(form->Input->text().isEmpty());
}

TEST_F(InputAidsWindow, EnterInThePaneTakesTheFilesPhraseInCpuCpu)
{
    work.writeUtf8Lines("Txt.Dat", {"Привет"});
    form->attachForms(nullptr, nullptr, nullptr); // the editor's fields as created
    form->Cpu31->trigger();
    form->T6Timer();
    ASSERT_TRUE(form->Talk->isEnabled());
    form->RE1->setFocus();
    press(Qt::Key_Enter, {}, Qt::KeypadModifier);
    EXPECT_TRUE(form->RE1->toPlainText().contains(QStringLiteral("Здравствуй!")));
    EXPECT_EQ(work.readUtf8Lines("Txt.Dat"), Texts{"Здравствуй!"});
    EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
}

TEST_F(InputAidsWindow, EnterWithoutTextOrWithAModifierSendsNothing)
{
    int clicks = 0;
    QObject::connect(form->Talk, &QPushButton::clicked, [&] { ++clicks; });
    form->T1Timer();
    form->RE1->setFocus();
    press(Qt::Key_Return);
    setInput("привет");
    form->T1Timer();
    form->RE1->setFocus();
    press(Qt::Key_Return, {}, Qt::AltModifier);
    press(Qt::Key_Return, {}, Qt::ShiftModifier);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(form->RE1->toPlainText(), QString());
}

} // namespace
} // namespace talvir
