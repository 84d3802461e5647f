#include "talvir/gui/MainWindow.h"

#include "talvir/appearance/HistoryFold.h"
#include "talvir/gui/AboutWindow.h"

// "О программе..." of the menu "Справка": the about window, modal by hand.
namespace talvir {

void MainWindow::showAbout()
{
    m_timers.disarm(Timer::ControlState);
    m_aboutWindow->setOuterHeight(historyFold::kFolded); // folded, however it was left
    setEnabled(false);
    keepAbove(*m_aboutWindow);
    m_aboutWindow->show();
    m_aboutWindow->setEnabled(true);
    m_aboutWindow->raise();
    m_aboutWindow->activateWindow();
}

} // namespace talvir
