#pragma once

namespace talvir::gui {

// Application-wide set-up shared by both programs: classic Windows faces mapped to
// installed free ones, the hint colours and timing.
void setUpApplication();

} // namespace talvir::gui
