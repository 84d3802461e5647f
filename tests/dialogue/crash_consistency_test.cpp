#include "common/LineFile.h"
#include "common/TextCheck.h"
#include "common/TextFiles.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "talvir/dialogue/KnowledgeBase.h"
#include "talvir/dialogue/LearnedLog.h"
#include "talvir/dialogue/PhraseText.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace talvir {
namespace {
namespace fs = std::filesystem;
using test::w;

// A learner killed with SIGKILL at random moments, round after round, on one working
// directory; after each kill the directory is opened again as a program start opens it and
// every file is checked: sound Windows-1251 with CR LF, no line that was there before lost,
// every pooled phrase with its key and every key with its pooled phrase (a turn's learning
// is all or nothing), every turn the learner reported done still there, nothing left beside
// the files. TALVIR_CRASH_ROUNDS sets the number of rounds (`make crash-test` runs a long one).

const char* const kFiles[] = {"Base/Words.Dat", "Base/W1.Dat", "Base/W2.Dat", "Base/Collection.Dat",
                              "Base/Log.dat"};

// The learning journal against the files: every learned key, pooled phrase and collected
// line has its record, and every record its change. Returns the mismatches.
int journalMismatches(test::TempWorkDir& work, const std::string& label)
{
    std::set<std::string> keys, pooled, collected, keyRecords, poolRecords, collectRecords;
    for (const auto& line : parseLines(work.readBytes("Base/Words.Dat"))) {
        std::string_view key;
        if (lineKey(line, key) && key.starts_with("CRASH "))
            keys.insert(std::string(key));
    }
    for (const char* pool : {"Base/W1.Dat", "Base/W2.Dat"})
        for (const auto& line : parseLines(work.readBytes(pool)))
            if (line.starts_with("crash "))
                pooled.insert(line);
    for (const auto& line : parseLines(work.readBytes("Base/Collection.Dat")))
        collected.insert(line);
    for (const auto& r : LearnedLog::offered(LearnedLog::read(work.dir()))) {
        if (r.kind == LearnedRecord::Kind::Key)
            keyRecords.insert(r.text);
        else if (r.kind == LearnedRecord::Kind::Pool)
            poolRecords.insert(r.text);
        else if (r.kind == LearnedRecord::Kind::Collection)
            collectRecords.insert(">>> " + r.text);
    }
    EXPECT_EQ(keys, keyRecords) << "keys against their records after " << label;
    EXPECT_EQ(pooled, poolRecords) << "pool lines against their records after " << label;
    EXPECT_EQ(collected, collectRecords) << "collected lines against their records after " << label;
    return (keys != keyRecords) + (pooled != poolRecords) + (collected != collectRecords);
}

struct Learner {
    pid_t pid = -1;
    int output = -1; // the read end of its standard output
};

Learner startLearner(const std::vector<std::string>& args)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return {};
    }
    return {pid, pipeEnds[0]};
}

// Waits for the learner; the turns it reported done, and whether SIGKILL ended it.
std::set<int> finish(const Learner& learner, bool& killed)
{
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(learner.output, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(learner.output);
    int status = 0;
    ::waitpid(learner.pid, &status, 0);
    killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    std::set<int> done;
    for (const auto& line : parseLines(text))
        if (line.starts_with("done "))
            done.insert(std::atoi(line.c_str() + 5));
    return done;
}

struct Figures {
    int rounds = 0;
    int kills = 0;
    int filesChecked = 0;
    int linesLost = 0;
    int halfTurns = 0;
    int tempsLeft = 0;
    int unrecorded = 0; // changes without their journal record, or records without change
};

class CrashWorld {
public:
    CrashWorld()
    {
        work.writeUtf8Lines("Base/Words.Dat", {"ПРИВЕТ^Привет!;", "КАК ДЕЛА^Хорошо.;"});
        work.writeUtf8Lines("Base/W1.Dat", {"Почему?", "Что?"});
        work.writeUtf8Lines("Base/W2.Dat", {"Понятно.", "Ясно."});
        work.writeUtf8Lines("Base/X.Dat", {"Не груби."});
        work.writeUtf8Lines("Base/Povtor.Dat", {"Ты повторяешься."});
        work.writeUtf8Lines("Base/BigString.Dat", {"Слишком длинно."});
        work.writeUtf8Lines("Base/CPUpvt.dat", {"Опять."});
        work.writeBytes("Base/Collection.Dat", "");
        work.writeBytes("Base/Log.dat", "");
        for (const char* file : kFiles)
            m_seen[file] = parseLines(work.readBytes(file));
    }

    // Checks the directory against what the earlier checks saw; counts what is wrong.
    void check(const std::string& label, const std::set<int>& done, Figures& figures)
    {
        std::map<std::string, Lines> now;
        for (const char* file : kFiles) {
            const std::string bytes = work.readBytes(file);
            ++figures.filesChecked;
            EXPECT_FALSE(findDamage(bytes).has_value()) << file << " after " << label;
            EXPECT_EQ(joinLines(parseLines(bytes)), bytes) << file << " ends a line without CR LF";
            now[file] = parseLines(bytes);
        }
        // Pools, the collection and the log only grow at their end.
        for (const char* file : kFiles) {
            if (std::string(file) == "Base/Words.Dat")
                continue;
            const Lines& before = m_seen[file];
            const Lines& after = now[file];
            size_t kept = 0;
            while (kept < before.size() && kept < after.size() && before[kept] == after[kept])
                ++kept;
            figures.linesLost += static_cast<int>(before.size() - kept);
            EXPECT_EQ(kept, before.size()) << file << " lost lines after " << label;
        }
        // A key line may move to the end with a new answer; its key and answers stay.
        std::map<std::string, std::string> answers;
        for (const auto& line : now["Base/Words.Dat"]) {
            std::string_view key;
            if (lineKey(line, key))
                answers[std::string(key)] = line.substr(key.size() + 1);
        }
        for (const auto& line : m_seen["Base/Words.Dat"]) {
            std::string_view key;
            if (!lineKey(line, key))
                continue;
            const auto it = answers.find(std::string(key));
            const bool kept =
                it != answers.end() && it->second.starts_with(line.substr(key.size() + 1));
            figures.linesLost += kept ? 0 : 1;
            EXPECT_TRUE(kept) << line << " lost after " << label;
        }
        // All or nothing: a learned phrase is pooled exactly when it is a key.
        std::set<std::string> pooledKeys;
        for (const char* pool : {"Base/W1.Dat", "Base/W2.Dat"})
            for (const auto& line : now[pool])
                if (line.starts_with("crash "))
                    pooledKeys.insert(keyForm(line));
        std::set<std::string> learnedKeys;
        for (const auto& [key, rest] : answers)
            if (key.starts_with("CRASH "))
                learnedKeys.insert(key);
        for (const auto& key : pooledKeys) {
            figures.halfTurns += learnedKeys.count(key) ? 0 : 1;
            EXPECT_TRUE(learnedKeys.count(key)) << key << " pooled without its key";
        }
        for (const auto& key : learnedKeys) {
            figures.halfTurns += pooledKeys.count(key) ? 0 : 1;
            EXPECT_TRUE(pooledKeys.count(key)) << key << " a key without its pooled phrase";
        }
        // Every turn reported done is in the files.
        for (const int turn : done) {
            if (turn % 6 == 5)
                continue; // rude: collected, not learned
            char number[16];
            std::snprintf(number, sizeof number, "%04d", turn);
            const std::string key = cp1251Upper("crash " + label + " t" + number);
            EXPECT_TRUE(learnedKeys.count(key)) << key << " was done but is gone";
            figures.linesLost += learnedKeys.count(key) ? 0 : 1;
        }
        for (const auto& folder : {work.path(), work.path() / "Base"}) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                if (name.find(".talvir-tmp-") != std::string::npos ||
                    name.find(".talvir-journal-") != std::string::npos) {
                    ++figures.tempsLeft;
                    ADD_FAILURE() << name << " left after " << label;
                }
            }
        }
        figures.unrecorded += journalMismatches(work, label);
        m_seen = std::move(now);
    }

    test::TempWorkDir work;

private:
    static std::string cp1251Upper(std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }
    std::map<std::string, Lines> m_seen;
};

TEST(CrashConsistency, LearnersKilledAtRandomMomentsLoseNothingAndLeaveNothing)
{
    const char* configured = std::getenv("TALVIR_CRASH_ROUNDS");
    const int rounds = configured ? std::atoi(configured) : 24;
    CrashWorld world;
    Figures figures;
    std::mt19937 rng(20261215);
    const std::string dir = world.work.path().string();
    for (int round = 0; round < rounds && !::testing::Test::HasFailure(); ++round) {
        // Fixed width, so that no label's words are found inside another's.
        char label[16];
        std::snprintf(label, sizeof label, "r%05d", round);
        bool killed = false;
        std::set<int> done;
        if (round % 2 == 0) {
            // Stopped by the learner itself just before one of its storage calls.
            const int call = std::uniform_int_distribution<int>(1, 120)(rng);
            const Learner learner =
                startLearner({HELPER_crash_learner, dir, label, "8", std::to_string(call)});
            ASSERT_GT(learner.pid, 0);
            done = finish(learner, killed);
        } else {
            // Stopped from outside at a moment the system chooses.
            const Learner learner = startLearner({HELPER_crash_learner, dir, label, "8"});
            ASSERT_GT(learner.pid, 0);
            const int micros = std::uniform_int_distribution<int>(0, 20000)(rng);
            std::this_thread::sleep_for(std::chrono::microseconds(micros));
            ::kill(learner.pid, SIGKILL);
            done = finish(learner, killed);
        }
        figures.kills += killed ? 1 : 0;
        // Opened again, as every program start opens its working directory.
        recoverFolder(world.work.dir(), world.work.path());
        recoverFolder(world.work.dir(), world.work.path() / "Base");
        world.check(label, done, figures);
        ++figures.rounds;
    }
    std::printf("crash consistency: %d rounds, %d kills, %d files checked, %d lines lost, "
                "%d half-done turns, %d temporary files left, %d changes and records apart\n",
                figures.rounds, figures.kills, figures.filesChecked, figures.linesLost,
                figures.halfTurns, figures.tempsLeft, figures.unrecorded);
    EXPECT_GT(figures.kills, rounds / 4) << "too few rounds ended in a kill to mean anything";
    ::testing::Test::RecordProperty("kills", figures.kills);
}

// Stopped before each storage call of its turns in turn, a learner leaves every change with
// its journal record or neither: the journal is written in the changes' transaction.
TEST(CrashConsistencyJournal, AKillAtAnyStepLeavesAChangeWithItsRecordOrNeither)
{
    int kills = 0;
    bool completed = false;
    for (int call = 1; call < 400 && !completed && !::testing::Test::HasFailure(); ++call) {
        CrashWorld world;
        bool killed = false;
        // Six turns: questions, statements and a rude one (collected).
        const std::set<int> done =
            finish(startLearner({HELPER_crash_learner, world.work.path().string(), "j", "6",
                                 std::to_string(call)}),
                   killed);
        kills += killed ? 1 : 0;
        completed = !killed;
        recoverFolder(world.work.dir(), world.work.path());
        recoverFolder(world.work.dir(), world.work.path() / "Base");
        Figures figures;
        SCOPED_TRACE("killed before storage call " + std::to_string(call));
        world.check("j", done, figures); // the label of the learner's phrases
    }
    EXPECT_TRUE(completed) << "the learner never got through its turns";
    EXPECT_GT(kills, 30) << "too few storage calls to cover a turn";
}

// Taking back what six turns learned, stopped before each of its storage calls in turn:
// after recovery the files hold everything the turns learned, with every change still
// offered, or nothing of it, with nothing offered.
TEST(CrashConsistencyJournal, AnUndoKilledAtAnyStepTakesBackAllOrNothing)
{
    const char* const kept[] = {"Base/Words.Dat", "Base/W1.Dat", "Base/W2.Dat",
                                "Base/Collection.Dat", "Base/Learned.log"};
    int kills = 0;
    bool completed = false;
    for (int call = 1; call < 200 && !completed && !::testing::Test::HasFailure(); ++call) {
        SCOPED_TRACE("undo killed before storage call " + std::to_string(call));
        CrashWorld world;
        const std::string dir = world.work.path().string();
        std::map<std::string, std::string> original, learned, now;
        for (const char* file : kept)
            original[file] = world.work.exists(file) ? world.work.readBytes(file) : "";
        bool killed = false;
        finish(startLearner({HELPER_crash_learner, dir, "u", "6"}), killed);
        ASSERT_FALSE(killed);
        for (const char* file : kept)
            learned[file] = world.work.readBytes(file);
        const size_t offered = LearnedLog::offered(LearnedLog::read(world.work.dir())).size();
        ASSERT_GE(offered, 10u);

        finish(startLearner({HELPER_crash_undoer, dir, std::to_string(call)}), killed);
        kills += killed ? 1 : 0;
        completed = !killed;
        recoverFolder(world.work.dir(), world.work.path() / "Base");
        for (const char* file : kept)
            now[file] = world.work.readBytes(file);
        const size_t left = LearnedLog::offered(LearnedLog::read(world.work.dir())).size();
        if (now == learned) {
            EXPECT_FALSE(completed) << "a complete undo changed nothing";
            EXPECT_EQ(left, offered);
            continue;
        }
        for (const char* file :
             {"Base/Words.Dat", "Base/W1.Dat", "Base/W2.Dat", "Base/Collection.Dat"})
            EXPECT_EQ(now[file], original[file]) << file << " is half taken back";
        EXPECT_EQ(left, 0u);
    }
    EXPECT_TRUE(completed) << "the undo never got through";
    EXPECT_GT(kills, 10) << "too few storage calls to cover an undo";
}

struct RestartCase {
    const char* name;
    std::vector<std::string> restart; // the arguments after the directory
};

class CrashConsistencyBetweenRenames : public ::testing::TestWithParam<RestartCase> {};

// The learner dies after the pool is in place and before the new key is added to Words.Dat
// (the write of the added line at its end): whatever opens the directory next (a program
// start, or the next turn of another copy) completes the turn.
TEST_P(CrashConsistencyBetweenRenames, TheNextOneToComeCompletesTheTurn)
{
    CrashWorld world;
    const std::string dir = world.work.path().string();
    bool killed = false;
    finish(startLearner({HELPER_crash_learner, dir, "first", "1", "write Words.Dat"}), killed);
    ASSERT_TRUE(killed);
    ASSERT_EQ(world.work.readUtf8Lines("Base/W2.Dat"),
              (std::vector<std::string>{"Понятно.", "Ясно.", "crash first t0000."}));
    ASSERT_EQ(world.work.readUtf8Lines("Base/Words.Dat").size(), 2u) << "killed too late";

    std::vector<std::string> args{HELPER_crash_learner, dir};
    args.insert(args.end(), GetParam().restart.begin(), GetParam().restart.end());
    finish(startLearner(args), killed);
    EXPECT_FALSE(killed);

    const auto words = world.work.readUtf8Lines("Base/Words.Dat");
    EXPECT_EQ(words[2], "CRASH FIRST T0000^");
    std::set<int> none;
    Figures figures;
    world.check("the restart", none, figures);
}

// The same death while this program holds a trusted copy of Words.Dat, which the dead
// learner never touched: the journal it left is completed before the next turn trusts it.
TEST(CrashConsistencyBetweenRenames, ACopyAlreadyReadCompletesTheTurnAtItsNextRefresh)
{
    CrashWorld world;
    LineCache cache;
    KnowledgeBase kb(cache);
    kb.refresh(world.work.dir()); // the lock file comes into the folder
    world.work.waitUntilSettled({"Base/Words.Dat", "Base"});
    kb.refresh(world.work.dir());
    kb.refresh(world.work.dir());
    ASSERT_EQ(kb.size(), 2u);
    bool killed = false;
    finish(startLearner(
               {HELPER_crash_learner, world.work.path().string(), "first", "1", "write Words.Dat"}),
           killed);
    ASSERT_TRUE(killed);
    ASSERT_EQ(world.work.readUtf8Lines("Base/Words.Dat").size(), 2u) << "killed too late";

    kb.refresh(world.work.dir());
    ASSERT_EQ(kb.size(), 3u);
    EXPECT_EQ(kb[2], w("CRASH FIRST T0000^"));
}

INSTANTIATE_TEST_SUITE_P(Restarts, CrashConsistencyBetweenRenames,
                         ::testing::Values(RestartCase{"programStart",
                                                       {"second", "0", "", "start"}},
                                           RestartCase{"nextTurnOfAnotherCopy", {"second", "1"}}),
                         test::CaseName());

} // namespace
} // namespace talvir
