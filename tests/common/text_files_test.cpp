/*
 * Tests reading and writing text files named the way the program names them: backslash paths that
 * match existing files and folders in any letter case, with a drive letter dropped. A failed or
 * refused write keeps the old file and leaves no temporary beside it, and every error quotes the
 * name as the caller spelled it. updateLines never runs its callback on a file it could not read,
 * while updateLinesCreating starts from an empty list. A FIFO in place of a file is refused at
 * once instead of blocking.
 */
#include "common/Error.h"
#include "common/FileLock.h"
#include "common/LineFile.h"
#include "common/TextFiles.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvir {
namespace {

TEST(TextFiles, ReadingAMissingFileNamesItAsTheProgramSpellsIt)
{
    test::TempWorkDir work;
    try {
        // The error keeps the backslash spelling given here, not the resolved filesystem path.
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
    // The lowercase name resolves to the existing mixed-case file and replaces it, so no second
    // "base" folder appears.
    writeLines(work.dir(), "base\\words.dat", {"B^c;"});
    EXPECT_EQ(work.readBytes("Base/Words.Dat"), "B^c;\r\n");
    EXPECT_FALSE(std::filesystem::exists(work.path() / "base"));
}

TEST(TextFiles, DriveLetterNamesAFileInTheWorkingDirectory)
{
    test::TempWorkDir work;
    // The drive prefix is dropped, so the file lands at the top of the working directory, while an
    // absolute POSIX path passes through unchanged.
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
    // 500 lines of 50 bytes plus CRLF come to 26000 bytes, far past the 1000-byte limit, so the
    // write fails part-way through.
    Lines big(500, std::string(50, 'x'));
    EXPECT_THROW(writeLines(work.dir(), "Base\\W1.Dat", big), TalvirError);
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(work.readBytes("Base/W1.Dat"), "old\r\n");
    // Any name containing "tmp" would be a temporary left behind by the failed write.
    for (const auto& entry : std::filesystem::directory_iterator(work.path() / "Base"))
        EXPECT_EQ(entry.path().filename().string().find("tmp"), std::string::npos) << entry.path();
}

TEST(TextFiles, ReplacingADirectoryFailsWithCannotCreateAndKeepsIt)
{
    test::TempWorkDir work;
    // A directory occupies the target name, so the final replace cannot succeed.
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
    // The file is missing, so the read fails before the callback could run; a true return would
    // have asked for a write.
    EXPECT_THROW(updateLines(work.dir(), "Base\\W2.Dat", [&](Lines&) { return called = true; }),
                 TalvirError);
    EXPECT_FALSE(called);
    EXPECT_FALSE(work.exists("Base/W2.Dat"));
}

TEST(TextFiles, UpdateCreatingMakesAMissingFile)
{
    test::TempWorkDir work;
    // The missing file is treated as an empty list, so the result holds only "x" with its CRLF
    // ending.
    updateLinesCreating(work.dir(), "Base\\Log.dat", [](Lines& l) {
        l.push_back("x");
        return true;
    });
    EXPECT_EQ(work.readBytes("Base/Log.dat"), "x\r\n");
}

// A FIFO in the place of a file (Log.dat, where the dialogue is appended at exit) is refused at
// once with a clear reason, by a plain read and by a read for a rewrite alike: the read never
// waits for a writer that will not come.
struct FifoCase {
    const char* name;
    std::function<void(const WorkDir&)> touch;
};

class TextFilesFifo : public ::testing::TestWithParam<FifoCase> {};

TEST_P(TextFilesFifo, IsRefusedWithoutWaiting)
{
    test::TempWorkDir work;
    const auto fifo = work.path() / "Base" / "Log.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The touch runs on its own thread because opening a FIFO for reading can block until a writer
    // opens it.
    auto done = std::async(std::launch::async, [&] {
        try {
            GetParam().touch(work.dir());
            return std::string("no error");
        } catch (const TalvirError& e) {
            return std::string(e.what()) + " / " + e.detail();
        }
    });
    if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Lets the waiting read go, so the test ends.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        ADD_FAILURE() << "the read waits for a writer";
        done.wait();
        ::close(writer);
        return;
    }
    // The message and its detail are joined by " / " in the lambda above.
    EXPECT_EQ(done.get(), "Cannot open file Base\\Log.dat / It is not a regular file.");
    // Neither case replaced the FIFO with a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

INSTANTIATE_TEST_SUITE_P(
    Reads, TextFilesFifo,
    ::testing::Values(FifoCase{"plainRead",
                               [](const WorkDir& dir) { readLines(dir, "Base\\Log.dat"); }},
                      FifoCase{"appendAtExit",
                               [](const WorkDir& dir) {
                                   // Even the creating update must refuse the FIFO rather than
                                   // treat it as a missing file.
                                   updateLinesCreating(dir, "Base\\Log.dat", [](Lines& lines) {
                                       lines.push_back("bye");
                                       return true;
                                   });
                               }}),
    test::CaseName());

} // namespace
} // namespace talvir
