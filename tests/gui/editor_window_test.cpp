#include "common/TextFiles.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "support/WindowWorld.h"
#include "talvir/gui/SpinEdit.h"
#include "talvir/gui/TForm1.h"
#include "talvir/gui/TForm2.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace talvir {
namespace {
using test::u;

struct EditorWindow : ::testing::Test, test::WindowWorld {
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TForm2> editor;

    void SetUp() override
    {
        work.writeUtf8Lines("Base/Words.Dat", {"ПРИВЕТ^Привет!;"});
        std::filesystem::copy_file(std::filesystem::path(TALVIR_SOURCE_DIR) / "data/Config.ini",
                                   work.path() / "Config.ini");
        create();
    }
    void create()
    {
        editor.reset();
        form = std::make_unique<TForm1>(services());
        editor = std::make_unique<TForm2>(*form);
        form->attachForms(editor.get(), nullptr, nullptr);
    }
    bool t1Armed() { return form->timers().armed(Timer::ControlState); }
    Lines config() { return readLines(work.dir(), "Config.ini"); }
};

TEST_F(EditorWindow, IsBuiltAsDesigned)
{
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Редактор"));
    EXPECT_EQ(editor->size(), QSize(305, 185));
    EXPECT_FALSE(editor->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(editor->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(editor->GroupBox1->title(), QStringLiteral("Путь файла для внешнего ввода-вывода:"));
    EXPECT_EQ(editor->GroupBox2->title(), QStringLiteral("Считывание фразы из файла:"));
    EXPECT_EQ(editor->Edit1->text(), QStringLiteral("D:\\Txt.Dat"));
    EXPECT_EQ(editor->RB1->text(), QStringLiteral("По нажатию клавиши [ENTER]"));
    EXPECT_EQ(editor->RB2->text(), QStringLiteral("По таймеру  каждые:"));
    EXPECT_TRUE(editor->RB1->isChecked());
    EXPECT_EQ(editor->SpinEdit1->text(), QStringLiteral("1"));
    EXPECT_FALSE(editor->SpinEdit1->isEnabled());
    EXPECT_EQ(editor->Label1->text(), QStringLiteral("сек."));
    EXPECT_EQ(editor->Button1->text(), QStringLiteral("Хорошо"));
    EXPECT_EQ(editor->Button2->text(), QStringLiteral("Отмена"));
    editor->RB2->click();
    EXPECT_TRUE(editor->SpinEdit1->isEnabled());
    editor->RB1->click();
    EXPECT_FALSE(editor->SpinEdit1->isEnabled());
}

struct LeaveCase {
    const char* name;
    const char* typed;
    bool confirm;
    const char* shown; // the spin edit after closing
    int interval;      // T6 in the timer variant after closing
};
class EditorWindowLeave : public EditorWindow, public ::testing::WithParamInterface<LeaveCase> {};
TEST_P(EditorWindowLeave, ConfirmConvertsSecondsCancelKeepsMilliseconds)
{
    const auto& c = GetParam();
    form->timers().arm(Timer::ControlState);
    form->N38->trigger();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_FALSE(form->isEnabled());
    EXPECT_FALSE(t1Armed());

    // Both files are there but empty, so the driver's tick below takes no turn.
    work.writeBytes("Peer.Dat", "");
    work.writeBytes("Txt.Dat", "");
    editor->Edit1->setText(QStringLiteral("E:\\Peer.Dat"));
    editor->RB2->click();
    editor->SpinEdit1->setText(QString::fromUtf8(c.typed));
    (c.confirm ? editor->Button1 : editor->Button2)->click();

    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(t1Armed());
    EXPECT_EQ(editor->SpinEdit1->text(), QString::fromUtf8(c.shown));
    EXPECT_EQ(config().at(30), c.confirm ? "Adres=E:\\Peer.Dat" : "Adres=D:\\Txt.Dat");

    form->T6Timer();
    EXPECT_EQ(form->timers().interval(Timer::SelfTalk), c.interval);

    // Opening again shows the stored path and 1, whatever period is in force.
    form->N38->trigger();
    EXPECT_EQ(editor->SpinEdit1->text(), QStringLiteral("1"));
    EXPECT_EQ(editor->Edit1->text(),
              c.confirm ? QStringLiteral("E:\\Peer.Dat") : QStringLiteral("D:\\Txt.Dat"));
    EXPECT_TRUE(errors.messages.empty());
}
INSTANTIATE_TEST_SUITE_P(Editor, EditorWindowLeave,
                         ::testing::Values(LeaveCase{"ok5", "5", true, "5000", 5000},
                                           LeaveCase{"ok36", "36", true, "36000", 36000},
                                           LeaveCase{"ok37", "37", true, "36000", 36000},
                                           LeaveCase{"okNotANumber", "пять", true, "1000", 1000},
                                           LeaveCase{"cancel5", "5", false, "5", 5}),
                         test::CaseName());

TEST_F(EditorWindow, ClosingByTheWindowManagerIsCancel)
{
    form->N38->trigger();
    editor->Edit1->setText(QStringLiteral("E:\\Other.Dat"));
    editor->close();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(t1Armed());
    EXPECT_EQ(config().at(30), "Adres=D:\\Txt.Dat");
    EXPECT_EQ(editor->Edit1->text(), QStringLiteral("E:\\Other.Dat")); // in force unsaved
}

TEST_F(EditorWindow, AnEmptyPathKeepsRow31AndTheEditorOpensAgain)
{
    form->N38->trigger();
    editor->Edit1->clear();
    editor->Button1->click();
    ASSERT_EQ(config().size(), 31u);
    EXPECT_EQ(config().at(30), "Adres=");
    form->N38->trigger();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->Edit1->text(), QString());
    EXPECT_TRUE(errors.messages.empty());
}

TEST_F(EditorWindow, ShortSettingsKeepTheEditorClosedWithOneBox)
{
    work.writeBytes("Config.ini", "Visual effect=Yes\r\n");
    create();
    errors.messages.clear();
    form->timers().arm(Timer::ControlState);
    form->N38->trigger();
    EXPECT_EQ(errors.messages, std::vector<std::string>{"List index out of bounds (30)"});
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(t1Armed());
}

TEST_F(EditorWindow, ChangingAFieldRemovesTheRestoreCheckMarkRestoringDoesNot)
{
    ASSERT_TRUE(form->N13->isChecked());
    form->N38->trigger(); // same path and 1: nothing changes
    EXPECT_TRUE(form->N13->isChecked());
    form->N13->trigger(); // the restore command of the appearance menu
    EXPECT_TRUE(form->N13->isChecked());
    EXPECT_EQ(editor->SpinEdit1->text(), QStringLiteral("1000"));
    editor->SpinEdit1->setText(QStringLiteral("7"));
    EXPECT_FALSE(form->N13->isChecked());
    form->N13->setChecked(true);
    editor->Edit1->setText(QStringLiteral("D:\\Txt2.Dat"));
    EXPECT_FALSE(form->N13->isChecked());
}

TEST_F(EditorWindow, ModeCommandsSwitchTheMenuTheStatusAndTheTimers)
{
    form->timers().arm(Timer::ControlState);
    form->Cpu31->trigger();
    EXPECT_TRUE(form->Cpu31->isChecked());
    EXPECT_FALSE(form->CpuUser1->isChecked());
    EXPECT_EQ(form->statusPanel(2), QStringLiteral("Режим Cpu\\Cpu"));
    EXPECT_TRUE(form->timers().armed(Timer::SelfTalk));
    EXPECT_FALSE(t1Armed());
    EXPECT_TRUE(
        form->RE1->toPlainText().contains(QStringLiteral("Сервис:   // Режим диалога Cpu\\Cpu.")));

    // The ENTER variant lets ENTER send; the timer variant does not.
    form->T6Timer();
    EXPECT_TRUE(form->Talk->isEnabled());
    editor->RB2->click();
    form->T6Timer();
    EXPECT_FALSE(form->Talk->isEnabled());

    form->Input->setText(QStringLiteral("набранный текст"));
    form->CpuUser1->trigger();
    EXPECT_TRUE(form->CpuUser1->isChecked());
    EXPECT_FALSE(form->Cpu31->isChecked());
    EXPECT_TRUE(form->Input->text().isEmpty());
    EXPECT_EQ(form->statusPanel(2), QStringLiteral("Режим Cpu\\User"));
    EXPECT_FALSE(form->timers().armed(Timer::SelfTalk));
    EXPECT_TRUE(t1Armed());
}

} // namespace
} // namespace talvir
