/*
 * Checks that parseLines turns bytes into the lines a user wrote, whatever mix of CR LF, lone LF
 * and lone CR ends them, and that joinLines puts CR LF after every line. Each parse case pairs raw
 * bytes with the expected lines, and both parameterized tests run on every case, the second tying
 * joinedAsWritten to whether a parse-then-join round trip gives back every byte.
 */
#include "common/Error.h"
#include "common/FileLock.h"
#include "common/LineFile.h"
#include "common/TextFiles.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace talvir {
namespace {

struct ParseCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

class LineFileParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LineFileParse, GivesTheLinesAUserWrote)
{
    EXPECT_EQ(parseLines(GetParam().bytes), GetParam().lines);
}

// Lines may be added at the end of a file without rewriting it exactly when a rewrite would
// give back the very same bytes.
TEST_P(LineFileParse, IsJoinedAsWrittenExactlyWhenARewriteKeepsEveryByte)
{
    const std::string& bytes = GetParam().bytes;
    // For "a\r\nb\r\n" the round trip is exact, so joinedAsWritten must be true; for "a\r\nb" the
    // join adds a final CR LF, so it must be false.
    EXPECT_EQ(joinedAsWritten(bytes), joinLines(parseLines(bytes)) == bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, LineFileParse,
    ::testing::Values(
        ParseCase{"empty", "", {}}, ParseCase{"crlf", "a\r\nb\r\n", {"a", "b"}},
        ParseCase{"lastLineWithoutEnd", "a\r\nb", {"a", "b"}},
        ParseCase{"loneLf", "a\nb\n", {"a", "b"}}, ParseCase{"loneCr", "a\rb\r", {"a", "b"}},
        ParseCase{"mixed", "a\r\n\nb\rc", {"a", "", "b", "c"}},
        ParseCase{"crCrLf", "a\r\r\nb", {"a", "b"}},
        ParseCase{"crCrCrLf", "a\r\r\r\nb\r\r", {"a", "b", ""}},
        ParseCase{"emptyLineOnly", "\r\n", {""}}, ParseCase{"twoEmptyLines", "\r\n\r\n", {"", ""}},
        ParseCase{"nulEndsText", std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},
        ParseCase{"nulAtStart", std::string("\0a", 2), {}},
        ParseCase{"highBytesKept", "\xcf\xf0\xe8\xe2\xe5\xf2\r\n", {"\xcf\xf0\xe8\xe2\xe5\xf2"}}),
    test::CaseName());

TEST(LineFileJoin, PutsCrLfAfterEveryLineAndReadsBackTheSame)
{
    const Lines lines{"ПРИВЕТ^", "", "x"};
    EXPECT_EQ(joinLines(lines), "ПРИВЕТ^\r\n\r\nx\r\n");
    EXPECT_EQ(parseLines(joinLines(lines)), lines);
    // An empty list joins to nothing, not to a lone CR LF.
    EXPECT_EQ(joinLines({}), "");
}

} // namespace
} // namespace talvir
