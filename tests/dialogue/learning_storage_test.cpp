#include "common/Error.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "talvir/dialogue/Learning.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace talvir {
namespace {
namespace fs = std::filesystem;
using test::w;

// How a turn's learning lands in the pool and in Words.Dat: together or not at all.

std::string bigWords()
{
    std::string bytes;
    for (int i = 0; i < 100; ++i)
        bytes += w("КЛЮЧ НОМЕР ") + std::to_string(1000 + i) + "^\r\n";
    return bytes;
}

struct StopCase {
    const char* name;
    // Makes the Words.Dat write fail once the pool's has gone through; returns the undo.
    std::function<std::function<void()>(const fs::path& words)> stop;
    const char* detail;
};

class LearningStorageStopped : public ::testing::TestWithParam<StopCase> {};

TEST_P(LearningStorageStopped, BetweenThePoolAndWordsDatLeavesBothAsTheyWere)
{
    test::TempWorkDir work;
    const std::string pool = w("Понятно.\r\nЯсно.\r\n");
    const std::string words = bigWords();
    work.writeBytes("Base/W1.Dat", w("Почему?\r\n"));
    work.writeBytes("Base/W2.Dat", pool);
    work.writeBytes("Base/Words.Dat", words);
    test::ScriptedRandom random{0};
    const std::string phrase = w("Здравствуй.");
    // The phrase becomes the answer of a line it moves to the end, so Words.Dat is rewritten
    // whole (a new key alone is only added at the file's end).
    const std::string previousAnswer = w("Ключ номер 1050");

    const auto undo = GetParam().stop(work.path() / "Base" / "Words.Dat");
    try {
        handleUnknownPhrase(work.dir(), random, {phrase, 10, false, 2, previousAnswer});
        ADD_FAILURE() << "the failed write went unnoticed";
    } catch (const TalvirError& e) {
        EXPECT_STREQ(e.what(), "Cannot create file Base\\Words.Dat");
        EXPECT_EQ(e.detail(), GetParam().detail);
    }
    undo();

    EXPECT_EQ(work.readBytes("Base/W2.Dat"), pool);
    EXPECT_EQ(work.readBytes("Base/Words.Dat"), words);
    for (const auto& entry : fs::directory_iterator(work.path() / "Base"))
        EXPECT_EQ(entry.path().filename().string().find(".talvir-"), std::string::npos)
            << entry.path();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, LearningStorageStopped,
    ::testing::Values(StopCase{"readOnlyWords",
                               [](const fs::path& words) {
                                   ::chmod(words.c_str(), 0444);
                                   return std::function<void()>(
                                       [words] { ::chmod(words.c_str(), 0644); });
                               },
                               "The file is read-only."},
                      // A file-size limit stops the write part-way, as a full disk would, even for
                      // root: the pool's temporary fits under it, Words.Dat's does not.
                      StopCase{"diskFullAtWords",
                               [](const fs::path&) {
                                   std::signal(SIGXFSZ, SIG_IGN);
                                   rlimit old{};
                                   ::getrlimit(RLIMIT_FSIZE, &old);
                                   rlimit small = old;
                                   small.rlim_cur = 1000;
                                   ::setrlimit(RLIMIT_FSIZE, &small);
                                   return std::function<void()>(
                                       [old] { ::setrlimit(RLIMIT_FSIZE, &old); });
                               },
                               "File too large"}),
    test::CaseName());

// A new key only adds its line: the file keeps its inode and every byte it held, so a
// large knowledge base costs what is added. A file whose last line has no line end is
// rewritten instead, so the added key never joins that line.
TEST(LearningStorage, ANewKeyIsAddedAtTheEndOfWordsDatWithoutRewritingIt)
{
    struct Case {
        const char* before;
        const char* after;
        bool sameFile;
    };
    for (const Case& c : {Case{"ПРИВЕТ^Привет!;\r\nКАК ДЕЛА^\r\n",
                               "ПРИВЕТ^Привет!;\r\nКАК ДЕЛА^\r\nЗДРАВСТВУЙ^\r\n", true},
                          Case{"", "ЗДРАВСТВУЙ^\r\n", true},
                          Case{"ПРИВЕТ^Привет!;", "ПРИВЕТ^Привет!;\r\nЗДРАВСТВУЙ^\r\n", false},
                          Case{"ПРИВЕТ^\nПОКА^\n", "ПРИВЕТ^\r\nПОКА^\r\nЗДРАВСТВУЙ^\r\n", false}}) {
        test::TempWorkDir work;
        work.writeBytes("Base/W1.Dat", w("Почему?\r\n"));
        work.writeBytes("Base/W2.Dat", w("Понятно.\r\n"));
        work.writeBytes("Base/Words.Dat", w(c.before));
        struct stat was {};
        ::stat((work.path() / "Base" / "Words.Dat").c_str(), &was);
        test::ScriptedRandom random{0};
        handleUnknownPhrase(work.dir(), random, {w("Здравствуй."), 10, false, 1, ""});
        struct stat now {};
        ::stat((work.path() / "Base" / "Words.Dat").c_str(), &now);
        EXPECT_EQ(work.readBytes("Base/Words.Dat"), w(c.after)) << c.before;
        EXPECT_EQ(now.st_ino == was.st_ino, c.sameFile) << c.before;
    }
}

// A Words.Dat whose lines end in CR CR LF (as some converters write) learns without an empty
// line between its lines: a new key is added at its end, and a moved line makes the file be
// written from the copy with every untouched line as the file had it.
TEST(LearningStorage, CrCrLfLineEndsStayOneLineEndEach)
{
    struct Case {
        const char* name;
        int remarkDraw;
        const char* after;
    };
    for (const Case& c :
         {Case{"keyAdded", 1,
               "ДА^Да.;\r\r\nПРИВЕТ^Привет!;\r\r\nКАК ДЕЛА^Хорошо.;\r\r\nЗДРАВСТВУЙ^\r\n"},
          Case{"lineMoved", 2,
               "ДА^Да.;\r\r\nКАК ДЕЛА^Хорошо.;\r\r\nЗДРАВСТВУЙ^\r\nПРИВЕТ^Привет!;Здравствуй.;"
               "\r\n"}}) {
        test::TempWorkDir work;
        work.writeBytes("Base/W1.Dat", w("Почему?\r\r\n"));
        work.writeBytes("Base/W2.Dat", w("Понятно.\r\r\nЯсно.\r\r\n"));
        work.writeBytes("Base/Words.Dat",
                        w("ДА^Да.;\r\r\nПРИВЕТ^Привет!;\r\r\nКАК ДЕЛА^Хорошо.;\r\r\n"));
        test::ScriptedRandom random{0};
        handleUnknownPhrase(work.dir(), random,
                            {w("Здравствуй."), 11, false, c.remarkDraw, w("Привет!")});
        EXPECT_EQ(work.readBytes("Base/Words.Dat"), w(c.after)) << c.name;
        EXPECT_EQ(work.readBytes("Base/W2.Dat"), w("Понятно.\r\nЯсно.\r\nЗдравствуй.\r\n"))
            << c.name;
    }
}

TEST(LearningStorage, SymlinkedPoolAndKnowledgeBaseStayLinksAndTheirTargetsLearn)
{
    test::TempWorkDir work;
    work.writeBytes("shared/W2.Dat", w("Понятно.\r\n"));
    work.writeBytes("shared/Words.Dat", w("ПРИВЕТ^\r\n"));
    work.writeBytes("Base/W1.Dat", w("Почему?\r\n"));
    fs::create_symlink("../shared/W2.Dat", work.path() / "Base" / "W2.Dat");
    fs::create_symlink(work.path() / "shared" / "Words.Dat", work.path() / "Base" / "Words.Dat");
    test::ScriptedRandom random{0};
    const std::string phrase = w("Здравствуй.");

    handleUnknownPhrase(work.dir(), random, {phrase, 10, false, 1, ""});

    EXPECT_TRUE(fs::is_symlink(work.path() / "Base" / "W2.Dat"));
    EXPECT_TRUE(fs::is_symlink(work.path() / "Base" / "Words.Dat"));
    EXPECT_EQ(work.readBytes("shared/W2.Dat"), w("Понятно.\r\nЗдравствуй.\r\n"));
    EXPECT_EQ(work.readBytes("shared/Words.Dat"), w("ПРИВЕТ^\r\nЗДРАВСТВУЙ^\r\n"));
}

} // namespace
} // namespace talvir
