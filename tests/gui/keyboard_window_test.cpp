/*
 * Drives the virtual keyboard window against a real main window built over a small test world. It
 * checks that opening the keyboard disables the main window and pauses its control-state timer,
 * and that its keys append to the main window's input line. It also covers how Caps Lock,
 * Backspace, Enter, F5 completion and arrow-key navigation behave. The fixture builds both windows
 * in the order the program does: the main window first, then the keyboard over it, then
 * attachWindows hands the keyboard over before show and startTimers. Each test opens the keyboard
 * through the main window's action, so the real showing and hiding steps run. Results are read
 * back from the input line, the recorded sound events and the timers.
 */
#include "pacing/PacingSupport.h"
#include "settings/Values.h"
#include "support/Fakes.h"
#include "support/InstalledConfig.h"
#include "support/MainWindowParts.h"
#include "support/WindowWorld.h"
#include "talvir/gui/KeyboardWindow.h"
#include "talvir/gui/MainWindow.h"

#include <QAction>
#include <QApplication>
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
using Texts = std::vector<std::string>;

// The main window with its keyboard window, as the program creates them.
struct KeyboardWindowTest : ::testing::Test, test::SmallTalkWorld {
    // Declared before keyboard, so it is destroyed after it; the keyboard is built from a
    // reference to it.
    std::unique_ptr<MainWindow> form;
    std::unique_ptr<KeyboardWindow> keyboard;

    // The knowledge text answers ПРИ with Да?, which the Enter test later reads back from the
    // dialogue pane.
    KeyboardWindowTest() : SmallTalkWorld("ПРИ^Да?;", {"KeyBoard.wav"})
    {
        form = std::make_unique<MainWindow>(services());
        keyboard = std::make_unique<KeyboardWindow>(*form);
        // Only the third slot receives a window; the two null arguments leave the other windows
        // unset.
        form->attachWindows(nullptr, nullptr, keyboard.get());
        form->show();
        // The timers must already run so the ControlState checks mean something: opening is
        // expected to disarm that timer and hiding to arm it again.
        form->startTimers();
    }

    void click(const char* key)
    {
        // The button is looked up by its object name. A null result fails the test with the name,
        // and ASSERT returns from click, so no click is sent.
        QToolButton* b = keyboard->key(key);
        ASSERT_NE(b, nullptr) << key;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    std::string input() const { return test::parts::inputLine(*form)->text().toStdString(); }
    // Counts only the sound events that name a file; three letter keys give 3.
    size_t keyClicks() const
    {
        return static_cast<size_t>(std::count_if(sound.events.begin(), sound.events.end(),
                                                 [](const auto& e) { return !e.file.empty(); }));
    }
    void open()
    {
        // Opening through the main window's action, not show(), runs the steps a user's choice
        // runs, which the disabling checks depend on.
        test::parts::keyboardAction(*form)->trigger();
        ASSERT_TRUE(keyboard->isVisible());
    }
};

TEST_F(KeyboardWindowTest, OpeningDisablesTheMainWindowAndStopsItsTimerAndHidingUndoesIt)
{
    EXPECT_FALSE(keyboard->isVisible());
    EXPECT_EQ(keyboard->windowTitle(), QStringLiteral("Виртуальная клавиатура"));
    open();
    EXPECT_FALSE(form->isEnabled());
    EXPECT_FALSE(form->timers().armed(Timer::ControlState));
    EXPECT_TRUE(keyboard->isEnabled());
    // The window manager keeps it above the disabled main window, even when that is clicked.
    ASSERT_NE(keyboard->windowHandle(), nullptr);
    EXPECT_EQ(keyboard->windowHandle()->transientParent(), form->windowHandle());
    EXPECT_EQ(keyboard->windowType(), Qt::Dialog) << "X11 passes a transient parent on for dialogs";
    // Hiding goes through the window's own action, which must enable the main window again and
    // re-arm ControlState.
    keyboard->m_hideAction->trigger();
    EXPECT_FALSE(keyboard->isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(form->timers().armed(Timer::ControlState));
}

TEST_F(KeyboardWindowTest, AWindowManagerCloseGoesThroughTheHidingSteps)
{
    // Without a close-button hint the title bar offers no close. close() stands for the window
    // manager closing it anyway, and must still restore the main window.
    EXPECT_FALSE(keyboard->windowFlags() & Qt::WindowCloseButtonHint);
    open();
    keyboard->close();
    EXPECT_FALSE(keyboard->isVisible());
    EXPECT_TRUE(form->isEnabled()) << "the main window must not stay disabled";
    EXPECT_TRUE(form->timers().armed(Timer::ControlState));
}

TEST_F(KeyboardWindowTest, LettersFollowCapsLockWhichSurvivesHidingAndShowing)
{
    open();
    for (const char* k : {"SB45", "SB46", "SB38"}) // П Р И
        click(k);
    // Caps Lock starts off, so the letters come out in lower case.
    EXPECT_EQ(input(), "при");
    EXPECT_EQ(keyClicks(), 3u) << "every key is a change of the line";
    // SB63 toggles Caps Lock, and the key's text shows its state.
    click("SB63");
    EXPECT_EQ(keyboard->m_capsLockKey->text(), QStringLiteral("Caps Lock [нажат]"));
    // Hiding and reopening keeps the pressed state.
    keyboard->m_hideAction->trigger();
    open();
    EXPECT_EQ(keyboard->m_capsLockKey->text(), QStringLiteral("Caps Lock [нажат]"));
    // With Caps Lock on, the same three letters come out in capitals. SB7, SB23 and SB12 add &, a
    // space and :, giving приПРИ& :.
    for (const char* k : {"SB45", "SB46", "SB38", "SB7", "SB23", "SB12"})
        click(k);
    EXPECT_EQ(input(), "приПРИ& :");
    click("SB63");
    EXPECT_EQ(keyboard->m_capsLockKey->text(), QStringLiteral("Caps Lock [не нажат]"));
    // With Caps Lock off again, SB35 gives a lower-case ё.
    click("SB35");
    EXPECT_EQ(input(), "приПРИ& :ё");
}

TEST_F(KeyboardWindowTest, KeysAppendAtTheEndWhereverTheCaretIs)
{
    test::parts::inputLine(*form)->setText(QStringLiteral("да"));
    // The caret is put at the start, yet the key still appends after the last character.
    test::parts::inputLine(*form)->setCursorPosition(0);
    open();
    click("SB24"); // "
    EXPECT_EQ(input(), "да\"");
}

TEST_F(KeyboardWindowTest, BackspaceAndEnterActOnlyOnALineWithText)
{
    open();
    // On an empty line both keys are disabled. Trace: Д enables them, А gives да, Backspace gives
    // д, a second Backspace empties the line and disables both again.
    EXPECT_FALSE(keyboard->m_backspaceKey->isEnabled());
    EXPECT_FALSE(keyboard->m_enterKey->isEnabled());
    click("SB33"); // Д
    EXPECT_TRUE(keyboard->m_backspaceKey->isEnabled()) << "enabled by the first key";
    EXPECT_TRUE(keyboard->m_enterKey->isEnabled());
    click("SB29"); // А
    click("SB62");
    EXPECT_EQ(input(), "д");
    click("SB62");
    EXPECT_EQ(input(), "");
    EXPECT_FALSE(keyboard->m_backspaceKey->isEnabled());
    EXPECT_FALSE(keyboard->m_enterKey->isEnabled());
}

TEST_F(KeyboardWindowTest, EnterSendsThePhraseAsSpeakDoes)
{
    open();
    for (const char* k : {"SB45", "SB46", "SB38"})
        click(k);
    // The keyboard changes the line while the main window stays disabled, and its Speak button is
    // not refreshed; Enter on the keyboard sends regardless.
    EXPECT_FALSE(test::parts::speakButton(*form)->isEnabled())
        << "the main window's controls are not updated";
    click("SB66");
    // Sending turns при into the user's line При., followed by the base's answer Да?; the input
    // line and the Enter key are then cleared and disabled.
    EXPECT_EQ(test::parts::dialoguePane(*form)->toPlainText(), QStringLiteral("При.\nДа?"));
    EXPECT_EQ(input(), "");
    EXPECT_FALSE(keyboard->m_enterKey->isEnabled());
    // The streamed front() is evaluated only when the expectation fails, that is, when the list
    // has an element.
    EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
}

TEST_F(KeyboardWindowTest, F5AppendsTheCompletionCopiedAtOpeningOnEveryPress)
{
    // A dictionary is written and completion switched on; for пр the lookup puts привет in status
    // panel 0.
    work.writeUtf8Lines("Base/dictionary.dat", {"привет", "кино"});
    test::parts::completionAction(*form)->trigger();
    test::parts::inputLine(*form)->setText(QStringLiteral("пр"));
    form->lookUpCompletion();
    ASSERT_EQ(form->statusPanel(0), QStringLiteral("привет"));
    open();
    // The copy holds only what the line lacks, taken when the window opens: привет minus пр gives
    // ивет.
    EXPECT_EQ(test::u(keyboard->completionCopy()), "ивет");
    // F5 appends the copy and arms the Completion timer for a fresh lookup.
    keyboard->m_completeAction->trigger();
    EXPECT_EQ(input(), "привет");
    EXPECT_TRUE(form->timers().armed(Timer::Completion));
    click("SB23"); // Пробел
    click("SB40"); // К
    form->lookUpCompletion();
    // After a space and К the main window suggests кино, but the keyboard keeps its copy from
    // opening, so the next F5 appends ивет again.
    EXPECT_EQ(form->statusPanel(0), QStringLiteral("кино")) << "suggestions go on meanwhile";
    EXPECT_TRUE(test::parts::completeAction(*form)->isEnabled())
        << "the keyboard keeps the F5 rule in force";
    keyboard->m_completeAction->trigger();
    EXPECT_EQ(input(), "привет кивет");
}

TEST_F(KeyboardWindowTest, F5WithNothingCopiedChangesNothingButStillLooksUp)
{
    test::parts::inputLine(*form)->setText(QStringLiteral("да"));
    open();
    // Sound events and the Completion timer are cleared so the action's own effects show: no
    // sound, because the line stays да, and the timer armed again.
    sound.events.clear();
    form->timers().disarm(Timer::Completion);
    keyboard->m_completeAction->trigger();
    EXPECT_EQ(input(), "да");
    EXPECT_TRUE(sound.events.empty()) << "no change of the line";
    EXPECT_TRUE(form->timers().armed(Timer::Completion)) << "whether completion is on or not";
}

TEST_F(KeyboardWindowTest, AClickNeverMovesTheFocusButTabReachesEveryNamedKey)
{
    open();
    // For every button in the keys panel: Tab-only focus, so a mouse click leaves the focus where
    // it was, and a non-empty accessible name.
    const auto keys = keyboard->m_keysPanel->findChildren<QToolButton*>();
    for (QToolButton* b : keys) {
        EXPECT_EQ(b->focusPolicy(), Qt::TabFocus) << b->objectName().toStdString();
        EXPECT_FALSE(b->accessibleName().isEmpty()) << b->objectName().toStdString();
    }
    EXPECT_EQ(keys.size(), 26 + 33 + 4);
    EXPECT_EQ(keyboard->key("SB29")->accessibleName(), QStringLiteral("Буква А"));
    EXPECT_EQ(keyboard->key("SB62")->accessibleName(), QStringLiteral("Стереть"));
    EXPECT_EQ(keyboard->key("SB23")->accessibleName(), QStringLiteral("Пробел"));
}

TEST_F(KeyboardWindowTest, ArrowsMoveBetweenKeysAndSpacePressesTheFocusedOne)
{
    test::parts::inputLine(*form)->setText(QStringLiteral("д"));
    open();
    QToolButton* a = keyboard->key("SB29"); // А, the first letter of the upper row
    // The focus is set with the Tab reason, as a user reaching the key by Tab would.
    a->setFocus(Qt::TabFocusReason);
    QTest::keyClick(a, Qt::Key_Right);
    QWidget* right = keyboard->focusWidget();
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->accessibleName(), QStringLiteral("Буква Б"));
    QTest::keyClick(right, Qt::Key_Down); // the row below: the letter nearest under it
    QWidget* below = keyboard->focusWidget();
    EXPECT_EQ(below->accessibleName(), QStringLiteral("Буква С"));
    QTest::keyClick(below, Qt::Key_Up); // not the tall Enter key, nearer in height only
    EXPECT_EQ(keyboard->focusWidget(), right);
    // Space presses the focused Б key, adding one letter after д. Sizes are compared in UTF-8
    // bytes, two per Cyrillic letter, so дб gives 4.
    QTest::keyClick(keyboard->focusWidget(), Qt::Key_Space);
    EXPECT_EQ(input().size(), std::string("дб").size());
}

} // namespace
} // namespace talvir
