#include "support/Fakes.h"
#include "support/InstalledConfig.h"
#include "support/Processes.h"

#include <gtest/gtest.h>
#include <set>

namespace talvir {
namespace {

// Two programs changing different keys of Config.ini at the same moment: each change waits
// for the other's lock, reads the file again and keeps what the other saved.
TEST(ConfigTwoProcesses, ChangesOfDifferentKeysAtOnceLoseNeither)
{
    test::TempWorkDir work;
    work.writeUtf8Lines("Config.ini", test::installedConfig());
    constexpr int kChanges = 60;
    std::vector<pid_t> changers;
    for (const char* prefix : {"Tool", "Chat"})
        changers.push_back(test::startProcess(
            {HELPER_config_changer, work.path().string(), prefix, std::to_string(kChanges)}));
    for (const pid_t pid : changers)
        EXPECT_EQ(test::finishProcess(pid), 0);

    const auto lines = work.readUtf8Lines("Config.ini");
    const std::vector<std::string> installed = test::installedConfig();
    ASSERT_GE(lines.size(), installed.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + installed.size()), installed)
        << "the 31 rows moved";
    const std::set<std::string> keys(lines.begin() + installed.size(), lines.end());
    for (const char* prefix : {"Tool", "Chat"})
        for (int i = 0; i < kChanges; ++i)
            EXPECT_TRUE(keys.count(std::string(prefix) + " " + std::to_string(i) + "=set"))
                << prefix << " " << i << " was lost";
    EXPECT_EQ(lines.size(), installed.size() + 2 * kChanges);
}

} // namespace
} // namespace talvir
