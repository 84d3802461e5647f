#include "common/FileLock.h"
#include "support/Fakes.h"

#include "common/Error.h"
#include "common/LineFile.h"
#include "common/TextFiles.h"
#include "support/CaseNames.h"
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvir {
namespace {

// Whether another holder (a separate open, as another process has) could take the lock now.
bool freeForOthers(const std::filesystem::path& target)
{
    const int fd =
        ::open(FileLock::lockPathFor(target).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    EXPECT_GE(fd, 0);
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

TEST(FileLock, TheHolderMayTakeItAgainAndOthersWaitUntilTheOutermostEnds)
{
    test::TempWorkDir work;
    const auto target = work.path() / "Txt.Dat";
    {
        FileLock outer(target);
        ASSERT_TRUE(outer.held());
        {
            FileLock inner(target); // would wait for ever on a second descriptor
            EXPECT_TRUE(inner.held());
            EXPECT_FALSE(freeForOthers(target));
        }
        EXPECT_FALSE(freeForOthers(target));
    }
    EXPECT_TRUE(freeForOthers(target));
}

TEST(FileLock, EverySpellingOfANameSharesOneLock)
{
    EXPECT_EQ(FileLock::lockPathFor("/w/Base/Words.Dat"),
              FileLock::lockPathFor("/w/Base/WORDS.DAT"));
}

} // namespace
} // namespace talvir
