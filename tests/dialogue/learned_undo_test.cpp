#include "common/DialogueLock.h"
#include "common/StorageCalls.h"
#include "support/CaseNames.h"
#include "support/LearnedWorld.h"
#include "support/Processes.h"
#include "talvir/dialogue/LearnedUndo.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace talvir {
namespace {
using test::u;
using test::w;
using Texts = std::vector<std::string>;
using Kind = LearnedRecord::Kind;
using Outcome = UndoStep::Outcome;

std::vector<LearnedRecord> offeredOf(const WorkDir& dir,
                                     std::function<bool(const LearnedRecord&)> pick)
{
    std::vector<LearnedRecord> chosen;
    for (const auto& r : LearnedLog::offered(LearnedLog::read(dir)))
        if (pick(r))
            chosen.push_back(r);
    return chosen;
}

UndoPlan undoAll(test::LearnedFixture& f, std::function<bool(const LearnedRecord&)> pick)
{
    return undoLearned(f.work.dir(), offeredOf(f.work.dir(), pick), "2026-12-15 15:00:00", "U");
}

// One turn learns a pool line, a key and an answer of "ПРИВЕТ"; each is taken back alone.
struct SingleCase {
    const char* name;
    Kind kind;
    Texts words;
    Texts w2;
};

class LearnedUndoOne : public ::testing::TestWithParam<SingleCase> {};

TEST_P(LearnedUndoOne, TakesBackExactlyThatChange)
{
    test::LearnedFixture f;
    f.say("ну привет", {2, 1, 1});
    f.say("я Саша из Москвы", {2, 1, 0});
    const UndoPlan plan =
        undoAll(f, [](const LearnedRecord& r) { return r.kind == GetParam().kind; });
    ASSERT_EQ(plan.steps.size(), 1u);
    EXPECT_EQ(plan.steps[0].outcome, Outcome::Removed);
    EXPECT_EQ(f.work.readUtf8Lines("Base/Words.Dat"), GetParam().words);
    EXPECT_EQ(f.work.readUtf8Lines("Base/W2.Dat"), GetParam().w2);
    // The other two changes are still offered, this one no longer.
    const auto left = LearnedLog::offered(LearnedLog::read(f.work.dir()));
    ASSERT_EQ(left.size(), 2u);
    for (const auto& r : left)
        EXPECT_NE(r.kind, GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LearnedUndoOne,
    ::testing::Values(
        SingleCase{"poolLine",
                   Kind::Pool,
                   {"ДА^Да.;", "КАК ДЕЛА^Хорошо.;", "Я САША ИЗ МОСКВЫ^",
                    "ПРИВЕТ^Привет!;Я Саша из Москвы.;"},
                   {"Понятно.", "Ясно."}},
        // The new key line holds no answer (the answer went to "ПРИВЕТ"): it goes.
        SingleCase{"key",
                   Kind::Key,
                   {"ДА^Да.;", "КАК ДЕЛА^Хорошо.;", "ПРИВЕТ^Привет!;Я Саша из Москвы.;"},
                   {"Понятно.", "Ясно.", "Я Саша из Москвы."}},
        // The answered line goes back to its place.
        SingleCase{"attachedAnswer",
                   Kind::Answer,
                   {"ДА^Да.;", "ПРИВЕТ^Привет!;", "КАК ДЕЛА^Хорошо.;", "Я САША ИЗ МОСКВЫ^"},
                   {"Понятно.", "Ясно.", "Я Саша из Москвы."}}),
    test::CaseName());

TEST(LearnedUndoDialogue, TakingBackAWholeDialogueLeavesTheKnowledgeBaseByteForByteAsBefore)
{
    test::LearnedFixture f;
    const auto before = f.knowledge();
    f.hold(test::teachingDialogue());
    ASSERT_NE(f.knowledge(), before);
    const auto groups = LearnedLog::grouped(LearnedLog::offered(LearnedLog::read(f.work.dir())));
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].records.size(), 12u); // 4 pool lines, 6 keys, 2 answers

    const UndoPlan plan = undoLearned(f.work.dir(), groups[0].records, "t", "U");
    for (const auto& s : plan.steps)
        EXPECT_EQ(s.outcome, Outcome::Removed) << u(s.what());
    EXPECT_EQ(f.knowledge(), before);
    EXPECT_TRUE(LearnedLog::offered(LearnedLog::read(f.work.dir())).empty());
    // Nothing is taken back twice: the same choice again changes nothing.
    EXPECT_TRUE(undoLearned(f.work.dir(), groups[0].records, "t", "U").empty());
    EXPECT_EQ(f.knowledge(), before);
}

TEST(LearnedUndoDialogue, AKeyAnsweredSinceStaysWithItsOtherAnswer)
{
    test::LearnedFixture f;
    f.say("книга интересная", {1, 1, 0}); // D1: W2 and the key, nothing attached
    f.ctx.state.dialogueId = "D2";
    f.ctx.state.previousAnswer = w("Книга интересная.");
    f.say("это верно", {2, 1, 0}); // D2: answers "КНИГА ИНТЕРЕСНАЯ"

    const UndoPlan plan = undoAll(f, [](const LearnedRecord& r) { return r.dialogue == "D1"; });
    ASSERT_EQ(plan.steps.size(), 2u);
    EXPECT_EQ(plan.steps[0].record.kind, Kind::Key);
    EXPECT_EQ(plan.steps[0].outcome, Outcome::Kept);
    EXPECT_EQ(plan.steps[1].outcome, Outcome::Removed);
    const Texts words = f.work.readUtf8Lines("Base/Words.Dat");
    EXPECT_EQ(words.back(), "КНИГА ИНТЕРЕСНАЯ^Это верно.;");
    EXPECT_EQ(f.work.readUtf8Lines("Base/W2.Dat"), (Texts{"Понятно.", "Ясно.", "Это верно."}));
    // The kept key is still offered; once its other answer is taken back, it goes too.
    undoAll(f, [](const LearnedRecord& r) { return r.kind != Kind::Pool; });
    EXPECT_EQ(f.work.readUtf8Lines("Base/Words.Dat"),
              (Texts{"ДА^Да.;", "ПРИВЕТ^Привет!;", "КАК ДЕЛА^Хорошо.;"}));
}

TEST(LearnedUndoDialogue, AnAnswerTakenBackLeavesTheAnswersAttachedAfterIt)
{
    test::LearnedFixture f;
    f.say("ну привет", {2, 1, 1});
    f.say("я Саша из Москвы", {2, 1, 0}); // D1 answers ПРИВЕТ
    f.ctx.state.dialogueId = "D2";
    f.ctx.state.previousAnswer = w("Привет!");
    f.say("и тебе здравствуй", {3, 1, 0}); // D2 answers ПРИВЕТ after it
    undoAll(f, [](const LearnedRecord& r) { return r.dialogue == "D1" && r.kind == Kind::Answer; });
    EXPECT_EQ(f.work.readUtf8Lines("Base/Words.Dat").back(), "ПРИВЕТ^Привет!;И тебе здравствуй.;");
}

TEST(LearnedUndoDialogue, TheConfirmationNamesWhatWillGoAndNothingIsWrittenForIt)
{
    test::LearnedFixture f;
    f.say("ну привет", {2, 1, 1});
    f.say("я Саша из Москвы", {2, 1, 0});
    const auto before = f.knowledge();
    const UndoPlan plan =
        planUndo(f.work.dir(), offeredOf(f.work.dir(), [](auto&) { return true; }));
    EXPECT_EQ(f.knowledge(), before);
    const std::string text = u(plan.confirmation());
    for (const char* named :
         {"ответ «Я Саша из Москвы.» ключа «ПРИВЕТ» (Base\\Words.Dat)",
          "ключ «Я САША ИЗ МОСКВЫ» (Base\\Words.Dat)", "фраза «Я Саша из Москвы.» (Base\\W2.Dat)"})
        EXPECT_NE(text.find(named), std::string::npos) << named << " missing in\n" << text;
}

TEST(LearnedUndoDialogue, ACollectedPhraseLeavesCollectionDatEvenAsItsFirstLine)
{
    test::LearnedFixture f;
    f.say("ты болван", {1, 0});
    ASSERT_EQ(f.work.readUtf8Lines("Base/Collection.Dat"), (Texts{">>> Ты болван."}));
    const UndoPlan plan = undoAll(f, [](auto&) { return true; });
    ASSERT_EQ(plan.steps.size(), 1u);
    EXPECT_EQ(plan.steps[0].outcome, Outcome::Removed);
    EXPECT_EQ(f.work.readBytes("Base/Collection.Dat"), "");
}

TEST(LearnedUndoDialogue, AChangeEditedAwayByHandCountsAsTakenBack)
{
    test::LearnedFixture f;
    f.say("книга интересная", {1, 1, 0});
    f.work.writeUtf8Lines("Base/W2.Dat", {"Понятно.", "Ясно."});
    const UndoPlan plan = undoAll(f, [](const LearnedRecord& r) { return r.kind == Kind::Pool; });
    ASSERT_EQ(plan.steps.size(), 1u);
    EXPECT_EQ(plan.steps[0].outcome, Outcome::Gone);
    EXPECT_EQ(f.work.readUtf8Lines("Base/W2.Dat"), (Texts{"Понятно.", "Ясно."}));
    EXPECT_EQ(LearnedLog::offered(LearnedLog::read(f.work.dir())).size(), 1u);
}

TEST(LearnedUndoDialogue, ARecordNamingAnotherFileNeverRewritesIt)
{
    test::LearnedFixture f;
    f.work.writeUtf8Lines("Base/Povtor.Dat", {"Ты повторяешься.", "Да."});
    f.work.writeBytes("Base/Learned.log", w("t|X|pool|Base\\Povtor.Dat:2|Да.\r\n"));
    const UndoPlan plan = undoAll(f, [](auto&) { return true; });
    ASSERT_EQ(plan.steps.size(), 1u);
    EXPECT_EQ(plan.steps[0].outcome, Outcome::Gone);
    EXPECT_EQ(f.work.readUtf8Lines("Base/Povtor.Dat"), (Texts{"Ты повторяешься.", "Да."}));
}

// Another copy of the program on the same directory learns; this one takes it back.
TEST(LearnedUndoDialogue, AnotherCopysLearningIsListedAndTakenBack)
{
    test::LearnedFixture f;
    const auto before = f.knowledge();
    const std::string dir = f.work.path().string();
    ASSERT_EQ(test::finishProcess(test::startProcess({HELPER_talk_learner, dir, "peer", "4"})), 0);
    const auto groups = LearnedLog::grouped(LearnedLog::offered(LearnedLog::read(f.work.dir())));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_NE(groups[0].dialogue, f.ctx.state.dialogueId);
    EXPECT_GE(groups[0].records.size(), 8u); // a pool line and a key a turn, at least
    undoLearned(f.work.dir(), groups[0].records, "t", f.ctx.state.dialogueId);
    EXPECT_EQ(f.knowledge(), before);
}

// Another copy of the program on the fixture's folder, having its own dialogue.
struct OtherCopy : test::EngineFixture {
    WorkDir shared;
    Context copy;
    DialogueOutput output{copy};
    ReplyEngine engine{copy, output};

    OtherCopy(const std::filesystem::path& folder, const std::string& dialogue)
        : shared(folder), copy(shared, random, clock, timers, sound, pane, cursor, errors)
    {
        copy.configFile.setLines({"a=1", "b=2", "c=3", "Sound effect=No"});
        copy.state.dialogueId = dialogue;
    }
    void say(const std::string& utf8, const std::vector<int>& draws)
    {
        for (const int d : draws)
            random.push(d);
        ASSERT_TRUE(engine.takeTurn(w(utf8)));
    }
};

Texts dialoguesOf(const std::vector<LearnedRecord>& records)
{
    Texts ids;
    for (const auto& r : records)
        if (ids.empty() || ids.back() != r.dialogue)
            ids.push_back(r.dialogue);
    return ids;
}

bool lockFileOf(const test::LearnedFixture& f, const std::string& dialogue)
{
    return std::filesystem::exists(f.work.path() / "Base" / (".dialogue-" + dialogue + ".lock"));
}

// Copy A still has dialogue D1; a fresh copy's undo takes back the newest dialogue that
// ended (D0), then finds nothing it may take back, and D1 only once A's dialogue ended.
TEST(LearnedUndoLiveDialogue, AFreshCopyLeavesADialogueUnderWayInAnotherCopyAlone)
{
    test::LearnedFixture a;
    {
        OtherCopy earlier(a.work.path(), "D0");
        earlier.say("книга интересная", {1, 1, 0});
        EXPECT_TRUE(lockFileOf(a, "D0"));
    }
    EXPECT_FALSE(lockFileOf(a, "D0")); // the copy ended
    EXPECT_FALSE(lockFileOf(a, "D1")); // no change learned yet
    a.say("просто интересно", {2, 1, 1});
    EXPECT_TRUE(lockFileOf(a, "D1"));
    const auto learnedByA = offeredOf(a.work.dir(), [](auto& r) { return r.dialogue == "D1"; });
    ASSERT_FALSE(learnedByA.empty());

    bool passedOver = false;
    const auto first = lastDialogueChanges(a.work.dir(), "B", &passedOver);
    EXPECT_TRUE(passedOver);
    EXPECT_EQ(dialoguesOf(first), Texts{"D0"});
    undoLearned(a.work.dir(), first, "t", "B");
    EXPECT_EQ(offeredOf(a.work.dir(), [](auto&) { return true; }).size(), learnedByA.size());

    EXPECT_TRUE(lastDialogueChanges(a.work.dir(), "B", &passedOver).empty());
    EXPECT_TRUE(passedOver);
    // A's own undo still takes back its own dialogue.
    EXPECT_EQ(dialoguesOf(lastDialogueChanges(a.work.dir(), "D1")), Texts{"D1"});

    a.ctx.dialogueLock.release(); // A's dialogue ends
    EXPECT_FALSE(lockFileOf(a, "D1"));
    const auto second = lastDialogueChanges(a.work.dir(), "B", &passedOver);
    EXPECT_FALSE(passedOver);
    EXPECT_EQ(dialoguesOf(second), Texts{"D1"});
    EXPECT_EQ(second.size(), learnedByA.size());
}

// The copy having dialogue X is killed: its lock file stays behind, and X may be taken back.
TEST(LearnedUndoLiveDialogue, ADialogueOfACopyThatWasKilledMayBeTakenBack)
{
    test::LearnedFixture f;
    f.ctx.state.dialogueId = "X";
    f.say("книга интересная", {1, 1, 0});
    f.ctx.dialogueLock.release(); // the child below has X from here on
    const pid_t child = test::forkHolding([&] {
        static DialogueLock lock;
        return lock.hold(StorageCalls::system(), f.work.dir().resolve(LearnedLog::kName), "X");
    });
    ASSERT_GT(child, 0);
    bool passedOver = false;
    EXPECT_TRUE(lastDialogueChanges(f.work.dir(), "B", &passedOver).empty());
    EXPECT_TRUE(passedOver);
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    ASSERT_TRUE(lockFileOf(f, "X"));

    const auto changes = lastDialogueChanges(f.work.dir(), "B", &passedOver);
    EXPECT_FALSE(passedOver);
    EXPECT_EQ(dialoguesOf(changes), Texts{"X"});
    EXPECT_FALSE(lockFileOf(f, "X")); // the stale lock file is gone
}

} // namespace
} // namespace talvir
