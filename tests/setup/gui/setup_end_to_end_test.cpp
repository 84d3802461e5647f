/*
 * Drives the setup tool's colour, font and switch controls in a scratch working directory, with
 * the dialog answers scripted. It then opens the chat program's main window on the same directory
 * and checks that each choice shows up in its palettes, fonts and config rows. A second test
 * starts the built setup binary as its own process, waits for its start-up rewrite of the config
 * file, then stops it and expects a normal exit with code 0.
 */
#include "setup/gui/SetupWindow.h"
#include "support/Fakes.h"
#include "support/InstalledConfig.h"
#include "support/MainWindowParts.h"
#include "support/ScriptedDialogs.h"
#include "talvir/gui/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace setup {
namespace {

using talvir::test::installedConfig;

// What the tool writes is what the chat program applies at its next start.
TEST(SetupEndToEnd, ColoursAndFontsChangedWithTheToolAreAppliedByTalvir)
{
    talvir::test::TempWorkDir work;
    work.writeUtf8Lines("Config.ini", installedConfig());
    work.writeUtf8Lines("Base/Words.dat", {"Привет"});
    {
        talvir::test::RecordingReporter errors;
        talvir::test::ScriptedDialogs dialogs;
        SetupWindow tool(work.dir(), errors, dialogs);
        // The list text is set before the click because the caption and line-colour buttons pick
        // their config key from it, and the colour is queued first so the scripted dialog returns
        // it when the click opens one.
        const auto colour = [&](QToolButton* b, QComboBox* list, const char* text, QColor c) {
            if (list)
                list->setEditText(QString::fromUtf8(text));
            dialogs.colours.push_back(c);
            b->click();
        };
        colour(tool.m_mainBackgroundButton, nullptr, "", QColor(10, 20, 30));
        colour(tool.m_paneBackgroundButton, nullptr, "", QColor(40, 50, 60));
        colour(tool.m_inputBackgroundButton, nullptr, "", QColor(70, 80, 90));
        colour(tool.m_captionColourButton, tool.m_captionList, "To speak", QColor(0, 128, 0));
        colour(tool.m_captionColourButton, tool.m_captionList, "En/Rus", QColor(0, 0, 128));
        colour(tool.m_lineColourButton, tool.m_lineColourList, "User", QColor(200, 0, 0));
        colour(tool.m_lineColourButton, tool.m_lineColourList, "Cpu", QColor(0, 0, 200));
        colour(tool.m_lineColourButton, tool.m_lineColourList, "My String", QColor(1, 2, 3));

        QFont font(QStringLiteral("Courier New"));
        font.setPointSize(14);
        font.setBold(true);
        font.setItalic(true);
        // The same font is chosen three times for "User", each time with a different part named,
        // so face, style and size are each written by one click.
        for (const char* attribute : {"Font", "Style", "Size"}) {
            tool.m_fontTargetList->setEditText(QStringLiteral("User"));
            tool.m_fontPartList->setEditText(QString::fromUtf8(attribute));
            dialogs.fonts.push_back(font);
            tool.m_fontButton->click();
        }
        // Only the style part is written for "Cpu", so this font's size of 10 never reaches the
        // file and the program font keeps size 8 below.
        QFont italic(QStringLiteral("Comic Sans MS"));
        italic.setPointSize(10);
        italic.setItalic(true);
        tool.m_fontTargetList->setEditText(QStringLiteral("Cpu"));
        tool.m_fontPartList->setEditText(QStringLiteral("Style"));
        dialogs.fonts.push_back(italic);
        tool.m_fontButton->click();
        // The click flips the sound-effect switch, which the chat program then reads as "No" in
        // row 4.
        tool.m_soundEffectBox->click();
        // The streamed message is built only when the assertion fails, so front() is reached only
        // when the list is not empty.
        ASSERT_TRUE(errors.messages.empty()) << errors.messages.front();
    }
    ASSERT_EQ(work.readUtf8Lines("Config.ini").size(), 31u);

    talvir::test::ScriptedRandom random;
    talvir::test::FixedClock clock;
    talvir::test::RecordingReporter errors;
    talvir::test::FakeSound sound;
    talvir::MainWindow talvir({work.dir(), random, clock, errors, &sound});

    EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
    EXPECT_EQ(talvir.palette().color(QPalette::Window), QColor(10, 20, 30));
    EXPECT_EQ(talvir::test::parts::dialoguePane(talvir)->palette().color(QPalette::Base),
              QColor(40, 50, 60));
    EXPECT_EQ(talvir::test::parts::inputLine(talvir)->palette().color(QPalette::Base),
              QColor(70, 80, 90));
    EXPECT_EQ(talvir::test::parts::speakButton(talvir)->palette().color(QPalette::Active,
                                                                        QPalette::ButtonText),
              QColor(0, 128, 0));
    // The cancel caption was never set with the tool, so this row checks that setting the other
    // two captions left its colour unchanged.
    EXPECT_EQ(talvir::test::parts::cancelButton(talvir)->palette().color(QPalette::Active,
                                                                         QPalette::ButtonText),
              QColor(0, 0, 0));
    EXPECT_EQ(talvir::test::parts::layoutButton(talvir)->palette().color(QPalette::Active,
                                                                         QPalette::ButtonText),
              QColor(0, 0, 128));
    EXPECT_EQ(talvir.m_userColour, QColor(200, 0, 0));
    EXPECT_EQ(talvir.m_programColour, QColor(0, 0, 200));
    // The "My String" line colour is applied as the text colour of the input line.
    EXPECT_EQ(talvir::test::parts::inputLine(talvir)->palette().color(QPalette::Text),
              QColor(1, 2, 3));
    EXPECT_EQ(talvir.m_userFont.family(), QStringLiteral("Courier New"));
    EXPECT_TRUE(talvir.m_userFont.bold());
    EXPECT_TRUE(talvir.m_userFont.italic());
    EXPECT_EQ(talvir.m_userFont.pointSize(), 14);
    EXPECT_TRUE(talvir.m_programFont.italic());
    EXPECT_FALSE(talvir.m_programFont.bold());
    EXPECT_EQ(talvir.m_programFont.pointSize(), 8);
    EXPECT_EQ(talvir.context().configFile.readRow(4), "No");
}

// The real program starts on its working directory, does its start-up there and stops
// cleanly when asked to.
TEST(SetupEndToEndBinary, StartsInItsWorkingDirectoryAndStopsCleanly)
{
    talvir::test::TempWorkDir work;
    auto lines = installedConfig();
    // Row 4 is written in lower case so that the tool's start-up has something to rewrite.
    lines[3] = "Sound effect=no";
    work.writeUtf8Lines("Config.ini", lines);

    QProcess tool;
    tool.setWorkingDirectory(QString::fromStdString(work.path().string()));
    auto env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the tool build its windows without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(TALVIR_SETUP_BINARY),
               {QStringLiteral("--workdir"), QString::fromStdString(work.path().string())});
    ASSERT_TRUE(tool.waitForStarted(10000));

    // Its start-up rewrites the lower-case "no" of row 4.
    lines[3] = "Sound effect=No";
    // Polls every 100 ms for up to 300 rounds, about 30 seconds in all, and fails with the tool's
    // standard error output if it exits before the file matches.
    for (int waited = 0; work.readUtf8Lines("Config.ini") != lines && waited < 300; ++waited)
        ASSERT_FALSE(tool.waitForFinished(100)) << tool.readAllStandardError().toStdString();
    EXPECT_EQ(work.readUtf8Lines("Config.ini"), lines);

    // terminate asks the process to stop rather than killing it, so a clean shutdown reports
    // NormalExit with code 0.
    tool.terminate();
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 0);
}

} // namespace
} // namespace setup
