/*
 * Exercises checkWorkingDirectory on temporary working directories and reads its findings through
 * describe. writeSoundBase lays out a directory that yields no findings; each BaseCheckBroken case
 * then writes over or adds one file and expects exactly one finding, on a given line and with a
 * given fragment of text. BaseCheckKeyWords plants a small dictionary to test the warning about
 * key words that stand inside many dictionary words. The data directory in the source tree must
 * also come out clean, and a removed file must be named as missing.
 */
#include "common/Cp1251.h"
#include "common/Journal.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "support/InstalledConfig.h"
#include "talvir/kbcheck/BaseCheck.h"

#include <gtest/gtest.h>

namespace talvir {
namespace {

// Rebuilds the installed Config.ini with CRLF after every line, the line end the checker requires,
// as the LoneLf case shows.
std::string installedConfigBytes()
{
    std::string bytes;
    for (const auto& line : test::installedConfig())
        bytes += line + "\r\n";
    return bytes;
}

// Replaces the first occurrence of from; the text must occur, because a find that returns npos
// would make replace throw out_of_range.
std::string configWith(std::string_view from, std::string_view to)
{
    std::string bytes = installedConfigBytes();
    return bytes.replace(bytes.find(from), from.size(), to);
}

// A working directory whose every file is sound; each case then spoils one file.
void writeSoundBase(test::TempWorkDir& work)
{
    // Words.Dat mixes top-level keys, branch lines one and two underscores deep, a "|" between
    // answers and a last key with nothing after "^", all of which must pass.
    work.writeUtf8Lines("Base/Words.Dat",
                        {"ПРИВЕТ^Привет!;Здравствуй|Как дела?;", "_ХОРОШО^Я рад.;",
                         "__СПАСИБО^Пожалуйста.;", "_ПЛОХО^Что случилось?;", "ПОКА^До свидания.;@",
                         "КАК ДЕЛА^"});
    // Each pool file gets a single sound line; a removed one is reported as missing, as
    // AMissingFileIsNamed shows for Begin.dat.
    for (const char* pool : {"W1.Dat", "W2.Dat", "Povtor.Dat", "X.Dat", "BigString.Dat",
                             "CPUpvt.dat", "AI.dat", "Begin.dat", "Pause.Dat", "dictionary.dat"})
        work.writeUtf8Lines(std::string("Base/") + pool, {"Строка."});
    // Collection.Dat and Log.dat may be empty without a finding.
    work.writeBytes("Base/Collection.Dat", "");
    work.writeBytes("Base/Log.dat", "");
    work.writeBytes("Config.ini", installedConfigBytes());
}

TEST(BaseCheck, ASoundWorkingDirectoryIsClean)
{
    test::TempWorkDir work;
    writeSoundBase(work);
    // Every finding is reported on its own, so a failure lists all of them.
    const auto findings = checkWorkingDirectory(work.dir());
    for (const auto& f : findings)
        ADD_FAILURE() << describe(f);
}

TEST(BaseCheck, TheDeliveredWorkingDirectoryIsClean)
{
    // The data folder in the source tree, the one that gets installed, must pass as well.
    const auto findings = checkWorkingDirectory(WorkDir(TALVIR_SOURCE_DIR "/data"));
    for (const auto& f : findings)
        ADD_FAILURE() << describe(f);
}

// One way to spoil a sound directory: the file written, its bytes, and where and what the single
// finding must be.
struct BrokenCase {
    const char* name;
    const char* file;
    std::string bytes; // Windows-1251 unless the case is about the encoding
    size_t line;       // where the one finding must point
    const char* says;  // a part of its text
};

class BaseCheckBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BaseCheckBroken, EachProblemIsFoundOnceWithItsLine)
{
    const auto& c = GetParam();
    test::TempWorkDir work;
    writeSoundBase(work);
    // The bytes replace a sound file, or add one such as Base/Learned.log, a journal or a
    // temporary file, so exactly one problem is present.
    work.writeBytes(c.file, c.bytes);
    const auto findings = checkWorkingDirectory(work.dir());
    // On a count mismatch the message lists every finding found.
    ASSERT_EQ(findings.size(), 1u) << [&] {
        std::string all;
        for (const auto& f : findings)
            all += describe(f) + "\n";
        return all;
    }();
    EXPECT_EQ(findings[0].line, c.line) << describe(findings[0]);
    EXPECT_NE(describe(findings[0]).find(c.says), std::string::npos) << describe(findings[0]);
}

using namespace talvir::literals;
const std::string kOk = "ПРИВЕТ^Привет!;\r\n"_cp;

INSTANTIATE_TEST_SUITE_P(
    Files, BaseCheckBroken,
    ::testing::Values(
        BrokenCase{"Utf8Pool", "Base/W2.Dat", "Привет.\r\n", 0, "UTF-8"},
        BrokenCase{"UndefinedByte", "Base/W1.Dat", "a\r\nb\x98\r\n", 2, "0x98"},
        BrokenCase{"NulByte", "Base/Words.Dat", kOk + std::string("\0X^Y;\r\n", 7), 2, "NUL"},
        BrokenCase{"LoneLf", "Base/Pause.Dat", "a\r\nb\nc\nd\r\n", 2, "2 line(s)"},
        BrokenCase{"LastLineWithoutEnd", "Base/X.Dat", "a\r\nb", 2, "no line end"},
        BrokenCase{"EmptyLine", "Base/Words.Dat", kOk + "\r\n", 2, "empty line"},
        BrokenCase{"NoCaret", "Base/Words.Dat", kOk + "ПРИВЕТ\r\n"_cp, 2, "no \"^\""},
        BrokenCase{"EmptyKey", "Base/Words.Dat", kOk + "^Ответ.;\r\n"_cp, 2, "empty key"},
        BrokenCase{"LowerCaseKey", "Base/Words.Dat", kOk + "пока^Пока.;\r\n"_cp, 2, "lower-case"},
        BrokenCase{"UnfinishedEntry", "Base/Words.Dat", kOk + "ПОКА^Пока.;Счастливо\r\n"_cp, 2,
                   "not ended"},
        BrokenCase{"ReservedInKey", "Base/Words.Dat", kOk + "ПО|КА^Пока.;\r\n"_cp, 2,
                   "holds \";\""},
        BrokenCase{"SecondBar", "Base/Words.Dat", kOk + "ПОКА^Пока.|А|Б;\r\n"_cp, 2,
                   "second \"|\""},
        BrokenCase{"BranchUnderNoAnswers", "Base/Words.Dat", kOk + "ПОКА^\r\n_ДА^Ну да.;\r\n"_cp, 3,
                   "without answers"},
        BrokenCase{"BranchFirstLine", "Base/Words.Dat", "_ДА^Ну да.;\r\n"_cp + kOk, 1,
                   "no key above"},
        BrokenCase{"DepthJump", "Base/Words.Dat", kOk + "__ДА^Ну да.;\r\n"_cp, 2,
                   "from depth 0 to 2"},
        BrokenCase{"ShadowedKey", "Base/Words.Dat", kOk + "ПРИВЕТ ДРУГ^Привет, друг!;\r\n"_cp, 2,
                   "on line 1"},
        BrokenCase{"DuplicateBranch", "Base/Words.Dat", kOk + "_ДА^Ну да.;\r\n_ДА^Конечно.;\r\n"_cp,
                   3, "on line 2"},
        BrokenCase{"ConfigWrongKey", "Config.ini", configWith("Visual", "Visaul"), 3,
                   "Visual effect"},
        BrokenCase{"ConfigColourOutOfRange", "Config.ini", configWith("12632256", "99999999"), 7,
                   "no colour"},
        BrokenCase{"ConfigShort", "Config.ini", "\r\n\r\nVisual effect=Yes\r\n", 0, "3 rows"},
        BrokenCase{"JournalLineNoRecord", "Base/Learned.log",
                   "t|D|key|Base\\Words.Dat:3|КЛЮЧ\r\nзаметка\r\n"_cp, 2, "no record"},
        BrokenCase{"JournalLoneLf", "Base/Learned.log", "t|D|key|Base\\Words.Dat:3|КЛЮЧ\n"_cp, 1,
                   "line ends"},
        BrokenCase{"Utf8Signature", "Base/W2.Dat", "\xEF\xBB\xBF" + "Строка.\r\n"_cp, 1,
                   "UTF-8 signature"},
        BrokenCase{"Utf8LineInPool", "Base/W1.Dat", "Строка.\r\n"_cp + "Привет.\r\n", 2,
                   "a line in UTF-8"},
        BrokenCase{"TurnCutShort", "Base/.talvir-journal-1", Journal::text({}, "/nowhere"), 0,
                   "the next start of Talvir completes the turn"},
        BrokenCase{"JournalCutShort", "Base/.talvir-journal-1", "talvir journal 2\nfolder\t1", 0,
                   "cannot be read"},
        BrokenCase{
            "JournalNamingAFileOutside", "Base/.talvir-journal-1",
            Journal::text({{"../../victim", ".victim.talvir-tmp-1", 1, 2, 3, {}, {}}}, "/nowhere"),
            0, "does not complete: it names a file outside its folder: ../../victim"},
        BrokenCase{"TemporaryLeft", "Base/.W2.Dat.talvir-tmp-4242-0", "half\r\n", 0,
                   "the next start of Talvir removes it"},
        BrokenCase{"TemporaryLeftInTheWorkingDirectory", ".Config.ini.talvir-tmp-1-0", "", 0,
                   "a temporary file"}),
    test::CaseName());

// Key words against a small dictionary: twenty-two verbs in "-ешь", the stem "плава" at the
// start of its own words, and "что", a frequent word that twenty-two others hold inside.
struct FragmentCase {
    const char* name;
    const char* keyLine;
    const char* flagged; // the word the one warning names, or nullptr for none
};

class BaseCheckKeyWords : public ::testing::TestWithParam<FragmentCase> {};

TEST_P(BaseCheckKeyWords, AWordThatStandsInsideManyWordsIsWarnedAboutWithExamples)
{
    test::TempWorkDir work;
    writeSoundBase(work);
    // "что" itself is an entry, and the loops below add ничто, нечто and ten forms each of
    // ничтожн- and уничтож-, 22 words that hold it inside; FrequentWord still expects no warning.
    std::vector<std::string> dictionary = {"что", "ты", "я"};
    for (const char* stem :
         {"дума",   "зна",    "расскаж",  "скаж",   "пиш",    "чита",     "игра", "гуля",
          "работа", "отдыха", "дела",     "слуша",  "понима", "спрашива", "жела", "мечта",
          "пуга",   "увлека", "обманыва", "отвеча", "помога", "реша"})
        dictionary.push_back(std::string(stem) + "ешь");
    // плава starts three of these words and stands inside only проплавал.
    for (const char* word : {"плавать", "плаваю", "плавал", "проплавал", "ничто", "нечто"})
        dictionary.push_back(word);
    for (const char* ending : {"ый", "ая", "ое", "ые", "ого", "ой", "ым", "ых", "ому", "ость"})
        dictionary.push_back(std::string("ничтожн") + ending);
    for (const char* ending :
         {"ить", "ил", "ила", "ило", "или", "ать", "ает", "ение", "ения", "ают"})
        dictionary.push_back(std::string("уничтож") + ending);
    work.writeUtf8Lines("Base/dictionary.dat", dictionary);
    work.writeUtf8Lines("Base/Words.Dat", {GetParam().keyLine, "_ДА^Хорошо.;"});
    const auto findings = checkWorkingDirectory(work.dir());
    // When no word is expected, any finding at all fails the case.
    if (!GetParam().flagged) {
        for (const auto& f : findings)
            ADD_FAILURE() << describe(f);
        return;
    }
    ASSERT_EQ(findings.size(), 1u);
    const std::string text = describe(findings[0]);
    EXPECT_EQ(findings[0].line, 1u) << text;
    EXPECT_NE(text.find("warning"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("«") + GetParam().flagged + "»"), std::string::npos) << text;
    // The warning must give the count, 22 for ЕШЬ, and list examples beginning with the first two
    // verbs in the order they were added.
    EXPECT_NE(text.find("22 words"), std::string::npos) << text;
    EXPECT_NE(text.find("думаешь, знаешь"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    KeyWords, BaseCheckKeyWords,
    ::testing::Values(FragmentCase{"FragmentInsideVerbs", "ТЫ ЕШЬ^Я не ем.;", "ЕШЬ"},
                      FragmentCase{"StemAtTheStartOfItsWords", "ПЛАВА^Плаваю.;", nullptr},
                      FragmentCase{"FrequentWord", "ЧТО ТЫ^Я программа.;", nullptr}),
    test::CaseName());

TEST(BaseCheck, AMissingFileIsNamed)
{
    test::TempWorkDir work;
    writeSoundBase(work);
    // Only Begin.dat is removed, so there is one finding and its whole text can be compared.
    std::filesystem::remove(work.path() / "Base" / "Begin.dat");
    const auto findings = checkWorkingDirectory(work.dir());
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(describe(findings[0]), "Base/Begin.dat: missing or unreadable");
}

} // namespace
} // namespace talvir
