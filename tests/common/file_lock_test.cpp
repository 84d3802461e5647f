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
#include <sys/wait.h>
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

// Another user made the lock file, and this one may only read it: the lock is still taken
// (flock needs no write access). Root opens any file, so there the lock is taken by a child
// that has become "nobody".
TEST(FileLock, ALockFileThisUserMayOnlyReadStillLocks)
{
    test::TempWorkDir work;
    const auto target = work.path() / "Txt.Dat";
    const auto lockFile = FileLock::lockPathFor(target);
    ASSERT_EQ(::chmod(work.path().c_str(), 0755), 0);
    const int made = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0444);
    ASSERT_GE(made, 0);
    ::close(made);
    ASSERT_EQ(::chmod(lockFile.c_str(), 0444), 0);

    int toParent[2];
    int toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        char answer = 'n';
        {
            FileLock lock(target);
            answer = lock.held() ? 'y' : 'n';
            [[maybe_unused]] auto sent = ::write(toParent[1], &answer, 1);
            [[maybe_unused]] auto got = ::read(toChild[0], &answer, 1); // held until told
        }
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(toParent[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    EXPECT_FALSE(freeForOthers(target));
    ASSERT_EQ(::write(toChild[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(freeForOthers(target));
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        ::close(fd);
}

TEST(FileLock, EverySpellingOfANameSharesOneLock)
{
    EXPECT_EQ(FileLock::lockPathFor("/w/Base/Words.Dat"),
              FileLock::lockPathFor("/w/Base/WORDS.DAT"));
}

} // namespace
} // namespace talvir
