/*
 * Checks takeConsoleLine, which turns one line read as UTF-8 into either a phrase or a refusal.
 * Accepted lines must give an empty refusal and a phrase equal to test::w of the expected text.
 * Refused lines must give an empty phrase and a one-line refusal that names the reason and says
 * nothing was said. Together the cases fix the limit of 255 characters, the dropping of a trailing
 * CR, and which characters are refused.
 */
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "talvir/console/ConsoleInput.h"

#include <gtest/gtest.h>

namespace talvir::console {
namespace {

struct TakenCase {
    const char* name;
    // May end in CR, which the accepted phrase must not keep.
    std::string line;  // as read, UTF-8
    std::string taken; // the phrase, UTF-8
};

class ConsoleInputTaken : public ::testing::TestWithParam<TakenCase> {};

TEST_P(ConsoleInputTaken, BecomesThePhraseInWindows1251)
{
    const TakenCase& c = GetParam();
    const ConsoleLine line = takeConsoleLine(c.line);
    // An empty refusal marks acceptance; callers tell the two outcomes apart by this field alone.
    EXPECT_EQ(line.refusal, "");
    EXPECT_EQ(line.phrase, test::w(c.taken));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ConsoleInputTaken,
    ::testing::Values(TakenCase{"Russian", "как дела?", "как дела?"},
                      TakenCase{"yo and signs", "Ёлка № 5 — «ура»", "Ёлка № 5 — «ура»"},
                      TakenCase{"Latin", "hello, world!", "hello, world!"},
                      TakenCase{"CR before the line end dropped", "привет\r", "привет"},
                      TakenCase{"empty line", "", ""},
                      TakenCase{"255 characters", std::string(255, 'a'), std::string(255, 'a')},
                      TakenCase{"255 Cyrillic characters",
                                [] {
                                    std::string s;
                                    // The limit counts characters, not bytes: 255 copies of "ж"
                                    // are 510 UTF-8 bytes and are accepted, while 256 ASCII 'a'
                                    // characters are refused.
                                    for (int i = 0; i < 255; ++i)
                                        s += "ж";
                                    return s;
                                }(),
                                [] {
                                    std::string s;
                                    for (int i = 0; i < 255; ++i)
                                        s += "ж";
                                    return s;
                                }()}),
    test::CaseName());

struct RefusedCase {
    const char* name;
    std::string line;
    // Matched as a substring, so a case can fix just the part of the message it cares about, such
    // as the code point.
    const char* reason; // a piece of the message that tells the user what is wrong
};

class ConsoleInputRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ConsoleInputRefused, IsNotSaidAndTheReasonIsNamed)
{
    const RefusedCase& c = GetParam();
    const ConsoleLine line = takeConsoleLine(c.line);
    EXPECT_EQ(line.phrase, "");
    // The refusal must contain both the specific reason and the general "nothing was said", and it
    // must hold no newline, so it prints as a single line of standard error.
    EXPECT_NE(line.refusal.find(c.reason), std::string::npos) << line.refusal;
    EXPECT_NE(line.refusal.find("nothing was said"), std::string::npos) << line.refusal;
    EXPECT_EQ(line.refusal.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ConsoleInputRefused,
    ::testing::Values(
        RefusedCase{"caret", "как^дела", "\"^\" is reserved"},
        RefusedCase{"underscore", "_привет", "\"_\" is reserved"},
        RefusedCase{"semicolon", "да; нет", "\";\" is reserved"},
        RefusedCase{"at sign", "пока@", "\"@\" is reserved"},
        RefusedCase{"bar", "а|б", "\"|\" is reserved"},
        RefusedCase{"emoji", "привет 😀", "\"😀\" (U+1F600) cannot be written in Windows-1251"},
        RefusedCase{"Chinese", "你好", "(U+4F60) cannot be written"},
        RefusedCase{"Greek", "αβγ", "(U+03B1) cannot be written"},
        RefusedCase{"Windows-1251 bytes", "\xEF\xF0\xE8\xE2\xE5\xF2", "not UTF-8"},
        RefusedCase{"cut sequence", "при\xD0", "not UTF-8"},
        RefusedCase{"overlong slash", "a\xC0\xAF", "not UTF-8"},
        RefusedCase{"surrogate", "\xED\xA0\x80", "not UTF-8"},
        RefusedCase{"tab", "да\tнет", "control character U+0009"},
        RefusedCase{"NUL", std::string("да") + '\0' + "нет", "control character U+0000"},
        RefusedCase{"escape", "\x1B[31mкрасный", "control character U+001B"},
        RefusedCase{"256 characters", std::string(256, 'a'), "longer than 255 characters"}),
    test::CaseName());

} // namespace
} // namespace talvir::console
