#include "common/WorkDir.h"
#include "support/Fakes.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace talvir {
namespace {
namespace fs = std::filesystem;

// A file is replaced and locked in the folder its links lead to; a link on the way that is
// pointed at another folder leads there from then on.
TEST(WorkDirFollowLinks, AFolderLinkPointedElsewhereIsFollowedAnew)
{
    test::TempWorkDir work;
    fs::create_directories(work.path() / "first");
    fs::create_directories(work.path() / "second");
    const fs::path link = work.path() / "base";
    fs::create_directory_symlink("first", link);
    const fs::path root = fs::canonical(work.path());
    EXPECT_EQ(followLinks(link / "Words.Dat"), root / "first/Words.Dat");
    EXPECT_EQ(followLinks(link / "Words.Dat"), root / "first/Words.Dat");

    fs::remove(link);
    fs::create_directory_symlink("second", link);
    EXPECT_EQ(followLinks(link / "Words.Dat"), root / "second/Words.Dat");

    fs::remove(link);
    fs::rename(work.path() / "first", link); // the link's place taken by a real folder
    EXPECT_EQ(followLinks(link / "Words.Dat"), root / "base/Words.Dat");
}

} // namespace
} // namespace talvir
