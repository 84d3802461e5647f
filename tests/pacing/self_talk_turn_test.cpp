/*
 * Runs the real reply engine through the self-talk driver, with LowestRandom making every choice
 * deterministic. The fixture wires fakes for time, timers, sound, pane, cursor and errors into one
 * Context, on which DialogueOutput, ReplyEngine and SelfTalk are built. Each turn lambda hands the
 * typed text and the file path to engine.takeTurn.
 */
#include "common/TextFiles.h"
#include "support/Fakes.h"
#include "talvir/core/DialogueOutput.h"
#include "talvir/dialogue/ReplyEngine.h"
#include "talvir/pacing/SelfTalk.h"

#include <gtest/gtest.h>

namespace talvir {
namespace {
using test::u;
using test::w;
using Strings = std::vector<std::string>;

constexpr const char* kTalkFile = "D:\\Txt.Dat";

// Every draw gives its lowest value: the first answer of a line, the tail line follows.
struct LowestRandom final : RandomSource {
    void reseed() override {}
    // Returning the lower bound makes every pick fall on the first candidate, so a test can
    // predict which reply a line gets.
    int draw(int a, int) override { return a; }
};

// The real turn of the reply engine, driven by the self-talk driver.
struct SelfTalkTurn : ::testing::Test {
    test::TempWorkDir work;
    LowestRandom random;
    test::FixedClock clock;
    test::FakeTimers timers;
    test::FakeSound sound;
    test::FakePane pane;
    test::FakeCursor cursor;
    test::RecordingReporter errors;
    // ctx holds references to the members declared above it, and output, engine and selfTalk are
    // built on ctx, so this declaration order must be kept.
    Context ctx{work.dir(), random, clock, timers, sound, pane, cursor, errors};
    DialogueOutput output{ctx};
    ReplyEngine engine{ctx, output};
    SelfTalk selfTalk{ctx};

    // typed is captured by value so the lambda keeps its own copy after the call returns.
    SelfTalk::Turn turn(const std::string& typed = "")
    {
        return [this, typed](const std::string& file) { engine.takeTurn(typed, file); };
    }
    Strings file() const { return work.readUtf8Lines("Txt.Dat"); }
    // Only non-message program lines count as replies; mode messages and the user's lines are
    // skipped.
    Strings programLines() const
    {
        Strings out;
        for (const auto& l : pane.lines)
            if (!l.isMessage && l.speaker == Speaker::Program)
                out.push_back(u(l.text));
        return out;
    }
};

// The base forms a cycle, traced here: привет → "Как дела?" (ДЕЛА) → "Хорошо." (ХОРОШО) →
// "Привет!" (ПРИВЕТ) → "Как дела?", so the fourth reply repeats the first.
TEST_F(SelfTalkTurn, OneCopyAnswersItsOwnRepliesAndTheFileHoldsTheLatestAlone)
{
    work.writeUtf8Lines("Base/Words.Dat",
                        {"ПРИВЕТ^Как дела?;", "ДЕЛА^Хорошо.;", "ХОРОШО^Привет!;"});
    work.writeUtf8Lines("Txt.Dat", {"привет", "строка, которую никто не читает"});
    selfTalk.switchToCpuCpu();
    const Strings replies{"Как дела?", "Хорошо.", "Привет!", "Как дела?"};
    for (size_t n = 0; n < replies.size(); ++n) {
        ASSERT_TRUE(selfTalk.tick({kTalkFile, true, 1000}, turn()).turnTaken) << n;
        EXPECT_EQ(file(), Strings{replies[n]});
    }
    EXPECT_EQ(programLines(), replies);
    // The transcript shows the file's phrases as user lines.
    ASSERT_GE(ctx.log.lines.size(), 2u);
    EXPECT_NE(u(ctx.log.lines[0]).find("Привет."), std::string::npos);
    EXPECT_TRUE(errors.messages.empty());
}

// '|' splits a reply: only "Здравствуй" is written to the file and shown now, while the rest is
// kept as answerTail and the TailLine timer is armed.
TEST_F(SelfTalkTurn, AReplyIsWrittenWithoutItsTail)
{
    work.writeUtf8Lines("Base/Words.Dat", {"ПРИВЕТ^Здравствуй|А как дела у тебя?;"});
    work.writeUtf8Lines("Txt.Dat", {"Привет"});
    selfTalk.switchToCpuCpu();
    ASSERT_TRUE(selfTalk.tick({kTalkFile, true, 1}, turn()).turnTaken);
    EXPECT_EQ(file(), Strings{"Здравствуй"});
    EXPECT_EQ(u(ctx.state.answerTail), "А как дела у тебя?"); // said later, by the tail timer
    EXPECT_TRUE(timers.armed(Timer::TailLine));
}

// The typed text would match НАБРАННЫЙ, but the turn answers the file's phrase, so the reply is
// "Привет!" and not "Не то.".
TEST_F(SelfTalkTurn, EnterVariantAnswersTheFileNotTheTypedText)
{
    work.writeUtf8Lines("Base/Words.Dat", {"ПРИВЕТ^Привет!;", "НАБРАННЫЙ^Не то.;"});
    work.writeUtf8Lines("Txt.Dat", {"Привет"});
    selfTalk.switchToCpuCpu();
    EXPECT_TRUE(selfTalk.tick({kTalkFile, false, 1}, turn(w("набранный текст"))).talkEnabled);
    EXPECT_TRUE(pane.lines.size() == 1u); // the mode message only: ENTER takes the turn
    ASSERT_TRUE(selfTalk.enterPressed(kTalkFile, turn(w("набранный текст"))));
    EXPECT_EQ(programLines(), Strings{"Привет!"});
    EXPECT_EQ(file(), Strings{"Привет!"});
}

// With the file owner-read-only the write-back fails. The reply is still shown on both ticks, the
// file keeps its phrase, and the error is reported once.
TEST_F(SelfTalkTurn, AFailedWriteBackLeavesTheReplyShownAndTheFileAsItWas)
{
    work.writeUtf8Lines("Base/Words.Dat", {"ПРИВЕТ^Привет!;"});
    work.writeUtf8Lines("Txt.Dat", {"Привет"});
    std::filesystem::permissions(work.path() / "Txt.Dat", std::filesystem::perms::owner_read);
    selfTalk.switchToCpuCpu();
    selfTalk.tick({kTalkFile, true, 1}, turn());
    selfTalk.tick({kTalkFile, true, 1}, turn()); // the same phrase again, failing the same way
    EXPECT_EQ(programLines(), (Strings{"Привет!", "Привет!"}));
    EXPECT_EQ(file(), Strings{"Привет"});
    EXPECT_EQ(errors.messages, Strings{"Cannot create file D:\\Txt.Dat"});
}

} // namespace
} // namespace talvir
