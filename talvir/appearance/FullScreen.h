#pragma once

#include <string>

namespace talvir {

// The main window's "Full Screen" command: the window maximized with the dialogue pane,
// the bottom panel and the input line stretched to it, and back to the fixed layout of the normal
// window.
namespace fullScreen {

// What the command sets; every other position and size stays as it is.
struct Layout {
    int tabControl1Width = 0;
    int tabControl1Height = 0;
    int re1Width = 0;
    int re1Height = 0;
    int tabControl2Width = 0;
    int tabControl2Top = 0;
    int speakLeft = 0;
    int enRusLeft = 0;
    int cancelLeft = 0;
    int inputWidth = 0;
    bool operator==(const Layout&) const = default;
};

// The layout for a maximized window of this outer width and height: the buttons keep
// their order and spacing at the right end of the bottom panel, and the input line fills
// the width to their left.
Layout maximized(int outerWidth, int outerHeight);

// The fixed layout of the normal window, given back when the window returns to normal; the pane
// comes back one pixel taller (305) than the window is built with (304).
Layout normal();

// The numbers count an outer size that exceeds the client area (below the menu bar, the
// status bar included) by 2 pixels in width and 44 in height: with these margins they give
// the normal window's places of the buttons and the input line and its heights at its
// fixed size. A window whose frame is drawn by the window manager measures its client
// area and adds them, so the bottom panel ends where the status bar begins.
inline constexpr int kFrameWidth = 2;
inline constexpr int kFrameHeight = 44;

// The command's menu item: its check mark is the mode, its caption names what the next
// click does.
struct Step {
    bool checked = false;
    std::string caption;
    bool maximize = false;
};
// What a click does when the item has (or has not) its check mark now.
Step toggle(bool checkedNow);

} // namespace fullScreen
} // namespace talvir
