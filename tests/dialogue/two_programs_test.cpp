#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "support/Processes.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace talvir {
namespace {

class TwoPrograms : public ::testing::TestWithParam<const char*> {};

// Two copies of the program learning at once on one working directory: every read-modify-
// write holds the file's lock and replaces the file atomically, so no line is lost. With
// "twoUsers" the second copy runs as another user of the folder's group, and the lock files
// are the first user's, which the second may only read (as root: the user nobody). Every turn
// of both is in the pool, in Words.Dat and, once, in Learned.log.
TEST_P(TwoPrograms, LearningAtOnceLosesNoLine)
{
    const bool twoUsers = std::string(GetParam()) == "twoUsers";
    if (twoUsers && ::geteuid() != 0)
        GTEST_SKIP() << "only root can start a learner as another user";
    test::TempWorkDir work;
    const std::vector<std::string> words{"ПРИВЕТ^Привет!;", "ПОНЯТНО^", "ЯСНО^Да.;"};
    work.writeUtf8Lines("Base/Words.Dat", words);
    work.writeUtf8Lines("Base/W1.Dat", {"Что?"});
    work.writeUtf8Lines("Base/W2.Dat", {"Понятно.", "Ясно."});
    work.writeUtf8Lines("Base/CPUpvt.dat", {"Опять."});
    if (twoUsers) {
        // A folder shared with the group: its files the group's to write, the lock files
        // made by the first user without group write, as an older version made them.
        for (const auto& folder : {work.path(), work.path() / "Base"}) {
            ASSERT_EQ(::chown(folder.c_str(), 0, 65534), 0);
            ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
        }
        for (const char* name : {"Words.Dat", "W1.Dat", "W2.Dat", "CPUpvt.dat"}) {
            const auto file = work.path() / "Base" / name;
            ASSERT_EQ(::chown(file.c_str(), 0, 65534), 0);
            ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
        }
        for (const char* lock : {".words.dat.lock", ".w1.dat.lock", ".w2.dat.lock",
                                 ".cpupvt.dat.lock", ".learned.log.lock"}) {
            work.writeBytes(std::string("Base/") + lock, "");
            ASSERT_EQ(::chmod((work.path() / "Base" / lock).c_str(), 0644), 0);
        }
    }
    constexpr int kTurns = 150;
    const std::string dir = work.path().string();
    const std::string turns = std::to_string(kTurns);
    std::vector<pid_t> learners;
    learners.push_back(test::startProcess({HELPER_talk_learner, dir, "a", turns}));
    learners.push_back(twoUsers
                           ? test::startProcess({HELPER_talk_learner, dir, "b", turns, "nobody"})
                           : test::startProcess({HELPER_talk_learner, dir, "b", turns}));
    for (const pid_t pid : learners)
        EXPECT_EQ(test::finishProcess(pid), 0);

    const auto pool = work.readUtf8Lines("Base/W2.Dat");
    const auto kb = work.readUtf8Lines("Base/Words.Dat");
    EXPECT_EQ(pool.size(), 2u + 2 * kTurns);
    EXPECT_EQ(kb.size(), words.size() + 2 * kTurns);
    const std::set<std::string> pooled(pool.begin(), pool.end());
    // Every change has its record in the learning journal, once.
    std::multiset<std::string> recorded;
    for (const auto& line : work.readUtf8Lines("Base/Learned.log")) {
        if (line.find("|pool|") != std::string::npos)
            recorded.insert(line.substr(line.rfind('|') + 1));
    }
    EXPECT_EQ(recorded.size(), 2u * kTurns);
    std::set<std::string> keys;
    for (const auto& line : kb)
        keys.insert(line.substr(0, line.find('^')));
    for (const char* label : {"a", "b"}) {
        for (int i = 0; i < kTurns; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%04d", i);
            const std::string phrase = std::string("learner ") + label + " line " + number;
            EXPECT_TRUE(pooled.count(phrase + ".")) << phrase;
            EXPECT_EQ(recorded.count(phrase + "."), 1u) << phrase;
            std::string key = phrase;
            std::transform(key.begin(), key.end(), key.begin(), ::toupper);
            EXPECT_TRUE(keys.count(key)) << key;
        }
    }
    // The line that collected answers from both programs is still there, once.
    EXPECT_EQ(std::count_if(kb.begin(), kb.end(),
                            [](const auto& l) { return l.rfind("ПОНЯТНО^", 0) == 0; }),
              1);
}

INSTANTIATE_TEST_SUITE_P(Users, TwoPrograms, ::testing::Values("oneUser", "twoUsers"),
                         test::CaseName());

} // namespace
} // namespace talvir
