/*
 * Tests the main window's input aids with keys delivered as the window system delivers them.
 * Covered: converting a line typed in the Latin layout with the button or Ctrl+S; the
 * word-completion switch, whose suggestion shows in status panel 0 and which F5 appends; the key
 * hook that steps through suggestions with Up and Down; the keyboard click; and Enter in the
 * dialogue pane. The fixture builds the window on a one-phrase knowledge base with the
 * KeyBoard.wav and Button2.wav cues, then waits until the window is active. Where the program
 * would run lookUpCompletion and updateControls from timers, the tests call them by hand, except
 * where a test waits on the event loop.
 */
#include "pacing/PacingSupport.h"
#include "qtplatform/QtText.h"
#include "settings/Values.h"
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
    std::unique_ptr<MainWindow> form;

    InputAidsWindow() : SmallTalkWorld("ПРИВЕТ^Здравствуй!;", {"KeyBoard.wav", "Button2.wav"})
    {
        form = std::make_unique<MainWindow>(services());
        form->show();
        form->activateWindow();
        // Keys reach the focused control only in an active window, so the fixture waits for
        // activation before any press.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void setInput(const char* utf8)
    {
        test::parts::inputLine(*form)->setText(QString::fromUtf8(utf8));
    }
    std::string input() const { return test::parts::inputLine(*form)->text().toStdString(); }
    std::string panel0() const { return form->statusPanel(0).toStdString(); }
    // The cue file names are returned in the order they were played.
    std::vector<std::string> cues() const
    {
        std::vector<std::string> files;
        for (const auto& e : sound.events)
            files.push_back(e.file);
        return files;
    }
    // The dictionary is written before the switch is triggered, because the switch reads it when
    // it turns on and stays off if the file is missing.
    void switchOn(const Texts& words)
    {
        work.writeUtf8Lines("Base/dictionary.dat", words);
        test::parts::completionAction(*form)->trigger();
        ASSERT_TRUE(test::parts::completionAction(*form)->isChecked());
    }
    // A key as the window system delivers it: to the window, then to the focused control.
    // No event loop runs, so no timer ticks behind the test's back.
    void press(int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier,
               bool repeat = false)
    {
        // A press and its release both enter through the window, so shortcuts and the key hook see
        // the key before the focused control does; repeat marks an auto-repeated key.
        qt_handleKeyEvent(form->windowHandle(), QEvent::KeyPress, key, mods, text, repeat);
        qt_handleKeyEvent(form->windowHandle(), QEvent::KeyRelease, key, mods, text, repeat);
    }
    void type(const char* utf8)
    {
        test::parts::inputLine(*form)->setFocus();
        for (const QChar c : QString::fromUtf8(utf8))
            press(c.toUpper().unicode(), QString(c));
    }
};

TEST_F(InputAidsWindow, ConvertButtonRewritesTheLineOnceWithItsCue)
{
    setInput("Ghbdtn, rfr ltkf");
    form->updateControls();
    ASSERT_TRUE(test::parts::layoutButton(*form)->isEnabled());
    // Clearing first keeps only this click's cues: Button2.wav for the button, then one
    // KeyBoard.wav for the changed line.
    sound.events.clear();
    QTest::mouseClick(test::parts::layoutButton(*form), Qt::LeftButton);
    EXPECT_EQ(input(), "Привет, как дела");
    EXPECT_EQ(cues(), (Texts{"Button2.wav", "KeyBoard.wav"})) << "the change clicks once";
    EXPECT_EQ(test::parts::inputLine(*form)->cursorPosition(),
              test::parts::inputLine(*form)->text().size());
}

TEST_F(InputAidsWindow, ConvertingALineThatStaysTheSameLeavesItUntouched)
{
    switchOn({"да", "дальше"});
    setInput("да 1,.");
    form->lookUpCompletion();
    setInput("да");
    form->lookUpCompletion();
    ASSERT_EQ(form->completion().suggestionIndex(), 0);
    // The timer is disarmed, and the index is 0, so any reset or re-arming done by the conversion
    // would show in the checks below.
    form->timers().disarm(Timer::Completion);
    sound.events.clear();
    // "да" is already Cyrillic, so the conversion leaves the line as it is.
    form->convertInputLayout();
    EXPECT_EQ(cues(), Texts{"Button2.wav"}) << "no change of the line, so no key click";
    EXPECT_EQ(form->completion().suggestionIndex(), 0) << "and the lookup is not reset";
    EXPECT_FALSE(form->timers().armed(Timer::Completion));
}

TEST_F(InputAidsWindow, CtrlSConvertsAsTheButtonDoesAndNothingOnAnEmptyLine)
{
    press(Qt::Key_S, {}, Qt::ControlModifier);
    // Not even the button cue plays, because the command is disabled on an empty line.
    EXPECT_TRUE(sound.events.empty()) << "an empty line: the command is not available";
    setInput("ghbdtn");
    // The command is enabled only once the controls see text.
    form->updateControls();
    press(Qt::Key_S, {}, Qt::ControlModifier);
    EXPECT_EQ(input(), "привет");
}

TEST_F(InputAidsWindow, ConvertedTextIsSentWithEnter)
{
    setInput("ghbdtn");
    form->updateControls();
    test::parts::layoutButton(*form)->click();
    form->updateControls();
    press(Qt::Key_Return);
    EXPECT_EQ(u(form->context().log.lines),
              (Texts{"[14:05:09] USER:     Привет.", "[14:05:09] CPU:     Здравствуй!"}));
}

TEST_F(InputAidsWindow, SpeedWordTogglesTheCheckMarkAndPanelZero)
{
    switchOn({"привет"});
    // Right after the switch turns on, before any lookup, the panel reads [NONE] and the lookup
    // timer is armed.
    EXPECT_EQ(panel0(), "[NONE]");
    EXPECT_TRUE(form->timers().armed(Timer::Completion));
    test::parts::completionAction(*form)->trigger();
    EXPECT_FALSE(test::parts::completionAction(*form)->isChecked());
    // Switching off puts the panel back to the load message and disarms the timer.
    EXPECT_EQ(panel0(), "Загрузка окончена");
    EXPECT_FALSE(form->timers().armed(Timer::Completion));
    form->updateControls();
    EXPECT_FALSE(test::parts::completeAction(*form)->isEnabled());
}

TEST_F(InputAidsWindow, MissingDictionaryIsReportedOnceAndTheSwitchStaysOff)
{
    form->setStatusPanel(0, QStringLiteral("Загрузка окончена"));
    test::parts::completionAction(*form)->trigger();
    // The message names the file with a backslash, as the program writes the path.
    EXPECT_EQ(errors.messages, Texts{"Cannot open file Base\\dictionary.dat"});
    EXPECT_FALSE(test::parts::completionAction(*form)->isChecked());
    // The panel keeps what it showed before.
    EXPECT_EQ(panel0(), "Загрузка окончена");
    EXPECT_FALSE(form->timers().armed(Timer::Completion));
}

TEST_F(InputAidsWindow, TypingShowsTheSuggestionAndF5CompletesIt)
{
    switchOn({"привет", "пример"});
    type("Скажи при");
    EXPECT_TRUE(form->timers().armed(Timer::Completion));
    form->lookUpCompletion();
    EXPECT_EQ(panel0(), "привет");
    form->updateControls();
    ASSERT_TRUE(test::parts::completeAction(*form)->isEnabled());
    // F5 appends the missing part of the suggestion: "при" plus "вет" gives "привет".
    press(Qt::Key_F5);
    EXPECT_EQ(input(), "Скажи привет");
    form->lookUpCompletion();
    EXPECT_EQ(panel0(), "привет");
    form->updateControls();
    // The word is already whole, so F5 adds nothing. The lookup after it finds no suggestion, and
    // F5 is withdrawn.
    press(Qt::Key_F5);
    EXPECT_EQ(input(), "Скажи привет");
    form->lookUpCompletion();
    EXPECT_EQ(panel0(), "[NONE]");
    form->updateControls();
    EXPECT_FALSE(test::parts::completeAction(*form)->isEnabled());
}

// F5 acts on what panel 0 shows when it is pressed: after the word is erased the panel
// says "[NONE]" and F5 appends nothing, although the key hook moves to an entry for that
// same key before the shortcut runs. The lookups run on their own timer between the keys.
TEST_F(InputAidsWindow, F5AppendsNothingWhileThePanelShowsNone)
{
    form->timers().arm(Timer::ControlState); // as the program runs: the state follows events
    switchOn({"программа", "привет"});
    // The lookup has run and left its result in the panel.
    const auto panelShows = [this](const char* text) {
        return QTest::qWaitFor(
            [&] { return !form->timers().armed(Timer::Completion) && panel0() == text; }, 2000);
    };
    type("при");
    ASSERT_TRUE(panelShows("привет"));
    // Backspacing "при" leaves "пр" and then "п", both showing "программа"; the empty line shows
    // [NONE].
    for (const char* shown : {"программа", "программа", "[NONE]"}) {
        press(Qt::Key_Backspace);
        ASSERT_TRUE(panelShows(shown)) << "after a Backspace the panel shows " << panel0();
    }
    ASSERT_EQ(input(), "");
    for (int again = 0; again < 2; ++again) {
        press(Qt::Key_F5);
        EXPECT_EQ(input(), "") << "F5 number " << again + 1;
        ASSERT_TRUE(panelShows("[NONE]"));
    }
    // A single "п" brings back "программа", and F5 then appends "рограмма".
    type("п");
    ASSERT_TRUE(panelShows("программа"));
    press(Qt::Key_F5);
    EXPECT_EQ(input(), "программа") << "F5 still appends a suggestion the panel shows";
}

// Panel 0 keeps its width; a long suggestion is drawn smaller so that it fits, and the
// panel's hint holds the whole word. A short one keeps the size and the bar's own hint.
TEST_F(InputAidsWindow, ALongSuggestionFitsPanelZeroAndShowsWhole)
{
    // Panel 0 is found by its object name.
    auto* panel = form->findChild<QLabel*>(QStringLiteral("SB1Panel0"));
    ASSERT_NE(panel, nullptr);
    const int width = panel->width();
    const int size = panel->font().pointSize();
    switchOn({"чай", "частнособственнические"});
    type("част");
    form->lookUpCompletion();
    const QString word = QStringLiteral("частнособственнические");
    ASSERT_EQ(panel0(), "частнособственнические");
    EXPECT_EQ(panel->width(), width);
    // In the reduced font the whole word fits inside the panel's contents.
    EXPECT_LE(QFontMetrics(panel->font()).horizontalAdvance(word), panel->contentsRect().width());
    EXPECT_LT(panel->font().pointSize(), size);
    EXPECT_EQ(panel->toolTip().toStdString(), "частнособственнические");

    setInput("ча");
    form->lookUpCompletion();
    // A short suggestion brings back the original point size and clears the hint.
    ASSERT_EQ(panel0(), "чай");
    EXPECT_EQ(panel->font().pointSize(), size);
    EXPECT_EQ(panel->toolTip().toStdString(), "");
}

// Every key that changes the line clicks once, however quickly the keys follow each other.
TEST_F(InputAidsWindow, EveryKeystrokeClicksOnceAtTypingSpeed)
{
    sound.events.clear();
    type("привет");
    // QTest::keyClicks sends straight to the line edit rather than through the window. The six
    // Cyrillic letters, three Latin ones and one Backspace make the ten clicks.
    QTest::keyClicks(test::parts::inputLine(*form), QStringLiteral("abc"));
    QTest::keyClick(test::parts::inputLine(*form), Qt::Key_Backspace);
    EXPECT_EQ(cues(), Texts(10, "KeyBoard.wav")) << "no other cue, no stop between the clicks";
}

// Without an audio output panel 0 says so, with the reason in its hint; F5 is not offered
// while it shows that.
TEST_F(InputAidsWindow, NoSoundIsSaidInPanelZero)
{
    switchOn({"привет"});
    type("при");
    form->lookUpCompletion();
    ASSERT_TRUE(form->completionKeyOffered());
    // This is called directly, as the program would call it on finding no audio output.
    form->soundUnavailable();
    EXPECT_EQ(panel0(), "Звук недоступен");
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("SB1Panel0"))->toolTip().toStdString(),
              "Звук недоступен: нет устройства вывода");
    EXPECT_FALSE(form->completionKeyOffered());
}

TEST_F(InputAidsWindow, TheHookSeesEachKeyBeforeTheLineDoes)
{
    switchOn({"при", "привет", "прилив", "пример"});
    type("при");
    form->lookUpCompletion();
    ASSERT_EQ(panel0(), "при");
    // Down is handled by the hook before the line sees it: the index moves, the panel shows the
    // new entry and a lookup is armed.
    press(Qt::Key_Down);
    EXPECT_EQ(panel0(), "привет") << "the hook shows the entry it moved to";
    EXPECT_TRUE(form->timers().armed(Timer::Completion));
    form->lookUpCompletion();
    EXPECT_EQ(panel0(), "прилив");
    press(Qt::Key_Up);
    form->lookUpCompletion();
    EXPECT_EQ(panel0(), "привет");
    const int before = form->completion().suggestionIndex();
    // Shift alone changes neither the line nor the index.
    press(Qt::Key_Shift);
    EXPECT_EQ(form->completion().suggestionIndex(), before);
    form->lookUpCompletion();
    EXPECT_EQ(panel0(), "прилив");
    // A key that changes the line: the hook runs first, then the change resets the scan.
    type("л");
    // Typing a letter resets the index to -1 after the hook has run.
    EXPECT_EQ(form->completion().suggestionIndex(), -1);
    form->lookUpCompletion();
    EXPECT_EQ(panel0(), "прилив");
}

TEST_F(InputAidsWindow, EveryAutoRepeatedKeyDownCounts)
{
    switchOn({"а1", "а2", "а3", "а4", "а5"});
    setInput("а");
    form->lookUpCompletion();
    ASSERT_EQ(form->completion().suggestionIndex(), 0);
    // Three presses without releases, two of them marked as auto-repeat, each move the index: 0
    // becomes 3, and index 3 is the fourth entry, "а4".
    for (bool repeat : {false, true, true})
        qt_handleKeyEvent(form->windowHandle(), QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, {},
                          repeat);
    EXPECT_EQ(form->completion().suggestionIndex(), 3);
    EXPECT_EQ(panel0(), "а4");
}

TEST_F(InputAidsWindow, EnterInThePaneSendsThePhrase)
{
    setInput("привет");
    form->updateControls();
    test::parts::dialoguePane(*form)->setFocus();
    ASSERT_TRUE(test::parts::dialoguePane(*form)->hasFocus());
    // Return with the pane focused works like the Enter button: the phrase and its answer appear,
    // and the line is emptied.
    press(Qt::Key_Return);
    EXPECT_EQ(test::parts::dialoguePane(*form)->toPlainText(),
              QStringLiteral("Привет.\nЗдравствуй!"));
    EXPECT_TRUE(test::parts::inputLine(*form)->text().isEmpty());
}

TEST_F(InputAidsWindow, EnterInThePaneTakesTheFilesPhraseInCpuCpu)
{
    work.writeUtf8Lines("Txt.Dat", {"Привет"});
    // Passing null pointers leaves the editor's fields as they were created.
    form->attachWindows(nullptr, nullptr, nullptr); // the editor's fields as created
    test::parts::cpuCpuAction(*form)->trigger();
    // One self-talk tick takes the phrase from Txt.Dat and enables the Enter button.
    form->selfTalkTick();
    ASSERT_TRUE(test::parts::enterButton(*form)->isEnabled());
    test::parts::dialoguePane(*form)->setFocus();
    // The keypad Enter, with its keypad modifier, counts like Return.
    press(Qt::Key_Enter, {}, Qt::KeypadModifier);
    EXPECT_TRUE(
        test::parts::dialoguePane(*form)->toPlainText().contains(QStringLiteral("Здравствуй!")));
    // The answer replaces the phrase in Txt.Dat.
    EXPECT_EQ(work.readUtf8Lines("Txt.Dat"), Texts{"Здравствуй!"});
    EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
}

TEST_F(InputAidsWindow, EnterWithoutTextOrWithAModifierSendsNothing)
{
    // Counting the button's clicked signal shows whether any of the Returns below reached it.
    int clicks = 0;
    QObject::connect(test::parts::enterButton(*form), &QPushButton::clicked, [&] { ++clicks; });
    form->updateControls();
    test::parts::dialoguePane(*form)->setFocus();
    // The line is empty here, so Return sends nothing.
    press(Qt::Key_Return);
    setInput("привет");
    form->updateControls();
    test::parts::dialoguePane(*form)->setFocus();
    // With text in the line, Return held with Alt or Shift still sends nothing.
    press(Qt::Key_Return, {}, Qt::AltModifier);
    press(Qt::Key_Return, {}, Qt::ShiftModifier);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(test::parts::dialoguePane(*form)->toPlainText(), QString());
}

} // namespace
} // namespace talvir
