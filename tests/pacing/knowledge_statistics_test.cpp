/*
 * Counts the lines of the knowledge files once and hands three captions of the form " [N]" to a
 * callback. Incoming is the line count of Words.Dat. Outgoing adds its answers to the lines of
 * nine other files, and total is the sum of the two. The Statistics timer is disarmed after the
 * first run, even when a file is missing.
 */
#include "common/Error.h"
#include "support/Fakes.h"
#include "talvir/pacing/KnowledgeStatistics.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace talvir {
namespace {
using Item = KnowledgeStatistics::Item;

struct KnowledgeStatisticsTest : test::EngineFixture, ::testing::Test {
    KnowledgeStatistics stats{ctx};
    std::map<Item, std::vector<std::string>> captions;

    KnowledgeStatisticsTest()
    {
        // The first line's ";" and "|" are not counted; the others hold 3 + 0 + 2 answers.
        work.writeUtf8Lines("Base/Words.Dat",
                            {"ПЕРВАЯ^Раз;Два|", "ВТОРАЯ^А;Б|В;", "", "_ВЕТКА^Г|Д|"});
        // These nine sizes add up to 17: 2 + 1 + 3 + 1 + 2 + 1 + 4 + 2 + 1.
        const std::map<std::string, int> sizes{
            {"AI.Dat", 2},        {"Begin.Dat", 1}, {"CPUpvt.Dat", 3},
            {"BigString.Dat", 1}, {"Pause.Dat", 2}, {"Povtor.Dat", 1},
            {"W1.Dat", 4},        {"W2.Dat", 2},    {"X.Dat", 1}};
        for (const auto& [name, count] : sizes)
            work.writeUtf8Lines("Base/" + name, std::vector<std::string>(count, "строка"));
        // Not counted.
        work.writeUtf8Lines("Base/Collection.Dat", {"a", "b"});
        work.writeUtf8Lines("Base/Log.dat", {"a", "b"});
        work.writeUtf8Lines("Base/dictionary.dat", {"a", "b"});
        timers.arm(Timer::Statistics);
    }

    void tick()
    {
        // Captions pile up per item, so a second run that reported anything would leave a second
        // entry.
        stats.countStatistics([this](Item i, const std::string& s) { captions[i].push_back(s); });
    }
};

TEST_F(KnowledgeStatisticsTest, CountsIncomingOutgoingAndTotalOnce)
{
    tick();
    // Four lines, the empty one included.
    EXPECT_EQ(captions[Item::Incoming], std::vector<std::string>{" [4]"});
    EXPECT_EQ(captions[Item::Outgoing], std::vector<std::string>{" [22]"}); // 17 + 5
    EXPECT_EQ(captions[Item::Total], std::vector<std::string>{" [26]"});
    EXPECT_FALSE(timers.armed(Timer::Statistics));
}

TEST_F(KnowledgeStatisticsTest, LearningDuringTheRunChangesNoCaption)
{
    tick();
    work.writeUtf8Lines("Base/Words.Dat", {"ПЕРВАЯ^Раз;", "НОВАЯ^Ответ;"});
    work.writeUtf8Lines("Base/W1.Dat", {"одна"});
    tick();
    // The changed files would give new numbers, so one entry per item shows the second tick did
    // nothing.
    for (Item i : {Item::Incoming, Item::Outgoing, Item::Total})
        EXPECT_EQ(captions[i].size(), 1u);
}

TEST_F(KnowledgeStatisticsTest, OneLineKnowledgeBaseCountsNoAnswers)
{
    work.writeUtf8Lines("Base/Words.Dat", {"ЕДИНСТВЕННАЯ^Да;Нет|"});
    tick();
    EXPECT_EQ(captions[Item::Incoming], std::vector<std::string>{" [1]"});
    // Only the first line exists, and its answers are not counted, which leaves the 17 lines of
    // the other files.
    EXPECT_EQ(captions[Item::Outgoing], std::vector<std::string>{" [17]"});
}

TEST_F(KnowledgeStatisticsTest, MissingFileStopsTheCountAfterIncomingAndIsNotRetried)
{
    std::filesystem::remove(work.path() / "Base" / "Pause.Dat");
    try {
        tick();
        FAIL();
    } catch (const TalvirError& e) {
        EXPECT_STREQ(e.what(), "Cannot open file Base\\Pause.Dat");
    }
    // Incoming was delivered before the missing file was opened, and the disarmed timer means
    // there is no second attempt.
    EXPECT_EQ(captions[Item::Incoming], std::vector<std::string>{" [4]"});
    EXPECT_TRUE(captions[Item::Outgoing].empty());
    EXPECT_TRUE(captions[Item::Total].empty());
    EXPECT_FALSE(timers.armed(Timer::Statistics));
}

} // namespace
} // namespace talvir
