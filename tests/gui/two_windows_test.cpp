/*
 * Runs two whole MainWindow copies side by side, each in its own work directory, exchanging
 * phrases through one shared Txt.Dat in self-talk mode. Copy builds a copy: its knowledge base, a
 * Config.ini taken from the source tree, an EditorWindow used to set the shared path and variant,
 * then a switch to Cpu\Cpu. The tests call selfTalkTick by hand, not through timers, and check the
 * dialogue panes, the shared file and the recorded errors.
 */
#include "common/TextFiles.h"
#include "support/Fakes.h"
#include "support/MainWindowParts.h"
#include "talvir/gui/EditorWindow.h"
#include "talvir/gui/MainWindow.h"
#include "talvir/gui/SpinEdit.h"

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
        // Each entry is "KEY^reply;"; a phrase containing the key, ignoring case, gets that reply,
        // as the tests' exchanges show.
        work.writeUtf8Lines("Base/Words.Dat", words);
        std::filesystem::copy_file(std::filesystem::path(TALVIR_SOURCE_DIR) / "data/Config.ini",
                                   work.path() / "Config.ini");
        form = std::make_unique<MainWindow>(Services{work.dir(), random, clock, errors, &sound});
        editor = std::make_unique<EditorWindow>(*form);
        form->attachWindows(editor.get(), nullptr, nullptr);
        // Opens the editor through the main window's action, then sets the shared path, picks the
        // timer variant and confirms with OK.
        test::parts::editorAction(*form)->trigger();
        editor->m_pathEdit->setText(QString::fromStdString(shared));
        editor->m_timerVariant->click();
        editor->m_okButton->click();
        test::parts::cpuCpuAction(*form)->trigger();
    }
    QString transcript() const { return test::parts::dialoguePane(*form)->toPlainText(); }

    test::TempWorkDir work;
    // draw always returns its lower bound, so every random choice in the copy is fixed from run to
    // run.
    struct Lowest final : RandomSource {
        void reseed() override {}
        int draw(int a, int) override { return a; }
    } random;
    test::FixedClock clock;
    test::RecordingReporter errors;
    test::FakeSound sound;
    // form and editor are declared after the fakes, so they are destroyed before the objects
    // passed to them in Services.
    std::unique_ptr<MainWindow> form;
    std::unique_ptr<EditorWindow> editor;
};

TEST(TwoWindows, TwoCopiesConverseThroughTheSharedFileInTheTimerVariant)
{
    test::TempWorkDir shared;
    const auto file = (shared.path() / "Txt.Dat").string();
    shared.writeUtf8Lines("Txt.Dat", {"Привет"});
    // Trace: Привет → first "Как дела?" → second (ДЕЛА) "Хорошо." → first "Чем займёмся?" → second
    // (ЗАЙМ) "Поболтаем. Привет!", which the extra tick below lets the first copy read.
    Copy first({"ПРИВЕТ^Как дела?;", "ХОРОШО^Чем займёмся?;"}, file);
    Copy second({"ДЕЛА^Хорошо.;", "ЗАЙМ^Поболтаем. Привет!;"}, file);

    for (int round = 0; round < 2; ++round) {
        first.form->selfTalkTick();
        second.form->selfTalkTick();
    }
    first.form->selfTalkTick(); // answers the second copy's last reply
    EXPECT_TRUE(first.transcript().contains(QStringLiteral("Хорошо.")));
    EXPECT_TRUE(first.transcript().contains(QStringLiteral("Поболтаем. Привет!")));
    EXPECT_TRUE(second.transcript().contains(QStringLiteral("Как дела?")));
    EXPECT_TRUE(second.transcript().contains(QStringLiteral("Чем займёмся?")));
    // Each turn replaces the shared file's contents, so one line is left after all the turns.
    EXPECT_EQ(readLines(shared.dir(), "Txt.Dat").size(), 1u);
    // The timer variant runs self-talk every 1000 ms.
    EXPECT_EQ(first.form->timers().interval(Timer::SelfTalk), 1000);
    EXPECT_TRUE(first.errors.messages.empty());
    EXPECT_TRUE(second.errors.messages.empty());
}

TEST(TwoWindows, EnterTakesTheFilesPhraseEvenWithSpeakDisabledAndEmptiesTheInput)
{
    test::TempWorkDir shared;
    const auto file = (shared.path() / "Txt.Dat").string();
    shared.writeUtf8Lines("Txt.Dat", {"Привет"});
    // The typed text would match НАБРАННЫЙ and give "Не то.", so its absence shows Enter answered
    // the file's "Привет" instead.
    Copy copy({"ПРИВЕТ^Как дела?;", "НАБРАННЫЙ^Не то.;"}, file);
    copy.editor->m_enterVariant->click();
    // Disabling Speak shows that the Enter variant does not depend on it.
    test::parts::speakButton(*copy.form)->setEnabled(false);
    test::parts::inputLine(*copy.form)->setText(QStringLiteral("набранный текст"));
    copy.form->selfTalkTick();
    ASSERT_TRUE(test::parts::enterButton(*copy.form)->isEnabled());
    test::parts::enterButton(*copy.form)->click();
    EXPECT_TRUE(copy.transcript().contains(QStringLiteral("Как дела?")));
    EXPECT_FALSE(copy.transcript().contains(QStringLiteral("Не то.")));
    EXPECT_TRUE(test::parts::inputLine(*copy.form)->text().isEmpty());
    // The reply replaces the file's phrase.
    EXPECT_EQ(shared.readUtf8Lines("Txt.Dat"), std::vector<std::string>{"Как дела?"});
}

} // namespace
} // namespace talvir
