/*
 * Runs whole conversation turns through the main window, built on a synthetic Config.ini and tiny
 * word files, with scripted random numbers, a fixed clock, a recording reporter and fake sound.
 * WindowFixture owns these fakes and the form, types text key by key into the input line and reads
 * the pane back as plain text. Tests press Return, then check the pane, the log, the learned
 * files, the timers and the reporter.
 */
#include "support/Fakes.h"
#include "support/MainWindowParts.h"
#include "talvir/gui/MainWindow.h"

#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace talvir {
namespace {
using Texts = std::vector<std::string>;

struct WindowFixture {
    test::TempWorkDir work;
    test::ScriptedRandom random;
    test::FixedClock clock;
    test::RecordingReporter reporter;
    test::FakeSound sound;
    // Declared last, so the form is destroyed before the fakes it was given.
    std::unique_ptr<MainWindow> form;

    WindowFixture()
    {
        Texts config;
        // Thirty-one Row lines, then rows overwritten by zero-based index: row 4 turns sound
        // effects off; rows 19, 23 and 27 get an empty face; 20, 24 and 28 an empty style; 21, 25
        // and 29 size 10.
        for (int row = 1; row <= 31; ++row)
            config.push_back("Row" + std::to_string(row) + "=0");
        config[3] = "Sound effect=No";
        for (int face : {19, 23, 27})
            config[face - 1] = "Font=";
        for (int style : {20, 24, 28})
            config[style - 1] = "Style=[]";
        for (int size : {21, 25, 29})
            config[size - 1] = "Size=10";
        work.writeUtf8Lines("Config.ini", config);
        work.writeUtf8Lines("Base/Words.Dat", {"ПРИВЕТ^Здравствуй!;"});
        work.writeUtf8Lines("Base/W1.Dat", {"Почему?"});
        work.writeUtf8Lines("Base/W2.Dat", {"Понятно."});
        work.writeUtf8Lines("Base/CPUpvt.dat", {"Опять."});
        form = std::make_unique<MainWindow>(Services{work.dir(), random, clock, reporter, &sound});
    }

    void type(const char* utf8)
    {
        // Key by key, as typing reaches the line (QTest's own key table is ASCII only).
        for (const QChar c : QString::fromUtf8(utf8))
            QTest::sendKeyEvent(QTest::Click, test::parts::inputLine(*form), Qt::Key_unknown,
                                QString(c), Qt::NoModifier);
        form->updateControls(); // the enabled state follows the line
    }
    std::string pane() const
    {
        return test::parts::dialoguePane(*form)->toPlainText().toStdString();
    }
};

TEST(ConversationWindow, EnterSendsThePhraseAndTheProgramAnswersAndLearns)
{
    WindowFixture f;
    f.random.push({2, 1, 1}); // remark, long phrase, answer entry
    f.type("привет");
    QTest::keyClick(test::parts::inputLine(*f.form), Qt::Key_Return);
    // The typed phrase appears capitalised with a full stop, followed by the Words.Dat answer.
    EXPECT_EQ(f.pane(), "Привет.\nЗдравствуй!");
    EXPECT_TRUE(test::parts::inputLine(*f.form)->text().isEmpty());
    EXPECT_EQ(test::u(f.form->context().log.lines),
              (Texts{"[14:05:09] USER:     Привет.", "[14:05:09] CPU:     Здравствуй!"}));

    f.random.push({1, 1, 0}); // an unknown phrase: remark, long phrase, pool line
    f.type("книга интересная");
    QTest::keyClick(test::parts::inputLine(*f.form), Qt::Key_Return);
    EXPECT_EQ(f.pane(), "Привет.\nЗдравствуй!\nКнига интересная.\nПонятно.");
    // The unknown phrase is learned: it is appended to W2.Dat and added to Words.Dat with nothing
    // after the ^.
    EXPECT_EQ(f.work.readUtf8Lines("Base/W2.Dat"), (Texts{"Понятно.", "Книга интересная."}));
    EXPECT_EQ(f.work.readUtf8Lines("Base/Words.Dat"),
              (Texts{"ПРИВЕТ^Здравствуй!;", "КНИГА ИНТЕРЕСНАЯ^"}));
    EXPECT_TRUE(f.form->timers().armed(Timer::Remark)); // remark after a fallback reply
    EXPECT_TRUE(f.reporter.messages.empty());
    // Every scripted number was used, so the two turns drew exactly six.
    EXPECT_EQ(f.random.remaining(), 0u);
}

TEST(ConversationWindow, ReservedCharacterIsRefusedAtSendAndByTheGuard)
{
    WindowFixture f;
    test::parts::inputLine(*f.form)->setText(QStringLiteral("при^вет"));
    f.form->updateControls();
    // Return on a line holding ^ empties the line and disables the pane, with no turn and no
    // write.
    QTest::keyClick(test::parts::inputLine(*f.form), Qt::Key_Return);
    EXPECT_TRUE(test::parts::inputLine(*f.form)->text().isEmpty());
    EXPECT_FALSE(test::parts::dialoguePane(*f.form)->isEnabled());
    EXPECT_EQ(f.pane(), "");
    EXPECT_EQ(f.work.readUtf8Lines("Base/Words.Dat"), Texts{"ПРИВЕТ^Здравствуй!;"});

    // A second fixture for '|': the guard leaves the line alone on its first two calls and clears
    // it on the third.
    WindowFixture g;
    test::parts::inputLine(*g.form)->setText(QStringLiteral("ab|"));
    g.form->guardReservedCharacters();
    g.form->guardReservedCharacters();
    EXPECT_TRUE(test::parts::dialoguePane(*g.form)->isEnabled());
    g.form->guardReservedCharacters();
    EXPECT_TRUE(test::parts::inputLine(*g.form)->text().isEmpty());
    EXPECT_FALSE(test::parts::dialoguePane(*g.form)->isEnabled());
}

TEST(ConversationWindow, FailedTurnKeepsTheInputLineAndReportsTheFile)
{
    WindowFixture f;
    // Without W2.Dat, the unknown phrase's turn fails: the user's line is still shown, but the
    // typed text stays in the input line.
    std::filesystem::remove(f.work.path() / "Base/W2.Dat");
    f.random.push({2, 1});
    f.type("книга интересная");
    QTest::keyClick(test::parts::inputLine(*f.form), Qt::Key_Return);
    EXPECT_EQ(f.reporter.messages, Texts{"Cannot open file Base\\W2.Dat"});
    EXPECT_EQ(f.pane(), "Книга интересная.");
    EXPECT_EQ(test::parts::inputLine(*f.form)->text(), QStringLiteral("книга интересная"));
}

} // namespace
} // namespace talvir
