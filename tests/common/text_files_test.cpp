#include "common/Error.h"
#include "common/FileLock.h"
#include "common/LineFile.h"
#include "common/TextFiles.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace talvir {
namespace {

TEST(TextFiles, ReadingAMissingFileNamesItAsTheProgramSpellsIt)
{
    test::TempWorkDir work;
    try {
        readLines(work.dir(), "Base\\Povtor.Dat");
        FAIL() << "no error";
    } catch (const TalvirError& e) {
        EXPECT_STREQ(e.what(), "Cannot open file Base\\Povtor.Dat");
    }
}

TEST(TextFiles, NamesMatchWithoutRegardToCase)
{
    test::TempWorkDir work;
    work.writeBytes("Base/Words.Dat", "A^b;\r\n");
    EXPECT_EQ(readLines(work.dir(), "Base\\Words.dat"), Lines{"A^b;"});
    EXPECT_EQ(readLines(work.dir(), "BASE\\WORDS.DAT"), Lines{"A^b;"});
    writeLines(work.dir(), "base\\words.dat", {"B^c;"});
    EXPECT_EQ(work.readBytes("Base/Words.Dat"), "B^c;\r\n");
    EXPECT_FALSE(std::filesystem::exists(work.path() / "base"));
}

TEST(TextFiles, DriveLetterNamesAFileInTheWorkingDirectory)
{
    test::TempWorkDir work;
    EXPECT_EQ(work.dir().resolve("D:\\Txt.Dat"), work.path() / "Txt.Dat");
    EXPECT_EQ(work.dir().resolve("/tmp/x.dat"), std::filesystem::path("/tmp/x.dat"));
}

TEST(TextFiles, AWriteThatFailsHalfWayLeavesTheOldFileAndNoTemporary)
{
    test::TempWorkDir work;
    work.writeBytes("Base/W1.Dat", "old\r\n");
    // A file-size limit makes the write fail part-way, as a full disk would, even for root.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Lines big(500, std::string(50, 'x'));
    EXPECT_THROW(writeLines(work.dir(), "Base\\W1.Dat", big), TalvirError);
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(work.readBytes("Base/W1.Dat"), "old\r\n");
    for (const auto& entry : std::filesystem::directory_iterator(work.path() / "Base"))
        EXPECT_EQ(entry.path().filename().string().find("tmp"), std::string::npos) << entry.path();
}

TEST(TextFiles, ReplacingADirectoryFailsWithCannotCreateAndKeepsIt)
{
    test::TempWorkDir work;
    std::filesystem::create_directories(work.path() / "Base" / "Log.dat");
    try {
        writeLines(work.dir(), "Base\\Log.dat", {"x"});
        FAIL() << "no error";
    } catch (const TalvirError& e) {
        EXPECT_STREQ(e.what(), "Cannot create file Base\\Log.dat");
    }
    EXPECT_TRUE(std::filesystem::is_directory(work.path() / "Base" / "Log.dat"));
    for (const auto& entry : std::filesystem::directory_iterator(work.path() / "Base"))
        EXPECT_EQ(entry.path().filename().string().find("tmp"), std::string::npos) << entry.path();
}

TEST(TextFiles, ReadOnlyTargetIsNotReplaced)
{
    test::TempWorkDir work;
    work.writeBytes("Config.ini", "a=1\r\n");
    const auto path = work.path() / "Config.ini";
    ::chmod(path.c_str(), 0444);
    EXPECT_THROW(writeLines(work.dir(), "Config.ini", {"b=2"}), TalvirError);
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(work.readBytes("Config.ini"), "a=1\r\n");
}

TEST(TextFiles, UpdateNeverWritesAFileItCouldNotRead)
{
    test::TempWorkDir work;
    bool called = false;
    EXPECT_THROW(updateLines(work.dir(), "Base\\W2.Dat", [&](Lines&) { return called = true; }),
                 TalvirError);
    EXPECT_FALSE(called);
    EXPECT_FALSE(work.exists("Base/W2.Dat"));
}

TEST(TextFiles, UpdateCreatingMakesAMissingFile)
{
    test::TempWorkDir work;
    updateLinesCreating(work.dir(), "Base\\Log.dat", [](Lines& l) {
        l.push_back("x");
        return true;
    });
    EXPECT_EQ(work.readBytes("Base/Log.dat"), "x\r\n");
}

} // namespace
} // namespace talvir
