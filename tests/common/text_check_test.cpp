/*
 * Checks that findDamage reports the first thing that keeps bytes from being Windows-1251 text (a
 * NUL byte, UTF-8, or an undefined byte) with its zero-based offset and one-based line. It also
 * checks that requireRewritable turns such a finding into a TalvirError whose message names the
 * file, the fault and its place, and whose detail says how to convert.
 */
#include "common/Error.h"
#include "common/TextCheck.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

namespace talvir {
namespace {
using Kind = TextDamage::Kind;

struct DamageCase {
    const char* name;
    std::string bytes;
    std::optional<Kind> kind;
    // Offset counts from zero and line from one; both are compared only when kind is set.
    std::size_t offset = 0;
    std::size_t line = 0;
};

class TextCheck : public ::testing::TestWithParam<DamageCase> {};

TEST_P(TextCheck, FindsTheFirstProblemAndWhereItIs)
{
    const auto& c = GetParam();
    const auto found = findDamage(c.bytes);
    ASSERT_EQ(found.has_value(), c.kind.has_value());
    // With no damage expected and none found, there is no place to compare.
    if (!found)
        return;
    EXPECT_EQ(found->kind, *c.kind);
    EXPECT_EQ(found->offset, c.offset);
    EXPECT_EQ(found->line, c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, TextCheck,
    ::testing::Values(
        DamageCase{"empty", "", std::nullopt}, DamageCase{"ascii", "HELLO^Hi.;\r\n", std::nullopt},
        DamageCase{"russianInWindows1251", test::w("ПРИВЕТ^Привет, как дела?;\r\nЁЖ^ёж;\r\n"),
                   std::nullopt},
        // "Р°" is two Windows-1251 characters that also spell UTF-8 "а": a whole Russian line
        // never stays valid UTF-8.
        DamageCase{"windows1251WithAUtf8LookingPair", test::w("Р° ПРИВЕТ\r\n"), std::nullopt},
        DamageCase{"latinUtf8WithoutCyrillic", "caf\xC3\xA9\r\n", std::nullopt},
        DamageCase{"nulInThirdLine", std::string("a\r\nb\nc\0d\r\n", 10), Kind::NulByte, 6, 3},
        DamageCase{"nulAfterLoneCr", std::string("a\rb\r\0", 5), Kind::NulByte, 4, 3},
        DamageCase{"utf8Russian", "HELLO\r\n\xD0\x9F\xD1\x80\xD0\xB8\r\n", Kind::Utf8, 7, 2},
        // Capital И in UTF-8 is D0 98: the file is UTF-8, not a Windows-1251 file with 0x98.
        DamageCase{"utf8WithCapitalI", "\xD0\x98\xD0\x9C\xD0\xAF\r\n", Kind::Utf8, 0, 1},
        DamageCase{"utf8Signature", "\xEF\xBB\xBFHELLO\r\n", Kind::Utf8, 0, 1},
        DamageCase{"undefinedByte", test::w("ПРИВЕТ^\r\nДА") + "\x98\r\n", Kind::UndefinedByte, 11,
                   2},
        DamageCase{"nulWinsOverEncoding", std::string("\x98\r\n\0", 4), Kind::NulByte, 3, 2}),
    test::CaseName());

TEST(TextCheck, TheRefusalNamesTheFileWhatIsWrongAndWhatToDo)
{
    try {
        requireRewritable("HELLO\r\n\xD0\x9F\xD1\x80\xD0\xB8\r\n", "Base\\Words.Dat");
        FAIL() << "a UTF-8 file was accepted";
    } catch (const TalvirError& e) {
        // The message counts bytes from one: the UTF-8 found at offset 7 reads as byte 8.
        EXPECT_STREQ(e.what(),
                     "Base\\Words.Dat is not Windows-1251 text: it is UTF-8 (line 2, byte 8)");
        EXPECT_NE(e.detail().find("iconv -f UTF-8 -t CP1251"), std::string::npos) << e.detail();
    }
    try {
        requireRewritable(std::string("a\r\n\0", 4), "Base\\Log.dat");
        FAIL() << "a NUL byte was accepted";
    } catch (const TalvirError& e) {
        EXPECT_STREQ(e.what(), "Base\\Log.dat is damaged: it holds a NUL byte (line 2, byte 4)");
    }
    EXPECT_NO_THROW(requireRewritable(test::w("ПРИВЕТ^\r\n"), "Base\\Words.Dat"));
}

} // namespace
} // namespace talvir
