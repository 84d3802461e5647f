/*
 * Tests DialogueLock, which marks a dialogue as live through a lock file beside the journal for as
 * long as a DialogueLock holds it. The fixture makes a working directory with a Base folder and
 * asks liveDialogues which dialogue ids have held lock files. The tests show that holding a new id
 * lets go of the previous one, and that release or destruction removes the file. They also show
 * that ids unfit as file names get no file. A file left by a killed process counts as ended and is
 * removed, either by the next look or by the next hold.
 */
#include "common/DialogueLock.h"
#include "common/StorageCalls.h"
#include "support/Fakes.h"
#include "support/Processes.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace talvir {
namespace {
using Ids = std::set<std::string>;

struct DialogueLockFixture {
    test::TempWorkDir work;
    // Real storage calls are used, because the forking test needs locks that another process can
    // see.
    StorageCalls& calls = StorageCalls::system();
    DialogueLockFixture() { std::filesystem::create_directories(work.path() / "Base"); }
    std::filesystem::path journal() const { return work.path() / "Base" / "Learned.log"; }
    bool lockFile(const std::string& dialogue) const
    {
        return std::filesystem::exists(DialogueLock::lockPathFor(journal(), dialogue));
    }
    Ids live() { return DialogueLock::liveDialogues(calls, journal()); }
};

TEST(DialogueLock, ADialogueIsLiveWhileHeldAndItsFileGoesWhenItEnds)
{
    DialogueLockFixture f;
    DialogueLock first;
    DialogueLock second;
    ASSERT_TRUE(first.hold(f.calls, f.journal(), "20261215-140509-4242-1"));
    ASSERT_TRUE(second.hold(f.calls, f.journal(), "D2"));
    // Two locks in one process count as two separate live dialogues.
    EXPECT_EQ(f.live(), (Ids{"20261215-140509-4242-1", "D2"}));
    // Holding the next dialogue lets go of the one before; its file goes.
    ASSERT_TRUE(first.hold(f.calls, f.journal(), "D3"));
    EXPECT_FALSE(f.lockFile("20261215-140509-4242-1"));
    EXPECT_EQ(f.live(), (Ids{"D2", "D3"}));
    second.release();
    EXPECT_FALSE(f.lockFile("D2"));
    EXPECT_EQ(f.live(), Ids{"D3"});
    {
        DialogueLock ending;
        ASSERT_TRUE(ending.hold(f.calls, f.journal(), "D4"));
    }
    EXPECT_FALSE(f.lockFile("D4"));
    EXPECT_EQ(f.live(), Ids{"D3"});
}

TEST(DialogueLock, AnIdThatIsNoSafeFileNameGetsNoLockFile)
{
    DialogueLockFixture f;
    for (const char* id : {"", "../D1", "D 1", "D|1"}) {
        DialogueLock lock;
        EXPECT_FALSE(lock.hold(f.calls, f.journal(), id)) << id;
    }
    // The refused ids must not leave even an empty file behind in Base.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.work.path() / "Base"),
                            std::filesystem::directory_iterator()),
              0);
}

// A copy killed in the middle of a dialogue leaves its lock file behind, unheld: the next
// copy that looks counts it as ended and removes it, as does one that starts a dialogue.
TEST(DialogueLock, TheLockOfACopyThatDiedIsStaleAndRemoved)
{
    DialogueLockFixture f;
    for (const bool byHolding : {false, true}) {
        const pid_t child = test::forkHolding([&] {
            // static keeps the lock alive after the lambda returns, so the child goes on holding
            // it until it is killed.
            static DialogueLock lock;
            return lock.hold(StorageCalls::system(), f.journal(), "X");
        });
        ASSERT_GT(child, 0);
        EXPECT_EQ(f.live(), Ids{"X"});
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        ASSERT_TRUE(f.lockFile("X"));
        if (byHolding) {
            DialogueLock next;
            ASSERT_TRUE(next.hold(f.calls, f.journal(), "Y"));
            EXPECT_FALSE(f.lockFile("X"));
            EXPECT_EQ(f.live(), Ids{"Y"});
        } else {
            // Looking alone is enough to count the stale file as ended and remove it.
            EXPECT_EQ(f.live(), Ids{});
            EXPECT_FALSE(f.lockFile("X"));
        }
    }
}

} // namespace
} // namespace talvir
