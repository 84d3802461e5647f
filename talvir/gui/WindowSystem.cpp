/*
 * Handles caption buttons and delayed window moves on X11 by using the libxcb connection Qt
 * already holds, with functions found through dlsym rather than linked. captionWithoutButtons
 * drops the button flags from a window. On X11 it also installs CaptionKeeper, which rewrites the
 * Motif hints each time the window is shown or gets a new native handle. sendWindowMovesNow
 * flushes the same connection. Without xcb support these reduce to a plain Qt flag change and a
 * false return.
 */
#include "talvir/gui/WindowSystem.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>

namespace talvir::gui {
namespace {

#if QT_CONFIG(xcb)
void* x11Connection()
{
    // Null when there is no application or the platform is not X11, for instance offscreen.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// libxcb is in the process once the X11 platform plugin runs; its functions are looked up
// there rather than linking the program against it.
void* xcbFunction(const char* name)
{
    if (void* f = dlsym(RTLD_DEFAULT, name))
        return f;
    // Looked up once, being static; RTLD_NOLOAD never loads the library and only finds it if it is
    // already in the process.
    static void* const library = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    return library ? dlsym(library, name) : nullptr;
}

// The Motif hints as the window managers read them: which functions the window offers and
// which decorations it gets (a border and a caption, nothing on it).
void tellNoCaptionButtons(const QWidget& window)
{
    void* const connection = x11Connection();
    const QWindow* const handle = window.windowHandle();
    // Without an X11 connection or a native window there is nothing to tell.
    if (!connection || !handle)
        return;
    struct Cookie {
        unsigned int sequence;
    };
    struct AtomReply {
        std::uint8_t responseType, pad;
        std::uint16_t sequence;
        std::uint32_t length, atom;
    };
    using InternAtom = Cookie (*)(void*, std::uint8_t, std::uint16_t, const char*);
    using InternAtomReply = AtomReply* (*)(void*, Cookie, void**);
    using ChangeProperty = Cookie (*)(void*, std::uint8_t, std::uint32_t, std::uint32_t,
                                      std::uint32_t, std::uint8_t, std::uint32_t, const void*);
    using Flush = int (*)(void*);
    const auto internAtom = reinterpret_cast<InternAtom>(xcbFunction("xcb_intern_atom"));
    const auto internAtomReply =
        reinterpret_cast<InternAtomReply>(xcbFunction("xcb_intern_atom_reply"));
    const auto changeProperty =
        reinterpret_cast<ChangeProperty>(xcbFunction("xcb_change_property"));
    const auto flush = reinterpret_cast<Flush>(xcbFunction("xcb_flush"));
    if (!internAtom || !internAtomReply || !changeProperty || !flush)
        return;
    static constexpr char kName[] = "_MOTIF_WM_HINTS";
    // Interns the atom and waits for the reply; the 0 argument lets the atom be created if it does
    // not exist yet. The reply is allocated by libxcb, hence std::free.
    AtomReply* reply =
        internAtomReply(connection, internAtom(connection, 0, sizeof kName - 1, kName), nullptr);
    if (!reply)
        return;
    const std::uint32_t atom = reply->atom;
    std::free(reply);
    enum : std::uint32_t {
        kHintsFunctions = 1,
        kHintsDecorations = 2,
        kFunctionMove = 4,
        kDecorationBorder = 2,
        kDecorationTitle = 8,
    };
    // Five 32-bit fields: the flags saying which fields are given, then moving as the only
    // function, then border plus title as the decorations, then two zero fields.
    const std::uint32_t hints[5] = {kHintsFunctions | kHintsDecorations, kFunctionMove,
                                    kDecorationBorder | kDecorationTitle, 0, 0};
    // Replaces the property on the window, with the atom itself as the type, format 32 and 5
    // items; the flush sends it at once.
    changeProperty(connection, 0 /* replace */, static_cast<std::uint32_t>(handle->winId()), atom,
                   atom, 32, 5, hints);
    flush(connection);
}

class CaptionKeeper final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt writes its own hints whenever it creates the native window, before showing it.
        if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
            tellNoCaptionButtons(*static_cast<QWidget*>(watched));
        // Returns false so the event still reaches the window.
        return false;
    }
};
#endif

} // namespace

bool sendWindowMovesNow()
{
#if QT_CONFIG(xcb)
    void* const connection = x11Connection();
    if (!connection)
        return false;
    using Flush = int (*)(void*);
    static const auto flush = reinterpret_cast<Flush>(xcbFunction("xcb_flush"));
    if (!flush)
        return false;
    // xcb_flush returns a positive value on success and 0 or less on a connection error.
    return flush(connection) > 0;
#else
    return false;
#endif
}

void captionWithoutButtons(QWidget& window)
{
    const Qt::WindowFlags buttons = Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                    Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint;
    const Qt::WindowFlags wanted =
        (window.windowFlags() & ~buttons) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // Set only when the flags differ, because setWindowFlags hides the window and recreates its
    // native handle.
    if (window.windowFlags() != wanted)
        window.setWindowFlags(wanted);
#if QT_CONFIG(xcb)
    // The filter is a child of the window and is deleted with it; each call installs one more.
    window.installEventFilter(new CaptionKeeper(&window));
#endif
}

void closeThroughOwnCommand(QWidget& window, QCloseEvent* event,
                            const std::function<void()>& command)
{
    if (!window.isVisible()) {
        event->accept();
        return;
    }
    // The close is refused; the command decides whether and how the window goes away.
    event->ignore();
    command();
}

} // namespace talvir::gui
