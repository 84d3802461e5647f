// The whole program as main() builds it: its four windows, a conversation typed into the
// input line, and "В&ыход" writing the transcript.
#include "common/Random.h"
#include "support/Fakes.h"
#include "support/MainWindowParts.h"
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
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace talvir {
namespace {
using Texts = std::vector<std::string>;
namespace fs = std::filesystem;

// Values are put at fixed indexes of 31 rows, and the rows not set stay empty lines in Config.ini.
// The colour, font, style and size settings repeat in three groups.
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
    // Collection.Dat and Log.dat start empty, so the log read back at the end holds only this
    // run's session block.
    work.writeBytes("Base/Collection.Dat", "");
    work.writeBytes("Base/Log.dat", "");
}

// Each character goes in as a click with Qt::Key_unknown and the character as its text. The line
// edit inserts the text, which works for Cyrillic letters that have no key code.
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
    // Every pool holds one line, so the real random source cannot change an answer. The clock is
    // fixed, so every log time reads the same.
    Program program({work.dir(), random, clock, errors, &sound});
    MainWindow& form = program.mainWindow;
    program.start();
    // The start-up one-shots in their order: the header, then the knowledge-base load.
    form.writeLogHeader();
    form.showLoadCount();

    for (const char* phrase : {"привет", "как дела", "сегодня чудесный вечер"}) {
        type(test::parts::inputLine(form), phrase);
        // No event loop runs, so the controls are refreshed by hand. Enter sends only when the
        // control state shows a non-empty line.
        form.updateControls();
        QTest::keyClick(test::parts::inputLine(form), Qt::Key_Return);
        EXPECT_TRUE(test::parts::inputLine(form)->text().isEmpty()) << phrase;
    }
    // Each user phrase shows with a capital letter and a full stop, followed by its answer. The
    // third phrase is not in Words.Dat and is answered from W2.Dat's only line.
    EXPECT_EQ(test::parts::dialoguePane(form)->toPlainText().toStdString(),
              "Привет.\nЗдравствуй!\nКак дела.\nОтлично!\nСегодня чудесный вечер.\nПонятно.");

    ASSERT_TRUE(form.isVisible());
    // The exit command writes the whole transcript to Log.dat and then closes the window.
    test::parts::exitAction(form)->trigger();
    EXPECT_FALSE(form.isVisible()) << "the window closes after the log is written";
    EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();

    // The 53 '=' signs open and close one session block of the log.
    const std::string sep(53, '=');
    EXPECT_EQ(work.readUtf8Lines("Base/Log.dat"),
              (Texts{"", sep, "Начало диалога: Дата - 15.12.2026   |   Время - 14:05:09",
                     "//Загружено фраз и выражений выученных программой: 2", "",
                     "[14:05:09] USER:     Привет.", "[14:05:09] CPU:     Здравствуй!",
                     "[14:05:09] USER:     Как дела.", "[14:05:09] CPU:     Отлично!",
                     "[14:05:09] USER:     Сегодня чудесный вечер.", "[14:05:09] CPU:     Понятно.",
                     "", "Конец диалога: Дата - 15.12.2026   |   Время - 14:05:09", sep}));
    // The unknown phrase is learned: Words.Dat gains it in upper case with an empty answer after
    // '^', and W2.Dat gains it as displayed.
    EXPECT_EQ(work.readUtf8Lines("Base/Words.Dat").back(), "СЕГОДНЯ ЧУДЕСНЫЙ ВЕЧЕР^");
    EXPECT_EQ(work.readUtf8Lines("Base/W2.Dat").back(), "Сегодня чудесный вечер.");
    // The rewritten Words.Dat keeps CRLF line ends through to the last line.
    EXPECT_TRUE(work.readBytes("Base/Words.Dat").ends_with("\r\n"));
}

// Starts the real binary with the given environment on the directory; returns its pid.
pid_t startTalvir(const fs::path& dir, const std::vector<std::string>& env)
{
    // Only the given strings form the child's environment, so nothing of the test's own
    // environment, such as a display, leaks in. The pointers borrow from env, which outlives the
    // spawn.
    std::vector<char*> envp;
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child runs inside the directory, and its stderr is truncated into stderr.txt there, so
    // each test reads only its own run's output.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const std::string workdir = dir.string();
    char* argv[] = {const_cast<char*>(TALVIR_BINARY), const_cast<char*>("--workdir"),
                    const_cast<char*>(workdir.c_str()), nullptr};
    const int rc = posix_spawn(&pid, TALVIR_BINARY, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn gives -1, which the callers' ASSERT_GT rejects.
    return rc == 0 ? pid : -1;
}

// The files of a folder that a program has read, seen as they are closed after reading.
class BaseReads {
public:
    // IN_CLOSE_NOWRITE fires when a file opened without write access is closed, which marks a
    // finished read. If inotify cannot start, m_watch is -1 and watching() reports false.
    explicit BaseReads(const fs::path& folder)
        : m_fd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)),
          m_watch(m_fd < 0 ? -1 : ::inotify_add_watch(m_fd, folder.c_str(), IN_CLOSE_NOWRITE))
    {
    }
    ~BaseReads()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool watching() const { return m_watch >= 0; }

    // Waits until the file has been read, or the process has ended; a guard against
    // hanging ends the wait after a minute.
    bool waitFor(const std::string& name, pid_t pid)
    {
        // 600 rounds of a 100 ms poll make the one-minute limit.
        for (int guard = 0; guard < 600; ++guard) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                alignas(inotify_event) char buffer[4096];
                const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
                // Events are records of different lengths: each is the header plus len bytes of
                // its name, so the walk steps by both.
                for (ssize_t at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                    if (e->len > 0 && name == e->name)
                        return true;
                    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                }
            }
            siginfo_t ended{};
            // WNOWAIT leaves the ended child unreaped, so the caller's waitpid can still collect
            // its status. An error from waitid, such as there being no such child, also ends the
            // wait.
            if (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
                ended.si_pid != 0)
                return false; // left for the caller to collect
        }
        return false;
    }

private:
    int m_fd;
    int m_watch;
};

TEST(EndToEnd, TheRealProgramStartsOnTheDeliveredFilesAndLeavesThemAlone)
{
    test::TempWorkDir work;
    fs::copy(fs::path(TALVIR_SOURCE_DIR) / "data", work.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string wordsBefore = work.readBytes("Base/Words.Dat");
    // The knowledge-base numbers are the last start-up one-shot, a second after the others;
    // X.Dat is the last file they read.
    BaseReads reads(work.path() / "Base");
    ASSERT_TRUE(reads.watching());
    const pid_t pid =
        startTalvir(work.path(), {"QT_QPA_PLATFORM=offscreen", "HOME=" + work.path().string()});
    ASSERT_GT(pid, 0);
    const bool statisticsRead = reads.waitFor("X.Dat", pid);
    int status = 0;
    // With WNOHANG, 0 means the child is still running, so the program did not stop on its own
    // after starting.
    ASSERT_EQ(::waitpid(pid, &status, WNOHANG), 0)
        << "talvir ended early: " << work.readBytes("stderr.txt");
    EXPECT_TRUE(statisticsRead) << "the start-up one-shots never read the knowledge base";
    ::kill(pid, SIGTERM);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The program is expected to die from the signal itself rather than exit.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(work.readBytes("Base/Log.dat"), "") << "only В&ыход writes the transcript";
    EXPECT_EQ(work.readBytes("Base/Words.Dat"), wordsBefore);
    // Errors the program reports begin with "Cannot", as in "Cannot open file ...", so none may
    // appear on stderr.
    EXPECT_EQ(work.readBytes("stderr.txt").find("Cannot"), std::string::npos);
}

TEST(EndToEnd, WithoutADisplayTheProgramSaysSoInOneLine)
{
    test::TempWorkDir work;
    // The environment holds only HOME and no platform setting, so the program finds no display to
    // open.
    const pid_t pid = startTalvir(work.path(), {"HOME=" + work.path().string()});
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    const std::string err = work.readBytes("stderr.txt");
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    // Exactly one newline means the message is a single line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

} // namespace
} // namespace talvir
