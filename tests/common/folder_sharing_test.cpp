#include "common/FolderSharing.h"

#include "common/FileLock.h"
#include "common/Transaction.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvir {
namespace {
namespace fs = std::filesystem;

struct SharingCase {
    const char* name;
    mode_t folderMode;
    bool groupShares; // what Talvir makes there is its group's to write
};

class FolderSharing : public ::testing::TestWithParam<SharingCase> {};

// Two users of one group share a working directory: the data files, Learned.log and the lock
// files that one user's copy makes in a folder the group may write are the group's to write
// and lock too, whatever the umask. A replaced file keeps its own mode and owner.
TEST_P(FolderSharing, WhatTalvirMakesInAFolderTakesItsGroupAndWritePermission)
{
    test::TempWorkDir work;
    const fs::path base = work.path() / "Base";
    fs::create_directories(base);
    // Root may give the folder any group; another user gives it its own.
    const gid_t group = ::geteuid() == 0 ? 65534 : ::getegid();
    ASSERT_EQ(::chown(base.c_str(), static_cast<uid_t>(-1), group), 0);
    ASSERT_EQ(::chmod(base.c_str(), GetParam().folderMode), 0);
    work.writeBytes("Base/Words.Dat", "OLD^\r\n");
    ASSERT_EQ(::chmod((base / "Words.Dat").c_str(), 0640), 0);
    struct stat replacedBefore {};
    ASSERT_EQ(::stat((base / "Words.Dat").c_str(), &replacedBefore), 0);

    const mode_t oldMask = ::umask(022);
    {
        Transaction tx(work.dir(), {"Base\\W2.Dat", "Base\\Words.Dat", "Base\\Learned.log"});
        tx.write("Base\\W2.Dat", "new pool\r\n");
        tx.write("Base\\Words.Dat", "OLD^\r\nNEW^\r\n");
        tx.append("Base\\Learned.log", "record\r\n");
        tx.commit();
    }
    ::umask(oldMask);

    for (const fs::path& made :
         {base / "W2.Dat", base / "Learned.log", FileLock::lockPathFor(base / "W2.Dat"),
          FileLock::lockPathFor(base / "Learned.log")}) {
        struct stat st {};
        ASSERT_EQ(::stat(made.c_str(), &st), 0) << made;
        if (GetParam().groupShares) {
            EXPECT_EQ(st.st_gid, group) << made;
            EXPECT_EQ(st.st_mode & 0060, 0060u) << made;
        } else {
            EXPECT_EQ(st.st_mode & 0022, 0u) << made;
        }
    }
    struct stat replaced {};
    ASSERT_EQ(::stat((base / "Words.Dat").c_str(), &replaced), 0);
    EXPECT_EQ(replaced.st_mode & 07777, 0640u);
    EXPECT_EQ(replaced.st_uid, replacedBefore.st_uid);
    EXPECT_EQ(replaced.st_gid, replacedBefore.st_gid);
}

INSTANTIATE_TEST_SUITE_P(Folders, FolderSharing,
                         ::testing::Values(SharingCase{"groupWritable", 0775, true},
                                           SharingCase{"groupWritableSetgid", 02775, true},
                                           SharingCase{"private", 0755, false}),
                         test::CaseName());

} // namespace
} // namespace talvir
