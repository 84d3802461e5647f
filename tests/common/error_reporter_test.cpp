/*
 * Tests runGuarded, which runs an action and reports the message of a TalvirError it throws. It
 * also tests RepeatFilter, which does the same for a named source but reports a failure only when
 * it differs from that source's last one or comes after a success. A RecordingReporter keeps the
 * reported messages and their details in order, and the exact wording of the TalvirError messages
 * is pinned.
 */
#include "common/Error.h"
#include "common/ErrorReporter.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

namespace talvir {
namespace {

TEST(ErrorReporter, GuardReportsTheMessageAndKeepsWhatWasDone)
{
    test::RecordingReporter reporter;
    int done = 0;
    // Work done before the throw stays done; the exception stops at runGuarded and goes no
    // further.
    runGuarded(reporter, [&] {
        ++done;
        throw TalvirError::listIndexOutOfBounds(0);
    });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(reporter.messages, std::vector<std::string>{"List index out of bounds (0)"});
}

TEST(ErrorReporter, ATimerFailureIsReportedOnceUntilItChangesOrSucceeds)
{
    test::RecordingReporter reporter;
    RepeatFilter filter(reporter);
    auto fail = [](const char* name) { return [name] { throw TalvirError::cannotOpen(name); }; };
    for (int tick = 0; tick < 100; ++tick)
        filter.run("T2", fail("Base\\Pause.Dat"));
    EXPECT_EQ(reporter.messages.size(), 1u);
    filter.run("T2", fail("Base\\CPUpvt.dat"));
    EXPECT_EQ(reporter.messages.size(), 2u);
    // run returns true on success, and the success clears T2's last failure, so the same failure
    // is reported again on the next run.
    EXPECT_TRUE(filter.run("T2", [] {}));
    filter.run("T2", fail("Base\\CPUpvt.dat"));
    EXPECT_EQ(reporter.messages.size(), 3u);
    filter.run("T9", fail("Base\\CPUpvt.dat")); // another source reports on its own
    EXPECT_EQ(reporter.messages.size(), 4u);
}

TEST(ErrorReporter, MessagesKeepTheirWording)
{
    EXPECT_STREQ(TalvirError::cannotOpen("Config.ini").what(), "Cannot open file Config.ini");
    EXPECT_STREQ(TalvirError::cannotCreate("Config.ini").what(), "Cannot create file Config.ini");
    EXPECT_STREQ(TalvirError::listIndexOutOfBounds(20).what(), "List index out of bounds (20)");
    EXPECT_STREQ(TalvirError::notAnInteger("12a").what(), "'12a' is not a valid integer value");
}

TEST(ErrorReporter, TheReasonTravelsWithTheMessageAndANewReasonIsANewFailure)
{
    test::RecordingReporter reporter;
    runGuarded(reporter,
               [] { throw TalvirError::cannotCreate("Base\\Log.dat", "No space left on device"); });
    RepeatFilter filter(reporter);
    auto fail = [](const char* reason) {
        return [reason] { throw TalvirError::cannotCreate("Base\\W2.Dat", reason); };
    };
    // The same message with the same reason is reported once. A new reason with the same message
    // counts as a new failure, hence the two W2.Dat entries below.
    filter.run("T9", fail("No space left on device"));
    filter.run("T9", fail("No space left on device"));
    filter.run("T9", fail("Read-only file system"));
    EXPECT_EQ(reporter.messages, (std::vector<std::string>{"Cannot create file Base\\Log.dat",
                                                           "Cannot create file Base\\W2.Dat",
                                                           "Cannot create file Base\\W2.Dat"}));
    EXPECT_EQ(reporter.details,
              (std::vector<std::string>{"No space left on device", "No space left on device",
                                        "Read-only file system"}));
}

} // namespace
} // namespace talvir
