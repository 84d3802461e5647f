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

// Runs the guard over a line tick by tick; returns the tick (from 1) that erased it, 0 if none.
int ticksUntilErased(ReservedGuard& guard, const std::string& line, int ticks)
{
    for (int i = 1; i <= ticks; ++i) {
        if (guard.tick(line))
            return i;
    }
    return 0;
}

TEST(ReservedGuardTicks, ErasesAtTheFirstReservedCharacterItReaches)
{
    for (const char* reserved : {"^", "_", ";", "@", "|"}) {
        ReservedGuard guard;
        EXPECT_EQ(ticksUntilErased(guard, w("при") + reserved + w("вет"), 20), 4) << reserved;
    }
    ReservedGuard clean;
    EXPECT_EQ(ticksUntilErased(clean, w("привет"), 50), 0);
    EXPECT_FALSE(clean.tick(""));
}

TEST(ReservedGuardTicks, ScanRunsOverTheLineAgainAndAgain)
{
    ReservedGuard guard;
    EXPECT_EQ(ticksUntilErased(guard, "abc", 3), 0);
    EXPECT_EQ(guard.scanPosition(), 0); // back to the start after the last character
    // A reserved character pasted at the front is found at the next tick.
    EXPECT_TRUE(guard.tick("^abc"));
}

TEST(ReservedGuardTicks, PositionSurvivesTheErasingAndRestartsPastTheEnd)
{
    ReservedGuard guard;
    EXPECT_EQ(ticksUntilErased(guard, "abcd^", 10), 5);
    EXPECT_EQ(guard.scanPosition(), 5);
    EXPECT_FALSE(guard.tick("")); // the emptied line: nothing moves
    EXPECT_EQ(guard.scanPosition(), 5);
    // Short new typing: past the end, so the scan restarts at the first character.
    EXPECT_TRUE(guard.tick("@b"));
    EXPECT_EQ(guard.scanPosition(), 1);
    // Longer new typing goes on from where the scan stood.
    ReservedGuard other;
    ticksUntilErased(other, "ab^", 3);
    EXPECT_FALSE(other.tick("^bcdef")); // tests position 4
    EXPECT_EQ(other.scanPosition(), 4);
}

TEST(ReservedGuardCharacters, RemovedFromAPhrase)
{
    EXPECT_EQ(ReservedGuard::withoutReserved("a^b_c;d@e|f"), "abcdef");
    EXPECT_TRUE(ReservedGuard::holdsReserved("abc|"));
    EXPECT_FALSE(ReservedGuard::holdsReserved(w("обычная фраза, да!")));
}

// A phrase that would split a line of a file, or end its text, never becomes one: typed it is
// refused, from a peer the bytes go.
TEST(ReservedGuardTicks, LineBreaksAndTheNulByteCountAsReserved)
{
    for (const std::string& phrase :
         {std::string("one\ntwo"), std::string("one\rtwo"), std::string("one\0two", 7)})
        EXPECT_TRUE(ReservedGuard::holdsReserved(phrase));
    EXPECT_EQ(ReservedGuard::withoutReserved(std::string("a\r\nb\0c|d", 9)), "abcd");
}

} // namespace
} // namespace talvir
