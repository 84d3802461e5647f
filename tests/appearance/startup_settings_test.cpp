/*
 * Tests applyStartupSettings, which reads a settings list row by row and hands colours and each
 * font's face, style and size to an AppearanceTarget. A recording target turns every call into
 * text such as colour6=255 or style0=10, so the order and values of all calls can be compared at
 * once. variedConfig rewrites the installed rows to cover decimal and $-hex colours, an empty
 * face, and known and unknown styles. The other tests break that list to show that a non-number
 * stops the run after the calls already made, and that a short or empty list stops with a
 * TalvirError.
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

// Records what the start-up application set, in order.
struct RecordingTarget : AppearanceTarget {
    // One entry per call, kept in arrival order, so a skipped or reordered call changes the
    // comparison.
    std::vector<std::string> calls;
    void setColour(Colour what, std::int32_t c) override
    {
        calls.push_back("colour" + std::to_string(static_cast<int>(what)) + "=" +
                        std::to_string(c));
    }
    void setFace(Font f, const std::string& face) override
    {
        calls.push_back("face" + std::to_string(static_cast<int>(f)) + "=" + face);
    }
    void setStyle(Font f, settings::FontStyle s) override
    {
        // Records bold then italic as 0 or 1, so [fsBold] records 10 and [fsItalic] records 01.
        calls.push_back("style" + std::to_string(static_cast<int>(f)) + "=" +
                        std::to_string(s.bold) + std::to_string(s.italic));
    }
    void setSize(Font f, int points) override
    {
        calls.push_back("size" + std::to_string(static_cast<int>(f)) + "=" +
                        std::to_string(points));
    }
};

// The installed rows with every kind of value the start-up application meets.
Lines variedConfig()
{
    namespace row = settings::row;
    Lines rows = test::installedConfig();
    // The row:: constants count from one while the vector counts from zero, hence the - 1.
    rows[row::ColourUser - 1] = "Colour Strings \"User\"=255";
    // The $ prefix marks hex: $FF00 is expected back as colour7=65280.
    rows[row::ColourCpu - 1] = "Colour Strings \"Cpu\"=$FF00";
    rows[row::Font1 - 1] = "Font 1=Courier New";
    rows[row::Style1 - 1] = "Style 1=[fsBold]";
    rows[row::Size1 - 1] = "Size 1=12";
    rows[row::Font2 - 1] = "Font 2=";
    rows[row::Style2 - 1] = "Style 2=[fsUnderLine]";
    rows[row::Size2 - 1] = "Size 2=9";
    rows[row::Font3 - 1] = "Font 3=Arial";
    rows[row::Style3 - 1] = "Style 3=[fsItalic]";
    return rows;
}

TEST(StartupSettings, AppliesEveryRowInOrder)
{
    settings::SettingsList config;
    config.setLines(variedConfig());
    RecordingTarget target;
    applyStartupSettings(config, target);
    const std::vector<std::string> expected{
        "colour0=12632256", "colour1=12632256", "colour2=12632256", "colour3=0", "colour4=0",
        "colour5=0", "colour6=255", "colour7=65280", "colour8=0", "face0=Courier New", "style0=10",
        "size0=12",
        // an empty face and an unrecognised style leave the font as it was
        "size1=9", "face2=Arial", "style2=01"};
    EXPECT_EQ(target.calls, expected);
}

TEST(StartupSettings, StopsAtTheFirstRowThatIsNoWholeNumber)
{
    settings::SettingsList config;
    Lines lines = variedConfig();
    // Index 20 is the Size 1 row here. The run therefore fails after nine colours and the first
    // font's face and style, which is the count of 11 checked below.
    lines[20] = "Size 1=12pt";
    config.setLines(lines);
    RecordingTarget target;
    try {
        applyStartupSettings(config, target);
        FAIL();
    } catch (const TalvirError& e) {
        EXPECT_STREQ(e.what(), "'12pt' is not a valid integer value");
    }
    ASSERT_EQ(target.calls.size(), 11u); // colours, then face and style of the user's lines
    EXPECT_EQ(target.calls.back(), "style0=10");
}

TEST(StartupSettings, AShortFileStopsWithTheRowIndex)
{
    settings::SettingsList config;
    Lines lines = variedConfig();
    // With 20 rows kept, index 20 (the Size 1 row) is the first one missing, and the message
    // carries that index.
    lines.resize(20);
    config.setLines(lines);
    RecordingTarget target;
    try {
        applyStartupSettings(config, target);
        FAIL();
    } catch (const TalvirError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (20)");
    }
}

TEST(StartupSettings, AnEmptyFileFailsAtTheFirstColour)
{
    settings::SettingsList config;
    // A list never given lines has no first colour row, so the throw comes before any call reaches
    // the target.
    RecordingTarget target;
    EXPECT_THROW(applyStartupSettings(config, target), TalvirError);
    EXPECT_TRUE(target.calls.empty());
}

} // namespace
} // namespace talvir
