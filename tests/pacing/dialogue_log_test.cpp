/*
 * Drives DialogueLog through an EngineFixture with a fake clock, fake timers and a fake pane, and
 * checks the Base/Log.dat it leaves behind. Turns go through DialogueOutput and reach the log's
 * buffer in ctx.log; writeLogHeader adds the start record, appendToFile writes the buffered lines
 * plus an end record to the file, and newDialogue empties the buffer and resets part of the
 * dialogue state. The fixture fixes the date and time and writes a Words.dat for which the header
 * reports 3, so every expected text is exact.
 */
#include "common/Error.h"
#include "support/Fakes.h"
#include "talvir/core/DialogueOutput.h"
#include "talvir/pacing/DialogueLog.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace talvir {
namespace {
using test::u;
using test::w;
using Texts = std::vector<std::string>;

// The rule line that opens the start record and closes the end record.
const std::string kSeparator = "=====================================================";

struct DialogueLogTest : test::EngineFixture, ::testing::Test {
    DialogueOutput output{ctx};
    DialogueLog log{ctx};

    DialogueLogTest()
    {
        work.writeUtf8Lines("Base/Words.dat", {"ПРИВЕТ^Привет!;", "", "_ДА^Хорошо.|"});
        work.writeUtf8Lines("Base/Log.dat", {"старая запись"});
        work.writeUtf8Lines("Config.ini", {"a=1", "b=2", "Visual=NO", "Sound=NO"});
        clock.date = "01.02.2026";
        clock.time = "10:00:00";
    }

    // A turn as the reply engine leaves it in the log.
    void turn(const std::string& phrase, const std::string& reply)
    {
        output.showUserLine(w(phrase));
        output.showProgramLine(w(reply), Player::MP);
    }

    // Sets the end time and then appends, so the end record carries that time.
    void leaveAt(const std::string& time)
    {
        clock.time = time;
        log.appendToFile();
    }
};

TEST_F(DialogueLogTest, ExitRightAfterStartAppendsHeaderAndClosingLines)
{
    pane.appendLine("loading", Speaker::User);
    timers.arm(Timer::LogHeader);
    // writeLogHeader clears the pane and disarms the LogHeader timer, so the header is written
    // only once.
    log.writeLogHeader();
    EXPECT_TRUE(pane.lines.empty());
    EXPECT_FALSE(timers.armed(Timer::LogHeader));

    clock.date = "02.02.2026";
    leaveAt("11:30:15");
    // The old content stays; an empty line precedes the rule, and with no turns two empty lines
    // stand between the header and the end record.
    EXPECT_EQ(work.readUtf8Lines("Base/Log.dat"),
              (Texts{"старая запись", "", kSeparator,
                     "Начало диалога: Дата - 01.02.2026   |   Время - 10:00:00",
                     "//Загружено фраз и выражений выученных программой: 3", "", "",
                     "Конец диалога: Дата - 02.02.2026   |   Время - 11:30:15", kSeparator}));
}

TEST_F(DialogueLogTest, TurnsStandBetweenTheHeaderAndTheEndRecordWithTheirOwnTimes)
{
    log.writeLogHeader();
    clock.time = "10:00:05";
    turn("Привет", "Привет!");
    leaveAt("10:01:00");
    EXPECT_EQ(work.readUtf8Lines("Base/Log.dat"),
              (Texts{"старая запись", "", kSeparator,
                     "Начало диалога: Дата - 01.02.2026   |   Время - 10:00:00",
                     "//Загружено фраз и выражений выученных программой: 3", "",
                     "[10:00:05] USER:     Привет", "[10:00:05] CPU:     Привет!", "",
                     "Конец диалога: Дата - 01.02.2026   |   Время - 10:01:00", kSeparator}));
}

TEST_F(DialogueLogTest, AfterNewDialogueOnlyTheLinesSinceTheResetAreWrittenWithoutHeader)
{
    log.writeLogHeader();
    turn("Раз", "Два");
    // newDialogue drops the header and the first turn from the buffer, so the next append writes
    // only an empty line and the end record.
    log.newDialogue();
    leaveAt("10:05:00");
    EXPECT_EQ(work.readUtf8Lines("Base/Log.dat"),
              (Texts{"старая запись", "", "",
                     "Конец диалога: Дата - 01.02.2026   |   Время - 10:05:00", kSeparator}));

    clock.time = "10:06:00";
    turn("Три", "Четыре");
    leaveAt("10:07:00");
    // A second append continues the file from its empty line; nothing written before is repeated.
    EXPECT_EQ(
        work.readUtf8Lines("Base/Log.dat"),
        (Texts{"старая запись", "", "", "Конец диалога: Дата - 01.02.2026   |   Время - 10:05:00",
               kSeparator, "", "[10:06:00] USER:     Три", "[10:06:00] CPU:     Четыре", "",
               "Конец диалога: Дата - 01.02.2026   |   Время - 10:07:00", kSeparator}));
}

TEST_F(DialogueLogTest, FileWithoutFinalLineBreakIsRewrittenWithCrLfAfterEveryLine)
{
    // A last line without CRLF gets one before the new lines, and every line written ends in CRLF.
    work.writeBytes("Base/Log.dat", "first\r\nlast");
    log.appendToFile();
    EXPECT_EQ(work.readBytes("Base/Log.dat"),
              "first\r\nlast\r\n\r\n\r\n" + w("Конец диалога: Дата - 01.02.2026   |   Время - ") +
                  "10:00:00\r\n" + kSeparator + "\r\n");
}

TEST_F(DialogueLogTest, MissingLogFileIsCreatedSoTheTranscriptIsKept)
{
    // Without Log.dat the file is created holding only the new lines; no header was written here.
    std::filesystem::remove(work.path() / "Base" / "Log.dat");
    turn("Привет", "Привет!");
    log.appendToFile();
    EXPECT_EQ(work.readUtf8Lines("Base/Log.dat"),
              (Texts{"", "[10:00:00] USER:     Привет", "[10:00:00] CPU:     Привет!", "",
                     "Конец диалога: Дата - 01.02.2026   |   Время - 10:00:00", kSeparator}));
}

TEST_F(DialogueLogTest, LogThatCannotBeReadOrWrittenStopsTheExitAndKeepsEverything)
{
    turn("Привет", "Привет!");
    const Lines buffer = ctx.log.lines;

    // Read-only: the file stays as it was.
    const auto file = work.path() / "Base" / "Log.dat";
    const std::string before = work.readBytes("Base/Log.dat");
    // With the file read-only, appendToFile throws TalvirError naming the file with a backslash
    // path, and the bytes stay as they were.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    try {
        log.appendToFile();
        ADD_FAILURE() << "a read-only log was written";
    } catch (const TalvirError& e) {
        EXPECT_STREQ(e.what(), "Cannot create file Base\\Log.dat");
    }
    // Permissions are restored so the later steps and the removal of the temporary directory can
    // proceed.
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    EXPECT_EQ(work.readBytes("Base/Log.dat"), before);

    // Unreadable (here: a directory in its place): never replaced.
    std::filesystem::remove(file);
    // A directory in the file's place makes reading fail: the message says open rather than
    // create, and the directory is left alone.
    std::filesystem::create_directory(file);
    try {
        log.appendToFile();
        ADD_FAILURE() << "an unreadable log was replaced";
    } catch (const TalvirError& e) {
        EXPECT_STREQ(e.what(), "Cannot open file Base\\Log.dat");
    }
    EXPECT_TRUE(std::filesystem::is_directory(file));
    // Neither failure clears the buffered lines.
    EXPECT_EQ(ctx.log.lines, buffer);
}

TEST_F(DialogueLogTest, HeaderWithoutKnowledgeBaseStopsAfterTheStartRecordAndRunsOnce)
{
    std::filesystem::remove(work.path() / "Base" / "Words.dat");
    timers.arm(Timer::LogHeader);
    // Without Words.dat the header throws after the rule and the start record are buffered, and
    // LogHeader is disarmed even so.
    EXPECT_THROW(log.writeLogHeader(), TalvirError);
    EXPECT_FALSE(timers.armed(Timer::LogHeader));
    EXPECT_EQ(u(ctx.log.lines),
              (Texts{kSeparator, "Начало диалога: Дата - 01.02.2026   |   Время - 10:00:00"}));
}

TEST_F(DialogueLogTest, NewDialogueResetsTheDialogueButKeepsThePacingAndArmsTheIntroAgain)
{
    // newDialogue reloads the settings from disk: the stale line set here gives way to Config.ini,
    // whose row 3 reads NO.
    ctx.configFile.setLines({"stale"});
    ctx.state.previousUserPhrase = "a";
    ctx.state.previousAnswer = "b";
    ctx.state.currentAnswer = "c";
    ctx.state.answerTail = "d";
    ctx.state.idleTicks = 42;
    ctx.state.delayTicks = 515;
    timers.arm(Timer::TailLine);
    turn("Раз", "Два");

    log.newDialogue();
    EXPECT_EQ(ctx.configFile.readRow(3), "NO");
    EXPECT_EQ(ctx.state.previousUserPhrase, "");
    EXPECT_EQ(ctx.state.previousAnswer, "");
    // The current answer, its tail and both tick counters survive; only the previous phrase and
    // the previous answer are cleared.
    EXPECT_EQ(ctx.state.currentAnswer, "c");
    EXPECT_EQ(ctx.state.answerTail, "d");
    EXPECT_EQ(ctx.state.idleTicks, 42);
    EXPECT_EQ(ctx.state.delayTicks, 515);
    EXPECT_TRUE(pane.lines.empty());
    EXPECT_TRUE(ctx.log.lines.empty());
    // The four timers that open a dialogue are armed again, TailLine among them.
    for (Timer t : {Timer::LoadMessage, Timer::IntroShake, Timer::Greeting, Timer::TailLine})
        EXPECT_TRUE(timers.armed(t));
    EXPECT_FALSE(timers.armed(Timer::LogHeader)); // no second header
}

} // namespace
} // namespace talvir

namespace talvir {
namespace {

// The learning journal groups by the dialogue's name: a new dialogue gets a new one, made of
// its start, the process and a count, unique within the process even in one second.
TEST_F(DialogueLogTest, ANewDialogueIsNamedAfresh)
{
    // The stamp's digits, date and time joined by a hyphen, open each new id, followed by the
    // process id and a counter, so two calls within one second still differ.
    clock.stampText = "2026-12-15 14:05:09";
    // The id from the fixture's construction only has to differ from the next.
    const std::string first = ctx.state.dialogueId;
    log.newDialogue();
    const std::string second = ctx.state.dialogueId;
    log.newDialogue();
    const std::string third = ctx.state.dialogueId;
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    const std::string prefix = "20261215-140509-" + std::to_string(::getpid()) + "-";
    EXPECT_TRUE(second.starts_with(prefix)) << second;
    EXPECT_TRUE(third.starts_with(prefix)) << third;
}

} // namespace
} // namespace talvir
