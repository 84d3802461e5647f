// Checks the starter knowledge base that ships with the program (data/Base/Words.Dat): every
// line is in the form the reply engine reads, nothing it says would be censored when it comes
// back in self-talk, no line is hidden behind an earlier one, and everyday phrases reach the
// fitting line through the engine's own lookup.
#include "common/Cp1251.h"
#include "delivered/DeliveredFiles.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "support/ReferenceLookup.h"
#include "talvir/dialogue/ForwardMatch.h"
#include "talvir/dialogue/KbLine.h"
#include "talvir/dialogue/KbLookup.h"
#include "talvir/dialogue/PhraseText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace talvir::delivered {
namespace {
using test::branchScan;
using test::keyPass;
using test::wordPass;

const Lines& words()
{
    static const Lines lines = readLines("Base/Words.Dat");
    return lines;
}

// Every answer entry of a line, as a turn draws them one by one.
std::vector<ChosenAnswer> answersOf(const std::string& line)
{
    std::vector<ChosenAnswer> answers;
    const auto entries = std::count(line.begin(), line.end(), ';');
    for (int k = 1; k <= entries; ++k) {
        test::ScriptedRandom pick{k};
        answers.push_back(chooseAnswer(line, pick));
    }
    return answers;
}

// The phrase as a turn looks it up: shaped, upper-cased, whole keys first, then key words.
std::optional<size_t> lookUp(std::string_view typed)
{
    const std::string phrase = cp1251::upper(normalisePhrase(typed));
    if (auto line = keyPass(words(), phrase))
        return line;
    return wordPass(words(), phrase);
}

std::string keyOf(size_t index)
{
    return std::string(parseKbLine(words()[index]).key);
}

// Knowledge-base text readable in a failure message.
std::string shown(std::string_view text)
{
    return cp1251::toUtf8(text);
}

// ------------------------------------------------------------------ form

TEST(DeliveredKnowledgeBase, EveryLineIsInTheFormTheEngineReads)
{
    const auto& kb = words();
    for (size_t i = 0; i < kb.size(); ++i) {
        const std::string& line = kb[i];
        if (!parseKbLine(line).isEntry) {
            ADD_FAILURE() << "line " << i << " has no ^";
            continue;
        }
        std::string rest = line.substr(line.find('^') + 1);
        if (!rest.empty() && rest.back() == '@')
            rest.pop_back();
        EXPECT_TRUE(rest.empty() || rest.back() == ';')
            << "line " << i << ": answers must end with ;";
        EXPECT_FALSE(hasAny(rest, "^_@"))
            << "line " << i << ": reserved character inside an answer";
        EXPECT_TRUE(rest.find("|;") == std::string::npos) << "line " << i << ": empty tail";
        for (const auto& answer : answersOf(line)) {
            EXPECT_FALSE(answer.text.empty()) << "line " << i << ": empty answer";
            EXPECT_FALSE(hasAny(answer.tail, "|")) << "line " << i << ": two | in one answer";
        }
    }
}

TEST(DeliveredKnowledgeBase, KeysAreCapitalsWithoutReservedCharacters)
{
    const auto& kb = words();
    for (size_t i = 0; i < kb.size(); ++i) {
        const std::string_view key = parseKbLine(kb[i]).key;
        if (key.empty()) {
            ADD_FAILURE() << "line " << i << ": empty key";
            continue;
        }
        EXPECT_FALSE(hasAny(key, "^_;@|,.!?")) << "line " << i << ": key " << shown(key);
        EXPECT_TRUE(cp1251::upper(key) == key)
            << "line " << i << ": lowercase in key " << shown(key);
        EXPECT_FALSE(key.front() == ' ' || key.back() == ' ' || key.find("  ") != std::string::npos)
            << "line " << i << ": stray space in key";
    }
}

TEST(DeliveredKnowledgeBase, EveryLineAnswersAndNothingItSaysWouldBeCensored)
{
    const auto& kb = words();
    // The keys of one group share their answers: each set of answers is read once.
    std::unordered_set<std::string_view> answersSeen;
    for (size_t i = 0; i < kb.size(); ++i) {
        const KbLine line = parseKbLine(kb[i]);
        EXPECT_TRUE(line.matchable()) << "line " << i << " has no answer";
        auto keyHit = censoredBy(line.key);
        EXPECT_FALSE(keyHit) << "line " << i << ": key can never be reached, censored by "
                             << shown(keyHit.value_or(""));
        const std::string_view whole = kb[i];
        if (!answersSeen.insert(whole.substr(std::min(whole.size(), whole.find('^')))).second)
            continue;
        for (const auto& answer : answersOf(kb[i]))
            for (const auto* text : {&answer.text, &answer.tail}) {
                auto hit = censoredBy(*text);
                EXPECT_FALSE(hit) << "line " << i << ": " << shown(*text) << " censored by "
                                  << shown(hit.value_or(""));
            }
    }
}

TEST(DeliveredKnowledgeBase, BranchesFollowAnsweringLinesOneDepthAtATime)
{
    const auto& kb = words();
    int previous = 0;
    bool previousAnswers = false;
    for (size_t i = 0; i < kb.size(); ++i) {
        const KbLine line = parseKbLine(kb[i]);
        if (line.depth > 0) {
            EXPECT_LE(line.depth, previous + 1) << "line " << i << " jumps below its predecessor";
            if (line.depth == previous + 1) {
                EXPECT_TRUE(previousAnswers)
                    << "line " << i << " hangs under a line without answers";
            }
            EXPECT_NE(i, 0u) << "the file starts with a branch line";
        }
        if (line.endMarker) {
            EXPECT_EQ(line.depth, 0) << "line " << i << ": only key lines end the dialogue";
        }
        previous = line.depth;
        previousAnswers = line.hasAnswers;
    }
}

// A phrase that is just a line's key must reach that line, not an earlier one whose key it
// also holds. The key pass takes the first key line whose key the phrase holds; the only
// candidates are the key lines whose keys are pieces of the phrase, so those are found
// through a table of keys instead of a pass over the whole file for every line.
TEST(DeliveredKnowledgeBase, NoKeyLineIsHiddenBehindAnEarlierKey)
{
    const auto& kb = words();
    std::unordered_map<std::string_view, std::vector<size_t>> linesByKey;
    size_t longest = 0;
    for (size_t i = 0; i < kb.size(); ++i) {
        const KbLine line = parseKbLine(kb[i]);
        if (line.depth == 0 && line.matchable()) {
            linesByKey[line.key].push_back(i);
            longest = std::max(longest, line.key.size());
        }
    }
    for (size_t i = 0; i < kb.size(); ++i) {
        const KbLine line = parseKbLine(kb[i]);
        if (line.depth != 0)
            continue;
        const std::string phrase = cp1251::upper(normalisePhrase(line.key));
        std::optional<size_t> found;
        for (size_t from = 0; from < phrase.size(); ++from)
            for (size_t length = 1; length <= longest && from + length <= phrase.size(); ++length) {
                const auto it = linesByKey.find(std::string_view(phrase).substr(from, length));
                if (it == linesByKey.end() || (found && it->second.front() >= *found))
                    continue;
                if (forwardMatchUpper(phrase, it->first, 1) != 0)
                    found = it->second.front();
            }
        if (!found) {
            ADD_FAILURE() << "line " << i << " (" << shown(line.key) << ") is never found";
            continue;
        }
        EXPECT_EQ(*found, i) << "line " << i << " (" << shown(line.key) << ") is hidden by line "
                             << *found << " (" << shown(keyOf(*found)) << ")";
        // The table finds what the engine's own key pass finds.
        if (i % 997 == 0) {
            EXPECT_EQ(keyPass(kb, phrase), found) << shown(line.key);
        }
    }
}

// After the line above a branch has answered, the scan of its block must stop at the branch.
TEST(DeliveredKnowledgeBase, NoBranchIsHiddenBehindAnEarlierBranchOfTheSameScan)
{
    const auto& kb = words();
    for (size_t i = 0; i < kb.size(); ++i) {
        const KbLine line = parseKbLine(kb[i]);
        if (line.depth == 0)
            continue;
        size_t parent = i;
        while (parent > 0 && parseKbLine(kb[parent]).depth >= line.depth)
            --parent;
        const auto found = branchScan(kb, cp1251::upper(normalisePhrase(line.key)),
                                      static_cast<std::int32_t>(parent), line.depth);
        if (!found) {
            ADD_FAILURE() << "branch line " << i << " (" << shown(line.key) << ") is never found";
            continue;
        }
        EXPECT_EQ(*found, i) << "branch line " << i << " (" << shown(line.key)
                             << ") is hidden by line " << *found << " (" << shown(keyOf(*found))
                             << ")";
    }
}

// Deep enough for a flowing conversation: thousands of keys, a block of branches below most
// of them for the replies to what they ask, four answers or more to every key, follow-up
// lines, farewells, and branches several replies deep.
TEST(DeliveredKnowledgeBase, IsDeepEnoughForAFlowingConversation)
{
    const auto& kb = words();
    size_t keyLines = 0, branchLines = 0, blocks = 0, tails = 0, entries = 0, farewells = 0;
    int deepest = 0;
    for (size_t i = 0; i < kb.size(); ++i) {
        const KbLine line = parseKbLine(kb[i]);
        const auto answers = answersOf(kb[i]);
        if (line.depth == 0) {
            ++keyLines;
            if (i + 1 < kb.size() && parseKbLine(kb[i + 1]).depth == 1)
                ++blocks;
            farewells += line.endMarker;
            entries += answers.size();
            EXPECT_GE(answers.size(), 4u) << "line " << i << " (" << shown(line.key) << ")";
        } else {
            ++branchLines;
        }
        deepest = std::max(deepest, line.depth);
        tails += std::count_if(answers.begin(), answers.end(),
                               [](const ChosenAnswer& a) { return !a.tail.empty(); });
    }
    EXPECT_GE(keyLines, 12000u);
    EXPECT_GE(branchLines, 30000u);
    EXPECT_GE(blocks * 2, keyLines) << "most keys have branches for the reply";
    EXPECT_GE(tails, 2000u);
    EXPECT_GE(farewells, 3u);
    EXPECT_GE(deepest, 3);
}

// ------------------------------------------------------------------ behaviour

struct Talk {
    const char* typed;
    const char* key; // key of the line that must answer
};

class DeliveredKnowledgeBaseEverydayPhrase : public ::testing::TestWithParam<Talk> {};

TEST_P(DeliveredKnowledgeBaseEverydayPhrase, GetsTheFittingLine)
{
    const auto at = lookUp(test::w(GetParam().typed));
    ASSERT_TRUE(at) << GetParam().typed << " is unknown";
    EXPECT_EQ(test::u(keyOf(*at)), GetParam().key) << GetParam().typed;
}

INSTANTIATE_TEST_SUITE_P(
    Delivered, DeliveredKnowledgeBaseEverydayPhrase,
    ::testing::Values(Talk{"привет", "ПРИВЕТ"}, Talk{"Привет, как дела?", "КАК ДЕЛА"},
                      Talk{"кто ты", "КТО ТЫ"}, Talk{"как тебя зовут", "КАК ТЕБЯ ЗОВУТ"},
                      Talk{"сколько тебе лет?", "СКОЛЬКО ТЕБЕ"},
                      Talk{"что ты умеешь", "ЧТО ТЫ УМЕЕШЬ"}, Talk{"расскажи анекдот", "АНЕКДОТ"},
                      Talk{"какая погода", "КАКАЯ ПОГОДА"}, Talk{"я устал", "Я УСТАЛ"},
                      Talk{"спасибо!", "СПАСИБО"}, Talk{"я не согласен", "НЕ СОГЛАСЕН"},
                      Talk{"меня зовут Саша", "МЕНЯ ЗОВУТ"}, Talk{"мой друг уехал", "ДРУГ УЕХАЛ"},
                      Talk{"вдруг пойдёт снег", "СНЕГ"}, Talk{"у меня кошка", "У МЕНЯ КОШКА"},
                      Talk{"Ну, как твои дела?", "КАК ТВОИ ДЕЛА"}),
    test::CaseName());

// Words that merely contain a farewell must not close the program.
TEST(DeliveredKnowledgeBase, FarewellOnlyForFarewells)
{
    const std::vector<std::pair<const char*, bool>> cases = {
        {"пока", true},         {"до свидания", true},           {"спокойной ночи", true},
        {"покажи фото", false}, {"пока не знаю", false},         {"не забывай меня", false},
        {"покатаемся?", false}, {"пока ты здесь, спрошу", false}};
    for (const auto& [typed, closes] : cases) {
        const auto at = lookUp(test::w(typed));
        EXPECT_EQ(at && parseKbLine(words()[*at]).endMarker, closes) << typed;
    }
}

} // namespace
} // namespace talvir::delivered
