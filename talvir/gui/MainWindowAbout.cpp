#include "talvir/gui/MainWindow.h"

#include "talvir/appearance/HistoryFold.h"
#include "talvir/gui/AboutWindow.h"

#include <QWindow>

// "О программе..." of the menu "Справка": the about window, modal by hand.
namespace talvir {

void MainWindow::showAbout()
{
    m_timers.disarm(Timer::ControlState);
    m_aboutWindow->setOuterHeight(historyFold::kFolded); // folded, however it was left
    setEnabled(false);
    // The window manager keeps it above the main window, which a click on the disabled
    // main window would otherwise raise over it.
    m_aboutWindow->winId();
    if (QWindow* about = m_aboutWindow->windowHandle())
        about->setTransientParent(windowHandle());
    m_aboutWindow->show();
    m_aboutWindow->setEnabled(true);
    m_aboutWindow->raise();
    m_aboutWindow->activateWindow();
}

} // namespace talvir
