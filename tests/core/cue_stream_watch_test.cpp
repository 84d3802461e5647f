/*
 * Checks the watch that looks at the cue stream at intervals and returns Keep, Reopen or Close
 * from the frames the stream has taken since it was last opened, whether it failed and whether the
 * mixer is idle. Each case is a script of looks 250 ms apart; the test calls opened again after
 * each Reopen, as the player does, so both the drain count and the reopening count follow the
 * verdicts. The watch is built with a rate of 1000 frames a second and a second value of 750.
 */
#include "support/CaseNames.h"
#include "talvir/core/CueStreamWatch.h"

#include <gtest/gtest.h>
#include <vector>

namespace talvir {
namespace {
using Verdict = CueStreamWatch::Verdict;

// One look of the watch, 250 ms after the last: what the stream took meanwhile (in ms of
// sound at 1000 frames a second), whether it failed, whether the mixer is idle, and what the
// watch says. After a Reopen the stream counts as opened again, as the player does.
struct Look {
    int tookMs;
    bool failed;
    bool idle;
    Verdict verdict;
};

struct WatchCase {
    const char* name;
    std::vector<Look> looks;
};

class CueStreamWatchLooks : public testing::TestWithParam<WatchCase> {};

TEST_P(CueStreamWatchLooks, SaysWhatToDoWithTheStream)
{
    CueStreamWatch watch(1000, 750);
    std::int64_t now = 0;
    // The stream's pulled count does not start at zero, so the watch must count from the value
    // given at opening.
    std::int64_t pulled = 500; // the stream took frames before this opening
    watch.opened(now, pulled);
    int n = 0;
    for (const Look& look : GetParam().looks) {
        now += 250;
        pulled += look.tookMs;
        // look is given the running pulled count, not the frames taken since the last look.
        const Verdict verdict = watch.look(now, pulled, look.failed, look.idle);
        EXPECT_EQ(verdict, look.verdict) << "look " << n;
        if (verdict == Verdict::Reopen)
            watch.opened(now, pulled);
        ++n;
    }
}

// Short names keep each scripted look on one line.
constexpr Verdict K = Verdict::Keep;
constexpr Verdict R = Verdict::Reopen;
constexpr Verdict C = Verdict::Close;

// From the scripted looks: 750 ms with nothing taken, or only 90 frames over 750 ms, gives Reopen;
// a failure gives Reopen at once; an idle mixer gives Close even while stalled; three Reopens in a
// row that drain nothing give Close on the fourth failure, and one look that drains resets that
// count.
INSTANTIATE_TEST_SUITE_P(
    Cases, CueStreamWatchLooks,
    testing::Values(
        WatchCase{"DrainingStreamIsKept",
                  {{250, false, false, K},
                   {240, false, false, K},
                   {260, false, false, K},
                   {250, false, false, K},
                   {250, false, false, K},
                   {250, false, false, K}}},
        WatchCase{"BurstsThatKeepUpAreKept",
                  {{600, false, false, K},
                   {0, false, false, K},
                   {0, false, false, K},
                   {400, false, false, K},
                   {0, false, false, K},
                   {0, false, false, K}}},
        WatchCase{"StreamThatStopsDrainingIsReopened",
                  {{250, false, false, K},
                   {250, false, false, K},
                   {250, false, false, K},
                   {0, false, false, K},
                   {0, false, false, K},
                   {0, false, false, R},
                   {250, false, false, K}}},
        WatchCase{"StreamDrainingATrickleIsReopened",
                  {{30, false, false, K}, {30, false, false, K}, {30, false, false, R}}},
        WatchCase{"FailedStreamIsReopenedAtOnce", {{250, true, false, R}, {250, false, false, K}}},
        WatchCase{"IdleMixerClosesTheStream", {{250, false, false, K}, {250, false, true, C}}},
        WatchCase{"IdleMixerClosesEvenAStalledStream",
                  {{0, false, false, K}, {0, false, false, K}, {0, false, true, C}}},
        WatchCase{
            "FourFruitlessReopeningsGiveUp",
            {{0, true, false, R}, {0, true, false, R}, {0, true, false, R}, {0, true, false, C}}},
        WatchCase{"AReopeningThatDrainsStartsTheCountAgain",
                  {{0, true, false, R},
                   {0, true, false, R},
                   {0, true, false, R},
                   {250, false, false, K},
                   {0, true, false, R},
                   {0, true, false, R},
                   {0, true, false, R},
                   {0, true, false, C}}}),
    test::CaseName());

} // namespace
} // namespace talvir
