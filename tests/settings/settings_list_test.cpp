#include "common/Error.h"
#include "settings/SettingsList.h"
#include "settings/Values.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

namespace talvir::settings {
namespace {

struct IntCase {
    const char* text;
    std::int32_t value;
};

class ToIntAccepts : public ::testing::TestWithParam<IntCase> {};
TEST_P(ToIntAccepts, Value)
{
    EXPECT_EQ(toInt(GetParam().text), GetParam().value);
}
INSTANTIATE_TEST_SUITE_P(Settings, ToIntAccepts,
                         ::testing::Values(IntCase{"12632256", 12632256}, IntCase{"0", 0},
                                           IntCase{"  8", 8}, IntCase{"+8", 8}, IntCase{"-8", -8},
                                           IntCase{"$FF", 255}, IntCase{"xff", 255},
                                           IntCase{"0x10", 16}, IntCase{"0XC0C0C0", 12632256},
                                           IntCase{"-$10", -16}, IntCase{"2147483647", 2147483647},
                                           IntCase{"-2147483648", -2147483647 - 1},
                                           IntCase{"$FFFFFFFF", -1}),
                         test::CaseName());

class ToIntRefuses : public ::testing::TestWithParam<const char*> {};
TEST_P(ToIntRefuses, WithTheValueInTheMessage)
{
    try {
        toInt(GetParam());
        FAIL() << "accepted " << GetParam();
    } catch (const TalvirError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "'" + std::string(GetParam()) + "' is not a valid integer value");
    }
}
INSTANTIATE_TEST_SUITE_P(Settings, ToIntRefuses,
                         ::testing::Values("", " ", "8pt", "8 ", "abc", "$", "0x", "+", "1.5",
                                           "2147483648", "$1FFFFFFFF", "--1", "\xcf\xff\xf2\xfc"),
                         test::CaseName());

TEST(StyleRecognition, FourTextsInAnyCaseOthersKeepTheStyle)
{
    EXPECT_EQ(recogniseStyle("[]"), FontStyle{});
    EXPECT_EQ(recogniseStyle("[fsbold]"), (FontStyle{true, false}));
    EXPECT_EQ(recogniseStyle("[FSITALIC]"), (FontStyle{false, true}));
    EXPECT_EQ(recogniseStyle("[fsBold,fsItalic]"), (FontStyle{true, true}));
    EXPECT_FALSE(recogniseStyle("[fsUnderLine]"));
    EXPECT_FALSE(recogniseStyle("[fsBold, fsItalic]"));
    EXPECT_FALSE(recogniseStyle(""));
}

TEST(Switch, ComparedAfterUpperCasingOnly)
{
    EXPECT_EQ(readSwitch("yes"), Switch::Yes);
    EXPECT_EQ(readSwitch("No"), Switch::No);
    EXPECT_EQ(readSwitch(" Yes"), Switch::Other);
    EXPECT_EQ(readSwitch(""), Switch::Other);
}

TEST(SettingsList, ReadsRowsByNumber)
{
    test::TempWorkDir work;
    work.writeBytes("Config.ini", "spacer\nVisual effect=Yes\r\nkey==a=b\rSize 1= 8");
    SettingsList list;
    list.load(work.dir());
    EXPECT_EQ(list.readRow(1), "spacer");
    EXPECT_EQ(list.readRow(2), "Yes");
    EXPECT_EQ(list.readRow(3), "=a=b");
    EXPECT_EQ(list.readRow(4), " 8");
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
    EXPECT_EQ(list.lines(), Lines{"a=1"});
}

TEST(SettingsList, SetKeyReplacesTheFirstMatchIgnoringCaseAppendsOrRemoves)
{
    SettingsList list;
    list.setLines({"", "visual EFFECT=No", "Visual effect=x", "Adres=D:\\Txt.Dat"});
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
    EXPECT_EQ(work.readBytes("Config.ini"), "Sound effect=No\r\n");
}

} // namespace
} // namespace talvir::settings

namespace talvir::settings {
namespace {

TEST(SettingsList, UpdateKeyNeverWritesOverAFileItCannotRead)
{
    test::TempWorkDir work;
    std::filesystem::create_directory(work.path() / "Config.ini"); // unreadable as a file
    SettingsList list;
    list.setLines({"Visual effect=Yes"});
    EXPECT_THROW(list.updateKey(work.dir(), "Visual effect", "No"), TalvirError);
    EXPECT_TRUE(std::filesystem::is_directory(work.path() / "Config.ini"));
}

} // namespace
} // namespace talvir::settings
