/*
 * Tests the lines the program says on its own, outside the reply to a phrase: the idle prompt
 * after a drawn silence, the greeting, the remark, and the tail of the last answer. The fake
 * random source hands out pushed draws in order and records each range, so each test pushes
 * exactly the draws its path needs. Remark and tail share ctx.state.delayTicks, the remark adding
 * 500 per tick and the tail 15, while idleTicks counts the silence. Some tests run real turns
 * through ReplyEngine to show how turns and these lines interact.
 */
#include "common/Error.h"
#include "pacing/PacingSupport.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "talvir/dialogue/ReplyEngine.h"
#include "talvir/pacing/ProgramLines.h"

#include <gtest/gtest.h>

namespace talvir {
namespace {
using test::u;
using test::w;

struct ProgramLinesTest : test::EngineFixture, ::testing::Test {
    DialogueOutput output{ctx};
    ProgramLines lines{ctx, output};

    std::vector<std::string> logTexts() const { return u(ctx.log.lines); }
};

// The program lines around real dialogue turns: "привет" and "что нового" are answered
// with a tail, "как дела" without one.
struct ProgramLinesBetweenTurns : ProgramLinesTest {
    ReplyEngine engine{ctx, output};

    ProgramLinesBetweenTurns()
    {
        ctx.configFile.setLines({"a=1", "b=2", "c=3", "Sound effect=No"});
        work.writeUtf8Lines("Base/Words.Dat",
                            {"ПРИВЕТ^Здравствуй|Старый хвост;", "ЧТО НОВОГО^Ничего.|Новый хвост;",
                             "КАК ДЕЛА^Хорошо.;"});
        for (const char* name :
             {"Povtor.Dat", "X.Dat", "BigString.Dat", "CPUpvt.dat", "W1.Dat", "W2.Dat"})
            work.writeUtf8Lines(std::string("Base/") + name, {"Ну-ну."});
        work.writeUtf8Lines("Base/Pause.Dat", {"Ты где?"});
    }
    // A turn on a known phrase: remark draw 2, long-phrase draw 1, the only entry, and a
    // tail draw of 1 (the tail follows) when the answer has a tail.
    void say(const std::string& utf8, bool withTail)
    {
        random.push({2, 1, 1});
        if (withTail)
            random.push(1);
        ASSERT_TRUE(engine.takeTurn(w(utf8))) << utf8;
        // Every pushed draw must be used, so a turn that draws more or fewer than planned fails
        // here.
        ASSERT_EQ(random.remaining(), 0u) << utf8;
    }
};

// The idle prompt comes at the tick where the silence reaches the threshold drawn at
// that tick; whatever the draws, never before 90 and always at 120.
class ProgramLinesIdlePromptWindow : public ProgramLinesTest,
                                     public ::testing::WithParamInterface<int> {};

TEST_P(ProgramLinesIdlePromptWindow, PromptComesWhenTheSilenceReachesTheThresholdDrawnAtThatTick)
{
    const int threshold = GetParam();
    work.writeUtf8Lines("Base/Pause.Dat", {"Ты где?", "Скучно..."});
    // Each earlier tick draws the same threshold, which the silence has not yet reached, so
    // nothing is said.
    for (int tick = 1; tick < threshold; ++tick) {
        random.push(threshold);
        lines.countIdleSecond();
    }
    EXPECT_TRUE(pane.lines.empty());
    EXPECT_EQ(ctx.state.idleTicks, threshold - 1);

    // The second draw, 1, picks the second Pause.Dat line.
    random.push({threshold, 1});
    lines.countIdleSecond();
    ASSERT_EQ(pane.texts(), (std::vector<std::string>{"Скучно..."}));
    EXPECT_EQ(pane.lines[0].speaker, Speaker::Program);
    EXPECT_EQ(logTexts(), (std::vector<std::string>{"[14:05:09] CPU:     Скучно..."}));
    EXPECT_EQ(u(ctx.state.currentAnswer), "Скучно...");
    EXPECT_EQ(ctx.state.idleTicks, 0);
    // One reseed per tick, the prompting tick included.
    EXPECT_EQ(random.reseeds, threshold);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, ProgramLinesIdlePromptWindow, ::testing::Values(90, 104, 120),
                         test::CaseName());

TEST_F(ProgramLinesTest, IdlePromptRepeatingTheLastReplyGetsTheSuffixButPromptsDoNotChangeIt)
{
    work.writeUtf8Lines("Base/Pause.Dat", {"Ты где?"});
    work.writeUtf8Lines("Base/CPUpvt.dat", {"(повторяюсь)"});
    ctx.state.previousAnswer = w("ТЫ ГДЕ?");
    // One tick short of 120, so the draw of 120 makes this tick prompt.
    ctx.state.idleTicks = 119;
    // The draws are the threshold, the prompt line and the suffix line; the previous reply in
    // capitals still counts as a repeat of the prompt.
    random.push({120, 0, 0});
    lines.countIdleSecond();
    EXPECT_EQ(pane.texts(), (std::vector<std::string>{"Ты где?     (повторяюсь)"}));

    // A second identical prompt compares with the last reply, not with the prompt.
    ctx.state.previousAnswer = w("Что-то другое");
    ctx.state.idleTicks = 119;
    // No third draw: without a repeat, no suffix line is drawn.
    random.push({120, 0});
    lines.countIdleSecond();
    EXPECT_EQ(pane.texts(), (std::vector<std::string>{"Ты где?     (повторяюсь)", "Ты где?"}));
    EXPECT_EQ(u(ctx.state.previousAnswer), "Что-то другое");
}

TEST_F(ProgramLinesTest, IdlePromptPlaysItsCueOnTheSecondPlayer)
{
    test::setSwitches(ctx, "YES", "YES");
    work.writeBytes("Sound/CpuSound.wav", test::pcmWav());
    work.writeUtf8Lines("Base/Pause.Dat", {"Ты где?"});
    ctx.state.idleTicks = 119;
    random.push({120, 0});
    lines.countIdleSecond();
    ASSERT_EQ(sound.events.size(), 1u);
    EXPECT_EQ(sound.events[0].player, Player::MP2);
    EXPECT_EQ(sound.events[0].file, "CpuSound.wav");
}

// Greeting: one chance in three per run, the draw made after a reseed; the timer stops
// after every run.
class ProgramLinesGreetingDraw : public ProgramLinesTest,
                                 public ::testing::WithParamInterface<int> {};

TEST_P(ProgramLinesGreetingDraw, OnlyTheDrawOfOneGreets)
{
    const int chance = GetParam();
    work.writeUtf8Lines("Base/Begin.dat", {"Привет!", "Здравствуй.", "Рад тебя видеть."});
    timers.arm(Timer::Greeting);
    // The first draw is the chance, from 1 to 3; only 1 needs a second draw, the line, from 0 to
    // 2.
    random.push(chance);
    if (chance == 1)
        random.push(2); // the last line may be drawn too
    lines.sayGreeting();
    EXPECT_FALSE(timers.armed(Timer::Greeting));
    EXPECT_EQ(random.reseeds, 1);
    using Ranges = std::vector<std::pair<int, int>>;
    if (chance == 1) {
        EXPECT_EQ(random.ranges, (Ranges{{1, 3}, {0, 2}}));
        EXPECT_EQ(pane.texts(), (std::vector<std::string>{"Рад тебя видеть."}));
        EXPECT_EQ(logTexts(), (std::vector<std::string>{"[14:05:09] CPU:     Рад тебя видеть."}));
        EXPECT_EQ(u(ctx.state.currentAnswer), "Рад тебя видеть.");
    } else {
        EXPECT_EQ(random.ranges, (Ranges{{1, 3}}));
        EXPECT_TRUE(pane.lines.empty());
        EXPECT_TRUE(ctx.log.lines.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Draws, ProgramLinesGreetingDraw, ::testing::Values(1, 2, 3),
                         test::CaseName());

TEST_F(ProgramLinesTest, RemarkComesAtTheSecondTickAndNeverFromTheFirstLine)
{
    work.writeUtf8Lines("Base/AI.dat", {"Заголовок", "Интересно..."});
    ctx.state.currentAnswer = w("Ответ");
    timers.arm(Timer::Remark);
    // The first tick only brings the shared count from 0 to 500.
    lines.sayRemark();
    EXPECT_TRUE(pane.lines.empty());
    EXPECT_EQ(ctx.state.delayTicks, 500);

    // The line draw runs from 1 to the last index, here 1 to 1, so the first line is never said.
    random.push(1);
    lines.sayRemark();
    EXPECT_EQ(random.ranges, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(pane.texts(), (std::vector<std::string>{"Интересно..."}));
    // A remark does not replace the current answer.
    EXPECT_EQ(u(ctx.state.currentAnswer), "Ответ");
    EXPECT_EQ(ctx.state.delayTicks, 0);
    EXPECT_FALSE(timers.armed(Timer::Remark));
    EXPECT_FALSE(cursor.busy);
}

TEST_F(ProgramLinesTest, RemarkAfterACancelledOneComesAtTheFirstTick)
{
    work.writeUtf8Lines("Base/AI.dat", {"Заголовок", "Первое", "Второе"});
    lines.sayRemark(); // the remark is cancelled after one tick: the count stays at 500
    ASSERT_EQ(ctx.state.delayTicks, 500);
    // The count starts at 500, so this tick speaks; with three lines the draw runs from 1 to 2,
    // and 2 picks the third.
    random.push(2);
    lines.sayRemark();
    EXPECT_EQ(random.ranges, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(pane.texts(), (std::vector<std::string>{"Второе"}));
}

TEST_F(ProgramLinesTest, TailAtTheShortestIntervalNeedsSevenTicksAndSetsTheIntervalEachTick)
{
    ctx.state.answerTail = w("Кстати, о погоде.");
    timers.arm(Timer::TailLine);
    for (int tick = 1; tick <= 6; ++tick) {
        // Each tick sets the interval to 100 plus its draw: 999 gives 1099 and 0 gives 100.
        random.push(tick == 3 ? 999 : 0);
        lines.sayTailLine();
        EXPECT_EQ(timers.interval(Timer::TailLine), tick == 3 ? 1099 : 100);
    }
    EXPECT_TRUE(pane.lines.empty());
    // Six ticks of 15 make 90, still short of the interval of 100.
    EXPECT_EQ(ctx.state.delayTicks, 90);
    random.push(0);
    // The seventh tick brings the count to 105, which passes 100.
    lines.sayTailLine();
    EXPECT_EQ(pane.texts(), (std::vector<std::string>{"Кстати, о погоде."}));
    EXPECT_EQ(ctx.state.delayTicks, 0);
    EXPECT_FALSE(timers.armed(Timer::TailLine));
    EXPECT_EQ(timers.interval(Timer::TailLine), 100); // kept for the next tail
}

TEST_F(ProgramLinesBetweenTurns, TailSpeaksTheLatestTurnsTail)
{
    say("привет", true);
    ASSERT_TRUE(timers.armed(Timer::TailLine));
    random.push(999); // a long interval: the tail is still waiting at the next turn
    lines.sayTailLine();
    say("что нового", true); // a later turn with a tail of its own
    // Two lines per turn, the phrase and its reply, so the first tail has not been said.
    ASSERT_EQ(pane.lines.size(), 4u);

    // Draws of 0 keep the interval at 100, so the tail comes within the ten ticks.
    for (int tick = 0; tick < 10 && timers.armed(Timer::TailLine); ++tick) {
        random.push(0);
        lines.sayTailLine();
    }
    EXPECT_FALSE(timers.armed(Timer::TailLine));
    ASSERT_EQ(pane.lines.size(), 5u);
    // The earlier tail is never shown; the tail said is the one the later turn set.
    EXPECT_EQ(u(pane.lines[4].text), "Новый хвост");
    EXPECT_EQ(pane.lines[4].speaker, Speaker::Program);
}

TEST_F(ProgramLinesBetweenTurns, EmptyTailIsNeitherShownNorLoggedAndTheTimerEndsAsIfItHadSpoken)
{
    work.writeBytes("Sound/CpuSound.wav", test::pcmWav());
    say("привет", true);
    ASSERT_TRUE(timers.armed(Timer::TailLine));
    random.push(999);
    lines.sayTailLine();
    say("как дела", false); // a later turn without a tail
    ctx.configFile.setLines({"a=1", "b=2", "Visual=No", "Sound=Yes"});
    sound.events.clear(); // what the turns played or stopped is theirs
    const auto shown = pane.lines.size();
    const auto logged = ctx.log.lines.size();

    for (int tick = 0; tick < 10 && timers.armed(Timer::TailLine); ++tick) {
        random.push(0);
        lines.sayTailLine();
    }
    EXPECT_FALSE(timers.armed(Timer::TailLine));
    // The count is reset just as when a tail is spoken.
    EXPECT_EQ(ctx.state.delayTicks, 0);
    EXPECT_EQ(pane.lines.size(), shown);
    EXPECT_EQ(ctx.log.lines.size(), logged);
    EXPECT_TRUE(sound.events.empty());
    // An empty tail is not reported as an error either.
    EXPECT_TRUE(errors.messages.empty());
}

TEST_F(ProgramLinesBetweenTurns, ATurnRestartsTheSilenceSoNoIdlePromptFollowsAPhraseAtOnce)
{
    ctx.state.idleTicks = 119; // the longest silence but a second
    say("как дела", false);
    random.push(90); // the shortest silence the prompt waits for
    lines.countIdleSecond();
    // The turn set the silence back to 0, so this tick counts 1, far below the drawn 90.
    EXPECT_EQ(ctx.state.idleTicks, 1);
    EXPECT_EQ(pane.texts(), (std::vector<std::string>{"Как дела.", "Хорошо."}));
}

TEST_F(ProgramLinesTest, TailAndRemarkOfOneTurnShareTheCountAndTheTailComesFirst)
{
    work.writeUtf8Lines("Base/AI.dat", {"Заголовок", "Ремарка"});
    ctx.state.answerTail = w("Хвост");
    timers.arm(Timer::Remark);
    timers.arm(Timer::TailLine);

    random.push(999);    // tail interval 1099
    lines.sayTailLine(); // 15
    lines.sayRemark();   // 515
    lines.sayRemark();   // 1015: the remark misses its count
    EXPECT_TRUE(pane.lines.empty());
    // A remark that misses its count keeps its timer armed.
    EXPECT_TRUE(timers.armed(Timer::Remark));
    random.push(0); // interval 100, and the count is past it
    lines.sayTailLine();
    EXPECT_EQ(pane.texts(), (std::vector<std::string>{"Хвост"}));
    // Speaking the tail resets the shared count, which lets the remark come two ticks later, at
    // 1000.
    EXPECT_EQ(ctx.state.delayTicks, 0);

    // Back at 500 after the reset, so no remark yet.
    lines.sayRemark();
    EXPECT_EQ(pane.lines.size(), 1u);
    random.push(1);
    lines.sayRemark();
    EXPECT_EQ(pane.texts(), (std::vector<std::string>{"Хвост", "Ремарка"}));
    EXPECT_FALSE(timers.armed(Timer::Remark));
    EXPECT_FALSE(timers.armed(Timer::TailLine));
}

// A line that cannot be said is dropped: nothing shown or logged, the failure thrown
// once, and the timer left as after a spoken line so the next tick does not fail again.
struct BrokenLine {
    const char* name;
    // Sets up the failing source on the fixture before the tick.
    void (*prepare)(test::EngineFixture&);
    // The ProgramLines tick under test, called through a member pointer.
    void (ProgramLines::*tick)();
    // Exact text the thrown TalvirError must carry.
    const char* message;
    // Checks the timer and counters that the failed tick must leave behind.
    void (*check)(test::EngineFixture&);
};

class ProgramLinesBrokenSource : public ProgramLinesTest,
                                 public ::testing::WithParamInterface<BrokenLine> {};

TEST_P(ProgramLinesBrokenSource, LineIsDroppedAndTheTimerDoesNotFailAgainAtEveryTick)
{
    const BrokenLine& c = GetParam();
    c.prepare(*this);
    try {
        (lines.*c.tick)();
        FAIL() << "no failure";
    } catch (const TalvirError& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_TRUE(pane.lines.empty());
    EXPECT_TRUE(ctx.log.lines.empty());
    c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramLinesBrokenSource,
    ::testing::Values(
        BrokenLine{"GreetingFileMissing",
                   [](test::EngineFixture& f) {
                       f.timers.arm(Timer::Greeting);
                       // The draw of 1 makes the greeting due, so the missing Begin.dat is opened.
                       f.random.push(1);
                   },
                   &ProgramLines::sayGreeting, "Cannot open file Base\\Begin.dat",
                   [](test::EngineFixture& f) { EXPECT_FALSE(f.timers.armed(Timer::Greeting)); }},
        BrokenLine{"GreetingFileEmpty",
                   [](test::EngineFixture& f) {
                       f.work.writeBytes("Base/Begin.dat", "");
                       f.timers.arm(Timer::Greeting);
                       f.random.push(1);
                   },
                   &ProgramLines::sayGreeting, "List index out of bounds (0)",
                   [](test::EngineFixture& f) { EXPECT_FALSE(f.timers.armed(Timer::Greeting)); }},
        BrokenLine{"IdlePromptFileMissing",
                   [](test::EngineFixture& f) {
                       // One second short of the longest silence, with a draw of 120, so this tick
                       // prompts and reaches for Pause.Dat.
                       f.ctx.state.idleTicks = 119;
                       f.random.push(120);
                   },
                   &ProgramLines::countIdleSecond, "Cannot open file Base\\Pause.Dat",
                   [](test::EngineFixture& f) { EXPECT_EQ(f.ctx.state.idleTicks, 0); }},
        BrokenLine{"RemarkFileWithOneLine",
                   [](test::EngineFixture& f) {
                       f.work.writeUtf8Lines("Base/AI.dat", {"Заголовок"});
                       f.timers.arm(Timer::Remark);
                       // At 500, this tick brings the count to the remark's turn.
                       f.ctx.state.delayTicks = 500;
                   },
                   &ProgramLines::sayRemark, "List index out of bounds (1)",
                   [](test::EngineFixture& f) {
                       EXPECT_FALSE(f.timers.armed(Timer::Remark));
                       EXPECT_EQ(f.ctx.state.delayTicks, 0);
                       EXPECT_FALSE(f.cursor.busy);
                   }},
        BrokenLine{"TailCueUnplayable",
                   [](test::EngineFixture& f) {
                       test::setSwitches(f.ctx, "YES", "YES");
                       f.work.writeBytes("Sound/CpuSound.wav", "not a wave");
                       f.timers.arm(Timer::TailLine);
                       // With the draw of 0 the interval is 100, and 1099 plus this tick's 15 is
                       // well past it, so the tail is due.
                       f.ctx.state.delayTicks = 1099;
                       f.ctx.state.answerTail = "Tail";
                       f.random.push(0);
                   },
                   &ProgramLines::sayTailLine, "Cannot play file Sound\\CpuSound.wav",
                   [](test::EngineFixture& f) {
                       EXPECT_FALSE(f.timers.armed(Timer::TailLine));
                       EXPECT_EQ(f.ctx.state.delayTicks, 0);
                   }}),
    test::CaseName());

} // namespace
} // namespace talvir

namespace talvir {
namespace {

// "Почему такой ответ?" after each line the program says by itself.
TEST_F(ProgramLinesBetweenTurns, EveryCannedLineTellsWhyItWasSaid)
{
    using Rule = ReplyReason::Rule;
    // A reference, so each check below sees the reason the latest line left.
    const ReplyReason& why = ctx.state.lastReason;
    work.writeUtf8Lines("Base/Begin.dat", {"Здравствуй!"});
    work.writeUtf8Lines("Base/AI.dat", {"(первая строка не звучит)", "Кстати, я тут."});

    // Chance 1 greets, and 0 picks the only line.
    random.push({1, 0});
    lines.sayGreeting();
    EXPECT_EQ(pane.texts().back(), "Здравствуй!");
    EXPECT_EQ(why.rule, Rule::Greeting);
    EXPECT_EQ(why.file, "Base\\Begin.dat");

    say("что нового", true);
    ASSERT_EQ(why.rule, Rule::KeyPass);
    ctx.state.delayTicks = 0;
    // The loop stops at the tick whose line set the TailLine reason.
    for (int tick = 0; tick < 100 && why.rule != Rule::TailLine; ++tick) {
        random.push(0); // the shortest wait
        lines.sayTailLine();
    }
    EXPECT_EQ(pane.texts().back(), "Новый хвост");
    EXPECT_EQ(why.rule, Rule::TailLine);
    EXPECT_EQ(why.file, "Base\\Words.Dat");
    // Lines count from 1: ЧТО НОВОГО is the second entry in Words.Dat.
    EXPECT_EQ(why.line, 2u);
    EXPECT_EQ(u(why.key), "ЧТО НОВОГО");
    EXPECT_EQ(u(why.answers), "Ничего.|Новый хвост;");

    ctx.state.delayTicks = 0;
    // Only the speaking tick draws; the first of the two ticks just adds 500.
    random.push(1);
    for (int tick = 0; tick < 10 && why.rule != Rule::Remark; ++tick)
        lines.sayRemark();
    EXPECT_EQ(pane.texts().back(), "Кстати, я тут.");
    EXPECT_EQ(why.rule, Rule::Remark);
    EXPECT_EQ(why.file, "Base\\AI.dat");
    EXPECT_EQ(why.line, 2u);

    // One tick brings the silence to 90, matching the draw of 90, and 0 picks the only prompt.
    ctx.state.idleTicks = 89;
    random.push({90, 0});
    lines.countIdleSecond();
    EXPECT_EQ(pane.texts().back(), "Ты где?");
    EXPECT_EQ(why.rule, Rule::IdlePrompt);
    EXPECT_EQ(why.file, "Base\\Pause.Dat");
    EXPECT_EQ(random.remaining(), 0u);
    EXPECT_NE(u(why.explain()).find("Base\\Pause.Dat"), std::string::npos) << u(why.explain());
}

// Said aloud: the reply, its tail, the remark, the idle prompt and the greeting, each as the
// pane shows it and each cutting off the line before; the user's phrase only cuts off.
TEST_F(ProgramLinesBetweenTurns, EveryProgramLineIsSaidAloudAsThePaneShowsIt)
{
    test::FakeSpeech speech;
    ctx.speech = &speech;
    work.writeUtf8Lines("Base/AI.dat", {"Заголовок", "Интересно..."});
    work.writeUtf8Lines("Base/Begin.dat", {"Привет!"});
    say("привет", true);
    // Draws of 0 keep the interval at 100 until the tail speaks.
    while (timers.armed(Timer::TailLine)) {
        random.push(0);
        lines.sayTailLine();
    }
    lines.sayRemark();
    random.push(1);
    lines.sayRemark();
    // The turn restarted the silence, so 119 ticks at a threshold of 120 stay quiet and the 120th
    // prompts.
    for (int tick = 1; tick < 120; ++tick) {
        random.push(120);
        lines.countIdleSecond();
    }
    random.push({120, 0});
    lines.countIdleSecond();
    random.push({1, 0});
    lines.sayGreeting();
    ASSERT_EQ(random.remaining(), 0u);

    EXPECT_EQ(pane.texts(), (std::vector<std::string>{"Привет.", "Здравствуй", "Старый хвост",
                                                      "Интересно...", "Ты где?", "Привет!"}));
    // The user's phrase brings one stop, and each of the five program lines brings a stop before
    // its say: 11 calls in all.
    EXPECT_EQ(speech.calls,
              (std::vector<std::string>{"stop", "stop", "say:Здравствуй", "stop",
                                        "say:Старый хвост", "stop", "say:Интересно...", "stop",
                                        "say:Ты где?", "stop", "say:Привет!"}));
}

} // namespace
} // namespace talvir
