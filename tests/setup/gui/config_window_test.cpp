/*
 * Drives SetupWindow with scripted colour and font dialogs and a reporter that records error
 * messages, and checks the exact bytes of Config.ini after each action. Test files are written
 * with LF line ends and every save by the window writes CR LF, so withLf or withCrLf tells whether
 * the window saved at all. Rows are indexed from zero: 2 and 3 are the switches, 6 to 8 the
 * buttons' plain colours, 11 to 16 the colours chosen by list, 18 to 28 the font keys and 30
 * Adres.
 */
#include "setup/gui/SetupWindow.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "support/InstalledConfig.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace setup {
namespace {

using talvir::test::installedConfig;
namespace fs = std::filesystem;

std::string withLf(const std::vector<std::string>& lines)
{
    // Adds one line end after every line, the last included, so an empty list gives an empty text.
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

std::string withCrLf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

// The installed lines with the value of one keyed line replaced.
std::vector<std::string> installedWith(int row, const std::string& value)
{
    auto lines = installedConfig();
    auto& line = lines[static_cast<size_t>(row)];
    // Keeps everything up to and including the first '=' and replaces the rest, so row 6 with 255
    // becomes Colour main background=255. A row without '=' gives npos + 1, which is 0, and
    // becomes the value alone.
    line = line.substr(0, line.find('=') + 1) + value;
    return lines;
}

// The file is written with LF alone, so any save by the window shows as CR LF.
class ConfigWindow : public ::testing::Test {
protected:
    void writeConfig(const std::vector<std::string>& lines)
    {
        work.writeBytes("Config.ini", withLf(lines));
    }
    // Constructing the window reads Config.ini and reports to errors, so each test writes the
    // file, or leaves it out, before calling this.
    void open() { window = std::make_unique<SetupWindow>(work.dir(), errors, dialogs); }
    void openInstalled()
    {
        writeConfig(installedConfig());
        open();
    }
    std::string file() const { return work.readBytes("Config.ini"); }
    // Looks the tool button up by its object name and gives nullptr when there is none.
    QToolButton* button(const char* name) { return window->findChild<QToolButton*>(name); }

    talvir::test::TempWorkDir work;
    talvir::test::RecordingReporter errors;
    talvir::test::ScriptedDialogs dialogs;
    // Created by open(), so each test decides what the file holds before the window first reads
    // it.
    std::unique_ptr<SetupWindow> window;
};

struct StartCase {
    const char* row3;
    const char* row4;
    bool checked1;
    bool checked2;
    const char* written3; // nullptr: the file is not written
    const char* written4;
};

class ConfigWindowStartUp : public ConfigWindow, public ::testing::WithParamInterface<StartCase> {};
TEST_P(ConfigWindowStartUp, BoxesShowTheSwitchesAndAnUncheckedBoxWritesNo)
{
    const auto& c = GetParam();
    auto lines = installedConfig();
    lines[2] = std::string("Visual effect=") + c.row3;
    lines[3] = std::string("Sound effect=") + c.row4;
    writeConfig(lines);

    open();

    EXPECT_EQ(window->m_visualEffectBox->isChecked(), c.checked1);
    EXPECT_EQ(window->m_soundEffectBox->isChecked(), c.checked2);
    EXPECT_TRUE(errors.messages.empty());
    if (!c.written3) {
        // When nothing is expected to be written, the file must be byte-identical and still in LF.
        EXPECT_EQ(file(), withLf(lines));
        return;
    }
    lines[2] = c.written3;
    lines[3] = c.written4;
    EXPECT_EQ(file(), withCrLf(lines));
}
INSTANTIATE_TEST_SUITE_P(
    Setup, ConfigWindowStartUp,
    ::testing::Values(StartCase{"Yes", "Yes", true, true, nullptr, nullptr},
                      StartCase{"yes", "YES", true, true, nullptr, nullptr},
                      StartCase{"Yes", "No", true, false, "Visual effect=Yes", "Sound effect=No"},
                      StartCase{"no", "Yes", false, true, "Visual effect=No", "Sound effect=Yes"},
                      StartCase{"", " Yes", false, false, "Visual effect=No", "Sound effect=No"}),
    talvir::test::CaseName());

struct ShortCase {
    const char* name;
    std::vector<std::string> lines;
    const char* error;
};

class ConfigWindowShortFile : public ConfigWindow,
                              public ::testing::WithParamInterface<ShortCase> {};

// Both switch rows are read before either box is set: a file without them is reported once
// and nothing is written into it, however its rows read.
TEST_P(ConfigWindowShortFile, IsReportedAndLeftAsItIs)
{
    writeConfig(GetParam().lines);
    open();
    // Both boxes keep their default checked state when the rows cannot be read, and exactly one
    // message is recorded.
    EXPECT_TRUE(window->m_visualEffectBox->isChecked());
    EXPECT_TRUE(window->m_soundEffectBox->isChecked());
    EXPECT_EQ(file(), withLf(GetParam().lines));
    EXPECT_EQ(errors.messages, std::vector<std::string>{GetParam().error});
}
INSTANTIATE_TEST_SUITE_P(Setup, ConfigWindowShortFile,
                         ::testing::Values(ShortCase{"empty", {}, "List index out of bounds (2)"},
                                           ShortCase{
                                               "twoRows", {"", ""}, "List index out of bounds (2)"},
                                           ShortCase{"withoutSoundRow",
                                                     {"", "", "Visual effect=no"},
                                                     "List index out of bounds (3)"}),
                         talvir::test::CaseName());

TEST_F(ConfigWindow, MissingConfigIniThenOneChangeGivesAFileOfOneLine)
{
    open();
    // Without a file, the start reports once and creates nothing.
    EXPECT_EQ(errors.messages, std::vector<std::string>{"Cannot open file Config.ini"});
    EXPECT_TRUE(window->m_visualEffectBox->isChecked());
    EXPECT_TRUE(window->m_soundEffectBox->isChecked());
    EXPECT_FALSE(work.exists("Config.ini"));

    // The click unchecks the box, and its save creates a file holding only the changed key.
    window->m_visualEffectBox->click();

    EXPECT_EQ(file(), "Visual effect=No\r\n");
    // The second save, which succeeds, adds no report.
    EXPECT_EQ(errors.messages.size(), 1u);
}

TEST_F(ConfigWindow, CheckBoxesWriteTheirSwitchBothWays)
{
    openInstalled();
    window->m_soundEffectBox->click();
    auto lines = installedConfig();
    lines[3] = "Sound effect=No";
    EXPECT_EQ(file(), withCrLf(lines));
    // Each click saves at once, so these two leave Sound effect back at Yes and Visual effect at
    // No.
    window->m_soundEffectBox->click();
    window->m_visualEffectBox->click();
    lines[2] = "Visual effect=No";
    lines[3] = "Sound effect=Yes";
    EXPECT_EQ(file(), withCrLf(lines));
}

struct ColourCase {
    const char* button;
    const char* list; // the selection list beside the button, or nullptr
    const char* text; // typed or picked
    int row;          // index of the line written, -1 for none
};

class ConfigWindowColourButtons : public ConfigWindow,
                                  public ::testing::WithParamInterface<ColourCase> {};
TEST_P(ConfigWindowColourButtons, WriteTheChosenColourToTheKeyOfTheirListText)
{
    const auto& c = GetParam();
    openInstalled();
    if (c.list)
        window->findChild<QComboBox*>(c.list)->setEditText(QString::fromUtf8(c.text));
    // The colour the next dialog confirms.
    dialogs.colours.push_back(QColor(1, 2, 3));

    button(c.button)->click();

    EXPECT_TRUE(errors.messages.empty());
    if (c.row < 0) {
        // No key set, but the click still saves: the file comes back whole, in CR LF.
        EXPECT_EQ(file(), withCrLf(installedConfig()));
        return;
    }
    EXPECT_EQ(file(), withCrLf(installedWith(c.row, "197121")));
}
INSTANTIATE_TEST_SUITE_P(
    Setup, ConfigWindowColourButtons,
    ::testing::Values(
        ColourCase{"SB1", nullptr, "", 6}, ColourCase{"SB2", nullptr, "", 7},
        ColourCase{"SB3", nullptr, "", 8}, ColourCase{"SB4", "ComboBox1", "To speak", 11},
        ColourCase{"SB4", "ComboBox1", "Cansel", 12}, ColourCase{"SB4", "ComboBox1", "En/Rus", 13},
        ColourCase{"SB5", "ComboBox2", "User", 14}, ColourCase{"SB5", "ComboBox2", "Cpu", 15},
        ColourCase{"SB5", "ComboBox2", "My String", 16}, ColourCase{"SB5", "ComboBox2", "user", -1},
        ColourCase{"SB5", "ComboBox2", "Cpu ", -1}, ColourCase{"SB4", "ComboBox1", "en/rus", -1}),
    talvir::test::CaseName());

// A text typed into a list stays as typed when the list loses focus or takes Enter, so a
// text that only differs from an item in letter case sets no key.
struct TypedCase {
    const char* name;
    const char* list;
    const char* typed;
    const char* button;
    bool enter; // leave the list with Enter, else by moving the focus away
};

class ConfigWindowTypedList : public ConfigWindow,
                              public ::testing::WithParamInterface<TypedCase> {};
TEST_P(ConfigWindowTypedList, KeepsTheTextExactlyAsTypedAndSetsNoKey)
{
    const auto& c = GetParam();
    openInstalled();
    auto* list = window->findChild<QComboBox*>(c.list);
    ASSERT_NE(list, nullptr);
    // The typing goes into the list's line edit; selectAll makes it replace the current text.
    QLineEdit* edit = list->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(c.typed));
    if (c.enter) {
        QTest::keyClick(edit, Qt::Key_Return);
    } else {
        // A focus-out event sent straight to the edit, as if Tab had moved the focus away.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }
    EXPECT_EQ(list->currentText().toStdString(), c.typed);

    dialogs.colours.push_back(QColor(1, 2, 3));
    // Both dialogs get an answer, since SB6 opens the font dialog and the other buttons the colour
    // dialog.
    dialogs.fonts.push_back(QFont(QStringLiteral("Courier New")));
    button(c.button)->click();
    // Saved, hence in CR LF, but with every row unchanged.
    EXPECT_EQ(file(), withCrLf(installedConfig()));
    EXPECT_TRUE(errors.messages.empty());
}
INSTANTIATE_TEST_SUITE_P(
    Setup, ConfigWindowTypedList,
    ::testing::Values(TypedCase{"UserLeftByFocus", "ComboBox2", "user", "SB5", false},
                      TypedCase{"UserLeftByEnter", "ComboBox2", "user", "SB5", true},
                      TypedCase{"EnRusLeftByFocus", "ComboBox1", "en/rus", "SB4", false},
                      TypedCase{"CpuFontTargetLeftByEnter", "ComboBox3", "cpu", "SB6", true},
                      TypedCase{"SizeAttributeLeftByFocus", "ComboBox4", "size", "SB6", false}),
    talvir::test::CaseName());

TEST_F(ConfigWindow, AClickThatSetsNoKeySavesTheFileAsAnotherProgramLeftIt)
{
    openInstalled();
    // The chat program stores a new path while the tool is open, with LF line ends.
    auto theirs = installedConfig();
    theirs[30] = "Adres=/home/me/Txt.Dat";
    writeConfig(theirs);
    // The inode number tells a new file apart from the old one rewritten in place.
    const auto inode = [this] {
        struct stat st {};
        EXPECT_EQ(::stat((work.path() / "Config.ini").c_str(), &st), 0);
        return st.st_ino;
    };
    const auto before = inode();

    // Nobody matches no line-colour item, so the click sets no key but still saves.
    window->m_lineColourList->setEditText(QStringLiteral("Nobody"));
    dialogs.colours.push_back(QColor(1, 2, 3));
    button("SB5")->click();

    EXPECT_TRUE(errors.messages.empty());
    EXPECT_EQ(file(), withCrLf(theirs)) << "read again under the lock, not the list of the start";
    // The window's own list now holds the other program's lines as well.
    EXPECT_EQ(window->config().list().lines(), theirs);
    EXPECT_NE(inode(), before) << "a new file renamed over the old one, never written in place";
}

TEST_F(ConfigWindow, ColourDialogStartsBlackAndKeepsTheLastConfirmedColour)
{
    openInstalled(); // row 7 holds silver, which the dialog does not show
    // nullopt answers as a cancelled dialog. The dialog opens black the first time, and after that
    // at the last confirmed colour whichever button opens it, so the cancel after red leaves red
    // as SB4's start.
    dialogs.colours = {QColor(255, 0, 0), std::nullopt, QColor(0, 0, 255), QColor(0, 255, 0)};
    button("SB1")->click();
    button("SB2")->click();
    button("SB4")->click();
    button("SB5")->click();
    EXPECT_EQ(dialogs.colourShown, (std::vector<QColor>{QColor(0, 0, 0), QColor(255, 0, 0),
                                                        QColor(255, 0, 0), QColor(0, 0, 255)}));
}

class ConfigWindowCancelledDialog : public ConfigWindow,
                                    public ::testing::WithParamInterface<const char*> {};
TEST_P(ConfigWindowCancelledDialog, LeavesTheFileUntouched)
{
    openInstalled();
    dialogs.colours.push_back(std::nullopt);
    // Both queues get a cancel, since SB6 opens the font dialog.
    dialogs.fonts.push_back(std::nullopt);
    button(GetParam())->click();
    // A cancelled dialog does not save at all, so the file keeps its LF line ends, unlike a click
    // that only sets no key.
    EXPECT_EQ(file(), withLf(installedConfig()));
    EXPECT_TRUE(errors.messages.empty());
}
INSTANTIATE_TEST_SUITE_P(Setup, ConfigWindowCancelledDialog,
                         ::testing::Values("SB1", "SB2", "SB3", "SB4", "SB5", "SB6"),
                         talvir::test::CaseName());

struct FontCase {
    const char* target;
    const char* attribute;
    bool bold, italic, underline;
    int row; // -1: no key
    const char* value;
};

class ConfigWindowFontButton : public ConfigWindow,
                               public ::testing::WithParamInterface<FontCase> {};
TEST_P(ConfigWindowFontButton, WritesTheOneKeyOfTargetAndAttribute)
{
    const auto& c = GetParam();
    openInstalled();
    window->m_fontTargetList->setEditText(QString::fromUtf8(c.target));
    window->m_fontPartList->setEditText(QString::fromUtf8(c.attribute));
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(12);
    font.setBold(c.bold);
    font.setItalic(c.italic);
    font.setUnderline(c.underline);
    dialogs.fonts.push_back(font);

    button("SB6")->click();

    EXPECT_TRUE(errors.messages.empty());
    if (c.row < 0)
        EXPECT_EQ(file(), withCrLf(installedConfig())); // saved without a key set
    else
        EXPECT_EQ(file(), withCrLf(installedWith(c.row, c.value)));
}
INSTANTIATE_TEST_SUITE_P(
    Setup, ConfigWindowFontButton,
    ::testing::Values(FontCase{"User", "Font", true, false, false, 18, "Courier New"},
                      FontCase{"User", "Style", true, false, false, 19, "[fsBold]"},
                      FontCase{"User", "Size", true, false, false, 20, "12"},
                      FontCase{"Cpu", "Font", false, false, false, 22, "Courier New"},
                      FontCase{"Cpu", "Style", true, true, false, 23, "[fsBold,fsItalic]"},
                      FontCase{"Cpu", "Size", false, false, false, 24, "12"},
                      FontCase{"My String", "Font", false, false, false, 26, "Courier New"},
                      FontCase{"My String", "Style", false, true, false, 27, "[fsItalic]"},
                      FontCase{"My String", "Size", false, false, false, 28, "12"},
                      FontCase{"User", "Style", false, false, true, 19, "[fsUnderLine]"},
                      FontCase{"Cpu", "Style", true, false, true, -1, nullptr},
                      FontCase{"user", "Font", false, false, false, -1, nullptr},
                      FontCase{"User", "size", false, false, false, -1, nullptr}),
    talvir::test::CaseName());

TEST_F(ConfigWindow, FontDialogStartsAtTheDesignFontAndKeepsTheLastConfirmedFont)
{
    openInstalled();
    QFont chosen(QStringLiteral("Courier New"));
    chosen.setPointSize(14);
    chosen.setItalic(true);
    // The first dialog opens at MS Sans Serif 8, neither bold nor italic; after a confirmed font
    // and then a cancel, the next dialog still opens at the confirmed font.
    dialogs.fonts = {chosen, std::nullopt, QFont()};
    button("SB6")->click();
    button("SB6")->click();
    button("SB6")->click();
    ASSERT_EQ(dialogs.fontShown.size(), 3u);
    EXPECT_EQ(dialogs.fontShown[0].family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(dialogs.fontShown[0].pointSize(), 8);
    EXPECT_FALSE(dialogs.fontShown[0].bold());
    EXPECT_FALSE(dialogs.fontShown[0].italic());
    EXPECT_EQ(dialogs.fontShown[1], chosen);
    EXPECT_EQ(dialogs.fontShown[2], chosen);
}

TEST_F(ConfigWindow, AFailedSaveIsReportedAndWrittenByTheNextChange)
{
    openInstalled();
    const fs::path path = work.path() / "Config.ini";
    // Read-only, so the first save fails: it is reported once, leaves the LF file untouched, and
    // the red change waits.
    fs::permissions(path, fs::perms::owner_read);
    dialogs.colours = {QColor(255, 0, 0), QColor(0, 255, 0)};

    button("SB1")->click();
    EXPECT_EQ(errors.messages, std::vector<std::string>{"Cannot create file Config.ini"});
    EXPECT_EQ(file(), withLf(installedConfig()));

    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    // The next save writes the waiting red (255 in row 6) together with the new green, 255·256 =
    // 65280, in row 7.
    button("SB2")->click();
    auto lines = installedWith(6, "255");
    lines[7] = "Colour background fields output Strings=65280";
    EXPECT_EQ(file(), withCrLf(lines));
    EXPECT_EQ(errors.messages.size(), 1u);
}

TEST_F(ConfigWindow, IsLaidOutAsDesigned)
{
    openInstalled();
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("-=ТАЛЬВИР=-   Конфигурация программы   [v1.00]"));
    // Checks the fixed size of the central area and that the window offers no maximise button.
    EXPECT_EQ(window->centralWidget()->size(), QSize(593, 154));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window->m_systemMenu->title(), QStringLiteral("&Система")); // Alt+С opens it
    EXPECT_EQ(window->m_exitAction->text(), QStringLiteral("&Выход"));
    EXPECT_EQ(window->m_fontTargetList->currentText(), QStringLiteral("User"));
    EXPECT_EQ(window->m_fontPartList->currentText(), QStringLiteral("Font"));
    // Tab walks the window as it reads; the flat buttons are reached too, never by a click.
    const std::vector<QWidget*> order{window->m_visualEffectBox,
                                      window->m_soundEffectBox,
                                      button("SB1"),
                                      button("SB2"),
                                      button("SB3"),
                                      button("SB4"),
                                      window->m_captionList,
                                      button("SB5"),
                                      window->m_lineColourList,
                                      button("SB6"),
                                      window->m_fontTargetList,
                                      window->m_fontPartList};
    // From each widget, steps along the focus chain past its own children and past widgets that
    // take no Tab focus, and expects to land on the next widget of the list.
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        QWidget* next = order[i]->nextInFocusChain();
        while (order[i]->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, order[i + 1]) << i;
    }
    EXPECT_EQ(button("SB6")->focusPolicy(), Qt::TabFocus);
}

TEST_F(ConfigWindow, ExitClosesTheWindowWithoutWriting)
{
    openInstalled();
    window->show();
    // Exit hides the window without saving, so the file keeps its LF line ends.
    window->m_exitAction->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(file(), withLf(installedConfig()));
}

} // namespace
} // namespace setup
