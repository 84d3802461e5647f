/*
 * Tests how journal files left in a Base folder by interrupted write turns are completed or
 * refused. A journal is sealed text naming, in hex, files to be replaced by temporaries or
 * appended to, together with each temporary's device and inode. recoverFolder completes journals
 * at start, and a later write of a named file refuses while a journal it will not complete
 * remains. The JournalPlanted fixture plants journals that reach outside the folder through names,
 * temporaries or links, or that name a temporary other than the recorded one, and checks that
 * nothing changes. Other tests complete a turn cut short after the folder was moved or copied, and
 * a journal whose appended lines wait in a temporary.
 */
#include "common/Journal.h"

#include "common/Error.h"
#include "common/TextFiles.h"
#include "common/Transaction.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "support/RecordingCalls.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace talvir {
namespace {
namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// A device and inode pair, which is what a journal records to recognise its temporary.
struct Identity {
    std::uint64_t device;
    std::uint64_t inode;
};

Identity identityOf(const fs::path& path)
{
    struct stat st {};
    // lstat identifies a link itself rather than the file it points to.
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// A journal as older versions wrote it, with whole paths: named, real, temporary.
std::string journalWithPaths(const std::vector<std::array<fs::path, 3>>& renames)
{
    std::string body = "talvir journal 1\n";
    for (const auto& [named, real, temp] : renames) {
        const Identity id = identityOf(temp);
        // Each rename line holds the three paths in hex, then the temporary's device and inode,
        // all separated by tabs.
        body += "rename\t" + Journal::hex(named.string()) + "\t" + Journal::hex(real.string()) +
                "\t" + Journal::hex(temp.string()) + "\t" + std::to_string(id.device) + "\t" +
                std::to_string(id.inode) + "\n";
    }
    return Journal::sealed(body, renames.size());
}

// Beside the working directory: a file no journal in it may touch, and a file with other
// content that a planted journal would rename over it.
struct JournalPlanted : ::testing::Test {
    test::TempWorkDir work;
    fs::path base = work.path() / "Base";
    fs::path outside = work.path() / "outside";

    JournalPlanted()
    {
        work.writeBytes("Base/W2.Dat", "pool\r\n");
        work.writeBytes("outside/victim", "the user's own file\n");
        // This file is named like a temporary, so a journal could point at it to rename it over
        // the victim.
        work.writeBytes("outside/.victim.talvir-tmp-1", "planted\n");
    }
    // This is the journal name that every refusal message below expects.
    void plant(const std::string& text) { work.writeBytes("Base/.talvir-journal-1", text); }
    std::string temp(const std::string& name, const std::string& bytes)
    {
        // Temporaries in Base are named .name.talvir-tmp-2, which is the pattern the journal's
        // checks compare against.
        const std::string tempName = "." + name + ".talvir-tmp-2";
        work.writeBytes("Base/" + tempName, bytes);
        return tempName;
    }
    Journal::Entry entry(const std::string& name, const std::string& tempName) const
    {
        const Identity id = identityOf(base / tempName);
        // The entry records the temporary's identity and size as they are now, leaving the last
        // two fields empty.
        return {name, tempName, id.device, id.inode, fs::file_size(base / tempName), {}, {}};
    }
    // A program start, and a turn that writes W2.Dat.
    void startAndWrite()
    {
        // recoverFolder runs first, as at program start, and the write then meets whatever journal
        // it left behind.
        recoverFolder(work.dir(), base);
        try {
            writeLines(work.dir(), "Base\\W2.Dat", {"pool", "more"});
        } catch (const TalvirError& e) {
            // The refusal is kept as text instead of failing the test, so each test can compare
            // its wording.
            refusal = e.what();
        }
    }
    bool outsideUntouched() const
    {
        return work.readBytes("outside/victim") == "the user's own file\n" &&
               work.readBytes("outside/.victim.talvir-tmp-1") == "planted\n";
    }
    std::string refusal;
};

// The journal of a turn over W2.Dat and a file outside: a start and a turn complete neither.
TEST_F(JournalPlanted, AnOldJournalNamingAFileOutsideTheFolderIsLeftAlone)
{
    const fs::path poolTemp = base / temp("W2.Dat", "new\r\n");
    // The W2.Dat entry is sound and its temporary real; only the second entry leaves the folder.
    plant(journalWithPaths(
        {{base / "W2.Dat", base / "W2.Dat", poolTemp},
         {outside / "victim", outside / "victim", outside / ".victim.talvir-tmp-1"}}));
    startAndWrite();
    EXPECT_TRUE(outsideUntouched());
    // The journal and the good temporary both remain and W2.Dat keeps its old bytes, so the whole
    // journal is refused, not just the bad entry.
    EXPECT_TRUE(work.exists("Base/.talvir-journal-1"));
    EXPECT_TRUE(fs::exists(poolTemp));
    EXPECT_EQ(work.readBytes("Base/W2.Dat"), "pool\r\n");
    EXPECT_EQ(refusal, "Base\\.talvir-journal-1 is a journal Talvir does not complete: it "
                       "names a file outside its folder: " +
                           (outside / "victim").string());
}

TEST_F(JournalPlanted, AnOldJournalWithATemporaryOutsideTheFolderIsLeftAlone)
{
    // The only entry names W2.Dat inside Base, but its temporary is the outside file.
    plant(journalWithPaths({{base / "W2.Dat", base / "W2.Dat", outside / ".victim.talvir-tmp-1"}}));
    startAndWrite();
    EXPECT_TRUE(outsideUntouched());
    EXPECT_EQ(work.readBytes("Base/W2.Dat"), "pool\r\n");
    EXPECT_TRUE(work.exists("Base/.talvir-journal-1"));
    EXPECT_EQ(refusal, "Base\\.talvir-journal-1 is a journal Talvir does not complete: it "
                       "names a file outside its folder: " +
                           (base / "W2.Dat").string());
}

struct RefusedCase {
    const char* name;
    // Prepares the folder and gives the journal's entries.
    std::vector<Journal::Entry> (*plant)(JournalPlanted& f);
    const char* why;
};

class JournalPlantedRefused : public JournalPlanted,
                              public ::testing::WithParamInterface<RefusedCase> {};

// A journal that names W2.Dat but something outside the folder, or a temporary that is not
// the one it recorded: nothing is renamed, its temporaries stay, and a write of W2.Dat is
// refused naming the journal.
TEST_P(JournalPlantedRefused, ChangesNothingAndRefusesTheWrite)
{
    plant(Journal::text(GetParam().plant(*this), base));
    // This is a snapshot of every name and content in Base taken after planting, for comparison
    // once the start and the write are done.
    const Texts before = [&] {
        Texts names;
        for (const auto& e : fs::directory_iterator(base))
            names.push_back(e.path().filename().string() + "=" +
                            (e.is_regular_file()
                                 ? work.readBytes("Base/" + e.path().filename().string())
                                 : ""));
        std::sort(names.begin(), names.end());
        return names;
    }();
    startAndWrite();
    EXPECT_TRUE(outsideUntouched());
    EXPECT_EQ(work.readBytes("Base/W2.Dat"), "pool\r\n");
    EXPECT_EQ(refusal, "Base\\.talvir-journal-1 is a journal Talvir does not complete: " +
                           std::string(GetParam().why));
    Texts after;
    for (const auto& e : fs::directory_iterator(base)) {
        const std::string name = e.path().filename().string();
        // Lock files are left out because the attempted write may create them, and they were not
        // there when the snapshot was taken.
        if (!name.ends_with(".lock"))
            after.push_back(name + "=" +
                            (e.is_regular_file() ? work.readBytes("Base/" + name) : ""));
    }
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Journals, JournalPlantedRefused,
    ::testing::Values(RefusedCase{"nameLeavesTheFolder",
                                  [](JournalPlanted& f) {
                                      // A valid W2.Dat entry is planted alongside a copy whose
                                      // name climbs out of Base with ...
                                      auto e = f.entry("W2.Dat", f.temp("W2.Dat", "new\r\n"));
                                      auto away = e;
                                      away.name = "../outside/victim";
                                      return std::vector<Journal::Entry>{e, away};
                                  },
                                  "it names a file outside its folder: ../outside/victim"},
                      RefusedCase{
                          "temporaryLeavesTheFolder",
                          [](JournalPlanted& f) {
                              // Its temporary only gives the entry an identity.
                              const std::string name = f.temp("W2.Dat", "new\r\n");
                              auto e = f.entry("W2.Dat", name);
                              // The temporary is deleted after its identity is read, and the entry
                              // is then pointed at the outside file.
                              fs::remove(f.base / name);
                              e.tempName = "../outside/.victim.talvir-tmp-1";
                              return std::vector<Journal::Entry>{e};
                          },
                          "it names a file outside its folder: ../outside/.victim.talvir-tmp-1"},
                      RefusedCase{"linkOutOfTheFolder",
                                  [](JournalPlanted& f) {
                                      auto e = f.entry("W2.Dat", f.temp("W2.Dat", "new\r\n"));
                                      // Link.Dat lies inside Base but points outside, so only
                                      // following the link reveals the escape.
                                      fs::create_symlink(f.outside / "victim", f.base / "Link.Dat");
                                      auto link = e;
                                      link.name = "Link.Dat";
                                      return std::vector<Journal::Entry>{e, link};
                                  },
                                  "Link.Dat is a link to a file outside its folder"},
                      RefusedCase{"addedBytesForAFileOutside",
                                  [](JournalPlanted&) {
                                      // This entry has no temporary and carries bytes to add
                                      // instead, and its copy aims those bytes at the outside
                                      // file.
                                      Journal::Entry pool{"W2.Dat", "", 0, 0, 6, 6, "more\r\n"};
                                      auto away = pool;
                                      away.name = "../outside/victim";
                                      return std::vector<Journal::Entry>{pool, away};
                                  },
                                  "it names a file outside its folder: ../outside/victim"},
                      RefusedCase{"anotherFilesTemporary",
                                  [](JournalPlanted& f) {
                                      // The entry is for W2.Dat, but its temporary carries the
                                      // name pattern of Words.Dat.
                                      auto e = f.entry("W2.Dat", f.temp("Words.Dat", "NEW^\r\n"));
                                      return std::vector<Journal::Entry>{e};
                                  },
                                  ".Words.Dat.talvir-tmp-2 is not a temporary of W2.Dat"},
                      RefusedCase{"temporaryReplaced",
                                  [](JournalPlanted& f) {
                                      const std::string name = f.temp("W2.Dat", "new\r\n");
                                      auto e = f.entry("W2.Dat", name);
                                      // Same name, same length, another file (made while the first
                                      // is there, so it cannot get its inode).
                                      f.work.writeBytes("Base/other", "old\r\n");
                                      // The rename puts a different file under the recorded name,
                                      // so name and length match but the recorded inode does not.
                                      fs::rename(f.base / "other", f.base / name);
                                      return std::vector<Journal::Entry>{e};
                                  },
                                  ".W2.Dat.talvir-tmp-2 is not the file it recorded"}),
    test::CaseName());

class JournalMovedFolder : public ::testing::TestWithParam<const char*> {};

// A writer died between the renames of a turn; then the working directory was moved or copied
// (a backup restored elsewhere). A program start in the new place completes the turn there.
TEST_P(JournalMovedFolder, ATurnCutShortIsCompletedInTheFolderItsJournalLiesIn)
{
    test::TempWorkDir work;
    const fs::path home = work.path() / "home";
    work.writeBytes("home/Base/W2.Dat", "old pool\r\n");
    work.writeBytes("home/Base/Words.Dat", "OLD^\r\n");
    work.writeBytes("home/Base/Learned.log", "first\r\n");
    {
        test::RecordingCalls calls;
        // RecordingCalls fails the named call, so the commit stops partway and throws, leaving its
        // journal and temporaries behind in home/Base.
        calls.failAt = "rename temp Words.Dat > Words.Dat";
        Transaction tx(WorkDir(home, calls),
                       {"Base\\W2.Dat", "Base\\Words.Dat", "Base\\Learned.log"});
        tx.write("Base\\W2.Dat", "old pool\r\nnew pool\r\n");
        tx.write("Base\\Words.Dat", "OLD^\r\nNEW^\r\n");
        tx.append("Base\\Learned.log", "second\r\n");
        EXPECT_THROW(tx.commit(), TalvirError);
    }
    const fs::path moved = work.path() / "elsewhere";
    // Rename keeps the files' inodes while a recursive copy gives new ones, and the turn must be
    // completed either way.
    if (std::string(GetParam()) == "moved")
        fs::rename(home, moved);
    else
        fs::copy(home, moved, fs::copy_options::recursive);

    // Recovery is given only the new folder, and the expected contents are the full result of the
    // interrupted turn.
    recoverFolder(WorkDir(moved), moved / "Base");
    EXPECT_EQ(work.readBytes("elsewhere/Base/W2.Dat"), "old pool\r\nnew pool\r\n");
    EXPECT_EQ(work.readBytes("elsewhere/Base/Words.Dat"), "OLD^\r\nNEW^\r\n");
    EXPECT_EQ(work.readBytes("elsewhere/Base/Learned.log"), "first\r\nsecond\r\n");
    // After completion no journal or temporary may remain in Base.
    for (const auto& e : fs::directory_iterator(moved / "Base"))
        EXPECT_EQ(e.path().filename().string().find(".talvir-"), std::string::npos) << e.path();
}

INSTANTIATE_TEST_SUITE_P(Folders, JournalMovedFolder, ::testing::Values("moved", "copied"),
                         test::CaseName());

// A copy of an older version died after the journal of its turn was in place, with the lines
// for Learned.log waiting in a temporary of their own: this version adds them once.
TEST(JournalOlderVersion, LinesWaitingInATemporaryAreAddedOnce)
{
    // Learned.log may already hold none, part or all of the waiting lines, and every case must end
    // with them present exactly once.
    for (const char* added : {"", "sec", "second\r\n"}) {
        test::TempWorkDir work;
        const fs::path base = work.path() / "Base";
        work.writeBytes("Base/Learned.log", std::string("first\r\n") + added);
        work.writeBytes("Base/.Learned.log.talvir-tmp-7", "second\r\n");
        const Identity folder = identityOf(base);
        const Identity temp = identityOf(base / ".Learned.log.talvir-tmp-7");
        // A version 2 journal gives the folder's identity, then one append line with hex names and
        // the temporary's identity; its last two numbers equal the lengths of "second\r\n" (8) and
        // "first\r\n" (7).
        const std::string body =
            "talvir journal 2\nfolder\t" + std::to_string(folder.device) + "\t" +
            std::to_string(folder.inode) + "\nappend\t" + Journal::hex("Learned.log") + "\t" +
            Journal::hex(".Learned.log.talvir-tmp-7") + "\t" + std::to_string(temp.device) + "\t" +
            std::to_string(temp.inode) + "\t8\t7\n";
        work.writeBytes("Base/.talvir-journal-7", Journal::sealed(body, 1));

        recoverFolder(work.dir(), base);
        EXPECT_EQ(work.readBytes("Base/Learned.log"), "first\r\nsecond\r\n") << added;
        for (const auto& e : fs::directory_iterator(base))
            EXPECT_EQ(e.path().filename().string().find(".talvir-"), std::string::npos) << e.path();
    }
}

} // namespace
} // namespace talvir
