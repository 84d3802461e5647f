/*
 * Gives the positions and sizes the Full Screen command sets, and the menu item's next state.
 * maximized subtracts fixed margins from the outer size; for an outer width of 800 this puts Speak
 * at 707, EnRus at 664 and Cancel at 637, with an input width of 633.
 */
#include "talvir/appearance/FullScreen.h"

namespace talvir::fullScreen {

Layout maximized(int w, int h)
{
    return {.tabControl1Width = w - 4,
            .tabControl1Height = h - 92,
            .re1Width = w - 11,
            .re1Height = h - 101,
            .tabControl2Width = w - 5,
            .tabControl2Top = h - 93,
            .speakLeft = w - 93,
            .enRusLeft = w - 136,
            .cancelLeft = w - 163,
            .inputWidth = w - 167};
}

Layout normal()
{
    return {.tabControl1Width = 588,
            .tabControl1Height = 313,
            .re1Width = 581,
            .re1Height = 305,
            .tabControl2Width = 585,
            .tabControl2Top = 312,
            .speakLeft = 496,
            .enRusLeft = 453,
            .cancelLeft = 426,
            .inputWidth = 422};
}

Step toggle(bool checkedNow)
{
    // A checked item means full screen now, so the click returns to normal.
    if (checkedNow)
        return {.checked = false, .caption = "Full Screen", .maximize = false};
    return {.checked = true, .caption = "Normal", .maximize = true};
}

} // namespace talvir::fullScreen
