#include "common/ErrorReporter.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "talvir/core/DialogueOutput.h"
#include "talvir/dialogue/ReplyEngine.h"
#include "talvir/pacing/DialogueLog.h"

#include <gtest/gtest.h>
#include <map>

namespace talvir {
namespace {
using test::w;

// A file that a rewrite would damage further (a NUL byte, which ends what the reader sees; a
// foreign encoding) meets a learning turn and an exit: it keeps every byte, the turn's other
// files keep theirs when the turn would have changed it, and one message names the file.
struct DamageCase {
    const char* name;
    const char* file;  // as the test writes it
    std::string bytes; // its damaged content
    const char* named; // how the message names it
    bool turnRefused;  // the turn would have written it
};

const std::map<std::string, std::string> kSound = {
    {"Base/Words.Dat", w("ПРИВЕТ^Привет!;\r\nКАК ДЕЛА^Хорошо.;\r\n")},
    {"Base/W1.Dat", w("Почему?\r\nЧто?\r\n")},
    {"Base/W2.Dat", w("Понятно.\r\nЯсно.\r\n")},
    {"Base/Log.dat", w("старая запись\r\n")},
    {"Base/CPUpvt.dat", w("Опять.\r\n")},
};

class DamagedFiles : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFiles, KeepEveryByteAndAreNamedOnce)
{
    const auto& c = GetParam();
    test::EngineFixture f;
    DialogueOutput output{f.ctx};
    ReplyEngine engine{f.ctx, output};
    DialogueLog log{f.ctx};
    f.ctx.configFile.setLines({"a=1", "b=2", "c=3", "Sound effect=No"});
    for (const auto& [name, bytes] : kSound)
        f.work.writeBytes(name, name == c.file ? c.bytes : bytes);
    if (!kSound.count(c.file))
        f.work.writeBytes(c.file, c.bytes);

    // An unknown phrase: remark draw 1, long-phrase draw 1, the first line of W2.Dat.
    f.random.push({1, 1, 0});
    runGuarded(f.errors, [&] { engine.takeTurn(w("здравствуй друг")); });
    runGuarded(f.errors, [&] { log.appendToFile(); });

    EXPECT_EQ(f.work.readBytes(c.file), c.bytes) << "the damaged file changed";
    ASSERT_EQ(f.errors.messages.size(), 1u);
    EXPECT_TRUE(f.errors.messages[0].starts_with(c.named)) << f.errors.messages[0];
    EXPECT_FALSE(f.errors.details[0].empty());
    if (c.turnRefused) {
        for (const char* other : {"Base/W1.Dat", "Base/W2.Dat", "Base/Words.Dat"}) {
            if (std::string(other) != c.file) {
                EXPECT_EQ(f.work.readBytes(other), kSound.at(other)) << other << " was written";
            }
        }
    } else {
        EXPECT_EQ(f.work.readBytes("Base/W2.Dat"),
                  kSound.at("Base/W2.Dat") + w("Здравствуй друг.\r\n"));
        EXPECT_EQ(f.work.readBytes("Base/Words.Dat"),
                  kSound.at("Base/Words.Dat") + w("ЗДРАВСТВУЙ ДРУГ^\r\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFiles,
    ::testing::Values(
        DamageCase{"nulInWords", "Base/Words.Dat",
                   w("ПРИВЕТ^Привет!;\r\n") + std::string("\0", 1) + w("КАК ДЕЛА^Хорошо.;\r\n"),
                   "Base\\Words.Dat is damaged: it holds a NUL byte", true},
        DamageCase{"nulInPool", "Base/W2.Dat",
                   w("Понятно.\r\n") + std::string(100, '\0') + w("Ясно.\r\n"),
                   "Base\\W2.Dat is damaged: it holds a NUL byte", true},
        DamageCase{"nulInLog", "Base/Log.dat",
                   w("старая запись\r\n") + std::string("\0\0", 2) + w("ещё одна\r\n"),
                   "Base\\Log.dat is damaged: it holds a NUL byte", false},
        DamageCase{"utf8Words", "Base/Words.Dat", "ПРИВЕТ^Привет!;\r\nКАК ДЕЛА^Хорошо.;\r\n",
                   "Base\\Words.Dat is not Windows-1251 text: it is UTF-8", true},
        DamageCase{"undefinedByteInPool", "Base/W2.Dat", w("Понятно.\r\nЯс") + "\x98\r\n",
                   "Base\\W2.Dat is not Windows-1251 text: it holds the byte 0x98", true},
        // Records after a NUL byte would vanish from what may be taken back.
        DamageCase{"nulInLearned", "Base/Learned.log",
                   w("2026-12-15 14:05:09|D0|pool|Base\\W2.Dat:1|Понятно.\r\n") +
                       std::string("\0", 1) +
                       w("2026-12-15 14:05:10|D0|pool|Base\\W2.Dat:2|Ясно.\r\n"),
                   "Base\\Learned.log is damaged: it holds a NUL byte", true},
        DamageCase{"utf8Learned", "Base/Learned.log",
                   "2026-12-15 14:05:09|D0|pool|Base\\W2.Dat:1|Понятно.\r\n",
                   "Base\\Learned.log is not Windows-1251 text: it is UTF-8", true}),
    test::CaseName());

} // namespace
} // namespace talvir
