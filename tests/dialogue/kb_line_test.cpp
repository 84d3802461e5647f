/*
 * Checks how parseKbLine splits Windows-1251 knowledge-base lines: leading underscores give the
 * depth, text before "^" gives the key, and a trailing "@" sets the end marker.
 */
#include "common/Cp1251.h"
#include "common/Error.h"
#include "settings/SettingsList.h"
#include "settings/Values.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "support/InstalledConfig.h"
#include "talvir/appearance/StartupSettings.h"
#include "talvir/dialogue/KbLine.h"
#include "talvir/shell/MainWindowRules.h"

#include <gtest/gtest.h>

namespace talvir {
namespace {
using test::u;
using test::w;

// A line is matchable only with a non-empty key and at least one answer ended by ";". Without a
// "^" the key stays empty, and "___" alone gives depth 3 with no key.
struct KbLineCase {
    const char* line;
    int depth;
    const char* key;
    bool matchable;
    bool endMarker;
};
class KbLineForms : public ::testing::TestWithParam<KbLineCase> {};
TEST_P(KbLineForms, Parse)
{
    const auto& c = GetParam();
    // The literal is UTF-8 and is converted to Windows-1251 before parsing; the key is converted
    // back to compare.
    const std::string line = w(c.line);
    const KbLine l = parseKbLine(line);
    EXPECT_EQ(l.depth, c.depth);
    EXPECT_EQ(u(std::string(l.key)), c.key);
    EXPECT_EQ(l.matchable(), c.matchable);
    EXPECT_EQ(l.endMarker, c.endMarker);
}
INSTANTIATE_TEST_SUITE_P(
    Words, KbLineForms,
    ::testing::Values(KbLineCase{"ПРИВЕТ^Привет!;Здравствуй|Как дела?;", 0, "ПРИВЕТ", true, false},
                      KbLineCase{"__СПАСИБО^Пожалуйста.;", 2, "СПАСИБО", true, false},
                      KbLineCase{"ПОКА^До свидания.;@", 0, "ПОКА", true, true},
                      KbLineCase{"ПРИВЕТ^", 0, "ПРИВЕТ", false, false},
                      KbLineCase{"^", 0, "", false, false},
                      KbLineCase{"^Здравствуй!;", 0, "", false, false},
                      KbLineCase{"", 0, "", false, false}, KbLineCase{"___", 3, "", false, false},
                      KbLineCase{"КЛЮЧ БЕЗ ОТВЕТА", 0, "", false, false},
                      KbLineCase{"КЛЮЧ^ответ без точки с запятой", 0, "КЛЮЧ", false, false}),
    test::CaseName());

} // namespace
} // namespace talvir
