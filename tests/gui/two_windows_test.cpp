#include "common/TextFiles.h"
#include "support/Fakes.h"
#include "talvir/gui/SpinEdit.h"
#include "talvir/gui/TForm1.h"
#include "talvir/gui/TForm2.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace talvir {
namespace {

// One copy of the program in its own working directory, pointed at a shared file and
// switched to Cpu\Cpu with the timer variant.
struct Copy {
    Copy(const std::vector<std::string>& words, const std::string& shared)
    {
        work.writeUtf8Lines("Base/Words.Dat", words);
        std::filesystem::copy_file(std::filesystem::path(TALVIR_SOURCE_DIR) / "data/Config.ini",
                                   work.path() / "Config.ini");
        form = std::make_unique<TForm1>(Services{work.dir(), random, clock, errors, &sound});
        editor = std::make_unique<TForm2>(*form);
        form->attachForms(editor.get(), nullptr, nullptr);
        form->N38->trigger();
        editor->Edit1->setText(QString::fromStdString(shared));
        editor->RB2->click();
        editor->Button1->click();
        form->Cpu31->trigger();
    }
    QString transcript() const { return form->RE1->toPlainText(); }

    test::TempWorkDir work;
    struct Lowest final : RandomSource {
        void reseed() override {}
        int draw(int a, int) override { return a; }
    } random;
    test::FixedClock clock;
    test::RecordingReporter errors;
    test::FakeSound sound;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TForm2> editor;
};

TEST(TwoWindows, TwoCopiesConverseThroughTheSharedFileInTheTimerVariant)
{
    test::TempWorkDir shared;
    const auto file = (shared.path() / "Txt.Dat").string();
    shared.writeUtf8Lines("Txt.Dat", {"Привет"});
    Copy first({"ПРИВЕТ^Как дела?;", "ХОРОШО^Чем займёмся?;"}, file);
    Copy second({"ДЕЛА^Хорошо.;", "ЗАЙМ^Поболтаем. Привет!;"}, file);

    for (int round = 0; round < 2; ++round) {
        first.form->T6Timer();
        second.form->T6Timer();
    }
    first.form->T6Timer(); // answers the second copy's last reply
    EXPECT_TRUE(first.transcript().contains(QStringLiteral("Хорошо.")));
    EXPECT_TRUE(first.transcript().contains(QStringLiteral("Поболтаем. Привет!")));
    EXPECT_TRUE(second.transcript().contains(QStringLiteral("Как дела?")));
    EXPECT_TRUE(second.transcript().contains(QStringLiteral("Чем займёмся?")));
    EXPECT_EQ(readLines(shared.dir(), "Txt.Dat").size(), 1u);
    EXPECT_EQ(first.form->timers().interval(Timer::SelfTalk), 1000);
    EXPECT_TRUE(first.errors.messages.empty());
    EXPECT_TRUE(second.errors.messages.empty());
}

TEST(TwoWindows, EnterTakesTheFilesPhraseEvenWithSpeakDisabledAndEmptiesTheInput)
{
    test::TempWorkDir shared;
    const auto file = (shared.path() / "Txt.Dat").string();
    shared.writeUtf8Lines("Txt.Dat", {"Привет"});
    Copy copy({"ПРИВЕТ^Как дела?;", "НАБРАННЫЙ^Не то.;"}, file);
    copy.editor->RB1->click();
    copy.form->Speak->setEnabled(false);
    copy.form->Input->setText(QStringLiteral("набранный текст"));
    copy.form->T6Timer();
    ASSERT_TRUE(copy.form->Talk->isEnabled());
    copy.form->Talk->click();
    EXPECT_TRUE(copy.transcript().contains(QStringLiteral("Как дела?")));
    EXPECT_FALSE(copy.transcript().contains(QStringLiteral("Не то.")));
    EXPECT_TRUE(copy.form->Input->text().isEmpty());
    EXPECT_EQ(shared.readUtf8Lines("Txt.Dat"), std::vector<std::string>{"Как дела?"});
}

} // namespace
} // namespace talvir
