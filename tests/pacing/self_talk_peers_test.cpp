#include "common/LineFile.h"
#include "common/TextFiles.h"
#include "support/Fakes.h"
#include "support/Processes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace talvir {
namespace {
namespace fs = std::filesystem;

struct Turn {
    std::string phrase;
    std::string reply;
};

std::vector<Turn> readTranscript(const fs::path& file)
{
    std::vector<Turn> turns;
    for (const auto& line : parseLines(readBytes(file).value_or(""))) {
        const auto tab = line.find('\t');
        EXPECT_NE(tab, std::string::npos) << line;
        turns.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return turns;
}

// A knowledge base whose every reply starts with the tag: it answers the other side's
// lines (they hold the other tag) and its own, so every turn gets a reply.
void writeKnowledgeBase(test::TempWorkDir& work, const std::string& tag, const std::string& other)
{
    work.writeUtf8Lines(
        "Base/Words.Dat",
        {other + "^" + tag + "1 слушаю тебя;" + tag + "2 понимаю;" + tag + "3 и что дальше?;",
         tag + "^" + tag + "4 сам с собой;" + tag + "5 ещё раз;"});
    for (const char* pool : {"Base/Povtor.Dat", "Base/BigString.Dat", "Base/CPUpvt.dat",
                             "Base/X.Dat", "Base/W1.Dat", "Base/W2.Dat"})
        work.writeUtf8Lines(pool, {tag + " снова"});
    work.writeUtf8Lines("Base/Collection.Dat", {});
}

// Two copies, each in its own working directory, talk through one shared file for a few
// hundred turns. Every line written is answered exactly once by one of them, except the
// last, which is still in the file: no line is lost, overwritten unanswered or torn.
TEST(SelfTalkPeers, TwoProcessesConverseThroughOneFileWithoutLosingALine)
{
    test::TempWorkDir shared, first, second;
    const fs::path external = shared.path() / "Txt.Dat";
    writeLines(shared.dir(), "Txt.Dat", {"Start"});
    writeKnowledgeBase(first, "A", "B");
    writeKnowledgeBase(second, "B", "A");
    constexpr int kTurns = 200;

    const pid_t a =
        test::startProcess({HELPER_selftalk_peer, first.path().string(), external.string(),
                            std::to_string(kTurns), (first.path() / "turns").string(), "A"});
    const pid_t b =
        test::startProcess({HELPER_selftalk_peer, second.path().string(), external.string(),
                            std::to_string(kTurns), (second.path() / "turns").string(), "B"});
    ASSERT_EQ(test::finishProcess(a), 0);
    ASSERT_EQ(test::finishProcess(b), 0);

    const auto turnsA = readTranscript(first.path() / "turns");
    const auto turnsB = readTranscript(second.path() / "turns");
    ASSERT_EQ(turnsA.size(), size_t(kTurns));
    ASSERT_EQ(turnsB.size(), size_t(kTurns));

    const Lines finalFile = readLines(shared.dir(), "Txt.Dat");
    ASSERT_EQ(finalFile.size(), 1u);

    // Written: the first line and every reply. Read: every phrase and what is left.
    std::map<std::string, int> balance{{"Start", 1}};
    balance[finalFile[0]] -= 1;
    for (const auto* turns : {&turnsA, &turnsB})
        for (const auto& t : *turns) {
            ++balance[t.reply];
            --balance[t.phrase];
        }
    for (const auto& [line, count] : balance)
        EXPECT_EQ(count, 0) << "\"" << line << "\" was " << (count > 0 ? "lost" : "invented");

    auto answersTheOther = [](const std::vector<Turn>& turns, char other) {
        return std::count_if(turns.begin(), turns.end(),
                             [&](const Turn& t) { return t.phrase.front() == other; });
    };
    // The file passes between the two copies: at least one answered the other's line. How
    // far their turns interleave is the scheduler's choice: all the turns of one copy may
    // come before all the turns of the other, and then the second answers the first once.
    const auto across = answersTheOther(turnsA, 'B') + answersTheOther(turnsB, 'A');
    EXPECT_GT(across, 0);
    RecordProperty("answersAcross", static_cast<int>(across));
}

} // namespace
} // namespace talvir
