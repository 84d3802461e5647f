#pragma once

namespace talvir::gui {

// Application-wide set-up shared by both programs: classic Windows faces mapped to
// installed free ones, the hint colours and timing.
void setUpApplication();

// False when no window system can be reached, so the program can say so instead of
// aborting inside Qt. An explicit QT_QPA_PLATFORM (offscreen in tests) counts as one.
bool displayAvailable();

} // namespace talvir::gui
