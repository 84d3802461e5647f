#pragma once

class QMainWindow;

namespace talvir::gui {

// A main window with a fixed single border and a minimise button (no maximise, no
// resizing), a client area of the given size below its menu bar, centred on the desktop.
void fixMainWindow(QMainWindow& window, int clientWidth, int clientHeight);

// Application-wide set-up shared by both programs: classic Windows faces mapped to
// installed free ones, the hint colours and timing, the standard dialogs in Russian.
void setUpApplication();

// Qt's own texts (the colour and font dialogs, the message boxes' buttons, the input
// line's context menu) in Russian, as every other text of both programs is, whatever the
// user's locale. False, and Qt's English stays, when Qt's Russian translations are not
// installed.
bool loadRussianTranslations();

// The text cursor stops blinking (and stays shown) after this long without a key or a mouse
// button, as it does on other desktops, and blinks again at the next one: a window left
// alone does not wake up twice a second to blink it.
void restCaretWhenIdle(int idleMilliseconds = 10000);

// False when no window system can be reached, so the program can say so instead of
// aborting inside Qt. An explicit QT_QPA_PLATFORM (offscreen in tests) counts as one.
bool displayAvailable();

} // namespace talvir::gui
