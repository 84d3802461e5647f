/*
 * Checks normalisePhrase, which upper-cases a leading Cyrillic letter and closes the phrase with a
 * full stop unless it already ends in ".", "?" or "!", and keyForm, which gives the Words.Dat key
 * of a phrase.
 */
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "talvir/dialogue/ForwardMatch.h"
#include "talvir/dialogue/PhraseText.h"

#include <gtest/gtest.h>

namespace talvir {
namespace {
using test::u;
using test::w;

struct NormaliseCase {
    const char* typed;
    const char* normalised;
};
class PhraseTextNormalisation : public ::testing::TestWithParam<NormaliseCase> {};
TEST_P(PhraseTextNormalisation, CapitalAndClosingPunctuation)
{
    EXPECT_EQ(u(normalisePhrase(w(GetParam().typed))), GetParam().normalised);
}
// A final comma is replaced rather than followed, and only the last one. Latin letters, and a
// letter after a leading space, keep their case.
INSTANTIATE_TEST_SUITE_P(
    Phrases, PhraseTextNormalisation,
    ::testing::Values(NormaliseCase{"как дела", "Как дела."}, NormaliseCase{"привет,", "Привет."},
                      NormaliseCase{"Что?", "Что?"}, NormaliseCase{"ну!", "Ну!"},
                      NormaliseCase{"ёж", "Ёж."}, NormaliseCase{"hello", "hello."},
                      NormaliseCase{"я", "Я."}, NormaliseCase{"5 рублей...", "5 рублей..."},
                      NormaliseCase{"ага,,", "Ага,."}, NormaliseCase{" привет", " привет."}),
    test::CaseName());

TEST(PhraseTextKeyForm, DropsPunctuationEverywhereAndUpperCases)
{
    // Of the punctuation shown, ".", ",", "?" and "!" are dropped while "-" and ":" stay; Latin
    // letters are upper-cased too.
    EXPECT_EQ(u(keyForm(w("Ну, как дела?!"))), "НУ КАК ДЕЛА");
    EXPECT_EQ(u(keyForm(w("?????"))), "");
    EXPECT_EQ(u(keyForm(w("Ёлки-палки: hi."))), "ЁЛКИ-ПАЛКИ: HI");
}

} // namespace
} // namespace talvir
