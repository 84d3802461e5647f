#include "common/Error.h"
#include "common/FileLock.h"
#include "common/Journal.h"
#include "common/LineCache.h"
#include "common/TextFiles.h"
#include "common/Transaction.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "support/Processes.h"
#include "support/RecordingCalls.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace talvir {
namespace {
namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Everything in a folder that is neither a data file nor a lock: what a writer left behind.
Texts leftovers(const fs::path& folder)
{
    Texts found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".talvir-") != std::string::npos)
            found.push_back(name);
    }
    return found;
}

struct TransactionTwoFiles : ::testing::Test {
    test::TempWorkDir work;
    test::RecordingCalls calls;
    WorkDir dir{work.path(), calls};

    TransactionTwoFiles()
    {
        work.writeBytes("Base/W2.Dat", "old pool\r\n");
        work.writeBytes("Base/Words.Dat", "OLD^\r\n");
    }
    void learnBoth()
    {
        Transaction tx(dir, {"Base\\W2.Dat", "Base\\Words.Dat"});
        tx.update("Base\\W2.Dat", [](Lines& l) {
            l.push_back("new pool");
            return true;
        });
        tx.update("Base\\Words.Dat", [](Lines& l) {
            l.push_back("NEW^");
            return true;
        });
        tx.commit();
    }
    bool untouched() const
    {
        return work.readBytes("Base/W2.Dat") == "old pool\r\n" &&
               work.readBytes("Base/Words.Dat") == "OLD^\r\n";
    }
    bool learned() const
    {
        return work.readBytes("Base/W2.Dat") == "old pool\r\nnew pool\r\n" &&
               work.readBytes("Base/Words.Dat") == "OLD^\r\nNEW^\r\n";
    }
};

TEST(Transaction, OneFileIsSyncedThenRenamedThenItsFolderIsSynced)
{
    test::TempWorkDir work;
    test::RecordingCalls calls;
    writeLines(WorkDir(work.path(), calls), "Base\\W2.Dat", {"a"});
    EXPECT_EQ(calls.calls, (Texts{"write temp W2.Dat", "sync temp W2.Dat",
                                  "rename temp W2.Dat > W2.Dat", "sync folder Base"}));
    EXPECT_EQ(work.readBytes("Base/W2.Dat"), "a\r\n");
}

TEST_F(TransactionTwoFiles, SeveralFilesGoInPlaceOnlyAfterTheirJournalIsSyncedAndInPlace)
{
    learnBoth();
    EXPECT_TRUE(learned());
    EXPECT_EQ(calls.calls,
              (Texts{"write temp W2.Dat", "sync temp W2.Dat", "write temp Words.Dat",
                     "sync temp Words.Dat", "write journal", "sync journal", "rename journal",
                     "sync folder Base", "rename temp W2.Dat > W2.Dat",
                     "rename temp Words.Dat > Words.Dat", "sync folder Base", "remove journal"}));
    EXPECT_EQ(leftovers(work.path() / "Base"), Texts{});
}

class TransactionFailing : public TransactionTwoFiles,
                           public ::testing::WithParamInterface<const char*> {};

// A failure anywhere before the first rename: every file as it was, nothing left beside them,
// and the system's reason in the error.
TEST_P(TransactionFailing, LeavesEveryFileAsItWas)
{
    calls.failAt = GetParam();
    try {
        learnBoth();
        FAIL() << "the failure went unnoticed";
    } catch (const TalvirError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("Cannot create file Base\\")) << e.what();
        EXPECT_EQ(e.detail(), "No space left on device");
    }
    EXPECT_TRUE(untouched());
    EXPECT_EQ(leftovers(work.path() / "Base"), Texts{});
}

INSTANTIATE_TEST_SUITE_P(Calls, TransactionFailing,
                         ::testing::Values("write temp W2.Dat", "sync temp W2.Dat",
                                           "write temp Words.Dat", "sync temp Words.Dat",
                                           "write journal", "sync journal", "rename journal",
                                           "sync folder Base"),
                         test::CaseName());

TEST_F(TransactionTwoFiles, RenamesCutShortAreCompletedByWhoeverTakesOneOfTheLocksNext)
{
    calls.failAt = "rename temp Words.Dat > Words.Dat";
    EXPECT_THROW(learnBoth(), TalvirError);
    // Half done: the journal says what is missing.
    EXPECT_EQ(work.readBytes("Base/W2.Dat"), "old pool\r\nnew pool\r\n");
    EXPECT_EQ(work.readBytes("Base/Words.Dat"), "OLD^\r\n");

    // A reader-writer of Words.Dat alone takes W2.Dat's lock as well and completes the turn
    // before it reads.
    Lines seen;
    updateLines(work.dir(), "Base\\Words.Dat", [&](Lines& lines) {
        seen = lines;
        return false;
    });
    EXPECT_EQ(seen, (Lines{"OLD^", "NEW^"}));
    EXPECT_TRUE(learned());
    EXPECT_EQ(leftovers(work.path() / "Base"), Texts{});
}

TEST_F(TransactionTwoFiles, AReaderSeesTheWholeTurnThatADeadWriterLeftHalfDone)
{
    calls.failAt = "rename temp Words.Dat > Words.Dat";
    EXPECT_THROW(learnBoth(), TalvirError);
    EXPECT_EQ(readLines(work.dir(), "Base\\Words.Dat"), (Lines{"OLD^", "NEW^"}));
    EXPECT_TRUE(learned());
    EXPECT_EQ(leftovers(work.path() / "Base"), Texts{});
}

// A reader that found the folder without a journal looks again once the folder changed:
// the journal a dying writer leaves afterwards is seen, even when the folder's modification
// time is put back (its change time still moves).
class TransactionQuietFolder : public TransactionTwoFiles,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(TransactionQuietFolder, AJournalLeftAfterTheLookIsStillSeen)
{
    const fs::path base = work.path() / "Base";
    struct stat before {};
    ASSERT_EQ(::stat(base.c_str(), &before), 0);
    // Past the clock tick of the folder's last change a look at it is trusted and kept.
    while (LineCache::unsure(LineCache::identityOf(before), LineCache::nowNs()))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(readLines(work.dir(), "Base\\Words.Dat"), (Lines{"OLD^"}));
    EXPECT_EQ(readLines(work.dir(), "Base\\Words.Dat"), (Lines{"OLD^"}));

    calls.failAt = "rename temp Words.Dat > Words.Dat";
    EXPECT_THROW(learnBoth(), TalvirError);
    if (std::string(GetParam()) == "timesPutBack") {
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, base.c_str(), times, 0), 0);
    }
    EXPECT_EQ(readLines(work.dir(), "Base\\Words.Dat"), (Lines{"OLD^", "NEW^"}));
    EXPECT_TRUE(learned());
    EXPECT_EQ(leftovers(base), Texts{});
}

INSTANTIATE_TEST_SUITE_P(Folder, TransactionQuietFolder,
                         ::testing::Values("timesKept", "timesPutBack"), test::CaseName());

TEST_F(TransactionTwoFiles, AProgramStartCompletesWhatADeadWriterLeftAndClearsItsTemporaries)
{
    calls.failAt = "rename temp W2.Dat > W2.Dat";
    EXPECT_THROW(learnBoth(), TalvirError);
    EXPECT_TRUE(untouched());
    work.writeBytes("Base/.Pause.Dat.talvir-tmp-4242-0", "half written");
    recoverFolder(work.dir(), work.path() / "Base");
    EXPECT_TRUE(learned());
    EXPECT_EQ(leftovers(work.path() / "Base"), Texts{});
}

// A file that only grows (a journal of changes) beside a file that is rewritten.
struct TransactionAppend : ::testing::Test {
    test::TempWorkDir work;
    test::RecordingCalls calls;
    WorkDir dir{work.path(), calls};

    TransactionAppend()
    {
        work.writeBytes("Base/W2.Dat", "old pool\r\n");
        work.writeBytes("Base/Learned.log", "first\r\n");
    }
    void learnAndRecord()
    {
        Transaction tx(dir, {"Base\\W2.Dat", "Base\\Learned.log"});
        tx.update("Base\\W2.Dat", [](Lines& l) {
            l.push_back("new pool");
            return true;
        });
        tx.append("Base\\Learned.log", "second\r\n");
        tx.commit();
    }
    bool untouched() const
    {
        return work.readBytes("Base/W2.Dat") == "old pool\r\n" &&
               work.readBytes("Base/Learned.log") == "first\r\n";
    }
    bool done() const
    {
        return work.readBytes("Base/W2.Dat") == "old pool\r\nnew pool\r\n" &&
               work.readBytes("Base/Learned.log") == "first\r\nsecond\r\n";
    }
};

// The added bytes are safe once the journal that holds them is; the journal goes once every
// change is durable: the added file synced, the rename's folder synced.
TEST_F(TransactionAppend, TheAddedBytesTravelInTheJournalAndAreSafeBeforeItGoes)
{
    learnAndRecord();
    EXPECT_TRUE(done());
    EXPECT_EQ(calls.calls, (Texts{"write temp W2.Dat", "sync temp W2.Dat", "write journal",
                                  "sync journal", "rename journal", "sync folder Base",
                                  "rename temp W2.Dat > W2.Dat", "write Learned.log",
                                  "sync Learned.log", "sync folder Base", "remove journal"}));
    EXPECT_EQ(leftovers(work.path() / "Base"), Texts{});
}

// Files that only grow change no name in the folder: once each is synced the journal goes,
// with no second folder sync; a file made to take the bytes needs one.
TEST_F(TransactionAppend, AddingAloneSyncsTheFolderOnlyForTheJournalOrANewFile)
{
    for (const bool missing : {false, true}) {
        if (missing)
            fs::remove(work.path() / "Base/Learned.log");
        calls.calls.clear();
        Transaction tx(dir, {"Base\\W2.Dat", "Base\\Learned.log"});
        tx.append("Base\\W2.Dat", "new pool\r\n");
        tx.append("Base\\Learned.log", "second\r\n");
        tx.commit();
        Texts expected{"write journal",     "sync journal",     "rename journal",
                       "sync folder Base",  "write W2.Dat",     "sync W2.Dat",
                       "write Learned.log", "sync Learned.log", "remove journal"};
        if (missing)
            expected.insert(expected.end() - 1, "sync folder Base");
        EXPECT_EQ(calls.calls, expected) << missing;
    }
    EXPECT_EQ(work.readBytes("Base/Learned.log"), "second\r\n");
    EXPECT_EQ(leftovers(work.path() / "Base"), Texts{});
}

// Keeps the text of every journal it removes, as a power failure before the removal reached
// the disk would.
struct JournalKeepingCalls : StorageCalls {
    std::vector<std::pair<fs::path, std::string>> removed;
    bool remove(const fs::path& path) override
    {
        if (path.filename().string().starts_with(Journal::kPrefix)) {
            std::ifstream in(path, std::ios::binary);
            removed.emplace_back(path, std::string(std::istreambuf_iterator<char>(in), {}));
        }
        return StorageCalls::remove(path);
    }
};

// A journal whose removal was never made durable comes back after a power failure, perhaps
// after later turns changed its files: met again, it takes none of their changes back.
TEST(TransactionJournalBack, AJournalMetAgainAfterLaterChangesTakesNothingBack)
{
    for (const bool rewritten : {false, true}) {
        test::TempWorkDir work;
        work.writeBytes("Base/W2.Dat", "old pool\r\n");
        work.writeBytes("Base/Learned.log", "first\r\n");
        JournalKeepingCalls keeping;
        {
            Transaction tx(WorkDir(work.path(), keeping), {"Base\\W2.Dat", "Base\\Learned.log"});
            tx.write("Base\\W2.Dat", "old pool\r\nnew pool\r\n");
            tx.append("Base\\Learned.log", "second\r\n");
            tx.commit();
        }
        ASSERT_EQ(keeping.removed.size(), 1u);
        const std::string later =
            rewritten ? "first\r\nrewritten\r\n" : "first\r\nsecond\r\nthird\r\n";
        {
            Transaction tx(work.dir(), {"Base\\Learned.log"});
            if (rewritten)
                tx.write("Base\\Learned.log", later);
            else
                tx.append("Base\\Learned.log", "third\r\n");
            tx.commit();
        }
        std::ofstream(keeping.removed.front().first, std::ios::binary)
            << keeping.removed.front().second;

        recoverFolder(work.dir(), work.path() / "Base");
        EXPECT_EQ(work.readBytes("Base/Learned.log"), later) << rewritten;
        EXPECT_EQ(work.readBytes("Base/W2.Dat"), "old pool\r\nnew pool\r\n");
        EXPECT_EQ(leftovers(work.path() / "Base"), Texts{});
    }
}

TEST_F(TransactionAppend, AFileThatIsMissingIsCreatedWithTheBytes)
{
    fs::remove(work.path() / "Base/Learned.log");
    learnAndRecord();
    EXPECT_EQ(work.readBytes("Base/Learned.log"), "second\r\n");
}

TEST_F(TransactionAppend, AFileIsReplacedOrAddedToOnceInATransaction)
{
    Transaction tx(dir, {"Base\\W2.Dat", "Base\\Learned.log"});
    tx.append("Base\\Learned.log", "a\r\n");
    EXPECT_THROW(tx.append("Base\\Learned.log", "b\r\n"), std::logic_error);
    EXPECT_THROW(tx.write("Base\\Learned.log", "c\r\n"), std::logic_error);
    tx.commit();
    EXPECT_EQ(work.readBytes("Base/Learned.log"), "first\r\na\r\n");
    EXPECT_EQ(leftovers(work.path() / "Base"), Texts{});
}

class TransactionAppendFailing : public TransactionAppend,
                                 public ::testing::WithParamInterface<const char*> {};

// Before the journal is in place nothing has changed; after it, whoever takes one of the
// locks next completes the turn, and the bytes are added exactly once whatever the append
// had done: nothing, part of its bytes, or all of them with the temporary still there.
TEST_P(TransactionAppendFailing, EndsWithTheBytesAddedOnceOrNotAtAll)
{
    calls.failAt = GetParam();
    // Up to the journal's folder sync the turn is undone; from the first rename on, done.
    const std::set<std::string> beforeTheJournal{"write temp W2.Dat", "sync temp W2.Dat",
                                                 "write journal",     "sync journal",
                                                 "rename journal",    "sync folder Base"};
    const bool committed = !beforeTheJournal.count(GetParam());
    try {
        learnAndRecord();
    } catch (const TalvirError&) {
    }
    if (calls.failAt.empty() && std::string(GetParam()) == "write Learned.log") {
        // As if the process died halfway through the append.
        const std::string half = work.readBytes("Base/Learned.log") + "sec";
        work.writeBytes("Base/Learned.log", half);
    }
    // The next holder of the pool's lock alone finishes what is left.
    updateLines(work.dir(), "Base\\W2.Dat", [](Lines&) { return false; });
    EXPECT_TRUE(committed ? done() : untouched())
        << work.readBytes("Base/W2.Dat") << "|" << work.readBytes("Base/Learned.log");
    EXPECT_EQ(leftovers(work.path() / "Base"), Texts{});
}

INSTANTIATE_TEST_SUITE_P(Calls, TransactionAppendFailing,
                         ::testing::Values("write temp W2.Dat", "sync journal", "rename journal",
                                           "sync folder Base", "rename temp W2.Dat > W2.Dat",
                                           "write Learned.log", "sync Learned.log",
                                           "remove journal"),
                         test::CaseName());

TEST(Transaction, TemporariesOfAFileGoWhenItsLockIsTakenWhateverProcessIdTheyCarry)
{
    test::TempWorkDir work;
    work.writeBytes("Base/Words.Dat", "A^\r\n");
    work.writeBytes("Base/.Words.Dat.talvir-tmp-999999-0", "dead writer");
    // A process id in the name says nothing: this one is our own, reused.
    const std::string reused = ".Words.Dat.talvir-tmp-" + std::to_string(::getpid()) + "-7";
    work.writeBytes("Base/" + reused, "dead writer too");
    work.writeBytes("Base/.W1.Dat.talvir-tmp-1-2", "another file's");
    updateLines(work.dir(), "Base\\Words.Dat", [](Lines&) { return false; });
    EXPECT_EQ(leftovers(work.path() / "Base"), Texts{".W1.Dat.talvir-tmp-1-2"});
}

// What dead writers left is cleared by the next program that learns, without windows too.
TEST(Transaction, AnotherProgramsTurnClearsWhatDeadWritersLeftBesideItsFiles)
{
    test::TempWorkDir work;
    work.writeUtf8Lines("Base/Words.Dat", {"ПРИВЕТ^Привет!;"});
    work.writeUtf8Lines("Base/W1.Dat", {"Что?"});
    work.writeUtf8Lines("Base/W2.Dat", {"Понятно."});
    work.writeUtf8Lines("Base/CPUpvt.dat", {"Опять."});
    for (const char* left : {".Words.Dat.talvir-tmp-31337-0", ".W2.Dat.talvir-tmp-1-2-3",
                             ".W1.Dat.talvir-tmp-"
                             "7"})
        work.writeBytes(std::string("Base/") + left, "half written");
    EXPECT_EQ(test::finishProcess(
                  test::startProcess({HELPER_talk_learner, work.path().string(), "next", "1"})),
              0);
    EXPECT_EQ(leftovers(work.path() / "Base"), Texts{});
}

TEST(Transaction, ANestedTransactionOnTheSameFileKeepsTheOuterOnesTemporary)
{
    test::TempWorkDir work;
    work.writeBytes("Base/W2.Dat", "old\r\n");
    Transaction outer(work.dir(), {"Base\\W2.Dat"});
    outer.write("Base\\W2.Dat", "outer\r\n");
    {
        Transaction inner(work.dir(), {"Base\\W2.Dat", "Base\\W1.Dat"});
    }
    outer.commit();
    EXPECT_EQ(work.readBytes("Base/W2.Dat"), "outer\r\n");
}

// Two writers naming the same files in opposite orders: the locks are taken in one order all
// the same, so neither waits for the other in a circle, and neither loses a line.
TEST(Transaction, WritersNamingTheFilesInOppositeOrdersNeverDeadlock)
{
    test::TempWorkDir work;
    work.writeBytes("Base/W2.Dat", "");
    work.writeBytes("Base/Words.Dat", "");
    constexpr int kTurns = 100;
    // The order of the locks is what counts here, not the disk: no syncs.
    struct Unsynced final : StorageCalls {
        bool syncFile(int, const fs::path&) override { return true; }
        bool syncDirectory(const fs::path&) override { return true; }
    };
    static Unsynced unsynced;
    const WorkDir dir(work.path(), unsynced);
    const auto writer = [&dir](std::vector<std::string> names, std::string tag) {
        return [&dir, names, tag] {
            for (int i = 0; i < kTurns; ++i) {
                Transaction tx(dir, names);
                for (const auto& name : names)
                    tx.update(name, [&](Lines& l) {
                        l.push_back(tag + std::to_string(i));
                        return true;
                    });
                tx.commit();
            }
        };
    };
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([done, a = writer({"Base\\W2.Dat", "Base\\Words.Dat"}, "a"),
                 b = writer({"Base\\Words.Dat", "Base\\W2.Dat"}, "b")] {
        std::thread first(a);
        b();
        first.join();
        done->set_value();
    }).detach();
    // A deadlock never ends: the test fails instead of hanging (the writers are left behind).
    ASSERT_EQ(finished.wait_for(std::chrono::minutes(2)), std::future_status::ready);
    EXPECT_EQ(parseLines(work.readBytes("Base/W2.Dat")).size(), 2u * kTurns);
    EXPECT_EQ(parseLines(work.readBytes("Base/Words.Dat")).size(), 2u * kTurns);
}

TEST(Transaction, WithoutCommitNothingChanges)
{
    test::TempWorkDir work;
    work.writeBytes("Base/W2.Dat", "old\r\n");
    {
        Transaction tx(work.dir(), {"Base\\W2.Dat"});
        tx.write("Base\\W2.Dat", "new\r\n");
    }
    EXPECT_EQ(work.readBytes("Base/W2.Dat"), "old\r\n");
    EXPECT_EQ(leftovers(work.path() / "Base"), Texts{});
}

TEST(Transaction, AFileThatCannotBeWrittenGivesTheSystemsReason)
{
    test::TempWorkDir work;
    work.writeBytes("Base/Log.dat", "x\r\n");
    ::chmod((work.path() / "Base" / "Log.dat").c_str(), 0444);
    try {
        writeLines(work.dir(), "Base\\Log.dat", {"y"});
        FAIL() << "a read-only file was replaced";
    } catch (const TalvirError& e) {
        EXPECT_STREQ(e.what(), "Cannot create file Base\\Log.dat");
        EXPECT_EQ(e.detail(), "The file is read-only.");
    }
    fs::create_directory(work.path() / "Base" / "W1.Dat");
    try {
        updateLines(work.dir(), "Base\\W1.Dat", [](Lines&) { return true; });
        FAIL() << "a folder was read as a file";
    } catch (const TalvirError& e) {
        EXPECT_STREQ(e.what(), "Cannot open file Base\\W1.Dat");
        EXPECT_EQ(e.detail(), "Is a directory");
    }
}

struct LockCase {
    const char* name;
    void (*prepare)(const fs::path& lockFile, test::RecordingCalls& calls);
    const char* reason;
};

class TransactionWithoutLock : public ::testing::TestWithParam<LockCase> {};

// No lock can be had on a file: a write is refused, naming the lock file and the reason, and
// changes nothing; a read goes on without the lock.
TEST_P(TransactionWithoutLock, AWriteIsRefusedAndAReadGoesOn)
{
    test::TempWorkDir work;
    test::RecordingCalls calls;
    const WorkDir dir(work.path(), calls);
    work.writeBytes("Base/W2.Dat", "old\r\n");
    const fs::path lockFile = FileLock::lockPathFor(work.path() / "Base" / "W2.Dat");
    GetParam().prepare(lockFile, calls);
    try {
        writeLines(dir, "Base\\W2.Dat", {"new"});
        FAIL() << "written without its lock";
    } catch (const TalvirError& e) {
        EXPECT_STREQ(e.what(), "Cannot create file Base\\W2.Dat");
        EXPECT_NE(e.detail().find(lockFile.string()), std::string::npos) << e.detail();
        EXPECT_NE(e.detail().find(GetParam().reason), std::string::npos) << e.detail();
    }
    EXPECT_EQ(work.readBytes("Base/W2.Dat"), "old\r\n");
    EXPECT_EQ(leftovers(work.path() / "Base"), Texts{});
    EXPECT_EQ(readLines(dir, "Base\\W2.Dat"), Lines{"old"});
}

INSTANTIATE_TEST_SUITE_P(
    Locks, TransactionWithoutLock,
    ::testing::Values(LockCase{"lockFileLeadsNowhere",
                               [](const fs::path& lockFile, test::RecordingCalls&) {
                                   fs::create_symlink(lockFile.parent_path() / "gone" / "x",
                                                      lockFile);
                               },
                               "No such file or directory"},
                      LockCase{"lockFileRefused",
                               [](const fs::path&, test::RecordingCalls& calls) {
                                   calls.failLocks = {"lock w2.dat", "lock w2.dat read-only"};
                               },
                               "Permission denied"}),
    test::CaseName());

struct ModeCase {
    const char* name;
    mode_t mode;
};

class TransactionPermissions : public ::testing::TestWithParam<ModeCase> {};

// The umask of the writing process would turn 0664 into 0644 and 0606 into 0604.
TEST_P(TransactionPermissions, AReplacedFileKeepsItsMode)
{
    test::TempWorkDir work;
    work.writeBytes("Config.ini", "a=1\r\n");
    const fs::path file = work.path() / "Config.ini";
    ASSERT_EQ(::chmod(file.c_str(), GetParam().mode), 0);
    const mode_t old = ::umask(022);
    writeLines(work.dir(), "Config.ini", {"a=2"});
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, GetParam().mode);
    EXPECT_EQ(work.readBytes("Config.ini"), "a=2\r\n");
}

INSTANTIATE_TEST_SUITE_P(Modes, TransactionPermissions,
                         ::testing::Values(ModeCase{"ownerOnly", 0600},
                                           ModeCase{"groupReads", 0640},
                                           ModeCase{"groupWrites", 0664},
                                           ModeCase{"othersWrite", 0606}),
                         test::CaseName());

struct LinkCase {
    const char* name;
    // Links made in the working directory: (link, points to), in order.
    std::vector<std::pair<std::string, std::string>> links;
    bool targetExists;
};

class TransactionSymlinks : public ::testing::TestWithParam<LinkCase> {};

// "Base/Log.dat" is a link (perhaps through another link) to "shared/Log.dat": a replace puts
// the new content into the shared file, in its own folder, and the link stays a link.
TEST_P(TransactionSymlinks, StaysALinkAndItsTargetIsReplaced)
{
    test::TempWorkDir work;
    fs::create_directories(work.path() / "shared");
    if (GetParam().targetExists)
        work.writeBytes("shared/Log.dat", "first\r\n");
    for (const auto& [link, target] : GetParam().links) {
        const std::string to =
            target.starts_with("/") ? (work.path() / target.substr(1)).string() : target;
        fs::create_symlink(to, work.path() / link);
    }
    updateLinesCreating(work.dir(), "Base\\Log.dat", [](Lines& l) {
        l.push_back("second");
        return true;
    });
    EXPECT_TRUE(fs::is_symlink(work.path() / "Base" / "Log.dat"));
    EXPECT_EQ(work.readBytes("shared/Log.dat"),
              GetParam().targetExists ? "first\r\nsecond\r\n" : "second\r\n");
    EXPECT_EQ(leftovers(work.path() / "Base"), Texts{});
    EXPECT_EQ(leftovers(work.path() / "shared"), Texts{});
    // Every name of the file shares the one lock, beside the file itself.
    EXPECT_EQ(FileLock::lockPathFor(work.path() / "Base" / "Log.dat"),
              FileLock::lockPathFor(work.path() / "shared" / "Log.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    Links, TransactionSymlinks,
    ::testing::Values(LinkCase{"relative", {{"Base/Log.dat", "../shared/Log.dat"}}, true},
                      LinkCase{"absolute", {{"Base/Log.dat", "/shared/Log.dat"}}, true},
                      LinkCase{"throughAnotherLink",
                               {{"Base/Log.lnk", "../shared/Log.dat"}, {"Base/Log.dat", "Log.lnk"}},
                               true},
                      LinkCase{
                          "toAFileNotYetThere", {{"Base/Log.dat", "../shared/Log.dat"}}, false}),
    test::CaseName());

} // namespace
} // namespace talvir
