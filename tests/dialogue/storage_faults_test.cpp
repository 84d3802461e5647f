#include "common/Error.h"
#include "common/TextFiles.h"
#include "common/Transaction.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "support/PowerLossCalls.h"
#include "support/RecordingCalls.h"
#include "talvir/dialogue/LearnedLog.h"
#include "talvir/dialogue/LearnedUndo.h"
#include "talvir/dialogue/Learning.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace talvir {
namespace {
namespace fs = std::filesystem;
using test::w;
using Files = std::map<std::string, std::string>;

// Every storage call of a learning turn, of an undo and of the completion of a dead writer's
// journal is made to fail in turn, once and from then on, with each of three errors. Whatever
// fails, the files hold the change or not at all (once the next copy has completed what a
// failure left), a failure that changed nothing says so, naming the file and the reason, and
// a failure after the change was made says that it was made.

// Base's files (lock files aside).
Files filesOf(const fs::path& base)
{
    Files files;
    for (const auto& entry : fs::directory_iterator(base)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".lock") || !entry.is_regular_file())
            continue;
        files[name] = *readBytes(entry.path());
    }
    return files;
}

void placeFiles(test::TempWorkDir& work, const Files& files)
{
    for (const auto& [name, bytes] : files)
        work.writeBytes("Base/" + name, bytes);
}

// What the next copy of the program finds: whatever a writer left is completed or removed.
Files recovered(test::TempWorkDir& work)
{
    test::RecordingCalls calls;
    calls.realSyncs = false;
    Transaction::recoverFolder(WorkDir(work.path(), calls), work.path() / "Base");
    return filesOf(work.path() / "Base");
}

const Files& learningBase()
{
    static const Files files{
        {"Words.Dat", w("ДА^Да.;\r\nПРИВЕТ^Привет!;\r\nКАК ДЕЛА^Хорошо.;\r\n")},
        {"W1.Dat", w("Почему?\r\nЗачем?\r\n")},
        {"W2.Dat", w("Понятно.\r\nЯсно.\r\n")},
        {"Learned.log", w("2026-12-15 10:00:00|D0|pool|Base\\W2.Dat|2|Ясно.\r\n")},
    };
    return files;
}

// A turn that adds the phrase at the end of the pool, a key at the end of Words.Dat and its
// records at the end of Learned.log; with `attach`, the phrase also becomes the answer of "ПРИВЕТ",
// whose line moves to the end, so Words.Dat is rewritten whole.
void learn(const WorkDir& dir, const std::string& utf8, bool attach)
{
    test::ScriptedRandom random{0};
    LineCache words;
    const std::string phrase = w(utf8);
    const std::string previous = w("Привет!");
    handleUnknownPhrase(dir, words, random,
                        {phrase, phrase.size(), false, attach ? 2 : 1, previous},
                        {"2026-12-15 11:00:00", "D1"});
}

// The base after two turns of dialogue D1: what the undo scene takes back.
const Files& learnedBase()
{
    static const Files files = [] {
        test::TempWorkDir work{test::TempWorkDir::InMemory{}};
        placeFiles(work, learningBase());
        learn(work.dir(), "я Саша из Москвы", true);
        learn(work.dir(), "очень приятно", false);
        return filesOf(work.path() / "Base");
    }();
    return files;
}

// A turn whose last step, adding its records to Learned.log, stopped half way: the journal
// and the staged lines are there, Learned.log holds half of the lines.
const Files& halfAddedBase()
{
    static const Files files = [] {
        test::TempWorkDir work{test::TempWorkDir::InMemory{}};
        placeFiles(work, learningBase());
        test::RecordingCalls calls;
        // Learned.log's lines are written last: after the journal and the other files.
        {
            test::TempWorkDir fresh{test::TempWorkDir::InMemory{}};
            placeFiles(fresh, learningBase());
            test::RecordingCalls probe;
            learn(WorkDir(fresh.path(), probe), "я Саша из Москвы", false);
            for (size_t i = probe.every.size(); i-- > 0;) {
                if (probe.every[i] == "write Learned.log") {
                    calls.failFrom = i + 1;
                    break;
                }
            }
        }
        EXPECT_GT(calls.failFrom, 0u);
        EXPECT_THROW(learn(WorkDir(work.path(), calls), "я Саша из Москвы", false), LandedError);
        return filesOf(work.path() / "Base");
    }();
    return files;
}

struct Scene {
    const char* name;
    const Files& (*base)();
    std::function<void(const WorkDir&)> act;
};

const std::vector<Scene>& scenes()
{
    static const std::vector<Scene> all{
        {"learnKeyAndPool", learningBase,
         [](const WorkDir& dir) { learn(dir, "я Саша из Москвы", false); }},
        {"learnAnswer", learningBase,
         [](const WorkDir& dir) { learn(dir, "я Саша из Москвы", true); }},
        {"undo", learnedBase,
         [](const WorkDir& dir) {
             const auto changes = lastDialogueChanges(dir, "D2");
             ASSERT_EQ(changes.size(), 5u);
             undoLearned(dir, changes, "2026-12-15 12:00:00", "D2");
         }},
        // The next holder of the locks completes the stopped turn: the file is cut back to
        // its length before the turn and the lines are added whole.
        {"completeJournal", halfAddedBase,
         [](const WorkDir& dir) {
             Transaction tx(dir, {"Base\\Learned.log"});
             tx.read("Base\\Learned.log");
         }},
    };
    return all;
}

struct CleanRun {
    Files files;
    std::vector<std::string> calls;
};

CleanRun runClean(const Scene& scene)
{
    test::TempWorkDir work{test::TempWorkDir::InMemory{}};
    placeFiles(work, scene.base());
    test::RecordingCalls calls;
    calls.realSyncs = false;
    scene.act(WorkDir(work.path(), calls));
    return {recovered(work), calls.every};
}

const char* const kErrorNames[] = {"EIO", "ENOSPC", "EACCES"};
const int kErrors[] = {EIO, ENOSPC, EACCES};

// The scene's files as they stand before it, once a next copy has been through them.
Files recoveredBase(const Scene& scene)
{
    test::TempWorkDir work{test::TempWorkDir::InMemory{}};
    placeFiles(work, scene.base());
    return recovered(work);
}

class StorageFaults : public ::testing::TestWithParam<Scene> {};

TEST_P(StorageFaults, EveryCallFailingLeavesTheChangeWholeOrAbsentAndSaysWhy)
{
    const Scene& scene = GetParam();
    // What a refused change leaves, once the next copy has been through.
    const Files before = recoveredBase(scene);
    const CleanRun clean = runClean(scene);
    ASSERT_NE(clean.files, scene.base()) << "the scene changes nothing";

    size_t cases = 0;
    for (size_t at = 1; at <= clean.calls.size(); ++at) {
        for (const bool once : {true, false}) {
            for (size_t e = 0; e < 3; ++e) {
                const std::string where = clean.calls[at - 1] + " (call " + std::to_string(at) +
                                          (once ? ", once, " : ", from then on, ") +
                                          kErrorNames[e] + ")";
                test::TempWorkDir work{test::TempWorkDir::InMemory{}};
                placeFiles(work, scene.base());
                test::RecordingCalls calls;
                calls.realSyncs = false;
                calls.failFrom = at;
                calls.failOnce = once;
                calls.failWith = kErrors[e];
                bool made = true;
                try {
                    scene.act(WorkDir(work.path(), calls));
                } catch (const LandedError& landed) {
                    EXPECT_NE(std::string(landed.what()).find("Base"), std::string::npos)
                        << where << ": " << landed.what();
                    EXPECT_NE(landed.detail().find(systemReason(kErrors[e])), std::string::npos)
                        << where << ": " << landed.detail();
                } catch (const TalvirError& refused) {
                    made = false;
                    EXPECT_NE(std::string(refused.what()).find("Base\\"), std::string::npos)
                        << where << ": " << refused.what();
                    EXPECT_NE(refused.detail().find(systemReason(kErrors[e])), std::string::npos)
                        << where << ": " << refused.what() << " / " << refused.detail();
                }
                ASSERT_LE(calls.every.size(), clean.calls.size() * 2) << where;
                const Files after = recovered(work);
                EXPECT_EQ(after, made ? clean.files : before)
                    << where << (made ? ": reported done" : ": reported refused");
                for (const auto& [name, bytes] : after)
                    EXPECT_EQ(name.find(".talvir-"), std::string::npos) << where << ": " << name;
                ++cases;
                if (HasFailure())
                    return;
            }
        }
    }
    EXPECT_EQ(cases, clean.calls.size() * 6);
}

// The power goes at every storage call of each scene in turn: whatever was not made durable
// (written but not synced, renamed or removed but the folder not synced) is dropped. Once the
// next copy has been through, the files hold the change whole or not at all, a change reported
// done is there, and no temporary or journal is left: the order of the syncs is enough.
TEST_P(StorageFaults, PowerLostAtEveryCallLeavesTheChangeWholeOrAbsent)
{
    const Scene& scene = GetParam();
    const Files before = recoveredBase(scene);
    const CleanRun clean = runClean(scene);
    size_t calls = 0;
    {
        test::TempWorkDir work{test::TempWorkDir::InMemory{}};
        placeFiles(work, scene.base());
        test::PowerLossCalls power(work.path() / "Base");
        scene.act(WorkDir(work.path(), power));
        calls = power.calls();
    }
    ASSERT_GT(calls, 20u);

    size_t changed = 0;
    for (size_t cut = 1; cut <= calls + 1; ++cut) {
        test::TempWorkDir work{test::TempWorkDir::InMemory{}};
        placeFiles(work, scene.base());
        test::PowerLossCalls power(work.path() / "Base");
        power.cutAt = cut;
        try {
            scene.act(WorkDir(work.path(), power));
        } catch (const TalvirError&) {
            // What the program says once the power is gone reaches nobody.
        }
        power.restore();
        const Files after = recovered(work);
        const std::string where = "power lost at call " + std::to_string(cut);
        if (!power.cut())
            EXPECT_EQ(after, clean.files) << where << ", after the turn was done";
        else
            EXPECT_TRUE(after == before || after == clean.files) << where;
        changed += after == clean.files;
        for (const auto& [name, bytes] : after)
            EXPECT_EQ(name.find(".talvir-"), std::string::npos) << where << ": " << name;
        if (HasFailure())
            return;
    }
    EXPECT_GT(changed, 0u);
}

INSTANTIATE_TEST_SUITE_P(Scenes, StorageFaults, ::testing::ValuesIn(scenes()), test::CaseName());

// A turn that was done stays done when the power goes during the next one. The next turn's
// folder syncs carry the removal of the first turn's journal to the disk, so every change of
// the first turn must be durable before its journal goes: its added files synced, its renames'
// folder synced.
class StorageFaultsNextTurn : public ::testing::TestWithParam<bool> {};

TEST_P(StorageFaultsNextTurn, PowerLostInTheNextTurnKeepsTheTurnBefore)
{
    const bool attach = GetParam();
    const auto first = [&](const WorkDir& dir) { learn(dir, "я Саша из Москвы", attach); };
    const auto second = [](const WorkDir& dir) { learn(dir, "очень приятно", false); };
    const auto filesAfter = [&](bool both) {
        test::TempWorkDir work{test::TempWorkDir::InMemory{}};
        placeFiles(work, learningBase());
        first(work.dir());
        if (both)
            second(work.dir());
        return recovered(work);
    };
    const Files afterFirst = filesAfter(false);
    const Files afterBoth = filesAfter(true);
    size_t firstCalls = 0;
    size_t allCalls = 0;
    {
        test::TempWorkDir work{test::TempWorkDir::InMemory{}};
        placeFiles(work, learningBase());
        test::PowerLossCalls power(work.path() / "Base");
        first(WorkDir(work.path(), power));
        firstCalls = power.calls();
        second(WorkDir(work.path(), power));
        allCalls = power.calls();
    }
    ASSERT_GT(allCalls, firstCalls + 20);

    for (size_t cut = firstCalls + 1; cut <= allCalls; ++cut) {
        test::TempWorkDir work{test::TempWorkDir::InMemory{}};
        placeFiles(work, learningBase());
        test::PowerLossCalls power(work.path() / "Base");
        power.cutAt = cut;
        first(WorkDir(work.path(), power));
        try {
            second(WorkDir(work.path(), power));
        } catch (const TalvirError&) {
        }
        power.restore();
        const Files after = recovered(work);
        EXPECT_TRUE(after == afterFirst || after == afterBoth)
            << "power lost at call " << cut - firstCalls << " of the next turn";
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(FirstTurn, StorageFaultsNextTurn, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "keyAndAnswer" : "keyAlone");
                         });

// After the point of no return a failure is reported as a change made, and the next copy
// completes what is left: the records still to be added to Learned.log, or the journal kept
// until the folder's entries are synced.
struct LateCase {
    const char* name;
    bool attach;         // the turn also learns an answer: Words.Dat is rewritten
    const char* failing; // the last call of `every` with this text fails
    const char* message;
};

class StorageFaultsLate : public ::testing::TestWithParam<LateCase> {};

TEST_P(StorageFaultsLate, TheTurnIsDoneAndTheNextCopyCompletesIt)
{
    const CleanRun clean = runClean(scenes()[GetParam().attach ? 1 : 0]);
    size_t at = 0;
    for (size_t i = 0; i < clean.calls.size(); ++i)
        if (clean.calls[i] == GetParam().failing)
            at = i + 1;
    ASSERT_GT(at, 0u);

    test::TempWorkDir work{test::TempWorkDir::InMemory{}};
    placeFiles(work, learningBase());
    test::RecordingCalls calls;
    calls.realSyncs = false;
    calls.failFrom = at;
    try {
        learn(WorkDir(work.path(), calls), "я Саша из Москвы", GetParam().attach);
        ADD_FAILURE() << "the failure went unreported";
    } catch (const LandedError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
        EXPECT_EQ(e.detail(), "Input/output error");
    }
    // The pool and Words.Dat hold the turn already.
    const Files left = filesOf(work.path() / "Base");
    EXPECT_EQ(left.at("W2.Dat"), clean.files.at("W2.Dat"));
    EXPECT_EQ(left.at("Words.Dat"), clean.files.at("Words.Dat"));

    // The next turn, of any copy, first completes this one.
    learn(work.dir(), "очень приятно", false);
    const Files after = filesOf(work.path() / "Base");
    EXPECT_TRUE(after.at("Learned.log").starts_with(clean.files.at("Learned.log")));
    EXPECT_EQ(after.at("Learned.log").find(w("ОЧЕНЬ ПРИЯТНО")),
              after.at("Learned.log").rfind(w("ОЧЕНЬ ПРИЯТНО")));
    for (const auto& [name, bytes] : after)
        EXPECT_EQ(name.find(".talvir-"), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Late, StorageFaultsLate,
    ::testing::Values(
        LateCase{"learnedLogAppend", false, "write Learned.log",
                 "The change is made, but Base\\Learned.log is not finished: the next copy of "
                 "Talvir to open it completes it"},
        LateCase{"folderSyncAfterRenames", true, "sync folder Base",
                 "The change is made, but the folder Base could not be synced: a power failure "
                 "before the system writes it may take it back"}),
    test::CaseName());

// The scenes make every kind of call the storage layer has, so each kind has failed above.
TEST(StorageFaultsCover, EveryKindOfCall)
{
    std::set<std::string> kinds;
    for (const auto& scene : scenes()) {
        for (const auto& call : runClean(scene).calls) {
            const bool folder = call.starts_with("sync folder");
            kinds.insert(folder ? "sync folder" : call.substr(0, call.find(' ')));
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"open", "read", "write", "fsync", "rename",
                                            "sync folder", "unlink", "ftruncate", "fchmod",
                                            "fchown", "fstat", "stat", "flock", "close"}));
}

} // namespace
} // namespace talvir
