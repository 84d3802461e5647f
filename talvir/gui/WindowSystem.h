#pragma once

#include <functional>

class QCloseEvent;
class QWidget;

namespace talvir::gui {

// Sends the window moves queued so far to the display server now, without handling any
// event. On X11 the moves of one handler otherwise reach the server together when the
// handler ends, and a jitter made within one tick would never be seen. Returns false
// where there is nothing to send to (offscreen, or a server that places windows itself).
bool sendWindowMovesNow();

// A caption bar that holds no buttons: no system menu, no close, minimise or maximise
// button, for the auxiliary windows that are left only through their own commands.
// Qt's hints leave the window menu button to the X11 window manager's default, so there
// the window manager is also told the decorations outright, each time the window is shown.
void captionWithoutButtons(QWidget& window);

// Such a window can still be closed by the window manager (a keyboard shortcut, a task
// bar): that close goes through the window's own closing command, so the main window is
// never left disabled. A window already hidden closes as it is (the program is ending).
void closeThroughOwnCommand(QWidget& window, QCloseEvent* event,
                            const std::function<void()>& command);

} // namespace talvir::gui
