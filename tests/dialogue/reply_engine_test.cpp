#include "common/Error.h"
#include "common/ErrorReporter.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "talvir/core/DialogueOutput.h"
#include "talvir/dialogue/KnowledgeBase.h"
#include "talvir/dialogue/ReplyEngine.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace talvir {
namespace {
using test::u;
using test::w;
using Texts = std::vector<std::string>;

const Texts kTurnWords{
    "ПРИВЕТ^Привет!;Здравствуй|Как дела?;", // 0
    "КАК ДЕЛА^Хорошо, а у тебя?;",          // 1
    "_ХОРОШО^Я рад.;Вот и славно.;",        // 2
    "__СПАСИБО^Пожалуйста.;",               // 3
    "_ПЛОХО^Что случилось?;",               // 4
    "ПОКА^До свидания.;@",                  // 5
    "СПАСИБО^Не за что.;",                  // 6
};

struct TurnFixture : test::EngineFixture {
    DialogueOutput output{ctx};
    ReplyEngine engine{ctx, output};

    TurnFixture()
    {
        ctx.configFile.setLines({"a=1", "b=2", "c=3", "Sound effect=No"});
        work.writeUtf8Lines("Base/Words.Dat", kTurnWords);
        work.writeUtf8Lines("Base/W1.Dat", {"Не знаю?", "Спроси ещё."});
        work.writeUtf8Lines("Base/W2.Dat", {"Понятно.", "Так?"});
        work.writeUtf8Lines("Base/Povtor.Dat", {"Ты повторяешься."});
        work.writeUtf8Lines("Base/X.Dat", {"Не груби."});
        work.writeUtf8Lines("Base/BigString.Dat", {"Слишком длинно."});
        work.writeUtf8Lines("Base/CPUpvt.dat", {"Опять."});
        work.writeUtf8Lines("Base/Collection.Dat", {});
    }
    bool say(const std::string& utf8, std::initializer_list<int> draws,
             const std::string& externalFile = {})
    {
        random.push(draws);
        const bool taken = engine.takeTurn(w(utf8), externalFile);
        EXPECT_EQ(random.remaining(), 0u) << "draws left after " << utf8;
        return taken;
    }
    std::string lastLine() const
    {
        if (pane.lines.empty()) {
            ADD_FAILURE() << "the pane is empty";
            return {};
        }
        return pane.texts().back();
    }
};

TEST(ReplyEngineTurn, KnownPhraseIsShownAnsweredAndRemembered)
{
    TurnFixture f;
    f.timers.arm(Timer::Farewell);
    // remarkDraw 2, long-phrase draw 1, second entry, tail draw 1.
    ASSERT_TRUE(f.say("ну привет", {2, 1, 2, 1}));
    ASSERT_EQ(f.pane.texts(), (Texts{"Ну привет.", "Здравствуй"}));
    EXPECT_EQ(f.pane.lines[0].speaker, Speaker::User);
    EXPECT_EQ(f.pane.lines[1].speaker, Speaker::Program);
    EXPECT_EQ(test::u(f.ctx.log.lines),
              (Texts{"[14:05:09] USER:     Ну привет.", "[14:05:09] CPU:     Здравствуй"}));
    const DialogueState& s = f.ctx.state;
    EXPECT_EQ(u(s.previousUserPhrase), "Ну привет.");
    EXPECT_EQ(u(s.previousAnswer), "Здравствуй");
    EXPECT_EQ(u(s.answerTail), "Как дела?");
    EXPECT_EQ(s.branchDepth, 1);
    EXPECT_EQ(s.answeredLine, 0);
    EXPECT_EQ(s.remarkDraw, 2);
    EXPECT_TRUE(f.timers.armed(Timer::TailLine));
    EXPECT_FALSE(
        f.timers.armed(Timer::Farewell)); // no end marker: a pending farewell is called off
    EXPECT_FALSE(f.timers.armed(Timer::Remark));
    EXPECT_EQ(f.random.reseeds, 1);
    EXPECT_FALSE(f.cursor.busy);
    EXPECT_EQ(f.work.readUtf8Lines("Base/Words.Dat"), kTurnWords); // nothing learned
}

TEST(ReplyEngineTurn, TailLineFollowsOnlyOnADrawOfOne)
{
    TurnFixture f;
    ASSERT_TRUE(f.say("привет", {2, 1, 2, 2}));
    EXPECT_FALSE(f.timers.armed(Timer::TailLine));
    ASSERT_TRUE(f.say("Как дела", {2, 1, 1}));
    EXPECT_EQ(f.ctx.state.answerTail, ""); // emptied by the new turn
}

TEST(ReplyEngineTurn, BranchesAcrossDepthsThenBackToTheKeys)
{
    TurnFixture f;
    ASSERT_TRUE(f.say("как дела", {2, 1, 1}));
    EXPECT_EQ(f.lastLine(), "Хорошо, а у тебя?");
    // Depth 1 below "КАК ДЕЛА": "хорошо" answers from the branch, second entry.
    ASSERT_TRUE(f.say("хорошо", {2, 1, 2}));
    EXPECT_EQ(f.lastLine(), "Вот и славно.");
    EXPECT_EQ(f.ctx.state.branchDepth, 2);
    EXPECT_EQ(f.ctx.state.answeredLine, 2);
    // Depth 2 below "_ХОРОШО": the branch wins over the key line "СПАСИБО".
    ASSERT_TRUE(f.say("спасибо", {2, 1, 1}));
    EXPECT_EQ(f.lastLine(), "Пожалуйста.");
    EXPECT_EQ(f.ctx.state.branchDepth, 3);
    // Nothing at depth 3: the context ends and the key pass answers in the same turn.
    ASSERT_TRUE(f.say("спасибо ещё раз", {2, 1, 1}));
    EXPECT_EQ(f.lastLine(), "Не за что.");
    EXPECT_EQ(f.ctx.state.branchDepth, 1);
    EXPECT_EQ(f.ctx.state.answeredLine, 6);
}

TEST(ReplyEngineTurn, BranchBlockAtTheEndOfTheFileFallsBackToTheKeys)
{
    TurnFixture f;
    f.work.writeUtf8Lines("Base/Words.Dat", {"ДА^Хорошо.;", "ПРИВЕТ^Привет!;", "_ДА^Ну да.;"});
    ASSERT_TRUE(f.say("привет", {2, 1, 1}));
    ASSERT_TRUE(f.say("да нет", {2, 1, 1}));
    EXPECT_EQ(f.lastLine(), "Ну да.");
    ASSERT_TRUE(f.say("ну а если нет", {2, 1, 0}));
    // "НЕТ" finds no branch at depth 2 and no key: an unknown phrase, learned.
    EXPECT_EQ(f.lastLine(), "Понятно.");
    EXPECT_EQ(f.ctx.state.branchDepth, 0);
}

TEST(ReplyEngineTurn, EndMarkerArmsTheFarewellAndAPlainAnswerCallsItOff)
{
    TurnFixture f;
    ASSERT_TRUE(f.say("ну пока", {2, 1, 1}));
    EXPECT_EQ(f.lastLine(), "До свидания.");
    EXPECT_TRUE(f.timers.armed(Timer::Farewell));
    ASSERT_TRUE(f.say("как дела", {2, 1, 1}));
    EXPECT_FALSE(f.timers.armed(Timer::Farewell));
    // A branch answer leaves it as it is.
    f.timers.arm(Timer::Farewell);
    ASSERT_TRUE(f.say("плохо", {2, 1, 1}));
    EXPECT_EQ(f.lastLine(), "Что случилось?");
    EXPECT_TRUE(f.timers.armed(Timer::Farewell));
}

TEST(ReplyEngineTurn, RepeatedPhraseGetsARepeatReplyAndTeachesNothing)
{
    TurnFixture f;
    ASSERT_TRUE(f.say("Привет", {2, 1, 1}));
    // Same phrase but for case and the full stop: remarkDraw 1 and the Povtor draw only.
    ASSERT_TRUE(f.say("ПРИВЕТ.", {1, 0}));
    EXPECT_EQ(f.lastLine(), "Ты повторяешься.");
    EXPECT_TRUE(f.timers.armed(Timer::Remark)); // a fallback reply with remarkDraw 1
    EXPECT_EQ(f.ctx.state.branchDepth, 1);      // the branch context is kept
    ASSERT_TRUE(f.say("ПРИВЕТ", {3, 0, 0}));
    // The same repeat reply again gets the repeat suffix.
    EXPECT_EQ(f.lastLine(), "Ты повторяешься.     Опять.");
    EXPECT_EQ(u(f.ctx.state.previousAnswer), "Ты повторяешься.     Опять.");
    EXPECT_FALSE(f.timers.armed(Timer::Remark)); // remarkDraw 3 calls the remark off
    EXPECT_EQ(f.work.readUtf8Lines("Base/Words.Dat"), kTurnWords);
}

TEST(ReplyEngineTurn, OffensivePhraseIsRefusedAndCollected)
{
    TurnFixture f;
    ASSERT_TRUE(f.say("как дела", {2, 1, 1}));
    f.timers.arm(Timer::Remark);
    ASSERT_TRUE(f.say("я дурак", {2, 0}));
    EXPECT_EQ(f.lastLine(), "Не груби.");
    EXPECT_EQ(f.work.readUtf8Lines("Base/Collection.Dat"), Texts{">>> Я дурак."});
    EXPECT_TRUE(f.timers.armed(Timer::Remark)); // no fallback: the remark timer is left alone
    // The branch context survives: "хорошо" is still tried at depth 1 below "КАК ДЕЛА".
    ASSERT_TRUE(f.say("хорошо", {2, 1, 1}));
    EXPECT_EQ(f.lastLine(), "Я рад.");
    EXPECT_EQ(f.work.readUtf8Lines("Base/Words.Dat"), kTurnWords);
}

struct LongCase {
    int length; // after normalisation
    int draw;
    bool big;
};
class ReplyEngineLongPhrase : public ::testing::TestWithParam<LongCase> {};
TEST_P(ReplyEngineLongPhrase, UsuallyAnsweredFromBigString)
{
    TurnFixture f;
    // "привет оооо…." of the wanted length: known when it reaches the lookup.
    const std::string typed = "привет " + [&] {
        std::string s;
        for (int i = 0; i < GetParam().length - 8; ++i)
            s += "о";
        return s;
    }();
    ASSERT_TRUE(f.say(typed, {2, GetParam().draw, GetParam().big ? 0 : 1}));
    ASSERT_EQ(f.pane.lines.size(), 2u);
    EXPECT_EQ(static_cast<int>(w(f.pane.texts()[0]).size()), GetParam().length);
    EXPECT_EQ(f.lastLine(), GetParam().big ? "Слишком длинно." : "Привет!");
}
INSTANTIATE_TEST_SUITE_P(Lengths, ReplyEngineLongPhrase,
                         ::testing::Values(LongCase{109, 1, false}, LongCase{110, 1, true},
                                           LongCase{110, 3, true}, LongCase{110, 4, true},
                                           LongCase{110, 5, true}, LongCase{110, 2, false},
                                           LongCase{110, 6, false}, LongCase{200, 5, true}),
                         test::CaseName());

TEST(ReplyEngineTurn, UnknownPhraseLearnsAndAnswersLater)
{
    TurnFixture f;
    ASSERT_TRUE(f.say("книга интересная", {1, 1, 0}));
    EXPECT_EQ(f.lastLine(), "Понятно.");
    EXPECT_TRUE(f.timers.armed(Timer::Remark));
    EXPECT_EQ(f.work.readUtf8Lines("Base/W2.Dat"),
              (Texts{"Понятно.", "Так?", "Книга интересная."}));
    // The program says "Так?"; the user's answer becomes the answer to the key "ТАК".
    f.work.writeUtf8Lines("Base/Words.Dat", {"ПРИВЕТ^Привет!;", "ТАК^"});
    ASSERT_TRUE(f.say("вот именно", {2, 1, 1}));
    EXPECT_EQ(f.lastLine(), "Так?");
    ASSERT_TRUE(f.say("и что дальше", {3, 1, 0}));
    EXPECT_FALSE(f.timers.armed(Timer::Remark));
    EXPECT_EQ(f.work.readUtf8Lines("Base/Words.Dat"),
              (Texts{"ПРИВЕТ^Привет!;", "ВОТ ИМЕННО^", "И ЧТО ДАЛЬШЕ^", "ТАК^И что дальше.;"}));
    // From now on the key pass answers it.
    ASSERT_TRUE(f.say("так", {2, 1, 1}));
    EXPECT_EQ(f.lastLine(), "И что дальше.");
}

TEST(ReplyEngineTurn, ReservedCharactersNeverReachTheFiles)
{
    TurnFixture f;
    EXPECT_FALSE(f.say("при^вет", {}));
    EXPECT_FALSE(f.say("", {}));
    EXPECT_TRUE(f.pane.lines.empty());
    EXPECT_EQ(f.random.reseeds, 0);
}

struct FailureCase {
    const char* name;
    std::function<void(test::TempWorkDir&)> spoil;
    const char* typed;
    std::vector<int> draws;
    const char* message;
};
class ReplyEngineTurnFailure : public ::testing::TestWithParam<FailureCase> {};
TEST_P(ReplyEngineTurnFailure, UserLineStaysAndStateIsKept)
{
    const auto& c = GetParam();
    TurnFixture f;
    ASSERT_TRUE(f.say("как дела", {2, 1, 1}));
    const DialogueState before = f.ctx.state;
    c.spoil(f.work);
    for (int d : c.draws)
        f.random.push(d);
    try {
        f.engine.takeTurn(w(c.typed));
        FAIL() << "no error";
    } catch (const TalvirError& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
    }
    ASSERT_EQ(f.pane.lineCount(), 3);
    EXPECT_EQ(f.pane.lines[2].speaker, Speaker::User);
    EXPECT_EQ(f.ctx.log.lines.size(), 3u);
    const DialogueState& s = f.ctx.state;
    EXPECT_EQ(s.previousUserPhrase, before.previousUserPhrase);
    EXPECT_EQ(s.previousAnswer, before.previousAnswer);
    EXPECT_EQ(s.currentAnswer, before.currentAnswer);
    EXPECT_EQ(s.branchDepth, before.branchDepth);
    EXPECT_EQ(s.answeredLine, before.answeredLine);
    EXPECT_EQ(s.idleTicks, before.idleTicks);
}
void removeFile(test::TempWorkDir& work, const char* name)
{
    std::filesystem::remove(work.path() / name);
}
INSTANTIATE_TEST_SUITE_P(
    Files, ReplyEngineTurnFailure,
    ::testing::Values(
        FailureCase{"MissingPovtor",
                    [](auto& w) { removeFile(w, "Base/Povtor.Dat"); },
                    "как дела",
                    {2},
                    "Cannot open file Base\\Povtor.Dat"},
        FailureCase{"EmptyPovtor",
                    [](auto& w) { w.writeUtf8Lines("Base/Povtor.Dat", {}); },
                    "как дела",
                    {2},
                    "List index out of bounds (0)"},
        FailureCase{"MissingX",
                    [](auto& w) { removeFile(w, "Base/X.Dat"); },
                    "ты болван",
                    {2},
                    "Cannot open file Base\\X.Dat"},
        FailureCase{"MissingCollection",
                    [](auto& w) { removeFile(w, "Base/Collection.Dat"); },
                    "ты болван",
                    {2, 0},
                    "Cannot open file Base\\Collection.Dat"},
        FailureCase{"MissingBigString",
                    [](auto& w) { removeFile(w, "Base/BigString.Dat"); },
                    "оооооооооооооооооооооооооооооооооооооооооооооооооооооооооооооооооооооооооооооо"
                    "оооооооооооооооооооооооооооооооооо",
                    {2, 1},
                    "Cannot open file Base\\BigString.Dat"},
        FailureCase{"MissingWords",
                    [](auto& w) { removeFile(w, "Base/Words.Dat"); },
                    "хорошо",
                    {2, 1},
                    "Cannot open file Base\\Words.Dat"},
        FailureCase{"MissingPool",
                    [](auto& w) { removeFile(w, "Base/W1.Dat"); },
                    "кто ты?",
                    {2, 1},
                    "Cannot open file Base\\W1.Dat"},
        FailureCase{"MissingSuffixes",
                    [](auto& w) {
                        removeFile(w, "Base/CPUpvt.dat");
                        w.writeUtf8Lines("Base/W2.Dat", {"Хорошо, а у тебя?"});
                    },
                    "ну и ну",
                    {2, 1, 0},
                    "Cannot open file Base\\CPUpvt.dat"}),
    test::CaseName());

TEST(ReplyEngineTurnFailureWrites, LearningBeforeTheFailureStaysWritten)
{
    TurnFixture f;
    ASSERT_TRUE(f.say("как дела", {2, 1, 1}));
    std::filesystem::remove(f.work.path() / "Base/CPUpvt.dat");
    f.work.writeUtf8Lines("Base/W2.Dat", {"Хорошо, а у тебя?"});
    f.random.push({2, 1, 0});
    EXPECT_THROW(f.engine.takeTurn(w("ну и ну")), TalvirError);
    // The drawn reply holds a "?", so the phrase joins the questions' pool.
    EXPECT_EQ(f.work.readUtf8Lines("Base/W1.Dat"), (Texts{"Не знаю?", "Спроси ещё.", "Ну и ну."}));
    const Texts words = f.work.readUtf8Lines("Base/Words.Dat");
    ASSERT_EQ(words.size(), kTurnWords.size() + 1);
    EXPECT_EQ(words.back(), "НУ И НУ^");
    EXPECT_FALSE(f.cursor.busy);
}

TEST(ReplyEngineSelfTalk, PhraseFromTheFileAndTheReplyWrittenBack)
{
    TurnFixture f;
    f.ctx.mode = DialogueMode::CpuCpu;
    f.work.writeUtf8Lines("Txt.Dat", {"старое"});
    f.ctx.loadtxtCpuCpu = {w("при^ве|т"), w("вторая строка")};
    ASSERT_TRUE(f.say("это не читается", {2, 1, 2, 2}, "D:\\Txt.Dat"));
    EXPECT_EQ(f.pane.texts(), (Texts{"Привет.", "Здравствуй"}));
    EXPECT_EQ(test::u(f.ctx.loadtxtCpuCpu), Texts{"Здравствуй"}); // without the tail
    EXPECT_EQ(f.work.readBytes("Txt.Dat"), w("Здравствуй") + "\r\n");
    EXPECT_EQ(u(f.ctx.state.previousAnswer), "Здравствуй");
}

TEST(ReplyEngineSelfTalk, NothingLeftOfThePhraseTakesNoTurn)
{
    TurnFixture f;
    f.ctx.mode = DialogueMode::CpuCpu;
    for (const Lines& file : {Lines{}, Lines{""}, Lines{"^_;@|"}}) {
        f.ctx.loadtxtCpuCpu = file;
        EXPECT_FALSE(f.engine.takeTurn(w("привет")));
    }
    EXPECT_TRUE(f.pane.lines.empty());
}

TEST(ReplyEngineTurn, ALineSentWithAReservedCharacterIsRefusedBeforeAnyTurn)
{
    TurnFixture f;
    const std::string before = f.work.readBytes("Base/Words.Dat");
    EXPECT_EQ(f.engine.send(w("при^вет")), ReplyEngine::Sent::Refused);
    EXPECT_TRUE(f.pane.lines.empty());
    EXPECT_TRUE(f.ctx.log.lines.empty());
    EXPECT_EQ(f.work.readBytes("Base/Words.Dat"), before);
    EXPECT_EQ(f.random.ranges.size(), 0u);

    f.random.push({2, 1, 1});
    EXPECT_EQ(f.engine.send(w("привет")), ReplyEngine::Sent::Turn);
    EXPECT_EQ(f.engine.send(""), ReplyEngine::Sent::NoTurn);
}

// The turn's words, then `filler` branch lines of their own numbers, one of them (`at`)
// replaced by `there`.
std::string withFiller(std::size_t filler, std::size_t at = SIZE_MAX, const std::string& there = {})
{
    std::string bytes;
    for (const auto& line : kTurnWords)
        bytes += w(line) + "\r\n";
    for (std::size_t i = 0; i < filler; ++i)
        bytes += (i == at ? there : "_" + std::to_string(i) + "^;") + "\r\n";
    return bytes;
}

// Building the index of a large knowledge base holds the window for a while: the turn that
// builds it announces the long work, with the hourglass already shown; a small base's build,
// the scan of a copy just read and turns on a built index announce nothing.
struct LongBuildCase {
    const char* name;
    std::size_t fillerLines;
    int announced;
};
class ReplyEngineLongBuild : public ::testing::TestWithParam<LongBuildCase> {};
TEST_P(ReplyEngineLongBuild, OnlyTheTurnThatBuildsALargeIndexAnnouncesIt)
{
    TurnFixture f;
    f.work.writeBytes("Base/Words.Dat", withFiller(GetParam().fillerLines));
    ASSERT_TRUE(f.say("ну привет", {2, 1, 1})); // the copy just read is scanned
    EXPECT_EQ(f.cursor.longWork, 0);
    ASSERT_TRUE(f.say("как дела", {2, 1, 1})); // the unchanged copy is indexed
    EXPECT_EQ(f.cursor.longWork, GetParam().announced);
    if (GetParam().announced) {
        EXPECT_TRUE(f.cursor.busyForLongWork);
    }
    ASSERT_TRUE(f.say("привет", {2, 1, 1}));
    EXPECT_EQ(f.cursor.longWork, GetParam().announced);
    EXPECT_EQ(f.lastLine(), "Привет!");
}
INSTANTIATE_TEST_SUITE_P(
    Sizes, ReplyEngineLongBuild,
    ::testing::Values(LongBuildCase{"Small", 0, 0},
                      LongBuildCase{"JustBelow",
                                    KnowledgeBase::kLongBuildRows - kTurnWords.size() - 1, 0},
                      LongBuildCase{"Large", KnowledgeBase::kLongBuildRows - kTurnWords.size(), 1}),
    test::CaseName());

// The turn that builds a large base's index also checks the copy for bytes a rewrite would
// lose; the learning turn after it decides from that check: a base with an undefined byte
// deep in it is refused with every byte kept, a sound one learns the phrase's key.
struct CheckedAheadCase {
    const char* name;
    std::string deepLine; // one line far down the base
    const char* refusal;  // the message's start, or nullptr: the phrase is learned
};
class ReplyEngineCheckedAhead : public ::testing::TestWithParam<CheckedAheadCase> {};
TEST_P(ReplyEngineCheckedAhead, TheLearningTurnAfterALongBuildDecidesFromTheCheck)
{
    TurnFixture f;
    const std::size_t filler = KnowledgeBase::kLongBuildRows;
    const std::string bytes = withFiller(filler, filler / 2, GetParam().deepLine);
    f.work.writeBytes("Base/Words.Dat", bytes);
    ASSERT_TRUE(f.say("ну привет", {2, 1, 1}));
    ASSERT_TRUE(f.say("как дела", {2, 1, 1}));
    ASSERT_EQ(f.cursor.longWork, 1); // this turn built the index
    // An unknown phrase: remark draw 1, long-phrase draw 1, the first line of W2.Dat.
    f.random.push({1, 1, 0});
    runGuarded(f.errors, [&] { f.engine.takeTurn(w("здравствуй друг")); });
    if (GetParam().refusal) {
        ASSERT_EQ(f.errors.messages.size(), 1u);
        EXPECT_TRUE(f.errors.messages[0].starts_with(GetParam().refusal)) << f.errors.messages[0];
        EXPECT_EQ(f.work.readBytes("Base/Words.Dat"), bytes);
        EXPECT_EQ(f.work.readUtf8Lines("Base/W2.Dat"), (Texts{"Понятно.", "Так?"}));
    } else {
        EXPECT_TRUE(f.errors.messages.empty());
        EXPECT_EQ(f.work.readBytes("Base/Words.Dat"), bytes + w("ЗДРАВСТВУЙ ДРУГ^\r\n"));
    }
}
INSTANTIATE_TEST_SUITE_P(
    Bases, ReplyEngineCheckedAhead,
    ::testing::Values(CheckedAheadCase{"Sound", "_deep^;", nullptr},
                      CheckedAheadCase{"UndefinedByte", "_deep\x98^;",
                                       "Base\\Words.Dat is not Windows-1251 text: it holds the "
                                       "byte 0x98"}),
    test::CaseName());

// Another program changes the knowledge base between two turns; the next turn answers from
// the file as it is now, however it was changed.
struct OutsideChange {
    const char* name;
    std::function<void(test::TempWorkDir&, const Texts&)> change;
};
class ReplyEngineAfterOutsideChange : public ::testing::TestWithParam<OutsideChange> {};
TEST_P(ReplyEngineAfterOutsideChange, AnswersFromTheFileAsItIsNow)
{
    TurnFixture f;
    ASSERT_TRUE(f.say("ну привет", {2, 1, 1}));
    EXPECT_EQ(f.lastLine(), "Привет!");
    ASSERT_TRUE(f.say("как дела", {2, 1, 1})); // a turn on the unchanged file, indexed
    Texts changed = kTurnWords;
    changed[0] = "ПРИВЕТ^Салют!!;Здравствуй|Как дела?;"; // the same size in bytes
    GetParam().change(f.work, changed);
    ASSERT_TRUE(f.say("привет", {2, 1, 1}));
    EXPECT_EQ(f.lastLine(), "Салют!!");
}
INSTANTIATE_TEST_SUITE_P(
    Ways, ReplyEngineAfterOutsideChange,
    ::testing::Values(OutsideChange{"SameSizeInPlace",
                                    [](test::TempWorkDir& work, const Texts& lines) {
                                        // Written where it is, within the same second as the turns.
                                        work.writeUtf8Lines("Base/Words.Dat", lines);
                                    }},
                      OutsideChange{"RenamedOver",
                                    [](test::TempWorkDir& work, const Texts& lines) {
                                        work.writeUtf8Lines("Base/Words.new", lines);
                                        std::filesystem::rename(work.path() / "Base/Words.new",
                                                                work.path() / "Base/Words.Dat");
                                    }},
                      OutsideChange{"EditedInPlaceWithAnotherSize",
                                    [](test::TempWorkDir& work, Texts lines) {
                                        lines.insert(lines.begin() + 1, "НОВАЯ СТРОКА^Да.;");
                                        work.writeUtf8Lines("Base/Words.Dat", lines);
                                    }}),
    test::CaseName());

TEST(ReplyEngineTurn, WhatATurnLearnsAnswersTheNextTurn)
{
    TurnFixture f;
    f.work.writeUtf8Lines("Base/Words.Dat", {"ДА^Да.;", "ПРИВЕТ^Привет!;", "КАК ДЕЛА^Хорошо.;"});
    ASSERT_TRUE(f.say("ну привет", {2, 1, 1}));
    // Unknown, with the remark draw 2: the phrase becomes a key, and an answer of
    // "ПРИВЕТ", the key of the program's line before it, whose line moves to the end.
    ASSERT_TRUE(f.say("меня зовут Саша", {2, 1, 0}));
    EXPECT_EQ(f.lastLine(), "Понятно.");
    const Texts learned{"ДА^Да.;", "КАК ДЕЛА^Хорошо.;", "МЕНЯ ЗОВУТ САША^",
                        "ПРИВЕТ^Привет!;Меня зовут Саша.;"};
    EXPECT_EQ(f.work.readUtf8Lines("Base/Words.Dat"), learned);
    ASSERT_TRUE(f.say("привет", {2, 1, 2}));
    EXPECT_EQ(f.lastLine(), "Меня зовут Саша.");
    EXPECT_EQ(f.ctx.state.answeredLine, 3);
    // Known now as a key, the phrase teaches nothing more.
    ASSERT_TRUE(f.say("меня зовут Саша", {2, 1, 0}));
    EXPECT_EQ(f.work.readUtf8Lines("Base/Words.Dat"), learned);
}

} // namespace
} // namespace talvir

namespace talvir {
namespace {
using test::u;

// What "why this answer" shows after each kind of turn.
TEST(ReplyEngineWhy, EachTurnRecordsTheRuleTheFileTheLineAndTheAnswerList)
{
    TurnFixture f;
    using Rule = ReplyReason::Rule;
    const ReplyReason& why = f.ctx.state.lastReason;
    EXPECT_EQ(why.rule, Rule::None);

    ASSERT_TRUE(f.say("ну привет", {2, 1, 1}));
    EXPECT_EQ(why.rule, Rule::KeyPass);
    EXPECT_EQ(why.file, "Base\\Words.Dat");
    EXPECT_EQ(why.line, 1u);
    EXPECT_EQ(u(why.key), "ПРИВЕТ");
    EXPECT_EQ(u(why.answers), "Привет!;Здравствуй|Как дела?;");

    ASSERT_TRUE(f.say("ну привет", {2, 0}));
    EXPECT_EQ(why.rule, Rule::Repetition);
    EXPECT_EQ(why.file, "Base\\Povtor.Dat");
    EXPECT_EQ(why.line, 0u);
    EXPECT_TRUE(why.key.empty());

    ASSERT_TRUE(f.say("как дела", {2, 1, 1}));
    ASSERT_TRUE(f.say("хорошо", {2, 1, 1}));
    EXPECT_EQ(why.rule, Rule::Branch);
    EXPECT_EQ(why.line, 3u);
    EXPECT_EQ(u(why.key), "ХОРОШО");

    // "КАК" and "ДЕЛА" apart: only the word pass finds the line.
    ASSERT_TRUE(f.say("как же твои дела", {2, 1, 1}));
    EXPECT_EQ(why.rule, Rule::WordPass);
    EXPECT_EQ(why.line, 2u);

    ASSERT_TRUE(f.say("я дурак", {2, 0}));
    EXPECT_EQ(why.rule, Rule::Screening);
    EXPECT_EQ(why.file, "Base\\X.Dat");

    ASSERT_TRUE(f.say(std::string(120, 'a'), {2, 1, 0}));
    EXPECT_EQ(why.rule, Rule::LongPhrase);
    EXPECT_EQ(why.file, "Base\\BigString.Dat");

    ASSERT_TRUE(f.say("книга интересная", {1, 1, 0}));
    EXPECT_EQ(why.rule, Rule::Pool);
    EXPECT_EQ(why.file, "Base\\W2.Dat");
    EXPECT_FALSE(why.repeatSuffix);
    EXPECT_NE(u(why.explain()).find("пула ответов"), std::string::npos) << u(why.explain());
}

TEST(ReplyEngineWhy, AFailedTurnKeepsTheReasonOfTheLineStillShown)
{
    TurnFixture f;
    ASSERT_TRUE(f.say("ну привет", {2, 1, 1}));
    std::filesystem::remove(f.work.path() / "Base" / "Povtor.Dat");
    f.random.push({2});
    EXPECT_THROW(f.engine.takeTurn(test::w("ну привет")), TalvirError);
    EXPECT_EQ(f.ctx.state.lastReason.rule, ReplyReason::Rule::KeyPass);
}

} // namespace
} // namespace talvir
