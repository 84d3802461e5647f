// The whole program as main() builds it: its four windows, a conversation typed into the
// input line, and "В&ыход" writing the transcript.
#include "common/Random.h"
#include "support/Fakes.h"
#include "talvir/gui/Program.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace talvir {
namespace {
using Texts = std::vector<std::string>;
namespace fs = std::filesystem;

Texts configRows()
{
    Texts rows(31);
    rows[2] = "Visual effect=No";
    rows[3] = "Sound effect=No";
    rows[6] = rows[7] = rows[8] = "Colour=12632256";
    rows[11] = rows[12] = rows[13] = rows[14] = rows[15] = rows[16] = "Colour=0";
    rows[18] = rows[22] = rows[26] = "Font=MS Sans Serif";
    rows[19] = rows[23] = rows[27] = "Style=[]";
    rows[20] = rows[24] = rows[28] = "Size=8";
    rows[30] = "Adres=D:\\Txt.Dat";
    return rows;
}

// Pools of one line each, so that every draw of the real random source gives one answer.
void writeWorkingDirectory(test::TempWorkDir& work)
{
    work.writeUtf8Lines("Config.ini", configRows());
    work.writeUtf8Lines("Base/Words.Dat", {"ПРИВЕТ^Здравствуй!;", "_КАК ДЕЛА^Отлично!;"});
    work.writeUtf8Lines("Base/W1.Dat", {"А ты как думаешь?"});
    work.writeUtf8Lines("Base/W2.Dat", {"Понятно."});
    for (const char* name :
         {"Povtor.Dat", "X.Dat", "BigString.Dat", "CPUpvt.dat", "Begin.dat", "Pause.Dat"})
        work.writeUtf8Lines(std::string("Base/") + name, {"Ну-ну."});
    work.writeUtf8Lines("Base/AI.dat", {"Заголовок", "Кстати."});
    work.writeBytes("Base/Collection.Dat", "");
    work.writeBytes("Base/Log.dat", "");
}

void type(QLineEdit* input, const char* utf8)
{
    for (const QChar c : QString::fromUtf8(utf8))
        QTest::sendKeyEvent(QTest::Click, input, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

TEST(EndToEnd, AConversationIsAnsweredLearnedAndWrittenToTheLogAtExit)
{
    test::TempWorkDir work;
    writeWorkingDirectory(work);
    SystemRandom random;
    test::FixedClock clock;
    test::RecordingReporter errors;
    test::FakeSound sound;
    Program program({work.dir(), random, clock, errors, &sound});
    TForm1& form = program.form1;
    program.start();
    // The start-up one-shots in their order: the header, then the knowledge-base load.
    form.T12Timer();
    form.T3Timer();

    for (const char* phrase : {"привет", "как дела", "сегодня чудесный вечер"}) {
        type(form.Input, phrase);
        form.T1Timer();
        QTest::keyClick(form.Input, Qt::Key_Return);
        EXPECT_TRUE(form.Input->text().isEmpty()) << phrase;
    }
    EXPECT_EQ(form.RE1->toPlainText().toStdString(),
              "Привет.\nЗдравствуй!\nКак дела.\nОтлично!\nСегодня чудесный вечер.\nПонятно.");

    ASSERT_TRUE(form.isVisible());
    form.N4->trigger();
    EXPECT_FALSE(form.isVisible()) << "the window closes after the log is written";
    EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();

    const std::string sep(53, '=');
    EXPECT_EQ(work.readUtf8Lines("Base/Log.dat"),
              (Texts{"", sep, "Начало диалога: Дата - 15.12.2026   |   Время - 14:05:09",
                     "//Загружено фраз и выражений выученных программой: 2", "",
                     "[14:05:09] USER:     Привет.", "[14:05:09] CPU:     Здравствуй!",
                     "[14:05:09] USER:     Как дела.", "[14:05:09] CPU:     Отлично!",
                     "[14:05:09] USER:     Сегодня чудесный вечер.", "[14:05:09] CPU:     Понятно.",
                     "", "Конец диалога: Дата - 15.12.2026   |   Время - 14:05:09", sep}));
    EXPECT_EQ(work.readUtf8Lines("Base/Words.Dat").back(), "СЕГОДНЯ ЧУДЕСНЫЙ ВЕЧЕР^");
    EXPECT_EQ(work.readUtf8Lines("Base/W2.Dat").back(), "Сегодня чудесный вечер.");
    EXPECT_TRUE(work.readBytes("Base/Words.Dat").ends_with("\r\n"));
}

// Starts the real binary with the given environment on the directory; returns its pid.
pid_t startTalvir(const fs::path& dir, const std::vector<std::string>& env)
{
    std::vector<char*> envp;
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const std::string workdir = dir.string();
    char* argv[] = {const_cast<char*>(TALVIR_BINARY), const_cast<char*>("--workdir"),
                    const_cast<char*>(workdir.c_str()), nullptr};
    const int rc = posix_spawn(&pid, TALVIR_BINARY, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

TEST(EndToEnd, TheRealProgramStartsOnTheDeliveredFilesAndLeavesThemAlone)
{
    test::TempWorkDir work;
    fs::copy(fs::path(TALVIR_SOURCE_DIR) / "data", work.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string wordsBefore = work.readBytes("Base/Words.Dat");
    const pid_t pid =
        startTalvir(work.path(), {"QT_QPA_PLATFORM=offscreen", "HOME=" + work.path().string()});
    ASSERT_GT(pid, 0);
    // Long enough for every start-up one-shot; the program must still be running.
    for (int i = 0; i < 30; ++i) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, WNOHANG), 0)
            << "talvir ended early: " << work.readBytes("stderr.txt");
        ::usleep(50'000);
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(work.readBytes("Base/Log.dat"), "") << "only В&ыход writes the transcript";
    EXPECT_EQ(work.readBytes("Base/Words.Dat"), wordsBefore);
    EXPECT_EQ(work.readBytes("stderr.txt").find("Cannot"), std::string::npos);
}

TEST(EndToEnd, WithoutADisplayTheProgramSaysSoInOneLine)
{
    test::TempWorkDir work;
    const pid_t pid = startTalvir(work.path(), {"HOME=" + work.path().string()});
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    const std::string err = work.readBytes("stderr.txt");
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

} // namespace
} // namespace talvir
