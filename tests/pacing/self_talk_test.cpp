#include "common/Cp1251.h"
#include "common/Error.h"
#include "common/FileLock.h"
#include "common/TextFiles.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "talvir/pacing/SelfTalk.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace talvir {
namespace {
using test::u;
using test::w;
using Strings = std::vector<std::string>;

// Tests create and read Txt.Dat in the fixture's working directory while ticking with this path,
// so the driver is expected to find the file there under it.
constexpr const char* kPath = "D:\\Txt.Dat";

struct SelfTalkFixture : test::EngineFixture {
    // An interval of 1 lets a test see whether a tick changed the period: a timer-variant tick
    // with spin 250 leaves 250, while an ENTER-variant tick leaves 1.
    SelfTalkFixture() { timers.setInterval(Timer::SelfTalk, 1); }

    // Stands in for the reply engine's Cpu\Cpu turn: answers the file's first line,
    // shows both lines and writes the reply back as the file's only line.
    SelfTalk::Turn turn()
    {
        // The driver must already have loaded the file's lines into ctx.loadtxtCpuCpu, because
        // at(0) throws on an empty vector. Replies are numbered by turn count, so the first turn
        // writes "Ответ 1", and writing back the single reply drops every other line of the file.
        return [this](const std::string& externalFile) {
            EXPECT_EQ(externalFile, kPath) << "the turn answers to the file it was read from";
            const std::string phrase = ctx.loadtxtCpuCpu.at(0);
            phrases.push_back(u(phrase));
            const std::string reply = w("Ответ " + std::to_string(phrases.size()));
            pane.appendLine(phrase, Speaker::User);
            pane.appendLine(reply, Speaker::Program);
            ctx.loadtxtCpuCpu = {reply};
            writeLines(ctx.dir, externalFile, ctx.loadtxtCpuCpu);
        };
    }

    // The spin argument becomes the period the timer variant sets; its default of 1 matches the
    // fixture's starting interval.
    SelfTalk::TickResult tick(bool timerVariant, int spin = 1)
    {
        return selfTalk.tick({kPath, timerVariant, spin}, turn());
    }

    Strings file() const { return work.readUtf8Lines("Txt.Dat"); }

    SelfTalk selfTalk{ctx};
    Strings phrases;
};

// The first switchToCpuCpu is repeated on purpose: the second call must still post the message and
// set the timers again, which is why the pane holds that message twice.
TEST(SelfTalkMode, EachCommandRunsInFullEvenForTheModeInForce)
{
    SelfTalkFixture f;
    f.timers.arm(Timer::ControlState);
    f.selfTalk.switchToCpuCpu();
    const auto cpu = f.selfTalk.switchToCpuCpu();
    EXPECT_EQ(u(cpu.statusText), "Режим Cpu\\Cpu");
    EXPECT_FALSE(cpu.cpuUserChecked);
    EXPECT_TRUE(cpu.cpu31Checked);
    EXPECT_EQ(f.ctx.mode, DialogueMode::CpuCpu);
    EXPECT_FALSE(f.timers.armed(Timer::ControlState));
    EXPECT_TRUE(f.timers.armed(Timer::SelfTalk));

    const auto user = f.selfTalk.switchToCpuUser();
    EXPECT_EQ(u(user.statusText), "Режим Cpu\\User");
    EXPECT_TRUE(user.cpuUserChecked);
    EXPECT_FALSE(user.cpu31Checked);
    EXPECT_TRUE(user.emptyInput);
    EXPECT_EQ(f.ctx.mode, DialogueMode::CpuUser);
    EXPECT_TRUE(f.timers.armed(Timer::ControlState));
    EXPECT_FALSE(f.timers.armed(Timer::SelfTalk));

    EXPECT_EQ(f.pane.texts(), (Strings{"Сервис:   // Режим диалога Cpu\\Cpu.",
                                       "Сервис:   // Режим диалога Cpu\\Cpu.",
                                       "Сервис:   // Режим диалога Cpu\\User.", ""}));
    // Every line the switch commands add is a message in colour 0x808000, and no message reaches
    // the dialogue log.
    for (const auto& line : f.pane.lines) {
        EXPECT_TRUE(line.isMessage); // messages, not dialogue lines: the log keeps none
        EXPECT_EQ(line.colour, 0x808000);
    }
    EXPECT_TRUE(f.ctx.log.lines.empty());
}

// Each of the four ticks answers whatever the previous one wrote, so the phrases run "Привет",
// "Ответ 1", "Ответ 2", "Ответ 3". The file's second line is never read, and the timer variant
// never enables the talk button.
TEST(SelfTalkDriver, TimerVariantAnswersItsOwnRepliesAndTheFileHoldsTheLatestAlone)
{
    SelfTalkFixture f;
    f.work.writeUtf8Lines("Txt.Dat", {"Привет", "вторая строка не отвечается"});
    for (int n = 1; n <= 4; ++n) {
        const auto result = f.tick(true, 250);
        EXPECT_TRUE(result.turnTaken);
        EXPECT_FALSE(result.talkEnabled);
        EXPECT_EQ(f.file(), Strings{"Ответ " + std::to_string(n)});
    }
    EXPECT_EQ(f.phrases, (Strings{"Привет", "Ответ 1", "Ответ 2", "Ответ 3"}));
    EXPECT_EQ(f.timers.interval(Timer::SelfTalk), 250);
    EXPECT_TRUE(f.errors.messages.empty());
}

// Covers three files that give no phrase: a missing file, an empty file, and a file whose first
// line is empty.
struct NoTurnCase {
    const char* name;
    std::optional<std::string> bytes; // nullopt: no file at all
};
class SelfTalkNoTurn : public ::testing::TestWithParam<NoTurnCase> {};
TEST_P(SelfTalkNoTurn, NothingIsShownLoggedOrWritten)
{
    SelfTalkFixture f;
    if (GetParam().bytes)
        f.work.writeBytes("Txt.Dat", *GetParam().bytes);
    EXPECT_FALSE(f.tick(true).turnTaken);
    EXPECT_TRUE(f.pane.lines.empty());
    EXPECT_TRUE(f.ctx.log.lines.empty());
    if (GetParam().bytes)
        EXPECT_EQ(f.work.readBytes("Txt.Dat"), *GetParam().bytes);
    else
        EXPECT_FALSE(f.work.exists("Txt.Dat"));
}
INSTANTIATE_TEST_SUITE_P(
    SelfTalkDriver, SelfTalkNoTurn,
    ::testing::Values(NoTurnCase{"missing", std::nullopt}, NoTurnCase{"empty", ""},
                      NoTurnCase{"emptyFirstLine", "\r\n\xcf\xf0\xe8\xe2\xe5\xf2\r\n"}),
    test::CaseName());

// Whether the next tick could do anything the last one did not: the window stops the timer
// until the file or the editor's fields change when it could not.
struct WaitCase {
    const char* name;
    std::optional<std::string> bytes; // nullopt: no file at all
    bool timerVariant;
    bool turnFails;
    bool waits;
};
class SelfTalkWaits : public ::testing::TestWithParam<WaitCase> {};
// waitsForChange is true only where repeating the tick could not help: no file, an empty first
// line, or the ENTER variant, where ENTER takes the turn. A turn that throws leaves it false, so
// the timer tries again.
TEST_P(SelfTalkWaits, OnlyATickThatFoundAPhraseToTakeIsRepeated)
{
    const WaitCase& c = GetParam();
    SelfTalkFixture f;
    if (c.bytes)
        f.work.writeBytes("Txt.Dat", *c.bytes);
    const auto result = f.selfTalk.tick({kPath, c.timerVariant, 1}, [&](const std::string& file) {
        if (c.turnFails)
            throw TalvirError::cannotCreate(file);
        f.turn()(file);
    });
    EXPECT_EQ(result.waitsForChange, c.waits);
}
INSTANTIATE_TEST_SUITE_P(
    SelfTalkDriver, SelfTalkWaits,
    ::testing::Values(
        WaitCase{"timerVariantTakesTurns", "\xcf\xf0\xe8\xe2\xe5\xf2\r\n", true, false, false},
        WaitCase{"timerVariantRetriesAFailedTurn", "\xcf\xf0\xe8\xe2\xe5\xf2\r\n", true, true,
                 false},
        WaitCase{"timerVariantMissingFile", std::nullopt, true, false, true},
        WaitCase{"timerVariantEmptyFirstLine", "\r\n\xcf\xf0\r\n", true, false, true},
        WaitCase{"enterVariantWithAPhrase", "\xcf\xf0\xe8\xe2\xe5\xf2\r\n", false, false, true},
        WaitCase{"enterVariantMissingFile", std::nullopt, false, false, true}),
    test::CaseName());

// Three ticks with no file produce one message. After the file is read once and then removed, the
// next missing file counts as new and gives a second message, for two in all.
TEST(SelfTalkDriver, AMissingFileIsReportedOnceNotAtEveryTick)
{
    SelfTalkFixture f;
    for (int i = 0; i < 3; ++i)
        f.tick(true);
    EXPECT_EQ(f.errors.messages, Strings{"Cannot open file D:\\Txt.Dat"});

    f.work.writeUtf8Lines("Txt.Dat", {"Здесь"});
    EXPECT_TRUE(f.tick(true).turnTaken);
    std::filesystem::remove(f.work.path() / "Txt.Dat");
    f.tick(true);
    f.tick(true);
    // Gone again after it had been read: worth telling once more.
    EXPECT_EQ(f.errors.messages.size(), 2u);
}

// The turn throws on each of the three ticks, so each tick still runs it (3 attempts), yet the
// error is reported only once.
TEST(SelfTalkDriver, AFailingTurnIsReportedOnceWhileTheTicksGoOn)
{
    SelfTalkFixture f;
    f.work.writeUtf8Lines("Txt.Dat", {"Привет"});
    int attempts = 0;
    for (int i = 0; i < 3; ++i)
        f.selfTalk.tick({kPath, true, 1}, [&](const std::string&) {
            ++attempts;
            throw TalvirError::cannotCreate(kPath);
        });
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(f.errors.messages, Strings{"Cannot create file D:\\Txt.Dat"});
}

// An ENTER-variant tick loads the file into ctx.loadtxtCpuCpu and enables talk, but takes no turn
// and leaves the interval at 1 despite the spin of 5000. enterPressed reads the file again, so the
// peer's newer line is the one answered.
TEST(SelfTalkDriver, EnterVariantWaitsForEnterAndAnswersTheFileAsItIsThen)
{
    SelfTalkFixture f;
    f.work.writeUtf8Lines("Txt.Dat", {"Первая"});
    const auto result = f.tick(false, 5000);
    EXPECT_TRUE(result.talkEnabled);
    EXPECT_FALSE(result.turnTaken);
    EXPECT_EQ(f.timers.interval(Timer::SelfTalk), 1); // the period is not the ENTER variant's
    EXPECT_EQ(u(f.ctx.loadtxtCpuCpu.at(0)), "Первая");

    // A peer writes between the tick and ENTER: its line is answered, not overwritten.
    f.work.writeUtf8Lines("Txt.Dat", {"От собеседника"});
    EXPECT_TRUE(f.selfTalk.enterPressed(kPath, f.turn()));
    EXPECT_EQ(f.phrases, Strings{"От собеседника"});
    EXPECT_EQ(f.file(), Strings{"Ответ 1"});
}

// flock locks belong to an open file description, so a fresh open() conflicts even inside this
// process. The failed non-blocking lock shows that the driver holds the lock from its read through
// the turn.
TEST(SelfTalkDriver, NoPeerCanWriteBetweenOurReadAndOurReply)
{
    SelfTalkFixture f;
    f.work.writeUtf8Lines("Txt.Dat", {"Привет"});
    const auto lockFile = FileLock::lockPathFor(f.work.path() / "Txt.Dat");
    bool peerCouldLock = true;
    f.selfTalk.tick({kPath, true, 1}, [&](const std::string& file) {
        const int fd = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        peerCouldLock = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        f.turn()(file); // the write-back takes the lock it already holds
    });
    EXPECT_FALSE(peerCouldLock);
    EXPECT_EQ(f.file(), Strings{"Ответ 1"});
}

} // namespace
} // namespace talvir
