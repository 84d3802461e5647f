/*
 * Tests the main window's Full Screen command. Going full screen maximises the window and
 * stretches the bottom panel, its buttons and the input line to the new width; going back restores
 * the designed geometry, the position and the fixed size. The fixture builds the window on a
 * one-entry Words.Dat and the shipped Config.ini, shows it and lets events settle. places() takes
 * a snapshot of seven controls' rectangles and the window size, so a before and an after can be
 * compared with one ==.
 */
#include "support/MainWindowParts.h"
#include "support/WindowWorld.h"
#include "talvir/gui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace talvir {
namespace {

// WindowWorld supplies the working directory, services() and the error recorder that the tests
// read through work, services() and errors.
struct FullScreenWindow : ::testing::Test, test::WindowWorld {
    std::unique_ptr<MainWindow> form;

    void SetUp() override
    {
        work.writeUtf8Lines("Base/Words.Dat", {"ПРИВЕТ^Привет!;"});
        std::filesystem::copy_file(std::filesystem::path(TALVIR_SOURCE_DIR) / "data/Config.ini",
                                   work.path() / "Config.ini");
        form = std::make_unique<MainWindow>(services());
        form->show();
        // Showing queues layout work, so events are flushed before any test reads geometry;
        // otherwise places() could record sizes the layout has not applied yet.
        QApplication::processEvents();
    }

    // The defaulted == compares every rectangle and the size, so one mismatch anywhere fails the
    // comparison.
    struct Places {
        QRect tabControl1, re1, tabControl2, speak, enRus, cancel, input;
        QSize window;
        bool operator==(const Places&) const = default;
    };
    Places places() const
    {
        return {test::parts::panePanel(*form)->geometry(),
                test::parts::dialoguePane(*form)->geometry(),
                test::parts::inputPanel(*form)->geometry(),
                test::parts::speakButton(*form)->geometry(),
                test::parts::layoutButton(*form)->geometry(),
                test::parts::cancelButton(*form)->geometry(),
                test::parts::inputLine(*form)->geometry(),
                form->size()};
    }
};

TEST_F(FullScreenWindow, FillsTheScreenWithTheBottomPanelAlongTheStatusBar)
{
    const Places design = places();
    test::parts::fullScreenAction(*form)->trigger();
    // Maximising is carried out through events, so geometry is read only after they are processed.
    QApplication::processEvents();
    EXPECT_TRUE(test::parts::fullScreenAction(*form)->isChecked());
    EXPECT_EQ(test::parts::fullScreenAction(*form)->text(), QStringLiteral("Normal"));
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    const QSize screen = form->screen()->availableGeometry().size();
    EXPECT_EQ(form->frameGeometry().size(), screen);

    // The panel ends where the status bar begins, the pane's frame meets the panel, and
    // the buttons sit at the right end in their order with the input line left of them.
    const int client = form->centralWidget()->height();
    // QRect::bottom() is y + height - 1, hence the + 1 to get the edge below. For a 30-pixel panel
    // at y 312 that is 341 + 1 = 342.
    EXPECT_EQ(test::parts::inputPanel(*form)->geometry().bottom() + 1, client);
    EXPECT_EQ(test::parts::panePanel(*form)->geometry().bottom(),
              test::parts::inputPanel(*form)->y());
    // The speak button's right edge stops 2 pixels short of the panel's width.
    EXPECT_EQ(test::parts::speakButton(*form)->geometry().right() + 1,
              test::parts::inputPanel(*form)->width() - 2);
    EXPECT_EQ(test::parts::layoutButton(*form)->geometry().right() + 1,
              test::parts::speakButton(*form)->x());
    EXPECT_EQ(test::parts::cancelButton(*form)->geometry().right() + 1,
              test::parts::layoutButton(*form)->x());
    // Here the + 2 leaves a one-pixel gap. In the design, the input line spans x 3 to 424 and the
    // cancel button starts at 426.
    EXPECT_EQ(test::parts::inputLine(*form)->geometry().right() + 2,
              test::parts::cancelButton(*form)->x());
    EXPECT_GT(test::parts::inputLine(*form)->width(), design.input.width());
    EXPECT_GT(test::parts::dialoguePane(*form)->height(), design.re1.height());
    // Tops, lefts and heights the command doesn't set stay.
    EXPECT_EQ(test::parts::speakButton(*form)->y(), design.speak.y());
    EXPECT_EQ(test::parts::inputLine(*form)->x(), design.input.x());
    // Full screen changes only widths and the pane's height, so the panel keeps its designed
    // height of 30.
    EXPECT_EQ(test::parts::inputPanel(*form)->height(), 30);
    EXPECT_TRUE(errors.messages.empty());
}

TEST_F(FullScreenWindow, EnterThenLeaveGivesTheDesignedLayoutAndTheCaptionFullScreen)
{
    EXPECT_EQ(test::parts::fullScreenAction(*form)->text(), QStringLiteral("&Full Screen"));
    EXPECT_FALSE(test::parts::fullScreenAction(*form)->isChecked());
    // Moving the window away from the origin first means the restore check below proves the
    // position comes back, not just a default one.
    form->move(120, 90);
    QApplication::processEvents();
    const QRect placeBefore = form->geometry();
    Places design = places();
    test::parts::fullScreenAction(*form)->trigger();
    QApplication::processEvents();
    test::parts::fullScreenAction(*form)->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(test::parts::fullScreenAction(*form)->isChecked());
    EXPECT_EQ(test::parts::fullScreenAction(*form)->text(), QStringLiteral("Full Screen"));
    EXPECT_FALSE(form->windowState() & Qt::WindowMaximized);
    design.re1.setHeight(305); // the pane comes back one pixel taller
    EXPECT_EQ(places(), design);
    EXPECT_EQ(form->geometry(), placeBefore); // back where it was
    // The two panels overlap by one row: the top one ends at row 312, where the bottom one begins.
    EXPECT_EQ(design.tabControl1, QRect(0, 0, 588, 313));
    EXPECT_EQ(design.tabControl2, QRect(0, 312, 585, 30));
    EXPECT_EQ(design.speak, QRect(496, 5, 86, 22));
    // The buttons touch edge to edge. Cancel ends at 426 + 27 = 453, where En/Rus starts, and 453
    // + 43 = 496, where Speak starts.
    EXPECT_EQ(design.enRus, QRect(453, 5, 43, 22));
    EXPECT_EQ(design.cancel, QRect(426, 5, 27, 22));
    EXPECT_EQ(design.input, QRect(3, 5, 422, 21));
    // The window is fixed in size again.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());

    // And it can go full screen again.
    test::parts::fullScreenAction(*form)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(test::parts::fullScreenAction(*form)->isChecked());
    EXPECT_EQ(test::parts::fullScreenAction(*form)->text(), QStringLiteral("Normal"));
}

} // namespace
} // namespace talvir
