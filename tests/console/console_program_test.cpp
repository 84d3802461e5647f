// The real talvir binary held in conversation through standard input and output, with no
// display, on a small knowledge base of its own.
#ifdef TALVIR_BINARY

#include "support/Fakes.h"
#include "support/InstalledConfig.h"
#include "support/Processes.h"
#include "support/RunProgram.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>

namespace talvir {
namespace {
using Texts = std::vector<std::string>;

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
const std::string kRemark = "Кстати.";

struct ConsoleFixture {
    test::TempWorkDir work;

    ConsoleFixture()
    {
        auto config = test::installedConfig();
        config[2] = "Visual effect=No";
        config[3] = "Sound effect=No";
        work.writeUtf8Lines("Config.ini", config);
        work.writeUtf8Lines("Base/Words.Dat", {"ПРИВЕТ^Здравствуй!;", "ПОКА^До свидания!;@"});
        work.writeUtf8Lines("Base/W1.Dat", {"Не знаю?"});
        work.writeUtf8Lines("Base/W2.Dat", {"Понятно."});
        work.writeUtf8Lines("Base/AI.dat", {"Заголовок", kRemark});
        work.writeUtf8Lines("Base/Begin.dat", {kGreeting});
        work.writeUtf8Lines("Base/Pause.Dat", {"Ты здесь?"});
        for (const char* name : {"Povtor.Dat", "X.Dat", "BigString.Dat", "CPUpvt.dat"})
            work.writeUtf8Lines(std::string("Base/") + name, {"Ну-ну."});
        work.writeBytes("Base/Collection.Dat", "");
        work.writeBytes("Base/Log.dat", "");
    }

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
    const std::regex stamped(R"(\[\d\d:\d\d:\d\d\] (USER:|CPU:) {5}(.*))");
    for (const auto& line : printed) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, stamped)) << line;
        bare.push_back(m[1].str() + " " + m[2].str());
    }
    if (bare.size() == 5) {
        EXPECT_EQ(bare.back(), "CPU: " + kRemark) << "only a remark may follow the reply";
    }
    bare.resize(std::min<size_t>(bare.size(), 4));
    EXPECT_EQ(bare, (Texts{"USER: Привет.", "CPU: Здравствуй!", "USER: Сегодня тёплый вечер.",
                           "CPU: Понятно."}));

    // Learned, in Windows-1251 with CR LF.
    EXPECT_TRUE(f.work.readBytes("Base/Words.Dat").ends_with(test::w("СЕГОДНЯ ТЁПЛЫЙ ВЕЧЕР^\r\n")));
    EXPECT_EQ(f.work.readUtf8Lines("Base/W2.Dat").back(), "Сегодня тёплый вечер.");

    // The log block holds exactly the lines printed, framed as "Выход" frames them.
    const Texts log = f.work.readUtf8Lines("Base/Log.dat");
    ASSERT_EQ(log.size(), 5 + linesOf(run.out).size() + 3);
    const std::string sep(53, '=');
    EXPECT_EQ(log[0], "");
    EXPECT_EQ(log[1], sep);
    EXPECT_TRUE(std::regex_match(
        log[2],
        std::regex(R"(Начало диалога: Дата - \d\d\.\d\d\.\d{4}   \|   Время - \d\d:\d\d:\d\d)")))
        << log[2];
    EXPECT_EQ(log[3], "//Загружено фраз и выражений выученных программой: 2");
    EXPECT_EQ(log[4], "");
    EXPECT_EQ(Texts(log.begin() + 5, log.end() - 3), linesOf(run.out));
    EXPECT_EQ(log[log.size() - 3], "");
    EXPECT_TRUE(log[log.size() - 2].starts_with("Конец диалога: Дата - ")) << log[log.size() - 2];
    EXPECT_EQ(log.back(), sep);
}

TEST(ConsoleProgram, TheAnswerToTheProgramsLineIsAttachedToIt)
{
    // Two turns in three attach the answer; the third arms a remark instead. Each run
    // must be one of the two, and some run attaches.
    bool attached = false;
    for (int run = 0; run < 12 && !attached; ++run) {
        ConsoleFixture f;
        f.work.writeUtf8Lines("Base/Words.Dat", {"ПРИВЕТ^Как тебя зовут?;", "КАК ТЕБЯ ЗОВУТ^"});
        const auto result = f.talk("привет\nзови меня просто другом\n");
        ASSERT_EQ(result.status, 0) << result.err;
        const Texts kb = f.work.readUtf8Lines("Base/Words.Dat");
        const Texts printed = withoutGreeting(linesOf(result.out));
        attached = kb.back() == "КАК ТЕБЯ ЗОВУТ^Зови меня просто другом.;";
        if (attached) {
            EXPECT_EQ(kb, (Texts{"ПРИВЕТ^Как тебя зовут?;", "ЗОВИ МЕНЯ ПРОСТО ДРУГОМ^",
                                 "КАК ТЕБЯ ЗОВУТ^Зови меня просто другом.;"}));
            EXPECT_EQ(printed, (Texts{"Как тебя зовут?", "Понятно."}));
        } else {
            EXPECT_EQ(kb, (Texts{"ПРИВЕТ^Как тебя зовут?;", "КАК ТЕБЯ ЗОВУТ^",
                                 "ЗОВИ МЕНЯ ПРОСТО ДРУГОМ^"}));
            EXPECT_EQ(printed, (Texts{"Как тебя зовут?", "Понятно.", kRemark}));
        }
    }
    EXPECT_TRUE(attached);
}

TEST(ConsoleProgram, RefusesReservedAndForeignCharactersAndGoesOn)
{
    ConsoleFixture f;
    const auto run = f.talk("как^дела\n你好\nпривет\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Texts errors = linesOf(run.err);
    ASSERT_EQ(errors.size(), 2u) << run.err;
    EXPECT_NE(errors[0].find("\"^\" is reserved"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("\"你\" (U+4F60) cannot be written in Windows-1251"),
              std::string::npos)
        << errors[1];
    EXPECT_EQ(withoutGreeting(linesOf(run.out)), Texts{"Здравствуй!"});
    EXPECT_EQ(f.work.readUtf8Lines("Base/Words.Dat"),
              (Texts{"ПРИВЕТ^Здравствуй!;", "ПОКА^До свидания!;@"}));
    const Texts log = f.work.readUtf8Lines("Base/Log.dat");
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const auto& l) { return l.find("] USER:") != std::string::npos; }),
              1);
}

TEST(ConsoleProgram, AFarewellLineEndsTheSessionAndWritesTheLog)
{
    ConsoleFixture f;
    const auto run = f.talk("пока\nпривет\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(withoutGreeting(linesOf(run.out)), Texts{"До свидания!"});
    const Texts log = f.work.readUtf8Lines("Base/Log.dat");
    ASSERT_GE(log.size(), 4u);
    EXPECT_TRUE(log[log.size() - 4].ends_with("] CPU:     До свидания!")) << log[log.size() - 4];
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string(53, '=')), 2);
}

TEST(ConsoleProgram, ALastLineWithoutLineEndIsStillSaid)
{
    ConsoleFixture f;
    const auto run = f.talk("привет");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(withoutGreeting(linesOf(run.out)), Texts{"Здравствуй!"});
}

TEST(ConsoleProgram, BesideALearningProcessOnTheSameDirectoryNoLineIsLost)
{
    ConsoleFixture f;
    const Texts words{"ПРИВЕТ^Привет!;", "ПОНЯТНО^", "ЯСНО^Да.;"};
    f.work.writeUtf8Lines("Base/Words.Dat", words);
    f.work.writeUtf8Lines("Base/W2.Dat", {"Понятно.", "Ясно."});
    constexpr int kTurns = 80;
    std::string input;
    for (int i = 0; i < kTurns; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "консоль строка %04d\n", i);
        input += line;
    }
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
    for (int i = 0; i < kTurns; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%04d", i);
        EXPECT_TRUE(keys.count(std::string("КОНСОЛЬ СТРОКА ") + number)) << number;
        EXPECT_TRUE(pooled.count(std::string("Консоль строка ") + number + ".")) << number;
        EXPECT_TRUE(keys.count(std::string("LEARNER B LINE ") + number)) << number;
        EXPECT_TRUE(pooled.count(std::string("learner b line ") + number + ".")) << number;
    }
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
    auto check = [&f] {
        auto env = test::withoutDisplay();
        env["HOME"] = f.work.path().string();
        return test::runProgram(
            {{TALVIR_BINARY, "--check", "--workdir", f.work.path().string()}, "", env, {}});
    };
    for (const char* pool : {"dictionary.dat"})
        f.work.writeUtf8Lines(std::string("Base/") + pool, {"привет"});
    auto run = check();
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("no problems found"), std::string::npos) << run.out;

    f.work.writeUtf8Lines("Base/Words.Dat", {"ПРИВЕТ^Здравствуй!;", "пока^До свидания!;@"});
    f.work.writeBytes("Base/W2.Dat", "Понятно.\n");
    run = check();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(linesOf(run.out),
              (Texts{"Base/Words.Dat:2: the key «пока» holds lower-case letters and never "
                     "matches a phrase",
                     "Base/W2.Dat: the file is UTF-8, not Windows-1251: convert it with iconv "
                     "-f UTF-8 -t CP1251"}));
}

} // namespace
} // namespace talvir

#endif
