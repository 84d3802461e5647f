/*
 * Checks how the per-user working directory is found and filled. defaultPath picks a location from
 * the data-home and home values. prepare creates the directory and copies in only the delivered
 * files it lacks. findDelivered picks the delivered source from a list of candidates. The
 * Delivered fixture builds a small delivered tree that also holds a lock file and a half-written
 * temporary, which must never be copied. filesUnder lists what a run leaves as sorted relative
 * paths, and each test makes its own temporary directories, so no state passes between tests.
 */
#include "common/TextFiles.h"
#include "common/UserWorkDir.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace talvir {
namespace {
namespace fs = std::filesystem;
using test::TempWorkDir;

// One environment for defaultPath: a label for the test name, the data-home value (null stands for
// unset), the home value, and the path expected.
struct DefaultCase {
    const char* name;
    const char* xdgDataHome;
    const char* home;
    const char* expected;
};

class UserWorkDirDefault : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(UserWorkDirDefault, FollowsTheBaseDirectorySpecification)
{
    const DefaultCase& c = GetParam();
    EXPECT_EQ(userworkdir::defaultPath(c.xdgDataHome, c.home), fs::path(c.expected));
}

// The four cases fix the rule. An absolute data home gets "talvir" appended ("/srv/u/data" gives
// "/srv/u/data/talvir"). An unset, empty or relative value falls back to home plus
// ".local/share/talvir".
INSTANTIATE_TEST_SUITE_P(
    Environments, UserWorkDirDefault,
    ::testing::Values(
        DefaultCase{"data home set", "/srv/u/data", "/home/u", "/srv/u/data/talvir"},
        DefaultCase{"data home unset", nullptr, "/home/u", "/home/u/.local/share/talvir"},
        DefaultCase{"data home empty", "", "/home/u", "/home/u/.local/share/talvir"},
        // A relative value is invalid and to be ignored.
        DefaultCase{"data home relative", "data", "/home/u", "/home/u/.local/share/talvir"}),
    test::CaseName());

// A delivered working directory in miniature: files in folders, and what a program that
// once ran in it leaves (a lock file, a temporary) that is not part of it.
struct Delivered {
    TempWorkDir tree;
    Delivered()
    {
        // Config.ini, the two Base files and the wave file are the four files that count; the
        // empty Log.dat shows that an empty file is still copied.
        tree.writeBytes("Config.ini", "Window=1\r\n");
        tree.writeBytes("Base/Words.Dat", "ПРИВЕТ^Здравствуй!;\r\n");
        tree.writeBytes("Base/Log.dat", "");
        // The explicit length of 12 keeps the embedded NUL bytes; built from the literal alone,
        // the string would stop at the first NUL and hold only "RIFF".
        tree.writeBytes("Sound/KeyBoard.wav", std::string("RIFF\0\0\0\0WAVE", 12));
        // These two are leftovers of an earlier run, and the tests expect prepare to skip them:
        // six files are written, but only four are ever copied.
        tree.writeBytes("Base/.Words.Dat.lock", "");
        tree.writeBytes("Base/.Words.Dat.talvir-tmp-1-0", "half");
    }
    fs::path path() const { return tree.path(); }
};

// Lists every regular file under root, recursively, relative to root and with forward slashes;
// directories are left out, and the list is sorted so results don't depend on iteration order.
std::vector<std::string> filesUnder(const fs::path& root)
{
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files.push_back(e.path().lexically_relative(root).generic_string());
    // The sort is byte-wise, so "config.INI" in a later test comes after "Sound/KeyBoard.wav",
    // because lower-case letters sort after upper-case ones.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(UserWorkDir, FirstStartCreatesTheDirectoryFromTheDeliveredOne)
{
    Delivered delivered;
    TempWorkDir home;
    // Neither the target nor its parents exist yet, so prepare must create the whole chain and
    // report created.
    const fs::path dir = home.path() / ".local/share/talvir";

    const auto prepared = userworkdir::prepare(dir, delivered.path());

    EXPECT_TRUE(prepared.created);
    // 4 is the six files written by Delivered minus the lock file and the temporary.
    EXPECT_EQ(prepared.copied, 4);
    EXPECT_TRUE(prepared.failures.empty());
    EXPECT_EQ(filesUnder(dir), (std::vector<std::string>{"Base/Log.dat", "Base/Words.Dat",
                                                         "Config.ini", "Sound/KeyBoard.wav"}));
    // The bytes are compared exactly, so the copy keeps the UTF-8 text and its CR LF line end
    // unchanged.
    EXPECT_EQ(*readBytes(dir / "Base/Words.Dat"), delivered.tree.readBytes("Base/Words.Dat"));
    // 12 bytes shows that the NULs inside the wave header survived the copy.
    EXPECT_EQ(readBytes(dir / "Sound/KeyBoard.wav")->size(), 12u);
}

TEST(UserWorkDir, AUsersFilesAreKeptAndOnlyWhatIsMissingIsAdded)
{
    Delivered delivered;
    TempWorkDir user;
    // What Talvir learned, and a settings file spelled in another case.
    user.writeBytes("Base/Words.Dat", "ПРИВЕТ^Здравствуй!;\r\nВЫУЧЕНО^\r\n");
    // This name differs from the delivered Config.ini only in case; the counts below show that
    // prepare matches it, so no second Config.ini is added beside it.
    user.writeBytes("config.INI", "Window=255\r\n");

    const auto prepared = userworkdir::prepare(user.path(), delivered.path());

    EXPECT_FALSE(prepared.created);
    // 2 is Base/Log.dat and Sound/KeyBoard.wav; Words.Dat already exists, and config.INI stands
    // for Config.ini.
    EXPECT_EQ(prepared.copied, 2);
    EXPECT_EQ(user.readBytes("Base/Words.Dat"), "ПРИВЕТ^Здравствуй!;\r\nВЫУЧЕНО^\r\n");
    EXPECT_EQ(filesUnder(user.path()),
              (std::vector<std::string>{"Base/Log.dat", "Base/Words.Dat", "Sound/KeyBoard.wav",
                                        "config.INI"}));
    EXPECT_EQ(user.readBytes("config.INI"), "Window=255\r\n");
}

TEST(UserWorkDir, AFolderSpelledInAnotherCaseReceivesTheMissingFiles)
{
    Delivered delivered;
    TempWorkDir user;
    // Removing Base leaves only the lower-case base folder, so the delivered Base/ can only be
    // matched to it without regard to case.
    fs::remove_all(user.path() / "Base");
    user.writeBytes("base/words.dat", "МОЁ^\r\n");

    userworkdir::prepare(user.path(), delivered.path());

    // No correctly cased Base folder is made next to it. Missing files go into the existing "base"
    // under their delivered names, and the user's words.dat is not overwritten.
    EXPECT_FALSE(fs::exists(user.path() / "Base"));
    EXPECT_EQ(user.readBytes("base/words.dat"), "МОЁ^\r\n");
    EXPECT_TRUE(fs::exists(user.path() / "base/Log.dat"));
}

TEST(UserWorkDir, WhatCannotBeCopiedIsNamedAndTheRestIsCopied)
{
    Delivered delivered;
    TempWorkDir user;
    // A regular file named Sound takes the place where the Sound folder would have to be made, so
    // Sound/KeyBoard.wav cannot be copied.
    user.writeBytes("Sound", "a file where the delivered folder is"); // blocks Sound/

    const auto prepared = userworkdir::prepare(user.path(), delivered.path());

    // Only that one file fails, and the failure text names Sound. Config.ini, Base/Words.Dat and
    // Base/Log.dat are still copied (3), and the blocking file is left as it was.
    ASSERT_EQ(prepared.failures.size(), 1u);
    EXPECT_NE(prepared.failures.front().find("Sound"), std::string::npos);
    EXPECT_EQ(prepared.copied, 3);
    EXPECT_EQ(user.readBytes("Sound"), "a file where the delivered folder is");
}

TEST(UserWorkDir, NoTemporaryIsLeftBehind)
{
    Delivered delivered;
    TempWorkDir home;
    const fs::path dir = home.path() / "talvir";
    userworkdir::prepare(dir, delivered.path());
    // Every entry is checked, folders included, so this catches both the delivered leftover and
    // any temporary that prepare itself writes while copying.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find("talvir-tmp"), std::string::npos) << e.path();
}

TEST(UserWorkDir, WithoutADeliveredDirectoryOnlyTheDirectoryIsMade)
{
    TempWorkDir home;
    // Three levels are missing under home. nullopt means there is nothing to copy, yet the chain
    // is still made and left empty.
    const fs::path dir = home.path() / "a/b/talvir";
    const auto prepared = userworkdir::prepare(dir, std::nullopt);
    EXPECT_TRUE(prepared.created);
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST(UserWorkDir, ADirectoryThatCannotBeMadeIsAnError)
{
    Delivered delivered;
    TempWorkDir home;
    // A regular file stands where a parent folder must go, so creation cannot succeed. The error
    // is expected to propagate as filesystem_error, not to be listed in failures.
    home.writeBytes("file", "");
    EXPECT_THROW(userworkdir::prepare(home.path() / "file/talvir", delivered.path()),
                 fs::filesystem_error);
}

TEST(UserWorkDir, TheFirstCandidateHoldingABaseFolderIsTheDeliveredOne)
{
    Delivered delivered;
    TempWorkDir empty;
    // Without a Base folder this directory does not count as a delivered one.
    fs::remove_all(empty.path() / "Base");
    // Candidates are tried in order: "missing" does not exist, and the emptied directory has no
    // Base, so the third one wins. The result is compared with weakly_canonical, so the returned
    // path is normalised.
    EXPECT_EQ(
        userworkdir::findDelivered({empty.path() / "missing", empty.path(), delivered.path()}),
        fs::weakly_canonical(delivered.path()));
    // When no candidate holds Base, the answer is nullopt rather than a path.
    EXPECT_EQ(userworkdir::findDelivered({empty.path()}), std::nullopt);
}

} // namespace
} // namespace talvir
