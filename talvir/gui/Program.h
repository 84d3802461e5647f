#pragma once

#include "talvir/gui/TForm1.h"
#include "talvir/gui/TForm2.h"
#include "talvir/gui/TForm3.h"
#include "talvir/gui/TForm4.h"

namespace talvir {

// The program's four windows, created in their fixed order: the main window shown, the
// editor, the about window and the keyboard hidden. All live until the program ends.
class Program {
public:
    explicit Program(Services services);
    // Shows the main window and arms its start-up timers.
    void start();

    TForm1 form1;
    TForm2 form2;
    TForm3 form3;
    TForm4 form4;
};

} // namespace talvir
