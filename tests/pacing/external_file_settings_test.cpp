/*
 * Drives the external-file settings editor against a Config.ini on disk and its in-memory copy in
 * ctx.configFile. Each fixture writes a file whose last row, Adres, holds a path, and arms the
 * ControlState timer. open() reads that row and disarms the timer; confirm() writes the new path,
 * arms the timer again and returns the period in milliseconds. The tests check how the period is
 * clamped, what a short list or a read-only file does, and that confirm merges its row into what
 * is on disk.
 */
#include "common/Error.h"
#include "common/TextFiles.h"
#include "settings/Values.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "talvir/pacing/ExternalFileSettings.h"
#include "talvir/pacing/SpinRules.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace talvir {
namespace {
using test::u;
using test::w;

// One confirm case: the text typed for the period and the milliseconds confirm() must return for
// it.
struct ConfirmCase {
    const char* spinText;
    int period;
};
class ExternalFileSettingsConfirmedPeriod : public ::testing::TestWithParam<ConfirmCase> {};

// A Config.ini of the installed layout: the path on row 31.
Lines config(const std::string& path)
{
    Lines lines;
    // Rows 1 to Adres-1 get filler values, so the file has Adres lines and the path sits at index
    // Adres-1, read below at index 30 of 31.
    for (int row = 1; row < settings::row::Adres; ++row)
        lines.push_back("Row" + std::to_string(row) + "=" + std::to_string(row));
    lines.push_back("Adres=" + path);
    return lines;
}

struct EditorFixture : test::EngineFixture {
    EditorFixture()
    {
        writeLines(work.dir(), "Config.ini", config("D:\\Txt.Dat"));
        ctx.configFile.load(work.dir());
        // Armed here so each test can see open() disarm it and confirm() arm it again.
        timers.arm(Timer::ControlState);
    }
    ExternalFileSettings editor{ctx};
};

TEST_P(ExternalFileSettingsConfirmedPeriod,
       StoresThePathAndTurnsSecondsIntoMillisecondsWithinTheRange)
{
    EditorFixture f;
    f.editor.open();
    EXPECT_FALSE(f.timers.armed(Timer::ControlState));

    // Seconds become milliseconds: 5 gives 5000, 37 and 36000 both stop at 36000, and text that is
    // not a number gives 1000.
    EXPECT_EQ(f.editor.confirm("/tmp/Talk.Dat", GetParam().spinText), GetParam().period);
    EXPECT_TRUE(f.timers.armed(Timer::ControlState));
    const Lines saved = readLines(f.work.dir(), "Config.ini");
    ASSERT_EQ(saved.size(), 31u);
    EXPECT_EQ(saved[30], "Adres=/tmp/Talk.Dat");
    EXPECT_EQ(f.ctx.configFile.readRow(settings::row::Adres), "/tmp/Talk.Dat");
}
INSTANTIATE_TEST_SUITE_P(Editor, ExternalFileSettingsConfirmedPeriod,
                         ::testing::Values(ConfirmCase{"5", 5000}, ConfirmCase{"1", 1000},
                                           ConfirmCase{"36", 36000}, ConfirmCase{"37", 36000},
                                           ConfirmCase{"36000", 36000}, ConfirmCase{"пять", 1000}),
                         test::CaseName());

TEST(ExternalFileSettingsEditor, OpeningShowsRow31AndPeriodOneWhateverWasInForce)
{
    EditorFixture f;
    // Reopening after a confirm of 30 seconds still shows a spin of 1; only the path is read back
    // from the row.
    f.editor.confirm("E:\\Peer\\Txt.Dat", "30");
    const auto fields = f.editor.open();
    EXPECT_EQ(fields.path, "E:\\Peer\\Txt.Dat");
    EXPECT_EQ(fields.spin, 1);
    EXPECT_FALSE(f.timers.armed(Timer::ControlState));
}

TEST(ExternalFileSettingsEditor, ASettingsListTooShortForTheRowKeepsTheEditorClosed)
{
    EditorFixture f;
    f.ctx.configFile.setLines({"a=1", "b=2"});
    try {
        f.editor.open();
        FAIL() << "opened without row 31";
    } catch (const TalvirError& e) {
        // The reported index is the zero-based row 30, and the failure comes before the timer is
        // disarmed.
        EXPECT_EQ(std::string(e.what()), "List index out of bounds (30)");
    }
    EXPECT_TRUE(f.timers.armed(Timer::ControlState));

    // Without any settings the path is simply empty.
    f.ctx.configFile.setLines({});
    // An empty list does not throw, unlike the two-line one above.
    EXPECT_EQ(f.editor.open().path, "");
}

TEST(ExternalFileSettingsEditor, AnEmptyPathKeepsTheRowSoTheEditorOpensAgain)
{
    EditorFixture f;
    f.editor.confirm("", "1");
    const Lines saved = readLines(f.work.dir(), "Config.ini");
    ASSERT_EQ(saved.size(), 31u);
    // The row is written with nothing after the equals sign rather than dropped, so the file keeps
    // its 31 lines.
    EXPECT_EQ(saved[30], "Adres=");
    EXPECT_EQ(f.editor.open().path, "");
}

TEST(ExternalFileSettingsEditor, ConfirmKeepsWhatTheConfigurationToolSavedMeanwhile)
{
    EditorFixture f;
    // This edit lands on disk after the fixture loaded the file, so confirm must not overwrite it
    // with the copy loaded earlier.
    Lines changedByTool = config("D:\\Txt.Dat");
    changedByTool[2] = "Visual effect=No";
    writeLines(f.work.dir(), "Config.ini", changedByTool);

    f.editor.confirm("D:\\Other.Dat", "2");
    const Lines saved = readLines(f.work.dir(), "Config.ini");
    EXPECT_EQ(saved[2], "Visual effect=No");
    EXPECT_EQ(saved[30], "Adres=D:\\Other.Dat");
}

TEST(ExternalFileSettingsEditor,
     AConfigThatCannotBeWrittenKeepsTheEditorOpenAndThePeriodUnconverted)
{
    EditorFixture f;
    const auto config = f.work.dir().resolve("Config.ini");
    // Read-only for every class of user, so writing Config.ini fails.
    std::filesystem::permissions(config, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
    f.editor.open();
    try {
        f.editor.confirm("D:\\New.Dat", "5");
        FAIL() << "a read-only Config.ini was written";
    } catch (const TalvirError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file Config.ini");
    }
    EXPECT_FALSE(f.timers.armed(Timer::ControlState)); // the window stays open
    EXPECT_EQ(readLines(f.work.dir(), "Config.ini")[30], "Adres=D:\\Txt.Dat");
    // The new path waits in memory for the next save that succeeds.
    EXPECT_EQ(f.ctx.configFile.readRow(settings::row::Adres), "D:\\New.Dat");
}

} // namespace
} // namespace talvir
