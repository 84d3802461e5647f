// The real talvir binary held in conversation through standard input and output, with no
// display, on a small knowledge base of its own.
#ifdef TALVIR_BINARY

#include "support/Fakes.h"
#include "support/InstalledConfig.h"
#include "support/Processes.h"
#include "support/RunProgram.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <regex>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace talvir {
namespace {
using Texts = std::vector<std::string>;

// Splits text at '\n' with getline. A final line without '\n' is still returned, empty text gives
// no lines, and a CR before '\n' stays in its line.
Texts linesOf(const std::string& text)
{
    Texts lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// What the console says without being asked, besides its replies.
const std::string kGreeting = "Добрый день!";
// The fixture writes this as the second line of AI.dat, after a heading line; it is the line the
// runs may print unasked after a reply.
const std::string kRemark = "Кстати.";

// One work directory for the real binary. Config.ini comes from the installed config with visual
// and sound effects off, and Base is minimal: each pool holds a single line, so every reply is
// known in advance.
struct ConsoleFixture {
    test::TempWorkDir work;

    ConsoleFixture()
    {
        auto config = test::installedConfig();
        // Entries 2 and 3 of the installed config are overwritten so that the run needs no display
        // and plays no sound.
        config[2] = "Visual effect=No";
        config[3] = "Sound effect=No";
        work.writeUtf8Lines("Config.ini", config);
        // The "@" closing the ПОКА line marks a farewell; the farewell tests show that its reply
        // ends the session.
        work.writeUtf8Lines("Base/Words.Dat", {"ПРИВЕТ^Здравствуй!;", "ПОКА^До свидания!;@"});
        work.writeUtf8Lines("Base/W1.Dat", {"Не знаю?"});
        work.writeUtf8Lines("Base/W2.Dat", {"Понятно."});
        work.writeUtf8Lines("Base/AI.dat", {"Заголовок", kRemark});
        work.writeUtf8Lines("Base/Begin.dat", {kGreeting});
        work.writeUtf8Lines("Base/Pause.Dat", {"Ты здесь?"});
        for (const char* name : {"Povtor.Dat", "X.Dat", "BigString.Dat", "CPUpvt.dat"})
            work.writeUtf8Lines(std::string("Base/") + name, {"Ну-ну."});
        // Both files exist but are empty, so after a run Log.dat holds only the blocks that run
        // appended.
        work.writeBytes("Base/Collection.Dat", "");
        work.writeBytes("Base/Log.dat", "");
    }

    // Runs the binary in console mode on this directory with the given standard input; with
    // transcript set, lines are printed in the log's "[time] USER:/CPU:" form. HOME points into
    // the work directory so no run touches the real user's directory, and LC_ALL=C gives every run
    // the same locale.
    test::ProgramResult talk(const std::string& input, bool transcript = false)
    {
        std::vector<std::string> args{TALVIR_BINARY, "--console", "--workdir",
                                      work.path().string()};
        if (transcript)
            args.push_back("--transcript");
        auto env = test::withoutDisplay();
        env["HOME"] = work.path().string();
        env["LC_ALL"] = "C";
        return test::runProgram({args, input, env, {}});
    }
};

// The printed lines without a leading greeting.
Texts withoutGreeting(Texts lines, const std::string& greeting = kGreeting)
{
    // Only the first line is checked, because the greeting comes at the start if it comes at all.
    // ends_with lets a transcript prefix stand before it.
    if (!lines.empty() && lines.front().ends_with(greeting))
        lines.erase(lines.begin());
    return lines;
}

TEST(ConsoleProgram, AnswersAKnownPhraseLearnsAnUnknownOneAndLogsBothAtTheEnd)
{
    ConsoleFixture f;
    const auto run = f.talk("привет\nсегодня тёплый вечер\n", true);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    // "[time] USER:     ..." and "[time] CPU:     ...", with the greeting and the remark
    // each where they may come.
    const Texts printed = withoutGreeting(linesOf(run.out), "CPU:     " + kGreeting);
    Texts bare;
    // Captures the speaker and the text that follows exactly five spaces after the colon.
    const std::regex stamped(R"(\[\d\d:\d\d:\d\d\] (USER:|CPU:) {5}(.*))");
    for (const auto& line : printed) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, stamped)) << line;
        bare.push_back(m[1].str() + " " + m[2].str());
    }
    // A fifth line can only be a remark after the last reply; four lines is the fixed part.
    if (bare.size() == 5) {
        EXPECT_EQ(bare.back(), "CPU: " + kRemark) << "only a remark may follow the reply";
    }
    // Cutting to four lines drops that optional remark, so the fixed part can be compared whole.
    bare.resize(std::min<size_t>(bare.size(), 4));
    // Both phrases come back capitalised and closed with a period. The unknown phrase is answered
    // with the only line of W2.Dat.
    EXPECT_EQ(bare, (Texts{"USER: Привет.", "CPU: Здравствуй!", "USER: Сегодня тёплый вечер.",
                           "CPU: Понятно."}));

    // Learned, in Windows-1251 with CR LF.
    EXPECT_TRUE(f.work.readBytes("Base/Words.Dat").ends_with(test::w("СЕГОДНЯ ТЁПЛЫЙ ВЕЧЕР^\r\n")));
    EXPECT_EQ(f.work.readUtf8Lines("Base/W2.Dat").back(), "Сегодня тёплый вечер.");

    // The log block holds exactly the lines printed, framed as "Выход" frames them.
    const Texts log = f.work.readUtf8Lines("Base/Log.dat");
    // Five header lines, then every printed line, then three closing lines: a blank, the end stamp
    // and the separator.
    ASSERT_EQ(log.size(), 5 + linesOf(run.out).size() + 3);
    const std::string sep(53, '=');
    EXPECT_EQ(log[0], "");
    EXPECT_EQ(log[1], sep);
    EXPECT_TRUE(std::regex_match(
        log[2],
        std::regex(R"(Начало диалога: Дата - \d\d\.\d\d\.\d{4}   \|   Время - \d\d:\d\d:\d\d)")))
        << log[2];
    // 2 is the number of lines in Words.Dat when the run began.
    EXPECT_EQ(log[3], "//Загружено фраз и выражений выученных программой: 2");
    EXPECT_EQ(log[4], "");
    // The middle of the block equals standard output line for line, greeting and any remark
    // included.
    EXPECT_EQ(Texts(log.begin() + 5, log.end() - 3), linesOf(run.out));
    EXPECT_EQ(log[log.size() - 3], "");
    EXPECT_TRUE(log[log.size() - 2].starts_with("Конец диалога: Дата - ")) << log[log.size() - 2];
    EXPECT_EQ(log.back(), sep);
}

// ":undo" in a later run takes back what the earlier run taught; ":why" explains a reply.
TEST(ConsoleProgram, UndoInALaterRunTakesBackTheLastDialoguesLearning)
{
    ConsoleFixture f;
    const std::string words = f.work.readBytes("Base/Words.Dat");
    const std::string pool = f.work.readBytes("Base/W2.Dat");
    const auto taught = f.talk("сегодня тёплый вечер\n");
    ASSERT_EQ(taught.status, 0) << taught.err;
    // The first run must have changed the base, or the undo below would prove nothing.
    ASSERT_NE(f.work.readBytes("Base/Words.Dat"), words);

    // The second run is a new process. ":why" after a known phrase names the matched key, and
    // ":undo" reverses what the earlier run learned.
    const auto undone = f.talk("привет\n:why\n:undo\n");
    ASSERT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(undone.err, "");
    const std::string& out = undone.out;
    EXPECT_NE(out.find("Ключ: ПРИВЕТ\n"), std::string::npos) << out;
    // The two changes are the key added to Words.Dat and the line added to W2.Dat. Afterwards both
    // files are byte for byte what they were before the first run.
    EXPECT_NE(out.find("Отменено изменений: 2.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("- ключ «СЕГОДНЯ ТЁПЛЫЙ ВЕЧЕР» (Base\\Words.Dat)\n"), std::string::npos)
        << out;
    EXPECT_EQ(f.work.readBytes("Base/Words.Dat"), words);
    EXPECT_EQ(f.work.readBytes("Base/W2.Dat"), pool);
}

TEST(ConsoleProgram, TheAnswerToTheProgramsLineIsAttachedToIt)
{
    // Two turns in three attach the answer; the third arms a remark instead. Each run
    // must be one of the two, and some run attaches.
    bool attached = false;
    // The binary draws real random numbers here, so any run may go either way, and each branch is
    // checked in full. The loop stops at the first run that attaches.
    for (int run = 0; run < 12 && !attached; ++run) {
        ConsoleFixture f;
        // "КАК ТЕБЯ ЗОВУТ^" is a key with no answers whose text is the program's reply to привет,
        // so the user's next line can become its answer.
        f.work.writeUtf8Lines("Base/Words.Dat", {"ПРИВЕТ^Как тебя зовут?;", "КАК ТЕБЯ ЗОВУТ^"});
        const auto result = f.talk("привет\nзови меня просто другом\n");
        ASSERT_EQ(result.status, 0) << result.err;
        const Texts kb = f.work.readUtf8Lines("Base/Words.Dat");
        const Texts printed = withoutGreeting(linesOf(result.out));
        attached = kb.back() == "КАК ТЕБЯ ЗОВУТ^Зови меня просто другом.;";
        if (attached) {
            // When attached, the unknown phrase is learned as its own key, the answerless key
            // receives it as an answer and is written at the end, and no remark follows.
            EXPECT_EQ(kb, (Texts{"ПРИВЕТ^Как тебя зовут?;", "ЗОВИ МЕНЯ ПРОСТО ДРУГОМ^",
                                 "КАК ТЕБЯ ЗОВУТ^Зови меня просто другом.;"}));
            EXPECT_EQ(printed, (Texts{"Как тебя зовут?", "Понятно."}));
        } else {
            // When not attached, the new key is simply appended, the old key stays without
            // answers, and the armed remark is printed.
            EXPECT_EQ(kb, (Texts{"ПРИВЕТ^Как тебя зовут?;", "КАК ТЕБЯ ЗОВУТ^",
                                 "ЗОВИ МЕНЯ ПРОСТО ДРУГОМ^"}));
            EXPECT_EQ(printed, (Texts{"Как тебя зовут?", "Понятно.", kRemark}));
        }
    }
    // If one run in three arms a remark instead, all 12 runs miss only with chance (1/3)^12, about
    // 1 in 531441.
    EXPECT_TRUE(attached);
}

TEST(ConsoleProgram, RefusesReservedAndForeignCharactersAndGoesOn)
{
    ConsoleFixture f;
    const auto run = f.talk("как^дела\n你好\nпривет\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Texts errors = linesOf(run.err);
    // Each refused line gives exactly one line on standard error, and the session goes on to the
    // next line.
    ASSERT_EQ(errors.size(), 2u) << run.err;
    EXPECT_NE(errors[0].find("\"^\" is reserved"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("\"你\" (U+4F60) cannot be written in Windows-1251"),
              std::string::npos)
        << errors[1];
    // Only the accepted line is answered; the refused lines print nothing on standard output.
    EXPECT_EQ(withoutGreeting(linesOf(run.out)), Texts{"Здравствуй!"});
    // Neither refused line was learned, so the base is exactly as the fixture wrote it.
    EXPECT_EQ(f.work.readUtf8Lines("Base/Words.Dat"),
              (Texts{"ПРИВЕТ^Здравствуй!;", "ПОКА^До свидания!;@"}));
    const Texts log = f.work.readUtf8Lines("Base/Log.dat");
    // One USER line in the log shows that refused lines take no turn.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const auto& l) { return l.find("] USER:") != std::string::npos; }),
              1);
}

TEST(ConsoleProgram, AFarewellLineEndsTheSessionAndWritesTheLog)
{
    ConsoleFixture f;
    // привет after the farewell must go unanswered, because the session has already ended.
    const auto run = f.talk("пока\nпривет\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(withoutGreeting(linesOf(run.out)), Texts{"До свидания!"});
    const Texts log = f.work.readUtf8Lines("Base/Log.dat");
    ASSERT_GE(log.size(), 4u);
    // The farewell reply is the last line of the dialogue, followed by the three closing lines
    // (blank, end stamp, separator), hence size() - 4.
    EXPECT_TRUE(log[log.size() - 4].ends_with("] CPU:     До свидания!")) << log[log.size() - 4];
    // Two separators mean exactly one block was written; the line after the farewell added no
    // second block.
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string(53, '=')), 2);
}

TEST(ConsoleProgram, ALastLineWithoutLineEndIsStillSaid)
{
    ConsoleFixture f;
    // No trailing newline: the last line is taken at end of input.
    const auto run = f.talk("привет");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(withoutGreeting(linesOf(run.out)), Texts{"Здравствуй!"});
}

TEST(ConsoleProgram, TakesTextFromAWindowsEditorAndRefusesALineTooLongForTheInputLine)
{
    ConsoleFixture f;
    // A byte-order mark, CR LF line ends, and a line far longer than any phrase may be.
    const std::string input = "\xEF\xBB\xBFпривет\r\n" + std::string(5000, 'a') + "\r\nну пока\r\n";
    const auto run = f.talk(input);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(withoutGreeting(linesOf(run.out)), (Texts{"Здравствуй!", "До свидания!"}));
    // The overlong line gives a single line on standard error; it is neither split into pieces nor
    // learned.
    ASSERT_EQ(linesOf(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find("longer than 255 characters"), std::string::npos) << run.err;
}

// At a terminal the session runs on real time and ends with Ctrl+D.
TEST(ConsoleProgram, AtATerminalEndOfInputLeavesWithTheLog)
{
    ConsoleFixture f;
    int terminal = -1;
    // forkpty gives the child a pseudo-terminal as its standard streams, so the binary sees a
    // terminal and runs on real time. terminal is the parent's end of it.
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("QT_QPA_PLATFORM");
        ::setenv("HOME", f.work.path().c_str(), 1);
        // The directory is kept in a named string so that its c_str stays valid for execl; 127 is
        // the child's status if exec fails.
        const std::string dir = f.work.path().string();
        ::execl(TALVIR_BINARY, TALVIR_BINARY, "--console", "--workdir", dir.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Reads what the terminal shows until the text appears (or 20 s pass).
    std::string shown;
    // Polls every 100 ms and appends what arrives to shown. It stops when the text appears, when
    // 20 s have passed, or when read returns 0 or an error because the child closed its side.
    const auto waitFor = [&](const std::string& text) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (shown.find(text) == std::string::npos && std::chrono::steady_clock::now() < until) {
            pollfd p{terminal, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char buffer[1024];
                const ssize_t n = ::read(terminal, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                shown.append(buffer, static_cast<size_t>(n));
            }
        }
        return shown.find(text) != std::string::npos;
    };
    const std::string hello = "привет\n";
    ASSERT_EQ(::write(terminal, hello.data(), hello.size()), static_cast<ssize_t>(hello.size()));
    EXPECT_TRUE(waitFor("Здравствуй!")) << shown;
    // Sent at the start of a line, this is end of input under the terminal's default line
    // discipline.
    ASSERT_EQ(::write(terminal, "\x04", 1), 1); // Ctrl+D
    // Waits for text that never comes, so output keeps being drained until the child closes the
    // terminal or 20 s pass.
    waitFor("never shown");
    int status = 0;
    bool exited = false;
    // Checks up to 200 times, 100 ms apart (about 20 s), for the child to exit. Otherwise it is
    // killed and reaped so that no process outlives the test.
    for (int i = 0; i < 200 && !exited; ++i) {
        exited = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!exited)
            ::poll(nullptr, 0, 100);
    }
    if (!exited) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ::close(terminal);
    ASSERT_TRUE(exited) << "the end of input did not end the session: " << shown;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    const Texts log = f.work.readUtf8Lines("Base/Log.dat");
    // One USER line in Log.dat, and the separator as its last line, show that the end of input
    // wrote the log block on the way out.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const auto& l) { return l.ends_with("] USER:     Привет."); }),
              1);
    EXPECT_EQ(log.back(), std::string(53, '='));
}

TEST(ConsoleProgram, BesideALearningProcessOnTheSameDirectoryNoLineIsLost)
{
    ConsoleFixture f;
    const Texts words{"ПРИВЕТ^Привет!;", "ПОНЯТНО^", "ЯСНО^Да.;"};
    f.work.writeUtf8Lines("Base/Words.Dat", words);
    f.work.writeUtf8Lines("Base/W2.Dat", {"Понятно.", "Ясно."});
    // 80 distinct lines, each numbered with four digits, so every line can be found again
    // afterwards.
    constexpr int kTurns = 80;
    std::string input;
    for (int i = 0; i < kTurns; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "консоль строка %04d\n", i);
        input += line;
    }
    // A helper process learns on the same directory at the same time, taking the directory, "b"
    // and the turn count. The checks below expect its lines as keys "LEARNER B LINE nnnn" and as
    // pool lines "learner b line nnnn.".
    const pid_t learner = test::startProcess(
        {HELPER_talk_learner, f.work.path().string(), "b", std::to_string(kTurns)});
    const auto run = f.talk(input);
    EXPECT_EQ(test::finishProcess(learner), 0);
    ASSERT_EQ(run.status, 0) << run.err;

    std::set<std::string> keys;
    for (const auto& line : f.work.readUtf8Lines("Base/Words.Dat"))
        keys.insert(line.substr(0, line.find('^')));
    const auto pool = f.work.readUtf8Lines("Base/W2.Dat");
    const std::set<std::string> pooled(pool.begin(), pool.end());
    // Every line of both processes must be both a key and a pool line; a write by one process that
    // replaced the file without the other's lines would fail here.
    for (int i = 0; i < kTurns; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%04d", i);
        EXPECT_TRUE(keys.count(std::string("КОНСОЛЬ СТРОКА ") + number)) << number;
        EXPECT_TRUE(pooled.count(std::string("Консоль строка ") + number + ".")) << number;
        EXPECT_TRUE(keys.count(std::string("LEARNER B LINE ") + number)) << number;
        EXPECT_TRUE(pooled.count(std::string("learner b line ") + number + ".")) << number;
    }
    // 3 + 2 × 80 = 163 keys: nothing duplicated and nothing else added.
    EXPECT_EQ(keys.size(), words.size() + 2 * kTurns);
    // The console's transcript holds every one of its turns.
    const Texts log = f.work.readUtf8Lines("Base/Log.dat");
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const auto& l) { return l.find("] USER:") != std::string::npos; }),
              kTurns);
}

TEST(ConsoleProgram, CheckIsCleanOnTheDeliveredFilesAndNamesEachProblemOfABrokenBase)
{
    ConsoleFixture f;
    // Runs --check with empty input and the same HOME setup as talk, and returns status and
    // output.
    auto check = [&f] {
        auto env = test::withoutDisplay();
        env["HOME"] = f.work.path().string();
        return test::runProgram(
            {{TALVIR_BINARY, "--check", "--workdir", f.work.path().string()}, "", env, {}});
    };
    // The fixture lacks dictionary.dat; with one line added, the delivered set is complete and the
    // check must report no problems.
    for (const char* pool : {"dictionary.dat"})
        f.work.writeUtf8Lines(std::string("Base/") + pool, {"привет"});
    auto run = check();
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("no problems found"), std::string::npos) << run.out;

    // Two problems are added: a lower-case key on the second line, and W2.Dat written as plain
    // UTF-8 bytes.
    f.work.writeUtf8Lines("Base/Words.Dat", {"ПРИВЕТ^Здравствуй!;", "пока^До свидания!;@"});
    f.work.writeBytes("Base/W2.Dat", "Понятно.\n");
    run = check();
    // Status 1 when any problem is found. Each problem is one output line naming the file, plus
    // the line number where the problem is inside the file.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(linesOf(run.out),
              (Texts{"Base/Words.Dat:2: the key «пока» holds lower-case letters and never "
                     "matches a phrase",
                     "Base/W2.Dat: the file is UTF-8, not Windows-1251: convert it with iconv "
                     "-f UTF-8 -t CP1251"}));
}

// The check only reads: a missing knowledge base and what a dead writer left are reported
// and left as they are, not recreated from the delivered files or cleared.
TEST(ConsoleProgram, CheckReportsAMissingBaseAndLeftoversAndChangesNothing)
{
    ConsoleFixture f;
    f.work.writeUtf8Lines("Base/dictionary.dat", {"привет"});
    // Named like the temporary a dead writer leaves beside W2.Dat.
    f.work.writeBytes("Base/.W2.Dat.talvir-tmp-99", "half written");
    std::filesystem::remove(f.work.path() / "Base" / "Words.Dat");
    auto env = test::withoutDisplay();
    env["HOME"] = f.work.path().string();
    const auto run = test::runProgram(
        {{TALVIR_BINARY, "--check", "--workdir", f.work.path().string()}, "", env, {}});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("Base/Words.Dat: missing or unreadable"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(".W2.Dat.talvir-tmp-99"), std::string::npos) << run.out;
    // The check neither recreates Words.Dat nor removes the leftover.
    EXPECT_FALSE(f.work.exists("Base/Words.Dat"));
    EXPECT_TRUE(f.work.exists("Base/.W2.Dat.talvir-tmp-99"));
}

// What writers that died left beside the files (a temporary of Config.ini, of Words.Dat, of a
// pool) is gone after a console run.
TEST(ConsoleProgram, ClearsTheTemporariesOfWritersThatDied)
{
    ConsoleFixture f;
    // Three shapes of leftover name, in the top folder and in Base; both folders are scanned after
    // the run.
    for (const char* left : {".Config.ini.talvir-tmp-4242-0", "Base/.Words.Dat.talvir-tmp-1-2-3",
                             "Base/.W2.Dat.talvir-tmp-99"})
        f.work.writeBytes(left, "half written");
    const auto run = f.talk("привет\n");
    ASSERT_EQ(run.status, 0) << run.err;
    for (const auto& folder : {f.work.path(), f.work.path() / "Base"})
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find(".talvir-tmp-"), std::string::npos)
                << entry.path();
}

// A knowledge base with a NUL byte is read up to it and never written: the console says which
// file and why on one line of standard error, and the turn changes no file.
TEST(ConsoleProgram, ADamagedKnowledgeBaseIsNamedWithWhatIsWrongAndKeptWhole)
{
    ConsoleFixture f;
    // The explicit length of 7 keeps the NUL. Appended after the two lines of the file, it begins
    // a third line, which the message below names.
    const std::string words = f.work.readBytes("Base/Words.Dat") + std::string("\0tail\r\n", 7);
    f.work.writeBytes("Base/Words.Dat", words);
    const std::string pool = f.work.readBytes("Base/W2.Dat");
    const auto run = f.talk("сегодня тёплый вечер\n");
    EXPECT_NE(run.err.find("talvir: Base\\Words.Dat is damaged: it holds a NUL byte (line 3, "
                           "byte "),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("does not write to it"), std::string::npos) << run.err;
    // The unknown phrase would normally be learned; both files unchanged shows that the damaged
    // base blocks every write of the turn.
    EXPECT_EQ(f.work.readBytes("Base/Words.Dat"), words);
    EXPECT_EQ(f.work.readBytes("Base/W2.Dat"), pool);
}

} // namespace
} // namespace talvir

#endif
