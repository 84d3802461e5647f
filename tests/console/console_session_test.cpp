// Talvir without its window: the turns, the lines the program says by itself and the log,
// driven by lines of text on a fixed clock with scripted draws.
#include "support/Fakes.h"
#include "support/InstalledConfig.h"
#include "talvir/console/ConsoleSession.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>

namespace talvir::console {
namespace {
using Texts = std::vector<std::string>;

// The first key holds two lines separated by '|'; the tail test shows the second printed after the
// first. ПОКА ends in "@", which marks a farewell.
const Texts kWords{
    "ПРИВЕТ^Здравствуй!|Как настроение?;",
    "КАК ДЕЛА^Хорошо.;",
    "ПОКА^До свидания!;@",
};

Texts linesOf(const std::string& text)
{
    Texts lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A session in a temporary directory, driven by scripted draws and a fixed clock, writing to
// string streams. It is optional so open can build it with per-test options, and reset can end it
// while the fixture lives on.
struct SessionFixture {
    test::TempWorkDir work;
    test::ScriptedRandom random;
    test::FixedClock clock;
    std::ostringstream out;
    std::ostringstream err;
    std::optional<ConsoleSession> session;

    SessionFixture()
    {
        auto config = test::installedConfig();
        // Only sound is switched off here; the visual-effect setting stays as installed.
        config[3] = "Sound effect=No";
        work.writeUtf8Lines("Config.ini", config);
        work.writeUtf8Lines("Base/Words.Dat", kWords);
        work.writeUtf8Lines("Base/W1.Dat", {"Не знаю?"});
        work.writeUtf8Lines("Base/W2.Dat", {"Понятно."});
        work.writeUtf8Lines("Base/AI.dat", {"Заголовок", "Кстати."});
        work.writeUtf8Lines("Base/Begin.dat", {"Добрый день!"});
        work.writeUtf8Lines("Base/Pause.Dat", {"Ты здесь?"});
        for (const char* name : {"Povtor.Dat", "X.Dat", "BigString.Dat", "CPUpvt.dat"})
            work.writeUtf8Lines(std::string("Base/") + name, {"Ну-ну."});
        work.writeBytes("Base/Collection.Dat", "");
        work.writeBytes("Base/Log.dat", "");
    }

    // Starts the session; the greeting's draw decides whether it comes.
    void open(std::initializer_list<int> greetingDraws, ConsoleOptions options = {})
    {
        // The greeting's draws are queued only after start, so settle spends them. An interactive
        // session skips settle, and its test queues draws itself and drives time with runUntil.
        session.emplace(work.dir(), random, clock, out, err, options);
        session->start();
        random.push(greetingDraws);
        if (!options.interactive)
            session->settle();
    }
    // One line read from a pipe: the turn, then everything it armed.
    void say(const std::string& utf8, std::initializer_list<int> draws)
    {
        // Draws must be queued before the turn. The check after settle makes each list exactly the
        // draws that turn and everything it armed use, no more and no fewer.
        random.push(draws);
        session->say(utf8);
        session->settle();
        EXPECT_EQ(random.remaining(), 0u) << "draws left after " << utf8;
    }
    Texts printed() const { return linesOf(out.str()); }
};

TEST(ConsoleSession, TheGreetingHasItsChanceAtStart)
{
    SessionFixture greeted;
    // A first draw of 1 brings the greeting and uses one more draw; a first draw of 3 keeps it
    // back and uses nothing else.
    greeted.open({1, 0});
    EXPECT_EQ(greeted.printed(), Texts{"Добрый день!"});

    SessionFixture silent;
    silent.open({3});
    EXPECT_EQ(silent.printed(), Texts{});
}

TEST(ConsoleSession, ATailLineComesAfterItsReplyAndBeforeTheNextPhrase)
{
    SessionFixture f;
    f.open({2});
    // remarkDraw 2, long-phrase draw 1, the only answer, tail armed; then the tail timer
    // at intervals of 100 ms speaks at its seventh tick (7 × 15 ≥ 100).
    f.say("привет", {2, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0});
    // Only three draws this time: this reply arms no tail.
    f.say("как дела", {2, 1, 1});
    EXPECT_EQ(f.printed(), (Texts{"Здравствуй!", "Как настроение?", "Хорошо."}));
    EXPECT_EQ(f.err.str(), "");
}

TEST(ConsoleSession, WithASpeechPortEveryPrintedLineIsAlsoSaid)
{
    SessionFixture f;
    test::FakeSpeech speech;
    ConsoleOptions options;
    options.speech = &speech;
    // Speech is stopped before each line is said, and once more when the user's line comes, which
    // is why two stops stand together before the reply.
    f.open({1, 0}, options);
    f.say("привет", {2, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(f.printed(), (Texts{"Добрый день!", "Здравствуй!", "Как настроение?"}));
    EXPECT_EQ(speech.calls, (Texts{"stop", "say:Добрый день!", "stop", "stop", "say:Здравствуй!",
                                   "stop", "say:Как настроение?"}));
}

TEST(ConsoleSession, AnUnknownPhraseIsLearnedAndARemarkMayFollow)
{
    SessionFixture f;
    f.open({2});
    // remarkDraw 1 arms the remark, long-phrase draw 1, the pool's only line; the remark
    // comes at the second tick of its timer and never is the first line of AI.dat.
    f.say("сегодня тёплый вечер", {1, 1, 0, 1});
    EXPECT_EQ(f.printed(), (Texts{"Понятно.", "Кстати."}));
    // The learned key has no answers, and the pool gains the phrase capitalised and closed with a
    // period.
    EXPECT_EQ(f.work.readUtf8Lines("Base/Words.Dat").back(), "СЕГОДНЯ ТЁПЛЫЙ ВЕЧЕР^");
    EXPECT_EQ(f.work.readUtf8Lines("Base/W2.Dat").back(), "Сегодня тёплый вечер.");
}

TEST(ConsoleSession, TheAnswerToTheProgramsLineIsAttachedToIt)
{
    SessionFixture f;
    f.work.writeUtf8Lines("Base/Words.Dat", {"ПРИВЕТ^Как тебя зовут?;", "КАК ТЕБЯ ЗОВУТ^"});
    f.open({2});
    f.say("привет", {2, 1, 1});
    f.say("зови меня просто другом", {2, 1, 0});
    // The answered key is rewritten at the end of the file, after the newly learned key.
    EXPECT_EQ(f.work.readUtf8Lines("Base/Words.Dat"),
              (Texts{"ПРИВЕТ^Как тебя зовут?;", "ЗОВИ МЕНЯ ПРОСТО ДРУГОМ^",
                     "КАК ТЕБЯ ЗОВУТ^Зови меня просто другом.;"}));
}

TEST(ConsoleSession, TheTranscriptPrintsBothSidesInTheLogsForm)
{
    SessionFixture f;
    // The time printed on every line comes from the fixed clock.
    f.open({1, 0}, {.transcript = true});
    f.say("привет", {2, 1, 1, 2});
    EXPECT_EQ(f.printed(),
              (Texts{"[14:05:09] CPU:     Добрый день!", "[14:05:09] USER:     Привет.",
                     "[14:05:09] CPU:     Здравствуй!"}));
}

TEST(ConsoleSession, TheEndOfInputAppendsTheBlockThatExitWrites)
{
    SessionFixture f;
    f.open({2});
    f.say("привет", {2, 1, 1, 2});
    // finish returns the exit status, 0 when the log block was written.
    EXPECT_EQ(f.session->finish(), 0);
    const std::string sep(53, '=');
    // 3 is the number of lines in kWords; the date and time come from the fixed clock.
    EXPECT_EQ(f.work.readUtf8Lines("Base/Log.dat"),
              (Texts{"", sep, "Начало диалога: Дата - 15.12.2026   |   Время - 14:05:09",
                     "//Загружено фраз и выражений выученных программой: 3", "",
                     "[14:05:09] USER:     Привет.", "[14:05:09] CPU:     Здравствуй!", "",
                     "Конец диалога: Дата - 15.12.2026   |   Время - 14:05:09", sep}));
    // On disk every line, the last included, ends in CR LF.
    EXPECT_TRUE(f.work.readBytes("Base/Log.dat").ends_with("\r\n"));
}

TEST(ConsoleSession, AFarewellLineEndsTheSessionAfterWritingTheLog)
{
    SessionFixture f;
    f.open({2});
    f.say("ну пока", {2, 1, 1});
    ASSERT_TRUE(f.session->left());
    const Texts log = f.work.readUtf8Lines("Base/Log.dat");
    ASSERT_GE(log.size(), 2u);
    // The farewell reply is followed by the blank, end-stamp and separator lines, hence size() -
    // 4.
    EXPECT_EQ(log[log.size() - 4], "[14:05:09] CPU:     До свидания!");
    // Nothing is taken after it, and the end of input writes no second block.
    f.session->say("привет");
    EXPECT_EQ(f.session->finish(), 0);
    EXPECT_EQ(f.work.readUtf8Lines("Base/Log.dat"), log);
    EXPECT_EQ(f.printed(), Texts{"До свидания!"});
}

TEST(ConsoleSession, ARefusedLineTakesNoTurnAndTheSessionGoesOn)
{
    SessionFixture f;
    f.open({2});
    // A refused line takes no turn and so uses no draws.
    f.say("как^дела", {});
    f.say("привет", {2, 1, 1, 2});
    EXPECT_EQ(f.err.str(), "talvir: \"^\" is reserved: it structures the knowledge base; "
                           "nothing was said\n");
    EXPECT_EQ(f.printed(), Texts{"Здравствуй!"});
    EXPECT_EQ(f.session->finish(), 0);
    const Texts log = f.work.readUtf8Lines("Base/Log.dat");
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(),
                      [](const std::string& l) { return l.find("USER:") != std::string::npos; }),
        1);
    EXPECT_EQ(f.work.readUtf8Lines("Base/Words.Dat"), kWords);
}

TEST(ConsoleSession, AFailingTurnIsReportedOnStandardErrorAndTheSessionGoesOn)
{
    SessionFixture f;
    // Without W2.Dat the turn fails partway; only the two draws taken before the failure are
    // queued.
    std::filesystem::remove(f.work.path() / "Base/W2.Dat");
    f.open({2});
    f.say("сегодня тёплый вечер", {2, 1});
    f.say("привет", {2, 1, 1, 2});
    // The program's message, then the system's reason, on one line.
    EXPECT_EQ(f.err.str(), "talvir: Cannot open file Base\\W2.Dat: No such file or directory\n");
    EXPECT_EQ(f.printed(), Texts{"Здравствуй!"});
}

TEST(ConsoleSession, TheIdlePromptComesOnlyWhenSomeoneCanFallSilent)
{
    SessionFixture piped;
    piped.open({2});
    // Piped input has no one to fall silent, so the idle timer is never armed.
    EXPECT_FALSE(piped.session->timers().armed(Timer::IdleCount));

    SessionFixture terminal;
    terminal.open({}, {.interactive = true});
    terminal.random.push(2); // the greeting's draw, at the start
    // Every tick draws its threshold; at the 90th second of silence the prompt comes.
    for (int second = 1; second <= 90; ++second)
        terminal.random.push(90);
    terminal.random.push(0);
    // runUntil moves the fixed clock in milliseconds: at 89 999 ms nothing is printed, and the
    // prompt comes at exactly 90 000.
    terminal.session->runUntil(89'999);
    EXPECT_EQ(terminal.printed(), Texts{});
    terminal.session->runUntil(90'000);
    EXPECT_EQ(terminal.printed(), Texts{"Ты здесь?"});
    EXPECT_EQ(terminal.random.remaining(), 0u);
}

TEST(ConsoleSession, ALogThatCannotBeWrittenIsReportedWithExitStatusOne)
{
    SessionFixture f;
    std::filesystem::remove(f.work.path() / "Base/Log.dat");
    // A folder in Log.dat's place makes the end-of-session write fail, so finish returns 1 and
    // reports the reason.
    std::filesystem::create_directory(f.work.path() / "Base/Log.dat");
    f.open({2});
    EXPECT_EQ(f.session->finish(), 1);
    EXPECT_EQ(f.err.str(), "talvir: Cannot open file Base\\Log.dat: Is a directory\n");
}

} // namespace
} // namespace talvir::console

namespace talvir::console {
namespace {

TEST(ConsoleSession, WhyAndUndoAreCommandsNotPhrases)
{
    SessionFixture f;
    const std::string words = f.work.readBytes("Base/Words.Dat");
    const std::string pool = f.work.readBytes("Base/W2.Dat");
    f.open({2});
    f.say("как дела", {2, 1, 1});
    // Called directly, without draws or settle: the command draws nothing and takes no turn.
    f.session->say(":why");
    f.say("сегодня тёплый вечер", {2, 1, 0});
    ASSERT_NE(f.work.readBytes("Base/Words.Dat"), words);
    f.session->say(":undo");
    // With a trailing space it is still the command. With nothing left to undo, it only says so.
    f.session->say(":undo ");
    EXPECT_EQ(f.printed(), (Texts{"Хорошо.", "Ключ: фраза содержит весь ключ строки базы знаний.",
                                  "Файл: Base\\Words.Dat, строка 2", "Ключ: КАК ДЕЛА",
                                  "Ответы строки: Хорошо.;", "Понятно.", "Отменено изменений: 2.",
                                  "Удалено:", "- ключ «СЕГОДНЯ ТЁПЛЫЙ ВЕЧЕР» (Base\\Words.Dat)",
                                  "- фраза «Сегодня тёплый вечер.» (Base\\W2.Dat)",
                                  "Отменять нечего: в журнале выученного нет изменений."}));
    EXPECT_EQ(f.work.readBytes("Base/Words.Dat"), words);
    EXPECT_EQ(f.work.readBytes("Base/W2.Dat"), pool);
    EXPECT_EQ(f.err.str(), "");
    // Neither command is a phrase of the dialogue.
    for (const auto& line : f.session->context().log.lines)
        EXPECT_EQ(line.find(':' + std::string("why")), std::string::npos) << line;
}

// A copy started beside a running one leaves the dialogue that copy is still having alone,
// and takes it back once that copy has ended.
TEST(ConsoleSession, UndoLeavesTheDialogueOfAnotherRunningCopyAlone)
{
    SessionFixture f;
    const std::string words = f.work.readBytes("Base/Words.Dat");
    f.open({2});
    f.say("сегодня тёплый вечер", {2, 1, 0});
    const std::string learned = f.work.readBytes("Base/Words.Dat");
    ASSERT_NE(learned, words);

    test::ScriptedRandom random;
    std::ostringstream out;
    std::ostringstream err;
    // A second session on the same directory and clock, with its own draws and streams, plays a
    // second copy of the program.
    ConsoleSession fresh(f.work.dir(), random, f.clock, out, err, {});
    fresh.start();
    // Refused while the first session is alive, because its learning belongs to a dialogue still
    // going on.
    fresh.say(":undo");
    EXPECT_EQ(linesOf(out.str()), Texts{"Отменять нечего: изменения в журнале выученного сделаны "
                                        "в диалоге, который ещё идёт в другой копии программы."});
    EXPECT_EQ(f.work.readBytes("Base/Words.Dat"), learned);

    // Destroying the first session ends its dialogue, so its learning can now be undone by the
    // other copy.
    f.session.reset(); // the first copy ends
    // Cleared so that the next check sees only the second undo's output.
    out.str("");
    fresh.say(":undo");
    EXPECT_EQ(linesOf(out.str()).front(), "Отменено изменений: 2.");
    EXPECT_EQ(f.work.readBytes("Base/Words.Dat"), words);
    EXPECT_EQ(err.str(), "");
}

} // namespace
} // namespace talvir::console
