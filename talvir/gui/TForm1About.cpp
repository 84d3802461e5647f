#include "talvir/gui/TForm1.h"

#include "talvir/appearance/HistoryFold.h"
#include "talvir/gui/TForm3.h"

// "О программе..." of the menu "Справка": the about window, modal by hand.
namespace talvir {

void TForm1::N12Click()
{
    m_timers.disarm(Timer::T1);
    Form3->setOuterHeight(historyFold::kFolded); // folded, however it was left
    setEnabled(false);
    Form3->show();
    Form3->setEnabled(true);
    Form3->raise();
    Form3->activateWindow();
}

} // namespace talvir
