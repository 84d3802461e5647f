#include "talvir/gui/TForm1.h"

#include "talvir/appearance/HistoryFold.h"
#include "talvir/gui/TForm3.h"

#include <QWindow>

// "О программе..." of the menu "Справка": the about window, modal by hand.
namespace talvir {

void TForm1::N12Click()
{
    m_timers.disarm(Timer::ControlState);
    Form3->setOuterHeight(historyFold::kFolded); // folded, however it was left
    setEnabled(false);
    // The window manager keeps it above the main window, which a click on the disabled
    // main window would otherwise raise over it.
    Form3->winId();
    if (QWindow* about = Form3->windowHandle())
        about->setTransientParent(windowHandle());
    Form3->show();
    Form3->setEnabled(true);
    Form3->raise();
    Form3->activateWindow();
}

} // namespace talvir
