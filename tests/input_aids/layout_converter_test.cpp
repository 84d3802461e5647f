/*
 * Tests convertLayout, which turns text typed on Latin keys into the Russian letters and signs on
 * the same keys, one character at a time, and leaves Cyrillic and unmapped characters in place. A
 * table of typed and expected lines runs as named cases; a sweep over printable ASCII checks that
 * each character outside the mapped set is kept; repeated calls show that signs can convert again
 * while letters convert only once.
 */
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "talvir/input_aids/LayoutConverter.h"

#include <gtest/gtest.h>

namespace talvir {
namespace {
using test::u;
using test::w;

// One case: name gives the test case its name; typed and converted are the input and the expected
// result.
struct Conversion {
    const char* name;
    const char* typed;     // UTF-8
    const char* converted; // UTF-8
};

class LayoutConverter : public ::testing::TestWithParam<Conversion> {};

TEST_P(LayoutConverter, OnePress)
{
    const Conversion& c = GetParam();
    EXPECT_EQ(u(convertLayout(w(c.typed))), c.converted);
}

// In the mixed case digits, spaces, brackets, '%', '-', '=', '+', '!' and the apostrophe all pass
// unchanged while the Latin letters become Cyrillic.
INSTANTIATE_TEST_SUITE_P(
    Texts, LayoutConverter,
    ::testing::Values(Conversion{"Word", "ghbdtn", "привет"},
                      Conversion{"CapitalFirst", "Ghbdtn", "Привет"},
                      Conversion{"CommaAndSpacesStay", "ghbdtn, rfr ltkf", "привет, как дела"},
                      Conversion{"CommaAndFullStopStay", ",.", ",."},
                      Conversion{"AnglesGiveLowerCaseLetters", "<>", "бю"},
                      Conversion{"HashGivesNumeroSign", "1998#", "1998№"},
                      Conversion{"UnshiftedRow", "`qwertyuiop[]asdfghjkl;zxcvbnm",
                                 "ёйцукенгшщзхъфывапролджячсмить"},
                      Conversion{"ShiftedRow", "~QWERTYUIOP{}ASDFGHJKL:ZXCVBNM",
                                 "ЁЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЯЧСМИТЬ"},
                      // Each character is looked up once: "|" gives "/", not the "." of "/".
                      Conversion{"SingleEntries", "\"<>/@#$^&\\|", "Эбю.\"№;:?\\/"},
                      Conversion{"CyrillicStays", "Привет, как дела?", "Привет, как дела?"},
                      Conversion{"CyrillicWithSourcesInside", "да[;$ ok", "дахж; щл"},
                      Conversion{"MixedTextKeepsOrderAndLength", "Vfif 2 ujlf (5%) - 'yt' = +!",
                                 "Маша 2 года (5%) - 'не' = +!"},
                      Conversion{"EmptyLine", "", ""}),
    test::CaseName());

TEST(LayoutConverterTable, EveryOtherPrintableCharacterStays)
{
    // Every character the converter maps; if this drifts from the converter's table, the sweep
    // below reports a mapped character as changed.
    const std::string sources = "`qwertyuiop[]asdfghjkl;zxcvbnm~QWERTYUIOP{}ASDFGHJKL:ZXCVBNM"
                                "\"<>/@#$^&|";
    // The loop covers 0x20 through 0x7E.
    for (char c = ' '; c <= '~'; ++c) {
        if (sources.find(c) != std::string::npos)
            continue;
        EXPECT_EQ(convertLayout(std::string(1, c)), std::string(1, c)) << "character " << c;
    }
}

TEST(LayoutConverterTable, ASecondPressConvertsWhatTheFirstProducedFromSigns)
{
    // A sign can map to another mapped sign: '$' → ';' → 'ж', '^' → ':' → 'Ж', '@' → '"' → 'Э',
    // '|' → '/' → '.'.
    const std::string once = convertLayout("$^@|");
    EXPECT_EQ(u(once), ";:\"/");
    EXPECT_EQ(u(convertLayout(once)), "жЖЭ.");
    EXPECT_EQ(u(convertLayout(convertLayout("ghbdtn"))), "привет") << "letters convert once";
}

} // namespace
} // namespace talvir
