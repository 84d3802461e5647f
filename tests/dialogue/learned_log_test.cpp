/*
 * Tests for the journal of learned changes. A dialogue turn appends one pipe-separated record per
 * change to Base/Learned.log, giving time, dialogue id, kind, file with line number, and text.
 * fromLine accepts only lines of that form and writes them back unchanged. Listing drops records
 * that were undone, orders the rest newest first and groups them by dialogue. JournalFixture adds
 * a journal reader to the learned world, and rec builds records for the list tests without running
 * turns.
 */
#include "common/Error.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "support/LearnedWorld.h"
#include "talvir/dialogue/LearnedLog.h"

#include <gtest/gtest.h>

namespace talvir {
namespace {
using test::u;
using test::w;
using Texts = std::vector<std::string>;
using Kind = LearnedRecord::Kind;

struct JournalFixture : test::LearnedFixture {
    // Rereads the file on each call, so every check sees the journal as the latest say left it.
    Texts journal() const { return work.readUtf8Lines("Base/Learned.log"); }
};

TEST(LearnedLogTurn, EveryChangeOfATurnIsRecordedWithItsDialogueFileAndLine)
{
    JournalFixture f;
    f.say("ну привет", {2, 1, 1});
    EXPECT_FALSE(f.work.exists("Base/Learned.log")) << "a known phrase teaches nothing";
    // Unknown, remark draw 2: pooled (the reply "Понятно." decides W2), a new key, and an
    // answer of "ПРИВЕТ", whose line 2 moves to the end.
    f.clock.stampText = "2026-12-15 14:06:00";
    f.say("я Саша из Москвы", {2, 1, 0});
    const Texts expected{
        "2026-12-15 14:06:00|D1|pool|Base\\W2.Dat:3|Я Саша из Москвы.",
        "2026-12-15 14:06:00|D1|key|Base\\Words.Dat:3|Я САША ИЗ МОСКВЫ",
        "2026-12-15 14:06:00|D1|answer|Base\\Words.Dat:2|ПРИВЕТ^Я Саша из Москвы.",
    };
    EXPECT_EQ(f.journal(), expected);
    // Index 2 is the third line, the one the key record names as Words.Dat:3; it ends in a bare
    // "^" because the answer went to "ПРИВЕТ" instead.
    EXPECT_EQ(f.work.readUtf8Lines("Base/Words.Dat")[2], "Я САША ИЗ МОСКВЫ^");

    // Rude: collected, and recorded.
    f.ctx.state.dialogueId = "D2";
    f.say("ты болван", {1, 0});
    // Three records from D1 plus one collection record; the dialogue id is taken from the state at
    // each turn, so this one reads D2.
    ASSERT_EQ(f.journal().size(), 4u);
    EXPECT_EQ(f.journal()[3],
              "2026-12-15 14:06:00|D2|collection|Base\\Collection.Dat:1|Ты болван.");

    // A phrase shorter than five characters is never learned, nor recorded.
    f.say("хм", {1, 1, 0});
    EXPECT_EQ(f.journal().size(), 4u);
}

TEST(LearnedLogTurn, AKeyThatAnswersItsOwnLineIsRecordedAsKeyAndAnswer)
{
    JournalFixture f;
    // The program's previous line is the phrase itself: its key line gets it as an answer.
    f.ctx.state.previousAnswer = w("Чудесный вечер.");
    f.say("чудесный вечер", {3, 1, 0});
    // The new key line receives its own phrase as an answer, so the key and answer records below
    // both name Words.Dat:4.
    EXPECT_EQ(f.work.readUtf8Lines("Base/Words.Dat").back(), "ЧУДЕСНЫЙ ВЕЧЕР^Чудесный вечер.;");
    const Texts j = f.journal();
    ASSERT_EQ(j.size(), 3u);
    EXPECT_EQ(j[1], "2026-12-15 14:05:09|D1|key|Base\\Words.Dat:4|ЧУДЕСНЫЙ ВЕЧЕР");
    EXPECT_EQ(j[2],
              "2026-12-15 14:05:09|D1|answer|Base\\Words.Dat:4|ЧУДЕСНЫЙ ВЕЧЕР^Чудесный вечер.");
}

TEST(LearnedLogTurn, TheJournalsOwnBytesAreKeptWhateverTheyHold)
{
    JournalFixture f;
    // Someone's hand-written note without a line end, and a line that is no record.
    f.work.writeBytes("Base/Learned.log", w("заметка\r\nбез конца строки"));
    f.say("книга интересная", {1, 1, 0});
    const std::string bytes = f.work.readBytes("Base/Learned.log");
    // The old bytes stay in front untouched, and a line end is added before the first new record
    // because the old text lacked one.
    EXPECT_TRUE(bytes.starts_with(w("заметка\r\nбез конца строки\r\n2026-12-15")));
    EXPECT_TRUE(bytes.ends_with("\r\n"));
    // The two hand-written lines are not records, so only the two changes of this turn are parsed.
    EXPECT_EQ(LearnedLog::parse(bytes).size(), 2u);
}

struct LineCase {
    const char* name;
    const char* line; // UTF-8
    // Whether fromLine is expected to accept the line.
    bool record;
};

class LearnedLogLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(LearnedLogLine, ALineIsARecordOnlyInItsForm)
{
    LearnedRecord r;
    const std::string line = w(GetParam().line);
    // Only accepted lines are checked for reading back byte for byte.
    ASSERT_EQ(LearnedRecord::fromLine(line, r), GetParam().record);
    if (GetParam().record) {
        EXPECT_EQ(r.toLine(), line) << "a record reads back as it was written";
    }
}

// An undo record carries the time, dialogue and kind of the record it takes back before that
// record's text; an undo of an undo, or one without those fields, is rejected, while an empty text
// is accepted if its separator is present.
INSTANTIATE_TEST_SUITE_P(
    Lines, LearnedLogLine,
    ::testing::Values(
        LineCase{"pool", "2026-12-15 14:06:00|D1|pool|Base\\W2.Dat:3|Меня зовут Саша.", true},
        LineCase{"answer", "2026-12-15 14:06:00|D1|answer|Base\\Words.Dat:2|ПРИВЕТ^Да.", true},
        LineCase{"undo",
                 "2026-12-15 15:00:00|D9|undo|Base\\W2.Dat:3|2026-12-15 14:06:00|D1|pool|Да.",
                 true},
        LineCase{"emptyText", "t|D1|key|Base\\Words.Dat:3|", true},
        LineCase{"unknownKind", "t|D1|forgot|Base\\W2.Dat:3|Да.", false},
        LineCase{"noLineNumber", "t|D1|pool|Base\\W2.Dat|Да.", false},
        LineCase{"tooFewFields", "t|D1|pool|Base\\W2.Dat:3", false},
        LineCase{"undoOfAnUndo", "t|D9|undo|Base\\W2.Dat:3|t|D1|undo|Да.", false},
        LineCase{"undoWithoutItsRecord", "t|D9|undo|Base\\W2.Dat:3|Да.", false},
        LineCase{"plainText", "заметка", false}),
    test::CaseName());

LearnedRecord rec(std::string time, std::string dialogue, Kind kind, std::string text)
{
    return LearnedRecord(std::move(time), std::move(dialogue), kind, "Base\\W2.Dat", 3, w(text));
}

TEST(LearnedLogList, NewestFirstGroupedByDialogueWithoutWhatWasTakenBack)
{
    std::string bytes;
    const LearnedRecord a1 = rec("10:00", "A", Kind::Pool, "Первая фраза.");
    const LearnedRecord b1 = rec("10:01", "B", Kind::Pool, "Чужая фраза.");
    const LearnedRecord a2 = rec("10:02", "A", Kind::Pool, "Вторая фраза.");
    const LearnedRecord a3 = rec("10:03", "A", Kind::Pool, "Третья фраза.");
    // The undo of a2 comes last, after a3, and removes a2 alone; its dialogue C forms no group.
    for (const auto& r : {a1, b1, a2, a3, a2.undoneBy("10:04", "C")})
        bytes += r.toLine() + "\r\n";
    const auto offered = LearnedLog::offered(LearnedLog::parse(bytes));
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_TRUE(offered[0].sameChange(a3));
    EXPECT_TRUE(offered[1].sameChange(b1));
    EXPECT_TRUE(offered[2].sameChange(a1));

    // Order stays newest first across and within groups: A leads because a3 is the newest record
    // of all.
    const auto groups = LearnedLog::grouped(offered);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].dialogue, "A");
    ASSERT_EQ(groups[0].records.size(), 2u);
    EXPECT_TRUE(groups[0].records[0].sameChange(a3));
    EXPECT_TRUE(groups[0].records[1].sameChange(a1));
    EXPECT_EQ(groups[1].dialogue, "B");

    // The filter ignores letter case and keeps the grouping.
    const auto filtered = LearnedLog::grouped(offered, w("ЧУЖАЯ"));
    ASSERT_EQ(filtered.size(), 1u);
    EXPECT_EQ(filtered[0].dialogue, "B");
    EXPECT_TRUE(LearnedLog::grouped(offered, w("нет такого")).empty());
}

TEST(LearnedLogList, AnUndoTakesBackOneRecordWrittenBeforeIt)
{
    const LearnedRecord a = rec("10:00", "A", Kind::Pool, "Фраза.");
    std::string bytes;
    // The same change learned again after it was taken back is offered again.
    for (const auto& r : {a, a.undoneBy("10:01", "A"), a})
        bytes += r.toLine() + "\r\n";
    const auto offered = LearnedLog::offered(LearnedLog::parse(bytes));
    ASSERT_EQ(offered.size(), 1u);
    // Order is the record's position in the journal, counted from 1: the undo removes only the
    // copy written before it, so the third line survives.
    EXPECT_EQ(offered[0].order, 3u);
}

// Records after a NUL byte would vanish, and an undo would offer an older dialogue in place of
// the newest: the damage is named, with its line, instead.
TEST(LearnedLogList, ADamagedJournalIsNamedInsteadOfListed)
{
    test::TempWorkDir work;
    const LearnedRecord older = rec("10:00", "A", Kind::Pool, "Фраза.");
    const LearnedRecord newer = rec("10:01", "B", Kind::Pool, "Другая.");
    work.writeBytes("Base/Learned.log",
                    older.toLine() + "\r\n" + std::string("\0", 1) + newer.toLine() + "\r\n");
    try {
        LearnedLog::read(work.dir());
        FAIL() << "a damaged journal was listed";
    } catch (const TalvirError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Base\\Learned.log is damaged: it holds a NUL byte (line 2, byte " +
                      std::to_string(older.toLine().size() + 3) + ")");
    }
}

TEST(LearnedLogList, AMissingJournalHasNothingToShow)
{
    test::TempWorkDir work;
    // No journal file yields an empty list rather than an error.
    EXPECT_TRUE(LearnedLog::read(work.dir()).empty());
}

} // namespace
} // namespace talvir
