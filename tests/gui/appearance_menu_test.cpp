/*
 * Drives the appearance menu of the main window through scripted colour and font dialogs and
 * checks what each command changes. The fixture builds a MainWindow with an attached EditorWindow
 * on the delivered Config.ini. Its helpers read back the look of pane lines, select a line, post
 * user or program lines, and snapshot every colour, font and the pane's HTML into a Look, so a
 * test can compare before and after. Tests queue dialog answers in dialogs.colours and
 * dialogs.fonts, trigger an action, then check the controls, the stored m_ fields, the values the
 * dialogs opened on, and the restore mark.
 */
#include "common/TextFiles.h"
#include "support/CaseNames.h"
#include "support/MainWindowParts.h"
#include "support/WindowWorld.h"
#include "talvir/gui/EditorWindow.h"
#include "talvir/gui/MainWindow.h"
#include "talvir/gui/SpinEdit.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace talvir {
namespace {

// The colour the restore command gives the window, the dialogue pane and the input line's
// background, as the restore test checks.
const QColor kSilver(192, 192, 192);

// The look of one line of the pane.
struct LineLook {
    QColor colour;
    QString face;
    // Read from pointSizeF, so it compares directly against the whole-number sizes the tests
    // expect (8, 14).
    double size = 0;
    bool bold = false;
    bool italic = false;
    // Defaulted equality compares all five fields, so EXPECT_EQ on two LineLooks fails if any of
    // colour, face, size, bold or italic differ.
    bool operator==(const LineLook&) const = default;
};

// Builds a QFont from a Latin-1 face name with an explicit point size and style; scripted
// font-dialog answers are queued in this shape.
QFont font(const char* face, int size, bool bold = false, bool italic = false)
{
    QFont f(QString::fromLatin1(face));
    f.setPointSize(size);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// The main window with the editor, on the delivered Config.ini; colour and font dialogs are
// answered from a script.
struct AppearanceMenu : ::testing::Test, test::WindowWorld {
    std::unique_ptr<MainWindow> form;
    // Declared after form, so it is destroyed first; it was built on *form and handed to
    // attachWindows as a raw pointer.
    std::unique_ptr<EditorWindow> editor;

    void SetUp() override
    {
        // Writes a one-entry word base into the work directory before the window is built.
        work.writeUtf8Lines("Base/Words.Dat", {"ПРИВЕТ^Привет!;"});
        // Starts every test from the project's delivered appearance settings rather than a
        // synthetic file.
        std::filesystem::copy_file(std::filesystem::path(TALVIR_SOURCE_DIR) / "data/Config.ini",
                                   work.path() / "Config.ini");
        form = std::make_unique<MainWindow>(services());
        editor = std::make_unique<EditorWindow>(*form);
        // Only the editor is attached; the other two window slots are passed as null.
        form->attachWindows(editor.get(), nullptr, nullptr);
        // Building on the delivered files must record no error; ASSERT in SetUp stops the test
        // before its body runs.
        ASSERT_TRUE(errors.messages.empty());
    }

    // The colour a control shows while enabled (the buttons start disabled, greyed).
    QColor colour(QWidget* w, QPalette::ColorRole role) const
    {
        return w->palette().color(QPalette::Active, role);
    }
    // Each pane line is one text block, numbered from 0 in the order shown; only the first
    // fragment's format is read, so a line is judged by its start.
    LineLook line(int n) const
    {
        const QTextBlock block = test::parts::dialoguePane(*form)->document()->findBlockByNumber(n);
        const QTextCharFormat f = block.begin().fragment().charFormat();
        return {f.foreground().color(), f.font().family(), f.font().pointSizeF(), f.font().bold(),
                f.font().italic()};
    }
    // Anchors a cursor at the start of block n and extends it to the block's end, then installs it
    // on the pane, so the line commands find exactly that line selected.
    void selectLine(int n)
    {
        QTextCursor c(test::parts::dialoguePane(*form)->document()->findBlockByNumber(n));
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        test::parts::dialoguePane(*form)->setTextCursor(c);
    }
    // Both helpers take UTF-8 text through test::w; programLine posts as Player::MP2.
    void userLine(const char* utf8) { form->output().showUserLine(test::w(utf8)); }
    void programLine(const char* utf8)
    {
        form->output().showProgramLine(test::w(utf8), Player::MP2);
    }

    // Everything the commands may change, to compare before and after.
    struct Look {
        // Control colours, all from the Active palette group: window background, pane base, input
        // line base and text, and the ButtonText of the speak, cancel and layout buttons.
        QColor window, pane, inputBackground, inputText, speak, cancel, enRus;
        // The form's stored colours: m_colour, the user line colour and the program line colour.
        QColor dialog1, dialog2, dialog3;
        // The stored user, program and input fonts, plus the font the input line actually shows.
        QFont font1, font2, font3, input;
        // The pane as HTML, so a change to the colour or font of any line already shown also
        // breaks equality.
        QString paneHtml;
        bool operator==(const Look&) const = default;
    };
    Look look() const
    {
        // Fields are filled in declaration order; the aggregate initializer must keep that order
        // to match Look.
        return {colour(form.get(), QPalette::Window),
                colour(test::parts::dialoguePane(*form), QPalette::Base),
                colour(test::parts::inputLine(*form), QPalette::Base),
                colour(test::parts::inputLine(*form), QPalette::Text),
                colour(test::parts::speakButton(*form), QPalette::ButtonText),
                colour(test::parts::cancelButton(*form), QPalette::ButtonText),
                colour(test::parts::layoutButton(*form), QPalette::ButtonText),
                form->m_colour,
                form->m_userColour,
                form->m_programColour,
                form->m_userFont,
                form->m_programFont,
                form->m_inputFont,
                test::parts::inputLine(*form)->font(),
                test::parts::dialoguePane(*form)->toHtml()};
    }
};

// One command to cancel: its case name, the accessor that finds its action, and how many colour
// and font dialog runs it opens, so that many cancels are queued.
struct CancelCase {
    const char* name;
    QAction* (*item)(const MainWindow&);
    // N9 opens three colour runs; each other colour command opens one, as the instantiation lists.
    int colourRuns;
    int fontRuns;
};

class AppearanceMenuCancel : public AppearanceMenu,
                             public ::testing::WithParamInterface<CancelCase> {};

// Cancelling every dialog run a command opens must leave the whole Look unchanged, yet the restore
// mark still goes off.
TEST_P(AppearanceMenuCancel, OnlyRemovesTheRestoreMark)
{
    const auto& c = GetParam();
    userLine("Привет.");
    // A real selection is in place, so a cancelled line command that still touched it would show
    // up in paneHtml.
    selectLine(0);
    const Look before = look();
    // Each nullopt answers one run as cancelled; queuing exactly the run count lets the last check
    // catch a command that opened fewer runs.
    for (int i = 0; i < c.colourRuns; ++i)
        dialogs.colours.push_back(std::nullopt);
    for (int i = 0; i < c.fontRuns; ++i)
        dialogs.fonts.push_back(std::nullopt);
    // The mark starts on with the delivered Config.ini; the test needs it on to see the command
    // clear it.
    ASSERT_TRUE(test::parts::restoreAction(*form)->isChecked());
    c.item(*form)->trigger();
    EXPECT_FALSE(test::parts::restoreAction(*form)->isChecked());
    EXPECT_TRUE(look() == before);
    EXPECT_TRUE(dialogs.colours.empty() && dialogs.fonts.empty()) << "a run was not offered";
}

// Ten commands: seven colour commands and three font commands, each with its run count.
INSTANTIATE_TEST_SUITE_P(
    Commands, AppearanceMenuCancel,
    ::testing::Values(CancelCase{"N6", &test::parts::windowColourAction, 1, 0},
                      CancelCase{"N21", &test::parts::paneColourAction, 1, 0},
                      CancelCase{"N16", &test::parts::inputColourAction, 1, 0},
                      CancelCase{"N9", &test::parts::captionColourAction, 3, 0},
                      CancelCase{"User1", &test::parts::userColourAction, 1, 0},
                      CancelCase{"Cpu1", &test::parts::programColourAction, 1, 0},
                      CancelCase{"Mystring2", &test::parts::inputTextColourAction, 1, 0},
                      CancelCase{"User2", &test::parts::userFontAction, 0, 1},
                      CancelCase{"Cpu2", &test::parts::programFontAction, 0, 1},
                      CancelCase{"Mystring1", &test::parts::inputFontAction, 0, 1}),
    test::CaseName());

struct ColourCase {
    const char* name;
    QAction* (*item)(const MainWindow&);
    // Reads back, from the form, the colour the command should have put on its own control.
    std::function<QColor(MainWindow&)> changed;
};

class AppearanceMenuColour : public AppearanceMenu,
                             public ::testing::WithParamInterface<ColourCase> {};

// A confirmed colour lands on the command's control and is also kept in m_colour, the colour these
// commands share.
TEST_P(AppearanceMenuColour, ConfirmedColourGoesToItsControlAndStaysInColorDialog1)
{
    const QColor chosen(10, 120, 230);
    dialogs.colours.push_back(chosen);
    GetParam().item(*form)->trigger();
    EXPECT_EQ(GetParam().changed(*form), chosen);
    EXPECT_EQ(form->m_colour, chosen);
    // Exactly one run was opened, and it showed black.
    EXPECT_EQ(dialogs.colourShown, std::vector<QColor>{QColor(Qt::black)});
    EXPECT_FALSE(test::parts::restoreAction(*form)->isChecked());
}

// Only the four single-control commands of the shared colour; N9 and the line colour commands have
// their own tests.
INSTANTIATE_TEST_SUITE_P(
    Commands, AppearanceMenuColour,
    ::testing::Values(
        ColourCase{"N6 window", &test::parts::windowColourAction,
                   [](MainWindow& f) { return f.palette().color(QPalette::Window); }},
        ColourCase{"N21 pane", &test::parts::paneColourAction,
                   [](MainWindow& f) {
                       return test::parts::dialoguePane(f)->palette().color(QPalette::Base);
                   }},
        ColourCase{"N16 input", &test::parts::inputColourAction,
                   [](MainWindow& f) {
                       return test::parts::inputLine(f)->palette().color(QPalette::Base);
                   }},
        ColourCase{"Mystring2 input text", &test::parts::inputTextColourAction,
                   [](MainWindow& f) {
                       return test::parts::inputLine(f)->palette().color(QPalette::Text);
                   }}),
    test::CaseName());

TEST_F(AppearanceMenu, TheWindowColourLeavesTheMenuBarAndTheStatusBarAsTheSystemPaintsThem)
{
    // The application palette is captured before the change; the menu bar, the status bar and its
    // panel must still match it afterwards.
    const QColor system = QApplication::palette().color(QPalette::Window);
    dialogs.colours.push_back(QColor(0, 0, 128));
    test::parts::windowColourAction(*form)->trigger();
    EXPECT_EQ(colour(form.get(), QPalette::Window), QColor(0, 0, 128));
    EXPECT_EQ(colour(form->menuBar(), QPalette::Window), system);
    EXPECT_EQ(colour(form->statusBar(), QPalette::Window), system);
    EXPECT_EQ(colour(test::parts::statusPanel(*form, 1), QPalette::Window), system);
    // What is painted: the window's client area navy, the empty first status panel not.
    const QImage shot = form->grab().toImage();
    // A point inside the central widget's area, offset from its top-left corner; the grabbed pixel
    // there must be the navy just chosen.
    const QPoint client = form->centralWidget()->geometry().topLeft() + QPoint(1, 320);
    EXPECT_EQ(shot.pixelColor(client), QColor(0, 0, 128));
    const QLabel* panel = test::parts::statusPanel(*form, 0);
    // The panel must be empty, so the sampled centre pixel is its background rather than text.
    ASSERT_TRUE(panel->text().isEmpty());
    // mapTo converts the panel's centre into form coordinates, the space of the grabbed image.
    const QPoint inPanel = panel->mapTo(form.get(), panel->rect().center());
    EXPECT_EQ(shot.pixelColor(inPanel), system);
}

// N9 runs the colour dialog three times, for the speak, cancel and layout buttons in that order; a
// cancelled middle run leaves only the cancel button alone.
TEST_F(AppearanceMenu, N9WithTheSecondRunCancelledLeavesCancelAsItWas)
{
    const QColor first(200, 0, 0), third(0, 0, 200);
    const QColor cancelBefore = colour(test::parts::cancelButton(*form), QPalette::ButtonText);
    // Answers in run order: first confirmed, second cancelled, third confirmed.
    dialogs.colours = {first, std::nullopt, third};
    test::parts::captionColourAction(*form)->trigger();
    EXPECT_EQ(colour(test::parts::speakButton(*form), QPalette::ButtonText), first);
    EXPECT_EQ(colour(test::parts::cancelButton(*form), QPalette::ButtonText), cancelBefore);
    EXPECT_EQ(colour(test::parts::layoutButton(*form), QPalette::ButtonText), third);
    // Each run opens on what the dialog holds then: the second and third on the first's.
    EXPECT_EQ(dialogs.colourShown, (std::vector<QColor>{Qt::black, first, first}));
}

// After N6 confirms (1, 2, 3), all six runs of the four later commands (one each, three for N9)
// open on it, even though every one of them is cancelled.
TEST_F(AppearanceMenu, AColourChosenWithN6IsOfferedFirstByTheNextCommandsOfColorDialog1)
{
    const QColor chosen(1, 2, 3);
    // Seven answers: one for N6, then a cancel for each of the six later runs.
    dialogs.colours = {chosen,       std::nullopt, std::nullopt, std::nullopt,
                       std::nullopt, std::nullopt, std::nullopt};
    test::parts::windowColourAction(*form)->trigger();
    for (QAction* a :
         {test::parts::paneColourAction(*form), test::parts::inputColourAction(*form),
          test::parts::captionColourAction(*form), test::parts::inputTextColourAction(*form)})
        a->trigger();
    ASSERT_EQ(dialogs.colourShown.size(), 7u);
    for (size_t i = 1; i < 7; ++i)
        EXPECT_EQ(dialogs.colourShown[i], chosen) << i;
}

// A line colour command recolours only the selected line at once and sets the colour for that
// speaker's later lines.
TEST_F(AppearanceMenu, LineColoursRecolourTheSelectionAtOnceAndEveryLaterLineOfTheSpeaker)
{
    userLine("Привет.");
    programLine("Здравствуй.");
    userLine("Как дела?");
    const LineLook secondBefore = line(1);
    const LineLook thirdBefore = line(2);
    selectLine(0);
    const QColor user(0, 128, 0);
    dialogs.colours.push_back(user);
    test::parts::userColourAction(*form)->trigger();
    EXPECT_EQ(line(0).colour, user);  // the selection at once
    EXPECT_EQ(line(1), secondBefore); // the rest of the pane keeps its look
    EXPECT_EQ(line(2), thirdBefore);  // even a user line outside the selection
    EXPECT_EQ(form->m_userColour, user);

    const QColor program(128, 0, 128);
    dialogs.colours.push_back(program);
    selectLine(1);
    test::parts::programColourAction(*form)->trigger();
    EXPECT_EQ(line(1).colour, program);
    EXPECT_EQ(dialogs.colourShown.back(), QColor(Qt::black)); // m_programColour as started

    userLine("Хорошо.");
    programLine("Отлично.");
    EXPECT_EQ(line(3).colour, user);
    EXPECT_EQ(line(4).colour, program);
}

TEST_F(AppearanceMenu, LineFontsChangeTheSelectionAtOnceAndEveryLaterLineOfTheSpeaker)
{
    userLine("Привет.");
    programLine("Здравствуй.");
    selectLine(1);
    dialogs.fonts.push_back(font("Courier New", 14, true, true));
    test::parts::programFontAction(*form)->trigger();
    const LineLook changed = line(1);
    EXPECT_EQ(changed.face, QStringLiteral("Courier New"));
    EXPECT_EQ(changed.size, 14);
    EXPECT_TRUE(changed.bold);
    EXPECT_TRUE(changed.italic);
    EXPECT_FALSE(line(0).bold); // the user's line is not selected
    ASSERT_EQ(dialogs.fontShown.size(), 1u);
    // The font dialog opened on an MS Sans Serif font.
    EXPECT_EQ(dialogs.fontShown[0].family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(dialogs.fontSizes[0].only, 0); // every size on offer

    programLine("Отлично.");
    EXPECT_EQ(line(2).face, QStringLiteral("Courier New"));
    EXPECT_EQ(line(2).size, 14);
    // A user line after the program font change keeps MS Sans Serif, so the font is set per
    // speaker.
    userLine("Хорошо.");
    EXPECT_EQ(line(3).face, QStringLiteral("MS Sans Serif"));
}

// The input line keeps 8 points: the dialog is limited to size 8 and m_inputFont stays at 8 too.
TEST_F(AppearanceMenu, InputLineFontTakesFaceAndStyleButStaysEightPoints)
{
    dialogs.fonts.push_back(font("Courier New", 8, false, true));
    test::parts::inputFontAction(*form)->trigger();
    EXPECT_EQ(dialogs.fontSizes.at(0).only, 8); // the dialog offers size 8 only
    EXPECT_EQ(test::parts::inputLine(*form)->font().family(), QStringLiteral("Courier New"));
    EXPECT_TRUE(test::parts::inputLine(*form)->font().italic());
    EXPECT_EQ(test::parts::inputLine(*form)->font().pointSize(), 8);
    EXPECT_EQ(form->m_inputFont.pointSize(), 8);
}

TEST_F(AppearanceMenu, RestorePaintsSilverAndLaterLinesBlackRegularEarlierLinesKeepTheirLook)
{
    // Answers for N6, the user colour and the program colour, in that order: red window, blue user
    // lines, green program lines.
    dialogs.colours = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 255, 0)};
    // The user font becomes bold Courier New 12, the program font italic Courier New 10.
    dialogs.fonts = {font("Courier New", 12, true, false), font("Courier New", 10, false, true)};
    test::parts::windowColourAction(*form)->trigger();
    test::parts::userColourAction(*form)->trigger();
    test::parts::programColourAction(*form)->trigger();
    test::parts::userFontAction(*form)->trigger();
    test::parts::programFontAction(*form)->trigger();
    userLine("Привет.");
    programLine("Здравствуй.");
    const LineLook userBefore = line(0);
    const LineLook programBefore = line(1);
    // Guards that the setup took effect: the user line must carry the chosen blue and bold before
    // restore.
    ASSERT_EQ(userBefore.colour, QColor(0, 0, 255));
    ASSERT_TRUE(userBefore.bold);

    test::parts::restoreAction(*form)->trigger();
    EXPECT_TRUE(test::parts::restoreAction(*form)->isChecked());
    EXPECT_EQ(colour(form.get(), QPalette::Window), kSilver);
    EXPECT_EQ(colour(test::parts::dialoguePane(*form), QPalette::Base), kSilver);
    EXPECT_EQ(colour(test::parts::inputLine(*form), QPalette::Base), kSilver);
    EXPECT_EQ(colour(test::parts::inputLine(*form), QPalette::Text), QColor(Qt::black));
    for (QWidget* b : {static_cast<QWidget*>(test::parts::speakButton(*form)),
                       static_cast<QWidget*>(test::parts::cancelButton(*form)),
                       static_cast<QWidget*>(test::parts::layoutButton(*form))})
        EXPECT_EQ(colour(b, QPalette::ButtonText), QColor(Qt::black));
    EXPECT_EQ(form->m_colour, QColor(Qt::black));
    // Lines shown before restore keep their look; only later lines are affected.
    EXPECT_EQ(line(0), userBefore);
    EXPECT_EQ(line(1), programBefore);

    userLine("Хорошо.");
    programLine("Отлично.");
    // Both speakers fall back to one look, whatever colours and fonts they had before.
    const LineLook black{Qt::black, QStringLiteral("MS Sans Serif"), 8, false, false};
    EXPECT_EQ(line(2), black);
    EXPECT_EQ(line(3), black);
}

struct StyleCase {
    const char* name;
    const char* styleName; // as the font dialog names the chosen style
    bool bold;
    bool italic;
};

class AppearanceMenuStyle : public AppearanceMenu,
                            public ::testing::WithParamInterface<StyleCase> {};

// The font dialog hands back a style by its name as well as by weight and slant; the restore
// leaves later lines regular all the same, not in the style the name still asks for.
TEST_P(AppearanceMenuStyle, RestoreLeavesLaterLinesRegular)
{
    // Weight and slant come from the case, then the style name is set as well, so the dialog
    // answer carries the style both ways.
    QFont chosen = font("Courier New", 12, GetParam().bold, GetParam().italic);
    chosen.setStyleName(QString::fromLatin1(GetParam().styleName));
    // Two copies: one for the user font command, one for the program font command.
    dialogs.fonts = {chosen, chosen};
    test::parts::userFontAction(*form)->trigger();
    test::parts::programFontAction(*form)->trigger();
    test::parts::restoreAction(*form)->trigger();

    userLine("Хорошо.");
    programLine("Отлично.");
    for (int n : {0, 1}) {
        const QFont applied = test::parts::dialoguePane(*form)
                                  ->document()
                                  ->findBlockByNumber(n)
                                  .begin()
                                  .fragment()
                                  .charFormat()
                                  .font();
        EXPECT_EQ(applied.styleName().toStdString(), "") << "line " << n;
        EXPECT_FALSE(applied.bold()) << "line " << n;
        EXPECT_FALSE(applied.italic()) << "line " << n;
        EXPECT_EQ(applied.family(), QStringLiteral("MS Sans Serif")) << "line " << n;
        EXPECT_EQ(applied.pointSize(), 8) << "line " << n;
    }
}

// Three style names: italic only, bold and italic, and bold only.
INSTANTIATE_TEST_SUITE_P(Styles, AppearanceMenuStyle,
                         ::testing::Values(StyleCase{"Italic", "Italic", false, true},
                                           StyleCase{"BoldItalic", "Bold Italic", true, true},
                                           StyleCase{"Bold", "Bold", true, false}),
                         test::CaseName());

TEST_F(AppearanceMenu, RestoreAfterMystring1KeepsTheFaceAndMakesTheInputLineBold)
{
    // An italic Courier New at 8 for the input font command.
    dialogs.fonts.push_back(font("Courier New", 8, false, true));
    test::parts::inputFontAction(*form)->trigger();
    test::parts::restoreAction(*form)->trigger();
    EXPECT_EQ(test::parts::inputLine(*form)->font().family(), QStringLiteral("Courier New"));
    // Restore makes the input line bold and drops italic, while the Courier New face and 8 points
    // stay.
    EXPECT_TRUE(test::parts::inputLine(*form)->font().bold());
    EXPECT_FALSE(test::parts::inputLine(*form)->font().italic());
    EXPECT_EQ(test::parts::inputLine(*form)->font().pointSize(), 8);
    // The dialog's face returns, its style stays as confirmed.
    EXPECT_EQ(form->m_inputFont.family(), QStringLiteral("MS Sans Serif"));
    EXPECT_TRUE(form->m_inputFont.italic());
}

TEST_F(AppearanceMenu, RestoreSetsTheMarkAndTheEditorFieldsAfterTheUserChangedThem)
{
    // Editing the editor's fields clears the restore mark, as the ASSERT below relies on.
    editor->m_pathEdit->setText(QStringLiteral("E:\\Other.Dat"));
    editor->m_periodEdit->setText(QStringLiteral("7"));
    ASSERT_FALSE(test::parts::restoreAction(*form)->isChecked());
    test::parts::restoreAction(*form)->trigger();
    EXPECT_TRUE(test::parts::restoreAction(*form)->isChecked());
    // Restore puts the delivered path and 1000 into the editor fields.
    EXPECT_EQ(editor->m_pathEdit->text(), QStringLiteral("D:\\Txt.Dat"));
    EXPECT_EQ(editor->m_periodEdit->text(), QStringLiteral("1000"));
    // A second restore, with the mark already on, leaves it on too.
    test::parts::restoreAction(*form)->trigger();
    EXPECT_TRUE(test::parts::restoreAction(*form)->isChecked());
}

// Every command, restore included, acts only in memory; Config.ini must keep its lines and its
// modification time.
TEST_F(AppearanceMenu, NoCommandWritesConfigIni)
{
    const Lines before = readLines(work.dir(), "Config.ini");
    const auto stamp = std::filesystem::last_write_time(work.path() / "Config.ini");
    // Nine colours: one for each of the six single-run colour commands and three for N9.
    dialogs.colours = {QColor(1, 1, 1), QColor(2, 2, 2), QColor(3, 3, 3),
                       QColor(4, 4, 4), QColor(5, 5, 5), QColor(6, 6, 6),
                       QColor(7, 7, 7), QColor(8, 8, 8), QColor(9, 9, 9)};
    // Three fonts, for User2, Cpu2 and Mystring1; the last is 8 points, the only size the input
    // font dialog offers.
    dialogs.fonts = {font("Courier New", 9), font("Courier New", 10), font("Courier New", 8)};
    for (QAction* a :
         {test::parts::windowColourAction(*form), test::parts::paneColourAction(*form),
          test::parts::inputColourAction(*form), test::parts::captionColourAction(*form),
          test::parts::userColourAction(*form), test::parts::programColourAction(*form),
          test::parts::inputTextColourAction(*form), test::parts::userFontAction(*form),
          test::parts::programFontAction(*form), test::parts::inputFontAction(*form),
          test::parts::restoreAction(*form)})
        a->trigger();
    EXPECT_EQ(readLines(work.dir(), "Config.ini"), before);
    // The timestamp catches a rewrite with identical content that the line comparison would miss.
    EXPECT_EQ(std::filesystem::last_write_time(work.path() / "Config.ini"), stamp);
    EXPECT_TRUE(errors.messages.empty());
}

} // namespace
} // namespace talvir
