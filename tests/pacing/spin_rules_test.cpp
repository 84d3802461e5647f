/*
 * Checks how spin::valueOf turns an editor field's text into a period. A whole number is clamped
 * into 1..36000, and too large a number, even beyond any integer type, gives 36000. Leading spaces
 * and a '+' sign are accepted. Empty text, a bare sign, letters, a decimal point, a trailing
 * space, zero and negatives all give 1.
 */
#include "common/Error.h"
#include "common/TextFiles.h"
#include "settings/Values.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "talvir/pacing/ExternalFileSettings.h"
#include "talvir/pacing/SpinRules.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace talvir {
namespace {
using test::u;
using test::w;

struct SpinCase {
    const char* text;
    int value;
};
class SpinRulesFieldValue : public ::testing::TestWithParam<SpinCase> {};
TEST_P(SpinRulesFieldValue, IsAWholeNumberWithinTheRangeOrOne)
{
    EXPECT_EQ(spin::valueOf(GetParam().text), GetParam().value);
}
INSTANTIATE_TEST_SUITE_P(Editor, SpinRulesFieldValue,
                         ::testing::Values(SpinCase{"5", 5}, SpinCase{"1", 1},
                                           SpinCase{"36000", 36000}, SpinCase{"36001", 36000},
                                           SpinCase{"99999999999999999999", 36000},
                                           SpinCase{"0", 1}, SpinCase{"-7", 1}, SpinCase{"+8", 8},
                                           SpinCase{"  12", 12}, SpinCase{"", 1}, SpinCase{"-", 1},
                                           SpinCase{"abc", 1}, SpinCase{"12a", 1},
                                           SpinCase{"1.5", 1}, SpinCase{"5 ", 1}),
                         test::CaseName());

} // namespace
} // namespace talvir
