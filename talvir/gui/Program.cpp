#include "talvir/gui/Program.h"

#include "talvir/gui/WindowSystem.h"

namespace talvir {

Program::Program(Services services)
    : mainWindow(std::move(services)), editorWindow(mainWindow), aboutWindow(mainWindow),
      keyboardWindow(mainWindow)
{
    mainWindow.attachWindows(&editorWindow, &aboutWindow, &keyboardWindow);
    // The auxiliary windows act as modal ones by hand and are left through their own
    // commands: their caption bars hold no buttons.
    for (QWidget* w : std::initializer_list<QWidget*>{&editorWindow, &aboutWindow, &keyboardWindow})
        gui::captionWithoutButtons(*w);
}

void Program::start()
{
    mainWindow.show();
    mainWindow.startTimers();
}

} // namespace talvir
