#include "support/Fakes.h"
#include "support/Processes.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>

namespace talvir {
namespace {

// Two copies of the program learning at once on one working directory: every read-modify-
// write holds the file's lock and replaces the file atomically, so no line is lost.
TEST(TwoPrograms, LearningAtOnceLosesNoLine)
{
    test::TempWorkDir work;
    const std::vector<std::string> words{"ПРИВЕТ^Привет!;", "ПОНЯТНО^", "ЯСНО^Да.;"};
    work.writeUtf8Lines("Base/Words.Dat", words);
    work.writeUtf8Lines("Base/W1.Dat", {"Что?"});
    work.writeUtf8Lines("Base/W2.Dat", {"Понятно.", "Ясно."});
    work.writeUtf8Lines("Base/CPUpvt.dat", {"Опять."});
    constexpr int kTurns = 120;
    const std::string dir = work.path().string();
    const std::string turns = std::to_string(kTurns);
    std::vector<pid_t> learners;
    for (const char* label : {"a", "b"})
        learners.push_back(test::startProcess({HELPER_talk_learner, dir, label, turns}));
    for (const pid_t pid : learners)
        EXPECT_EQ(test::finishProcess(pid), 0);

    const auto pool = work.readUtf8Lines("Base/W2.Dat");
    const auto kb = work.readUtf8Lines("Base/Words.Dat");
    EXPECT_EQ(pool.size(), 2u + 2 * kTurns);
    EXPECT_EQ(kb.size(), words.size() + 2 * kTurns);
    const std::set<std::string> pooled(pool.begin(), pool.end());
    std::set<std::string> keys;
    for (const auto& line : kb)
        keys.insert(line.substr(0, line.find('^')));
    for (const char* label : {"a", "b"}) {
        for (int i = 0; i < kTurns; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%04d", i);
            const std::string phrase = std::string("learner ") + label + " line " + number;
            EXPECT_TRUE(pooled.count(phrase + ".")) << phrase;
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

} // namespace
} // namespace talvir
