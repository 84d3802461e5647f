/*
 * Tests the About window that the main window opens: its folded layout, how opening it disables
 * the main window and disarms the ControlState timer while closing gives both back, the History
 * button that unfolds or folds the window and reads ReadMe.Txt anew at each press, and the
 * picture, which falls back to a red gradient. SetUp lays out the working directory, and each test
 * changes files before calling create(), so the windows are built on what it set up. Reading
 * errors go to the world's error list.
 */
#include "support/MainWindowParts.h"
#include "support/WindowWorld.h"
#include "talvir/gui/AboutWindow.h"
#include "talvir/gui/MainWindow.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace talvir {
namespace {

// The fixture takes work, services() and errors from WindowWorld; the windows live in unique_ptrs,
// so each test builds its own pair.
struct AboutWindowTest : ::testing::Test, test::WindowWorld {
    std::unique_ptr<MainWindow> form;
    std::unique_ptr<AboutWindow> about;

    // Words.Dat, a copy of the delivered Config.ini and a two-line ReadMe.Txt; the picture folder
    // is left out, so the gradient is the default.
    void SetUp() override
    {
        work.writeUtf8Lines("Base/Words.Dat", {"ПРИВЕТ^Привет!;"});
        std::filesystem::copy_file(std::filesystem::path(TALVIR_SOURCE_DIR) / "data/Config.ini",
                                   work.path() / "Config.ini");
        work.writeUtf8Lines("ReadMe.Txt", {"Версия 1.0", "Первая версия."});
    }
    // The timer is armed here so that the tests can see opening disarm it and closing arm it
    // again; the two other windows are passed as nullptr.
    void create()
    {
        form = std::make_unique<MainWindow>(services());
        about = std::make_unique<AboutWindow>(*form);
        form->attachWindows(nullptr, about.get(), nullptr);
        form->timers().arm(Timer::ControlState);
    }
    // True while the main window's ControlState timer is armed.
    bool t1Armed() { return form->timers().armed(Timer::ControlState); }
    QString memo() const { return about->m_history->toPlainText(); }
    QColor pictureAt(int x, int y) const
    {
        return about->m_picture->pixmap().toImage().pixelColor(x, y);
    }
};

TEST_F(AboutWindowTest, IsBuiltAsDesignedAndHidden)
{
    create();
    EXPECT_FALSE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), QStringLiteral("О программе"));
    EXPECT_FALSE(about->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(about->windowFlags() & Qt::WindowSystemMenuHint);
    // The outer height counts the frame: 187 outer against 153 of client area, 34 more, the same
    // gap as 335 against 301 when unfolded.
    EXPECT_EQ(about->outerHeight(), 187);
    EXPECT_EQ(about->size(), QSize(377, 153)); // the client area, folded
    EXPECT_EQ(about->m_authorLabel->text(), QStringLiteral("АВТОР ПРОДУКТА:"));
    EXPECT_EQ(about->m_picture->geometry(), QRect(6, 24, 179, 109));
    EXPECT_EQ(about->m_picture->toolTip(), QStringLiteral("Здесь мне 5 лет."));
    // Non-breaking spaces become plain ones so that the lines compare as typed.
    const QStringList credits =
        about->m_credits->text().replace(QChar::Nbsp, QLatin1Char(' ')).split(QLatin1Char('\n'));
    EXPECT_EQ(credits, (QStringList{QStringLiteral("Программа написана в среде Qt 6 / C++20"),
                                    QStringLiteral("Разработчик: Крамалев"),
                                    QStringLiteral("04.2004г. - 03.2005г."),
                                    QStringLiteral("ВЕРСИЯ: 2.55")}));
    EXPECT_EQ(about->m_historyButton->text(), QStringLiteral("История"));
    EXPECT_EQ(about->m_historyButton->geometry(), QRect(187, 96, 185, 25));
    EXPECT_EQ(about->m_closeButton->text(), QStringLiteral("Закрыть"));
    EXPECT_EQ(about->m_closeButton->geometry(), QRect(187, 120, 185, 25));
    EXPECT_TRUE(about->m_history->isReadOnly());
    EXPECT_TRUE(memo().isEmpty()); // the history is read at the first press
}

TEST_F(AboutWindowTest, OpeningDisablesTheMainWindowAndStopsItsTimerClosingGivesThemBack)
{
    create();
    form->show();
    test::parts::aboutAction(*form)->trigger();
    EXPECT_TRUE(about->isVisible());
    EXPECT_TRUE(about->isEnabled());
    ASSERT_NE(about->windowHandle(), nullptr);
    EXPECT_EQ(about->windowHandle()->transientParent(), form->windowHandle()); // kept above
    EXPECT_FALSE(form->isEnabled());
    // Opening the About window disarms the timer as well as disabling the form.
    EXPECT_FALSE(t1Armed());
    EXPECT_EQ(about->outerHeight(), 187);
    about->m_closeButton->click();
    EXPECT_FALSE(about->isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(t1Armed());
}

TEST_F(AboutWindowTest, HistoryUnfoldsFoldsAndUnfoldsReadingTheFileAnewAtEveryPress)
{
    create();
    test::parts::aboutAction(*form)->trigger();
    about->m_historyButton->click();
    // Unfolding adds 148 to both heights: 187 to 335 outside, 153 to 301 inside.
    EXPECT_EQ(about->outerHeight(), 335);
    EXPECT_EQ(about->height(), 301);
    EXPECT_EQ(memo(), QStringLiteral("Версия 1.0\nПервая версия."));

    // The file changes between presses, so the memo shows whichever text was read last.
    work.writeUtf8Lines("ReadMe.Txt", {"Версия 2.0"});
    about->m_historyButton->click();
    EXPECT_EQ(about->outerHeight(), 187);
    EXPECT_EQ(memo(), QStringLiteral("Версия 2.0")); // read when folding in as well

    work.writeUtf8Lines("ReadMe.Txt", {"Версия 2.55", "Последняя."});
    about->m_historyButton->click();
    EXPECT_EQ(about->outerHeight(), 335);
    EXPECT_EQ(memo(), QStringLiteral("Версия 2.55\nПоследняя."));
    EXPECT_TRUE(errors.messages.empty());
}

TEST_F(AboutWindowTest, ClosedUnfoldedItReopensFoldedWithTheTextReadLast)
{
    create();
    test::parts::aboutAction(*form)->trigger();
    about->m_historyButton->click();
    ASSERT_EQ(about->outerHeight(), 335);
    // Closing does not read the file, and reopening folds the window without reading it either, so
    // the memo keeps the first text.
    about->m_closeButton->click();
    work.writeUtf8Lines("ReadMe.Txt", {"Другой текст"});
    test::parts::aboutAction(*form)->trigger();
    EXPECT_EQ(about->outerHeight(), 187);
    EXPECT_EQ(about->height(), 153);
    EXPECT_EQ(memo(), QStringLiteral("Версия 1.0\nПервая версия."));
}

TEST_F(AboutWindowTest, WithoutReadMeEachPressShowsOneErrorAndTheWindowStaysUsable)
{
    // Only ReadMe.Txt is missing, so the History button fails while everything else works.
    std::filesystem::remove(work.path() / "ReadMe.Txt");
    create();
    test::parts::aboutAction(*form)->trigger();
    about->m_historyButton->click();
    // One message per press; the window stays folded.
    EXPECT_EQ(errors.messages, std::vector<std::string>{"Cannot open file ReadMe.Txt"});
    EXPECT_EQ(about->outerHeight(), 187);
    about->m_historyButton->click();
    EXPECT_EQ(errors.messages.size(), 2u);
    EXPECT_TRUE(about->isVisible());
    EXPECT_TRUE(about->isEnabled());
    about->m_closeButton->click();
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(t1Armed());
}

TEST_F(AboutWindowTest, AWindowManagerCloseGoesTheWayOfClose)
{
    create();
    test::parts::aboutAction(*form)->trigger();
    ASSERT_FALSE(form->isEnabled());
    // close() must restore the form and the timer just as the Close button does.
    about->close(); // what Alt+F4 or the task bar asks for
    EXPECT_FALSE(about->isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(t1Armed());
    // It opens again as usual.
    test::parts::aboutAction(*form)->trigger();
    EXPECT_TRUE(about->isVisible());
}

// Top and bottom corners at both edges are compared, so the colour changes only from row to row: 5
// at the top, 221 at the bottom.
TEST_F(AboutWindowTest, WithoutThePictureARedGradientDarkestAtTheTop)
{
    create();
    ASSERT_FALSE(about->m_picture->pixmap().isNull());
    EXPECT_EQ(about->m_picture->pixmap().size(), QSize(179, 109));
    EXPECT_EQ(pictureAt(0, 0), QColor(5, 0, 0));
    EXPECT_EQ(pictureAt(178, 0), QColor(5, 0, 0));
    EXPECT_EQ(pictureAt(0, 108), QColor(221, 0, 0));
    EXPECT_EQ(pictureAt(178, 108), QColor(221, 0, 0));
}

TEST_F(AboutWindowTest, TheDeliveredPictureIsShownWhereItIs)
{
    std::filesystem::create_directories(work.path() / "images");
    const auto source = std::filesystem::path(TALVIR_SOURCE_DIR) / "data/Images/Foto.bmp";
    // The file is copied under a lower-case folder name while SetUp writes under Images, so the
    // folder name is matched in any case as well.
    std::filesystem::copy_file(source, work.path() / "images/FOTO.BMP"); // any letter case
    create();
    const QImage expected(QString::fromStdString(source.string()));
    ASSERT_FALSE(expected.isNull());
    const QImage shown = about->m_picture->pixmap().toImage();
    ASSERT_EQ(shown.size(), expected.size());
    for (const QPoint p : {QPoint(0, 0), QPoint(90, 50), QPoint(178, 108)})
        EXPECT_EQ(shown.pixelColor(p), expected.pixelColor(p));
    // The picture must differ from the gradient's top colour, or a fallback could pass the pixel
    // checks.
    EXPECT_NE(shown.pixelColor(0, 0), QColor(5, 0, 0));
}

TEST_F(AboutWindowTest, APictureFileQtCannotReadGivesTheGradient)
{
    // Qt cannot decode the file, so the window shows the gradient and reports nothing.
    work.writeBytes("Images/Foto.bmp", "not a bitmap");
    create();
    EXPECT_EQ(pictureAt(0, 108), QColor(221, 0, 0));
    EXPECT_TRUE(errors.messages.empty());
}

} // namespace
} // namespace talvir
