#pragma once

namespace talvir::gui {

// Sends the window moves queued so far to the display server now, without handling any
// event. On X11 the moves of one handler otherwise reach the server together when the
// handler ends, and a jitter made within one tick would never be seen. Returns false
// where there is nothing to send to (offscreen, or a server that places windows itself).
bool sendWindowMovesNow();

} // namespace talvir::gui
