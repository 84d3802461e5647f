/*
 * Checks the editor window, which sets the external file path and how a phrase is read from it,
 * together with the main window's mode commands. The fixture builds a MainWindow and an attached
 * EditorWindow on the delivered Config.ini, and can rebuild both after a test rewrites the
 * settings; helpers report whether the ControlState timer is armed and read Config.ini back. Tests
 * open the editor through its menu action, edit its fields, close it by OK, Cancel or the window
 * manager, and check row 31, the main window's enabled state, the timers and the restore mark.
 */
#include "common/TextFiles.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "support/MainWindowParts.h"
#include "support/WindowWorld.h"
#include "talvir/gui/EditorWindow.h"
#include "talvir/gui/MainWindow.h"
#include "talvir/gui/SpinEdit.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace talvir {
namespace {
using test::u;

struct EditorWindowTest : ::testing::Test, test::WindowWorld {
    std::unique_ptr<MainWindow> form;
    std::unique_ptr<EditorWindow> editor;

    void SetUp() override
    {
        work.writeUtf8Lines("Base/Words.Dat", {"ПРИВЕТ^Привет!;"});
        std::filesystem::copy_file(std::filesystem::path(TALVIR_SOURCE_DIR) / "data/Config.ini",
                                   work.path() / "Config.ini");
        create();
    }
    void create()
    {
        // The old editor goes first because it was built on the old form; the new form then gets a
        // fresh editor and the attachment.
        editor.reset();
        form = std::make_unique<MainWindow>(services());
        editor = std::make_unique<EditorWindow>(*form);
        form->attachWindows(editor.get(), nullptr, nullptr);
    }
    // Opening the editor disarms ControlState and closing arms it again, as the tests check.
    bool t1Armed() { return form->timers().armed(Timer::ControlState); }
    // Config.ini as lines; index 30 is row 31, the Adres= row.
    Lines config() { return readLines(work.dir(), "Config.ini"); }
};

TEST_F(EditorWindowTest, IsBuiltAsDesigned)
{
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Редактор"));
    EXPECT_EQ(editor->size(), QSize(305, 185));
    EXPECT_FALSE(editor->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(editor->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(editor->m_pathBox->title(), QStringLiteral("Путь файла для внешнего ввода-вывода:"));
    EXPECT_EQ(editor->m_variantBox->title(), QStringLiteral("Считывание фразы из файла:"));
    EXPECT_EQ(editor->m_pathEdit->text(), QStringLiteral("D:\\Txt.Dat"));
    EXPECT_EQ(editor->m_enterVariant->text(), QStringLiteral("По нажатию клавиши [ENTER]"));
    EXPECT_EQ(editor->m_timerVariant->text(), QStringLiteral("По таймеру  каждые:"));
    EXPECT_TRUE(editor->m_enterVariant->isChecked());
    EXPECT_EQ(editor->m_periodEdit->text(), QStringLiteral("1"));
    EXPECT_FALSE(editor->m_periodEdit->isEnabled());
    EXPECT_EQ(editor->m_secondsLabel->text(), QStringLiteral("сек."));
    EXPECT_EQ(editor->m_okButton->text(), QStringLiteral("Хорошо"));
    EXPECT_EQ(editor->m_cancelButton->text(), QStringLiteral("Отмена"));
    // Choosing the timer variant enables the period field; choosing ENTER again disables it.
    editor->m_timerVariant->click();
    EXPECT_TRUE(editor->m_periodEdit->isEnabled());
    editor->m_enterVariant->click();
    EXPECT_FALSE(editor->m_periodEdit->isEnabled());
}

struct LeaveCase {
    const char* name;
    const char* typed;
    bool confirm;
    const char* shown; // the spin edit after closing
    int interval;      // T6 in the timer variant after closing
};
class EditorWindowLeave : public EditorWindowTest,
                          public ::testing::WithParamInterface<LeaveCase> {};
TEST_P(EditorWindowLeave, ConfirmConvertsSecondsCancelKeepsMilliseconds)
{
    const auto& c = GetParam();
    // Armed first, so the test can see opening the editor disarm it and closing arm it again.
    form->timers().arm(Timer::ControlState);
    test::parts::editorAction(*form)->trigger();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_FALSE(form->isEnabled());
    EXPECT_FALSE(t1Armed());

    // Both files are there but empty, so the driver's tick below takes no turn.
    work.writeBytes("Peer.Dat", "");
    work.writeBytes("Txt.Dat", "");
    editor->m_pathEdit->setText(QStringLiteral("E:\\Peer.Dat"));
    editor->m_timerVariant->click();
    // The period is typed in seconds; OK converts it to milliseconds, Cancel leaves the typed text
    // as it is.
    editor->m_periodEdit->setText(QString::fromUtf8(c.typed));
    (c.confirm ? editor->m_okButton : editor->m_cancelButton)->click();

    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(t1Armed());
    EXPECT_EQ(editor->m_periodEdit->text(), QString::fromUtf8(c.shown));
    // Only OK writes the new path into row 31 of Config.ini.
    EXPECT_EQ(config().at(30), c.confirm ? "Adres=E:\\Peer.Dat" : "Adres=D:\\Txt.Dat");

    // One driver tick puts in force the interval now set for SelfTalk.
    form->selfTalkTick();
    EXPECT_EQ(form->timers().interval(Timer::SelfTalk), c.interval);

    // Opening again shows the stored path and 1, whatever period is in force.
    test::parts::editorAction(*form)->trigger();
    EXPECT_EQ(editor->m_periodEdit->text(), QStringLiteral("1"));
    EXPECT_EQ(editor->m_pathEdit->text(),
              c.confirm ? QStringLiteral("E:\\Peer.Dat") : QStringLiteral("D:\\Txt.Dat"));
    EXPECT_TRUE(errors.messages.empty());
}
// Worked cases: 5 s becomes 5000 ms; 36 becomes 36000; 37 is capped at the same 36000; text that
// is no number gives 1000; Cancel leaves 5 shown and an interval of 5.
INSTANTIATE_TEST_SUITE_P(Editor, EditorWindowLeave,
                         ::testing::Values(LeaveCase{"ok5", "5", true, "5000", 5000},
                                           LeaveCase{"ok36", "36", true, "36000", 36000},
                                           LeaveCase{"ok37", "37", true, "36000", 36000},
                                           LeaveCase{"okNotANumber", "пять", true, "1000", 1000},
                                           LeaveCase{"cancel5", "5", false, "5", 5}),
                         test::CaseName());

// The window manager keeps the editor above the disabled main window, even when that is
// clicked.
TEST_F(EditorWindowTest, OpensAboveTheMainWindow)
{
    form->show();
    test::parts::editorAction(*form)->trigger();
    ASSERT_TRUE(editor->isVisible());
    ASSERT_NE(editor->windowHandle(), nullptr);
    // transientParent ties the editor's native window to the main window's.
    EXPECT_EQ(editor->windowHandle()->transientParent(), form->windowHandle());
    EXPECT_NE(form->windowHandle(), nullptr);
}

TEST_F(EditorWindowTest, ClosingByTheWindowManagerIsCancel)
{
    test::parts::editorAction(*form)->trigger();
    editor->m_pathEdit->setText(QStringLiteral("E:\\Other.Dat"));
    // Closing by the window manager acts as Cancel: row 31 keeps the old path, although the field
    // keeps the edit.
    editor->close();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(t1Armed());
    EXPECT_EQ(config().at(30), "Adres=D:\\Txt.Dat");
    EXPECT_EQ(editor->m_pathEdit->text(), QStringLiteral("E:\\Other.Dat")); // in force unsaved
}

// Clearing the path and confirming writes an empty Adres= value but keeps 31 rows, and the editor
// still opens, with an empty path.
TEST_F(EditorWindowTest, AnEmptyPathKeepsRow31AndTheEditorOpensAgain)
{
    test::parts::editorAction(*form)->trigger();
    editor->m_pathEdit->clear();
    editor->m_okButton->click();
    ASSERT_EQ(config().size(), 31u);
    EXPECT_EQ(config().at(30), "Adres=");
    test::parts::editorAction(*form)->trigger();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->m_pathEdit->text(), QString());
    EXPECT_TRUE(errors.messages.empty());
}

TEST_F(EditorWindowTest, ShortSettingsKeepTheEditorClosedWithOneBox)
{
    // A one-line Config.ini has no row 31, so opening the editor reports the index error once,
    // keeps the editor shut and the main window enabled, and leaves ControlState armed.
    work.writeBytes("Config.ini", "Visual effect=Yes\r\n");
    create();
    // Messages from rebuilding on the short file are cleared, so only the editor command's message
    // is checked.
    errors.messages.clear();
    form->timers().arm(Timer::ControlState);
    test::parts::editorAction(*form)->trigger();
    EXPECT_EQ(errors.messages, std::vector<std::string>{"List index out of bounds (30)"});
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(t1Armed());
}

TEST_F(EditorWindowTest, ChangingAFieldRemovesTheRestoreCheckMarkRestoringDoesNot)
{
    ASSERT_TRUE(test::parts::restoreAction(*form)->isChecked());
    test::parts::editorAction(*form)->trigger(); // same path and 1: nothing changes
    EXPECT_TRUE(test::parts::restoreAction(*form)->isChecked());
    test::parts::restoreAction(*form)->trigger(); // the restore command of the appearance menu
    EXPECT_TRUE(test::parts::restoreAction(*form)->isChecked());
    // Restore sets the period field to 1000 and keeps the mark on.
    EXPECT_EQ(editor->m_periodEdit->text(), QStringLiteral("1000"));
    editor->m_periodEdit->setText(QStringLiteral("7"));
    EXPECT_FALSE(test::parts::restoreAction(*form)->isChecked());
    // The mark is put back by hand, to show that a path change clears it too.
    test::parts::restoreAction(*form)->setChecked(true);
    editor->m_pathEdit->setText(QStringLiteral("D:\\Txt2.Dat"));
    EXPECT_FALSE(test::parts::restoreAction(*form)->isChecked());
}

// In Cpu\Cpu mode a driver tick that can only read the file again (the ENTER variant, or no
// phrase in the file) stops the driver, still armed; a change of the file or of the
// editor's fields starts it again.
TEST_F(EditorWindowTest, TheSelfTalkDriverWaitsWithoutTickingUntilTheFileOrTheFieldsChange)
{
    test::parts::cpuCpuAction(*form)->trigger();
    QTimer& driver = form->timers().timer(Timer::SelfTalk);
    form->selfTalkTick(); // the ENTER variant, no file yet
    EXPECT_TRUE(form->timers().armed(Timer::SelfTalk));
    EXPECT_FALSE(driver.isActive());

    work.writeUtf8Lines("Txt.Dat", {"Привет"});
    // The driver is woken by the file's arrival, so the test waits up to five seconds for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.isActive(); }, 5000))
        << "the file's arrival did not wake the driver";
    form->selfTalkTick();
    EXPECT_FALSE(driver.isActive());
    EXPECT_TRUE(test::parts::enterButton(*form)->isEnabled());

    // Any change to an editor field restarts the driver.
    editor->m_timerVariant->click();
    EXPECT_TRUE(driver.isActive()) << "a field of the editor changed";
    work.writeUtf8Lines("Txt.Dat", {""});
    form->selfTalkTick(); // the timer variant finds no phrase
    EXPECT_FALSE(driver.isActive());
    editor->m_pathEdit->setText(QStringLiteral("D:\\Txt2.Dat"));
    EXPECT_TRUE(driver.isActive());

    // Leaving Cpu\Cpu disarms the driver altogether.
    test::parts::cpuUserAction(*form)->trigger();
    EXPECT_FALSE(form->timers().armed(Timer::SelfTalk));
}

TEST_F(EditorWindowTest, ModeCommandsSwitchTheMenuTheStatusAndTheTimers)
{
    form->timers().arm(Timer::ControlState);
    // Cpu\Cpu checks its own item, shows the mode in status panel 2, arms SelfTalk, disarms
    // ControlState and writes a service line to the pane.
    test::parts::cpuCpuAction(*form)->trigger();
    EXPECT_TRUE(test::parts::cpuCpuAction(*form)->isChecked());
    EXPECT_FALSE(test::parts::cpuUserAction(*form)->isChecked());
    EXPECT_EQ(form->statusPanel(2), QStringLiteral("Режим Cpu\\Cpu"));
    EXPECT_TRUE(form->timers().armed(Timer::SelfTalk));
    EXPECT_FALSE(t1Armed());
    EXPECT_TRUE(test::parts::dialoguePane(*form)->toPlainText().contains(
        QStringLiteral("Сервис:   // Режим диалога Cpu\\Cpu.")));

    // The ENTER variant lets ENTER send; the timer variant does not.
    form->selfTalkTick();
    EXPECT_TRUE(test::parts::enterButton(*form)->isEnabled());
    editor->m_timerVariant->click();
    form->selfTalkTick();
    EXPECT_FALSE(test::parts::enterButton(*form)->isEnabled());

    // Text typed before switching back to Cpu\User is cleared by the switch.
    test::parts::inputLine(*form)->setText(QStringLiteral("набранный текст"));
    test::parts::cpuUserAction(*form)->trigger();
    EXPECT_TRUE(test::parts::cpuUserAction(*form)->isChecked());
    EXPECT_FALSE(test::parts::cpuCpuAction(*form)->isChecked());
    EXPECT_TRUE(test::parts::inputLine(*form)->text().isEmpty());
    EXPECT_EQ(form->statusPanel(2), QStringLiteral("Режим Cpu\\User"));
    EXPECT_FALSE(form->timers().armed(Timer::SelfTalk));
    EXPECT_TRUE(t1Armed());
}

} // namespace
} // namespace talvir
