/*
 * Runs two helper processes that each append 60 blocks to the same Log.dat, then checks the file.
 */
#include "support/Fakes.h"
#include "support/Processes.h"

#include <gtest/gtest.h>

namespace talvir {
namespace {

// Two copies leaving together: every block of each is in the file, whole and in order.
TEST(LogTwoProcesses, CopiesLeavingTogetherBothKeepEveryBlock)
{
    test::TempWorkDir work;
    work.writeBytes("Base/Log.dat", "start\r\n");
    constexpr int kRepeats = 60;
    const std::string dir = work.path().string();
    const pid_t a = test::startProcess({HELPER_log_appender, dir, "A", std::to_string(kRepeats)});
    const pid_t b = test::startProcess({HELPER_log_appender, dir, "B", std::to_string(kRepeats)});
    ASSERT_EQ(test::finishProcess(a), 0);
    ASSERT_EQ(test::finishProcess(b), 0);

    const auto lines = work.readUtf8Lines("Base/Log.dat");
    // The start line plus two writers times 60 blocks of 5 lines: 601.
    ASSERT_EQ(lines.size(), 1u + 2u * kRepeats * 5u);
    EXPECT_EQ(lines[0], "start");
    int next[2] = {0, 0};
    // Stepping in strides of 5 only lines up if no block was split by the other writer.
    for (size_t at = 1; at + 5 <= lines.size(); at += 5) {
        EXPECT_EQ(lines[at], "");
        const std::string& entry = lines[at + 1];
        ASSERT_TRUE(entry.size() > 2 && (entry[0] == 'A' || entry[0] == 'B')) << entry;
        int& expected = next[entry[0] == 'A' ? 0 : 1];
        // Each writer's numbers must run in order from 0, with none lost or repeated.
        EXPECT_EQ(entry.substr(2), std::to_string(expected++));
        EXPECT_EQ(lines[at + 2], "");
        EXPECT_EQ(lines[at + 3].rfind("Конец диалога: Дата - ", 0), 0u) << lines[at + 3];
        EXPECT_EQ(lines[at + 4], std::string(53, '='));
    }
    EXPECT_EQ(next[0], kRepeats);
    EXPECT_EQ(next[1], kRepeats);
}

} // namespace
} // namespace talvir
