/*
 * Checks Screening's two phrase lists and its censor step. The lists are checked for their sizes
 * and for entries at fixed places. The matchers are run on phrases that have gone through
 * normalisePhrase and cp1251::upper, and every list entry must be found wherever it stands in a
 * phrase. censor must return a reply drawn from Base/X.Dat and append the phrase to
 * Base/Collection.Dat. When Collection.Dat is missing, censor must throw and must not create the
 * file.
 */
#include "common/Cp1251.h"
#include "common/Error.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "talvir/dialogue/PhraseText.h"
#include "talvir/dialogue/ReservedGuard.h"
#include "talvir/dialogue/Screening.h"

#include <gtest/gtest.h>

namespace talvir {
namespace {
using test::u;
using test::w;

TEST(ScreeningLists, HoldTheirEntriesInOrder)
{
    const Lines& c = Screening::censorship();
    const Lines& f = Screening::noPool();
    // Exact sizes make any added or dropped entry fail, and the middle index checks the order as
    // well as the ends.
    ASSERT_EQ(c.size(), 99u);
    ASSERT_EQ(f.size(), 100u);
    EXPECT_EQ(u(c.front()), " ЛОХ");
    EXPECT_EQ(u(c[51]), "МУДАЁБ");
    EXPECT_EQ(u(c.back()), "Я СОТРУ");
    EXPECT_EQ(u(f.front()), "FUCK");
    EXPECT_EQ(u(f.back()), "ШЕРСТ");
}

struct ScreenCase {
    const char* typed;
    bool censored;
    bool keepOutOfPools;
};
class ScreeningCases : public ::testing::TestWithParam<ScreenCase> {};
TEST_P(ScreeningCases, OnTheNormalisedPhrase)
{
    // Phrases are normalised and upper-cased before matching, since every entry checked is upper
    // case.
    const std::string phrase = cp1251::upper(normalisePhrase(w(GetParam().typed)));
    EXPECT_EQ(Screening::censored(phrase), GetParam().censored) << GetParam().typed;
    EXPECT_EQ(Screening::keepOutOfPools(phrase), GetParam().keepOutOfPools) << GetParam().typed;
}
// These cases show plain substring matching on the normalised text: a phrase-initial "Лох!" has no
// space before it, while "ДУРА" hits inside "ДУРАК".
INSTANTIATE_TEST_SUITE_P(
    Phrases, ScreeningCases,
    ::testing::Values(ScreenCase{"Лох!", false, false}, // " ЛОХ" needs a space before it
                      ScreenCase{"Ты лох!", true, false},
                      ScreenCase{"ты трус", true, false}, // caught by " ТРУС." after normalising
                      ScreenCase{"ты трус, понял", true, false}, ScreenCase{"трусы", false, false},
                      ScreenCase{"Я дурак", true, false},   // "ДУРА" inside "ДУРАК"
                      ScreenCase{"ты ддура", false, false}, // the matcher does not back up
                      ScreenCase{"мудаёб", true, false}, ScreenCase{"Меня зовут Саша", false, true},
                      ScreenCase{"папаха", false, true}, ScreenCase{"Мне 20 лет", false, true},
                      ScreenCase{"летний день", false, false}, // "ЛЕТ " and " ЛЕТ" both miss
                      ScreenCase{"Как дела", false, false}),
    test::CaseName());

// Every entry is found wherever it stands in a phrase: alone, at its start, at its end and
// in its middle.
TEST(ScreeningLists, FindEveryEntryWhereverItStands)
{
    for (const auto* list : {&Screening::censorship(), &Screening::noPool()}) {
        const bool censorship = list == &Screening::censorship();
        for (const std::string& entry : *list) {
            for (const std::string& phrase :
                 {entry, w("ОЙ,") + entry, entry + w(",ОЙ"), w("ЩЩ") + entry + w("ЩЩ")}) {
                EXPECT_TRUE(censorship ? Screening::censored(phrase)
                                       : Screening::keepOutOfPools(phrase))
                    << u(phrase);
            }
        }
    }
}

TEST(ScreeningCensoring, DrawsFromXAndCollectsThePhrase)
{
    test::TempWorkDir work;
    work.writeUtf8Lines("Base/X.Dat", {"Не груби.", "Фу."});
    work.writeUtf8Lines("Base/Collection.Dat", {">>> Ты болван."});
    // With the scripted value 1, censor returns the second line of X.Dat, and the phrase is
    // appended in the same ">>> " form as the line already there.
    test::ScriptedRandom random{1};
    EXPECT_EQ(u(Screening::censor(work.dir(), random, w("Я дурак."))), "Фу.");
    EXPECT_EQ(work.readUtf8Lines("Base/Collection.Dat"),
              (std::vector<std::string>{">>> Ты болван.", ">>> Я дурак."}));
}

TEST(ScreeningCensoring, MissingCollectionIsAnErrorAndIsNotCreated)
{
    test::TempWorkDir work;
    work.writeUtf8Lines("Base/X.Dat", {"Фу."});
    test::ScriptedRandom random{0};
    try {
        // Only X.Dat exists, so censor must fail when it opens the collection, and the message
        // gives the path with a backslash.
        Screening::censor(work.dir(), random, w("Я дурак."));
        FAIL();
    } catch (const TalvirError& e) {
        EXPECT_STREQ(e.what(), "Cannot open file Base\\Collection.Dat");
    }
    EXPECT_FALSE(work.exists("Base/Collection.Dat"));
}

} // namespace
} // namespace talvir
