/*
 * Tests ConfigEditor, which holds the setup tool's changes to Config.ini and saves each one by
 * reading the file again, so edits made meanwhile by another program survive. A change whose save
 * fails stays waiting and is written by the next successful save, and a file holding a NUL byte is
 * never written. Rows are indexed from zero, as in installedConfig.
 */
#include "common/Error.h"
#include "setup/ConfigEditor.h"
#include "support/Fakes.h"
#include "support/InstalledConfig.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace setup {
namespace {

using talvir::test::installedConfig;
namespace fs = std::filesystem;

class ConfigEditorTest : public ::testing::Test {
protected:
    talvir::test::TempWorkDir work;
    // work is declared first and so constructed first, so the editor is given an existing
    // directory.
    ConfigEditor editor{work.dir()};
};

TEST_F(ConfigEditorTest, AChangeKeepsWhatTheChatProgramSavedMeanwhile)
{
    work.writeUtf8Lines("Config.ini", installedConfig());
    editor.load();
    // The chat program's editor window stores a new path while the tool is open.
    auto theirs = installedConfig();
    // The last of the 31 installed rows; the editor must keep it even though it loaded the old
    // value.
    theirs[30] = "Adres=/home/me/Txt.Dat";
    work.writeUtf8Lines("Config.ini", theirs);

    editor.change("Colour main background", "255");

    auto expected = theirs;
    // Row 6 holds Colour main background; only its value changes.
    expected[6] = "Colour main background=255";
    EXPECT_EQ(work.readUtf8Lines("Config.ini"), expected);
}

TEST_F(ConfigEditorTest, AFailedSaveIsWrittenByTheNextSuccessfulOne)
{
    work.writeUtf8Lines("Config.ini", installedConfig());
    editor.load();
    const fs::path file = work.path() / "Config.ini";
    // Read-only for everyone, so the save fails with Cannot create file and the file is left
    // exactly as it was.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    try {
        editor.change("Visual effect", "No");
        FAIL() << "a read-only Config.ini was replaced";
    } catch (const talvir::TalvirError& e) {
        EXPECT_STREQ(e.what(), "Cannot create file Config.ini");
    }
    EXPECT_EQ(work.readUtf8Lines("Config.ini"), installedConfig());

    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    // This save also writes the earlier failed change (Visual effect in row 2) alongside Size 2 in
    // row 24, and afterwards nothing is left waiting.
    editor.change("Size 2", "12");

    auto expected = installedConfig();
    expected[2] = "Visual effect=No";
    expected[24] = "Size 2=12";
    EXPECT_EQ(work.readUtf8Lines("Config.ini"), expected);
    EXPECT_FALSE(editor.hasWaitingChanges());
}

TEST_F(ConfigEditorTest, AKeyChangedTwiceWhileSavesFailEndsWithItsLastValue)
{
    work.writeUtf8Lines("Config.ini", installedConfig());
    editor.load();
    const fs::path file = work.path() / "Config.ini";
    fs::permissions(file, fs::perms::owner_read);
    // Both saves fail. The key's waiting value is replaced rather than queued, so the later save
    // writes 2.
    EXPECT_THROW(editor.change("Colour Strings \"Cpu\"", "1"), talvir::TalvirError);
    EXPECT_THROW(editor.change("Colour Strings \"Cpu\"", "2"), talvir::TalvirError);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);

    // save writes the waiting changes without any new change.
    editor.save();

    auto expected = installedConfig();
    expected[15] = "Colour Strings \"Cpu\"=2";
    EXPECT_EQ(work.readUtf8Lines("Config.ini"), expected);
}

TEST_F(ConfigEditorTest, WithoutConfigIniChangesMakeAFileOfTheirKeysOnly)
{
    EXPECT_THROW(editor.load(), talvir::TalvirError);
    // With no file, each save writes only the keys changed so far, in the order they were first
    // changed, with CR LF.
    editor.change("Visual effect", "No");
    EXPECT_EQ(work.readBytes("Config.ini"), "Visual effect=No\r\n");
    editor.change("Font 3", "Arial");
    EXPECT_EQ(work.readBytes("Config.ini"), "Visual effect=No\r\nFont 3=Arial\r\n");
}

TEST_F(ConfigEditorTest, ALowerCaseKeyIsRewrittenInItsOwnRowWithTheToolsSpelling)
{
    auto lines = installedConfig();
    // The key in other letter case is rewritten in its own row 2 rather than appended.
    lines[2] = "visual EFFECT=Yes";
    work.writeUtf8Lines("Config.ini", lines);
    editor.load();
    editor.change("Visual effect", "No");
    auto expected = installedConfig();
    expected[2] = "Visual effect=No";
    EXPECT_EQ(work.readUtf8Lines("Config.ini"), expected);
}

TEST_F(ConfigEditorTest, ADamagedFileIsNeverWrittenAndTheChangeWaits)
{
    // A NUL byte hides every row after it from the reader; a save would drop them.
    std::string bytes = "\r\n\r\nVisual effect=Yes\r\n";
    bytes += '\0';
    bytes += "Sound effect=Yes\r\n";
    work.writeBytes("Config.ini", bytes);
    editor.load();
    try {
        editor.change("Visual effect", "No");
        FAIL() << "a damaged Config.ini was written";
    } catch (const talvir::TalvirError& e) {
        EXPECT_STREQ(e.what(), "Config.ini is damaged: it holds a NUL byte (line 4, byte 24)");
    }
    EXPECT_EQ(work.readBytes("Config.ini"), bytes);
    // The refused change is kept for a later save.
    EXPECT_TRUE(editor.hasWaitingChanges());
}

// A Config.ini whose first byte is NUL shows no rows to the reader: the tool names the damage
// (file, line and byte) instead of a missing row, and writes nothing.
TEST_F(ConfigEditorTest, ANulByteBeforeTheSwitchesIsNamedNotCountedAsMissingRows)
{
    std::string bytes(1, '\0');
    bytes += "Colour=0\r\nSize=8\r\nVisual effect=Yes\r\nSound effect=Yes\r\n";
    work.writeBytes("Config.ini", bytes);
    editor.load();
    try {
        // startSwitches reads the switch rows, and the damage is reported in place of a
        // missing-row error.
        editor.startSwitches();
        FAIL() << "no error";
    } catch (const talvir::TalvirError& e) {
        EXPECT_STREQ(e.what(), "Config.ini is damaged: it holds a NUL byte (line 1, byte 1)");
    }
    EXPECT_EQ(work.readBytes("Config.ini"), bytes);
}

} // namespace
} // namespace setup
