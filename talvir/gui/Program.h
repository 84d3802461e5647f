#pragma once

#include "talvir/gui/AboutWindow.h"
#include "talvir/gui/EditorWindow.h"
#include "talvir/gui/KeyboardWindow.h"
#include "talvir/gui/MainWindow.h"

namespace talvir {

// The program's four windows, created in their fixed order: the main window shown, the
// editor, the about window and the keyboard hidden. All live until the program ends.
class Program {
public:
    explicit Program(Services services);
    // Shows the main window and arms its start-up timers.
    void start();

    MainWindow mainWindow;
    EditorWindow editorWindow;
    AboutWindow aboutWindow;
    KeyboardWindow keyboardWindow;
};

} // namespace talvir
