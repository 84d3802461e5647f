/*
 * Tests SettingsList, the line list of Config.ini. It reads rows by their 1-based number,
 * replaces, appends or removes a key, and through updateKey reads the file again before writing
 * one changed key back with CR LF line ends.
 */
#include "common/Error.h"
#include "settings/SettingsList.h"
#include "settings/Values.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

namespace talvir::settings {
namespace {

TEST(SettingsList, ReadsRowsByNumber)
{
    test::TempWorkDir work;
    // Lines end at LF, CR LF or a lone CR. readRow returns what follows the first '=' of a row, or
    // the whole row when it has none, so key==a=b reads =a=b and Size 1= 8 keeps its blank.
    work.writeBytes("Config.ini", "spacer\nVisual effect=Yes\r\nkey==a=b\rSize 1= 8");
    SettingsList list;
    list.load(work.dir());
    EXPECT_EQ(list.readRow(1), "spacer");
    EXPECT_EQ(list.readRow(2), "Yes");
    EXPECT_EQ(list.readRow(3), "=a=b");
    EXPECT_EQ(list.readRow(4), " 8");
    // Asking for row 5 of four rows throws an error that names the count; readRowOrEmpty gives an
    // empty text instead.
    try {
        list.readRow(5);
        FAIL();
    } catch (const TalvirError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (4)");
    }
    EXPECT_EQ(list.readRowOrEmpty(31), "");
}

TEST(SettingsList, AnEmptyFileReadsEmptyForEveryRow)
{
    test::TempWorkDir work;
    work.writeBytes("Config.ini", "");
    SettingsList list;
    list.load(work.dir());
    // An empty file throws for no row number and reads empty for each; only parsing that empty
    // text as a number fails.
    EXPECT_EQ(list.readRow(7), "");
    EXPECT_THROW(toInt(list.readRow(7)), TalvirError);
}

TEST(SettingsList, AMissingFileKeepsWhatTheListHeld)
{
    test::TempWorkDir work;
    SettingsList list;
    list.setLines({"a=1"});
    try {
        list.load(work.dir());
        FAIL();
    } catch (const TalvirError& e) {
        EXPECT_STREQ(e.what(), "Cannot open file Config.ini");
    }
    // A failed load leaves the earlier lines in place.
    EXPECT_EQ(list.lines(), Lines{"a=1"});
}

TEST(SettingsList, SetKeyReplacesTheFirstMatchIgnoringCaseAppendsOrRemoves)
{
    SettingsList list;
    list.setLines({"", "visual EFFECT=No", "Visual effect=x", "Adres=D:\\Txt.Dat"});
    // Keys match the text before '=' without regard to case. The first match is rewritten in the
    // spelling given and later duplicates stay; an unknown key is appended; an empty value removes
    // the matching row, or does nothing when none matches.
    list.setKey("Visual effect", "Yes");
    EXPECT_EQ(list.lines(),
              (Lines{"", "Visual effect=Yes", "Visual effect=x", "Adres=D:\\Txt.Dat"}));
    list.setKey("Size 3", "8");
    EXPECT_EQ(list.lines().back(), "Size 3=8");
    list.setKey("Adres", "");
    EXPECT_EQ(list.lines(), (Lines{"", "Visual effect=Yes", "Visual effect=x", "Size 3=8"}));
    list.setKey("Missing", "");
    EXPECT_EQ(list.lines().size(), 4u);
    // A blank before "=" belongs to the key.
    list.setLines({"Font 1 =Arial"});
    list.setKey("Font 1", "Tahoma");
    EXPECT_EQ(list.lines(), (Lines{"Font 1 =Arial", "Font 1=Tahoma"}));
}

TEST(SettingsList, UpdateKeyKeepsWhatTheOtherProgramSavedMeanwhile)
{
    test::TempWorkDir work;
    work.writeBytes("Config.ini", "Visual effect=Yes\r\nAdres=D:\\Txt.Dat\r\n");
    SettingsList mine;
    mine.load(work.dir());
    // The other program's edit, ending in a bare LF, is read again by updateKey. Only Visual
    // effect changes, and every line is written back with CR LF.
    work.writeBytes("Config.ini", "Visual effect=Yes\r\nAdres=E:\\Peer.Dat\n");
    mine.updateKey(work.dir(), "Visual effect", "No");
    EXPECT_EQ(work.readBytes("Config.ini"), "Visual effect=No\r\nAdres=E:\\Peer.Dat\r\n");
}

TEST(SettingsList, UpdateKeyWithoutAFileWritesOnlyTheChangedKeys)
{
    test::TempWorkDir work;
    SettingsList list;
    EXPECT_THROW(list.load(work.dir()), TalvirError);
    list.updateKey(work.dir(), "Sound effect", "No");
    // With no file to read, the lines of the failed load are not used: the file holds the changed
    // key alone.
    EXPECT_EQ(work.readBytes("Config.ini"), "Sound effect=No\r\n");
}

TEST(SettingsList, UpdateKeyNeverWritesOverAFileItCannotRead)
{
    test::TempWorkDir work;
    // A directory at the file's path makes reading fail, and updateKey must throw rather than
    // replace it.
    std::filesystem::create_directory(work.path() / "Config.ini"); // unreadable as a file
    SettingsList list;
    list.setLines({"Visual effect=Yes"});
    EXPECT_THROW(list.updateKey(work.dir(), "Visual effect", "No"), TalvirError);
    EXPECT_TRUE(std::filesystem::is_directory(work.path() / "Config.ini"));
}

} // namespace
} // namespace talvir::settings
