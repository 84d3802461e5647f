/*
 * Tests the layout and menu-toggle functions in the fullScreen namespace. maximized works out
 * control sizes and positions from an outer window size, normal returns the designed layout, and
 * toggle turns the current mode into the next check mark, maximize request and caption. The tests
 * pin exact numbers for one size and check relations that must hold at several sizes. They also
 * check that the two layouts agree when the outer size is the design plus the frame margins, and
 * they cover both toggle directions.
 */
#include "talvir/appearance/FullScreen.h"

#include <gtest/gtest.h>

namespace talvir {
namespace {

using namespace fullScreen;

TEST(FullScreen, MaximizedLayoutFollowsTheOuterSize)
{
    const Layout l = maximized(1030, 776);
    // At 1030 wide the bottom panel is 1025. Speak sits at 1025 - 86 - 2 = 937, EnRus 43 to its
    // left at 894 and Cancel 27 further at 867. The input line from x = 3 to one pixel before
    // Cancel is 867 - 4 = 863 wide.
    EXPECT_EQ(l, (Layout{.tabControl1Width = 1026,
                         .tabControl1Height = 684,
                         .re1Width = 1019,
                         .re1Height = 675,
                         .tabControl2Width = 1025,
                         .tabControl2Top = 683,
                         .speakLeft = 937,
                         .enRusLeft = 894,
                         .cancelLeft = 867,
                         .inputWidth = 863}));
}

TEST(FullScreen, ButtonsKeepTheirOrderAndSpacingAndTheInputLineFillsTheRest)
{
    // The three sizes lie away from the designed one, so the relations below cannot hold just by
    // matching normal().
    for (const auto& [w, h] : {std::pair{640, 480}, {1282, 1068}, {1922, 1124}}) {
        const Layout l = maximized(w, h);
        EXPECT_EQ(l.speakLeft - l.enRusLeft, 43) << w;            // EnRus is 43 wide
        EXPECT_EQ(l.enRusLeft - l.cancelLeft, 27) << w;           // Cancel is 27 wide
        EXPECT_EQ(3 + l.inputWidth + 1, l.cancelLeft) << w;       // the line starts at 3
        EXPECT_EQ(l.speakLeft + 86 + 2, l.tabControl2Width) << w; // Speak is 86 wide
    }
}

TEST(FullScreen, WithItsMarginsTheDesignedSizeGivesTheDesignedPlaces)
{
    // Client area 587 x 361 below the menu bar.
    const Layout l = maximized(587 + kFrameWidth, 361 + kFrameHeight);
    // kFrameWidth and kFrameHeight are the margins between the outer size and the client area, so
    // adding them must put every button and panel where normal() does.
    const Layout design = normal();
    EXPECT_EQ(l.speakLeft, design.speakLeft);
    EXPECT_EQ(l.enRusLeft, design.enRusLeft);
    EXPECT_EQ(l.cancelLeft, design.cancelLeft);
    EXPECT_EQ(l.inputWidth, design.inputWidth);
    EXPECT_EQ(l.tabControl1Height, design.tabControl1Height);
    EXPECT_EQ(l.tabControl2Top, design.tabControl2Top);
    // The rich edit is the one place the two layouts part, 304 here against 305 in normal().
    EXPECT_EQ(l.re1Height, 304); // as the window is built
    // The bottom panel (30 high) ends where the status bar (19 high) begins.
    EXPECT_EQ(l.tabControl2Top + 30, 361 - 19);
}

TEST(FullScreen, NormalIsTheDesignWithThePaneOnePixelTaller)
{
    // The button chain follows the same rule as maximized: 585 - 88 = 496, 496 - 43 = 453, 453 -
    // 27 = 426, and 426 - 4 = 422 for the input line.
    EXPECT_EQ(normal(), (Layout{.tabControl1Width = 588,
                                .tabControl1Height = 313,
                                .re1Width = 581,
                                .re1Height = 305,
                                .tabControl2Width = 585,
                                .tabControl2Top = 312,
                                .speakLeft = 496,
                                .enRusLeft = 453,
                                .cancelLeft = 426,
                                .inputWidth = 422}));
}

TEST(FullScreen, TheMarkIsTheModeAndTheCaptionNamesTheNextClick)
{
    // toggle is given whether full screen is on now. From off it checks the item and asks to
    // maximize, and the caption names the mode the next click returns to.
    const Step enter = toggle(false);
    EXPECT_TRUE(enter.checked);
    EXPECT_TRUE(enter.maximize);
    EXPECT_EQ(enter.caption, "Normal");
    const Step leave = toggle(true);
    EXPECT_FALSE(leave.checked);
    EXPECT_FALSE(leave.maximize);
    EXPECT_EQ(leave.caption, "Full Screen"); // without the access key of "&Full Screen"
}

} // namespace
} // namespace talvir
