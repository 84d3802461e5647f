#include "talvir/gui/WindowSystem.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <dlfcn.h>

namespace talvir::gui {

bool sendWindowMovesNow()
{
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return false;
    // The X11 platform plugin has loaded libxcb; its flush is looked up there rather than
    // linking the program against it.
    using Flush = int (*)(void*);
    static const auto flush = reinterpret_cast<Flush>(dlsym(RTLD_DEFAULT, "xcb_flush"));
    if (!flush)
        return false;
    return flush(x11->connection()) > 0;
#else
    return false;
#endif
}

} // namespace talvir::gui
