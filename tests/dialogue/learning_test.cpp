/*
 * Tests handleUnknownPhrase, which answers a phrase that no key matched by drawing a reply from a
 * pool and then learns from the turn. Each case writes W1.Dat, W2.Dat and Words.Dat, scripts the
 * random draw, and checks the returned reply and all three files afterwards. The cases trace which
 * pool the phrase joins, when its key form is added to Words.Dat, and when it becomes the answer
 * of the line whose key matches the previous answer. The failure tests and the kept in-memory copy
 * of Words.Dat come last.
 */
#include "common/Error.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "talvir/dialogue/KnowledgeBase.h"
#include "talvir/dialogue/Learning.h"

#include <gtest/gtest.h>

namespace talvir {
namespace {
using test::u;
using test::w;
using Texts = std::vector<std::string>;

// The question pool: a question phrase draws its reply from here, so draw 2 for "Ты кто?" gives
// "Не знаю.".
const Texts kW1{"Что?", "Почему?", "Не знаю."};
const Texts kW2{"Понятно.", "", "Как дела?", "Ну да."};
// Each line is a key, "^", then answers each closed by ";". "ДА" and "КАК ДЕЛА" are found from a
// previous answer, while "ПРИВЕТ" at index 0 never gets an answer attached.
const Texts kWords{"ПРИВЕТ^", "ДА^Да.;", "КАК ДЕЛА^"};

// base is taken by value, so the shared constants stay as they are.
Texts plus(Texts base, const Texts& more)
{
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

struct LearnCase {
    const char* name;
    const char* phrase; // normalised
    // The length as typed: 3 teaches nothing, while 5 and above learn.
    size_t rawLength;
    bool keepOutOfPools;
    // 2 or 3 attaches the phrase as an answer to the previous answer's line; 1 attaches nothing.
    int remarkDraw;
    const char* previousAnswer;
    // The index the scripted random returns when the reply is drawn from a pool.
    int draw;
    const char* reply;
    Texts w1;
    Texts w2;
    Texts words;
};

class Learning : public ::testing::TestWithParam<LearnCase> {};
TEST_P(Learning, ReplyAndFiles)
{
    const auto& c = GetParam();
    test::TempWorkDir work;
    work.writeUtf8Lines("Base/W1.Dat", kW1);
    work.writeUtf8Lines("Base/W2.Dat", kW2);
    work.writeUtf8Lines("Base/Words.Dat", kWords);
    test::ScriptedRandom random{c.draw};
    const std::string phrase = w(c.phrase);
    const std::string previous = w(c.previousAnswer);
    const std::string reply = handleUnknownPhrase(
        work.dir(), random, {phrase, c.rawLength, c.keepOutOfPools, c.remarkDraw, previous});
    EXPECT_EQ(u(reply), c.reply);
    EXPECT_EQ(work.readUtf8Lines("Base/W1.Dat"), c.w1);
    EXPECT_EQ(work.readUtf8Lines("Base/W2.Dat"), c.w2);
    EXPECT_EQ(work.readUtf8Lines("Base/Words.Dat"), c.words);
}

// Trace for AnswerAttachedToThePreviousLine: "Как дела?" gives the key "КАК ДЕЛА", found at index
// 2. That line takes "Нормально.;" and moves after the new key "НОРМАЛЬНО^". An already known key,
// such as the one from "Как дела!", adds no key and attaches nothing, though the phrase still
// joins W2.
INSTANTIATE_TEST_SUITE_P(
    Steps, Learning,
    ::testing::Values(
        LearnCase{"StatementJoinsW2AndBecomesAKey", "Здравствуй.", 10, false, 1, "", 0, "Понятно.",
                  kW1, plus(kW2, {"Здравствуй."}), plus(kWords, {"ЗДРАВСТВУЙ^"})},
        // The drawn reply, not the phrase, chooses the pool that the phrase joins.
        LearnCase{"QuestionWithPlainReplyJoinsW2", "Ты кто?", 6, false, 1, "", 2, "Не знаю.", kW1,
                  plus(kW2, {"Ты кто?"}), plus(kWords, {"ТЫ КТО^"})},
        LearnCase{"StatementWithQuestionReplyJoinsW1", "Хм.", 5, false, 1, "", 2, "Как дела?",
                  plus(kW1, {"Хм."}), kW2, plus(kWords, {"ХМ^"})},
        LearnCase{"ShortPhraseTeachesNothing", "Ага.", 3, false, 2, "Как дела?", 0, "Понятно.", kW1,
                  kW2, kWords},
        // Already in the pool (compared from its second line, with case): only the key.
        LearnCase{"PooledPhraseOnlyBecomesAKey", "Ну да.", 5, false, 1, "", 0, "Понятно.", kW1, kW2,
                  plus(kWords, {"НУ ДА^"})},
        LearnCase{"CaseDifferenceJoinsAgain", "НУ ДА.", 5, false, 1, "", 0, "Понятно.", kW1,
                  plus(kW2, {"НУ ДА."}), plus(kWords, {"НУ ДА^"})},
        LearnCase{"FirstPoolLineIsNotCompared", "Понятно.", 8, false, 1, "", 3, "Ну да.", kW1,
                  plus(kW2, {"Понятно."}), plus(kWords, {"ПОНЯТНО^"})},
        LearnCase{"EmptyReplyTeachesNothing", "Здравствуй.", 10, false, 2, "Как дела?", 1, "", kW1,
                  kW2, kWords},
        LearnCase{"EmptyReplyStillLearnsThePooledKey", "Ну да.", 5, false, 1, "", 1, "", kW1, kW2,
                  plus(kWords, {"НУ ДА^"})},
        LearnCase{"NoPoolPhraseIsStillAKey", "Меня зовут Саша.", 15, true, 1, "", 0, "Понятно.",
                  kW1, kW2, plus(kWords, {"МЕНЯ ЗОВУТ САША^"})},
        // The phrase becomes the answer to the previous line, which moves to the end.
        LearnCase{"AnswerAttachedToThePreviousLine",
                  "Нормально.",
                  9,
                  false,
                  2,
                  "Как дела?",
                  0,
                  "Понятно.",
                  kW1,
                  plus(kW2, {"Нормально."}),
                  {"ПРИВЕТ^", "ДА^Да.;", "НОРМАЛЬНО^", "КАК ДЕЛА^Нормально.;"}},
        LearnCase{"AnswerAddedToAnAnsweredLine",
                  "Да уж.",
                  5,
                  false,
                  3,
                  "Да!",
                  0,
                  "Понятно.",
                  kW1,
                  plus(kW2, {"Да уж."}),
                  {"ПРИВЕТ^", "КАК ДЕЛА^", "ДА УЖ^", "ДА^Да.;Да уж.;"}},
        LearnCase{"RemarkDrawOneAttachesNothing", "Нормально.", 9, false, 1, "Как дела?", 0,
                  "Понятно.", kW1, plus(kW2, {"Нормально."}), plus(kWords, {"НОРМАЛЬНО^"})},
        LearnCase{"FirstLineNeverGetsAnAnswer", "Здравствуй!", 11, false, 2, "Привет.", 0,
                  "Понятно.", kW1, plus(kW2, {"Здравствуй!"}), plus(kWords, {"ЗДРАВСТВУЙ^"})},
        LearnCase{"KnownKeyStopsAnswerLearning", "Как дела!", 9, false, 2, "Да.", 0, "Понятно.",
                  kW1, plus(kW2, {"Как дела!"}), kWords},
        LearnCase{"RepeatSuffixIsPartOfThePreviousKey", "Нормально.", 9, false, 2,
                  "Как дела?     Опять.", 0, "Понятно.", kW1, plus(kW2, {"Нормально."}),
                  plus(kWords, {"НОРМАЛЬНО^"})},
        // Punctuation only: an empty key, which the lookup never matches.
        LearnCase{"PunctuationOnlyGivesTheEmptyKey", "?????", 5, false, 1, "", 0, "Что?",
                  plus(kW1, {"?????"}), kW2, plus(kWords, {"^"})}),
    test::CaseName());

// With W2.Dat empty, drawing a statement's reply fails with the out-of-bounds message for index 0.
TEST(LearningFailures, EmptyPoolAndMissingFiles)
{
    test::TempWorkDir work;
    work.writeUtf8Lines("Base/W2.Dat", {});
    test::ScriptedRandom random;
    const std::string phrase = w("Здравствуй.");
    const UnknownPhrase turn{phrase, 10, false, 2, ""};
    try {
        handleUnknownPhrase(work.dir(), random, turn);
        FAIL();
    } catch (const TalvirError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (0)");
    }
    // A missing "Base\Words.Dat" stops the whole turn's learning: the pool keeps its lines.
    work.writeUtf8Lines("Base/W2.Dat", {"Понятно."});
    // W2.Dat now holds one line, so draw 0 gives "Понятно."; Words.Dat was never written in this
    // directory.
    random.push(0);
    try {
        handleUnknownPhrase(work.dir(), random, turn);
        FAIL();
    } catch (const TalvirError& e) {
        EXPECT_STREQ(e.what(), "Cannot open file Base\\Words.Dat");
    }
    EXPECT_EQ(work.readUtf8Lines("Base/W2.Dat"), (Texts{"Понятно."}));
    // Learning does not create the missing knowledge base.
    EXPECT_FALSE(work.exists("Base/Words.Dat"));
}

// The copy of "Base\Words.Dat" that the program keeps between turns: learning writes from
// it, reads the file again only when another program changed it, and leaves the copy
// holding what it wrote.
TEST(LearningKeptCopy, WritesFromTheCopyAndSeesOtherWriters)
{
    test::TempWorkDir work;
    work.writeUtf8Lines("Base/W1.Dat", kW1);
    work.writeUtf8Lines("Base/W2.Dat", kW2);
    work.writeUtf8Lines("Base/Words.Dat", kWords);
    LineCache words;
    // refresh fills the cache from Words.Dat; its generation is taken right after, so later checks
    // show whether learning read the file again.
    KnowledgeBase(words).refresh(work.dir());
    const auto generation = words.generation();
    auto copy = [&] {
        Texts lines;
        words.forEachLine([&](std::string_view l) { lines.push_back(u(std::string(l))); });
        return lines;
    };
    // Reply index 0, "Понятно.", for each of the two turns below.
    test::ScriptedRandom random{0, 0};
    // remarkDraw 2 with the previous answer "Да." attaches the phrase to the "ДА" line, which
    // moves to the end after the new key.
    handleUnknownPhrase(work.dir(), words, random, {w("Здравствуй."), 10, false, 2, w("Да.")});
    const Texts learned{"ПРИВЕТ^", "КАК ДЕЛА^", "ЗДРАВСТВУЙ^", "ДА^Да.;Здравствуй.;"};
    EXPECT_EQ(work.readUtf8Lines("Base/Words.Dat"), learned);
    EXPECT_EQ(words.generation(), generation); // nothing was read back
    EXPECT_EQ(copy(), learned);
    // Another program adds a key; the next turn's learning knows it.
    work.writeUtf8Lines("Base/Words.Dat", plus(learned, {"ПОКА^"}));
    // remarkDraw 1 attaches nothing, and "ПОКА" is already a key in the changed file, so Words.Dat
    // stays as the other program left it while the copy picks up that key.
    handleUnknownPhrase(work.dir(), words, random, {w("Пока."), 5, false, 1, ""});
    EXPECT_EQ(work.readUtf8Lines("Base/Words.Dat"), plus(learned, {"ПОКА^"}));
    EXPECT_EQ(copy(), plus(learned, {"ПОКА^"}));
    // Both phrases are statements whose reply has no "?", so each joins W2.Dat.
    EXPECT_EQ(work.readUtf8Lines("Base/W2.Dat"), plus(kW2, {"Здравствуй.", "Пока."}));
}

} // namespace
} // namespace talvir
