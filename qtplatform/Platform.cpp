/*
 * Process-wide Qt set-up for both programs, applied by setUpApplication: font substitutions, a
 * proxy style that makes hints appear at once, the hint palette and Qt's Russian translations.
 * Beside it there is a caret blink that rests when idle, a display check and a fixed-size main
 * window. The caret filter and the translator are each kept in a function-local static, so
 * repeated calls create them only once. Both are parented to the application object, which must
 * already exist when they are made.
 */
#include "qtplatform/Platform.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QTranslator>
#include <cstdlib>

namespace talvir::gui {
namespace {

// Hints show at once and stay while the mouse rests on the control.
class HintStyle final : public QProxyStyle {
public:
    // A hint wakes after 1 ms and has a fall-asleep delay of 0. Every other hint is the base
    // style's.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return 1;
        if (hint == SH_ToolTip_FallAsleepDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

// Event filter on the whole application. Each key, mouse button, wheel or input-method event turns
// blinking on and restarts a single-shot timer. When the timer runs out, the flash time is set to
// 0, which stops the blink.
class CaretRest final : public QObject {
public:
    explicit CaretRest(int idleMilliseconds) : QObject(qApp)
    {
        // The flash time read here is what blinking is restored to. A change made elsewhere after
        // construction is not seen.
        m_flashTime = QApplication::cursorFlashTime();
        m_rest.setSingleShot(true);
        m_rest.setInterval(idleMilliseconds);
        connect(&m_rest, &QTimer::timeout, this, [this] { setBlinking(false); });
        m_rest.start();
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::InputMethod:
            setBlinking(true);
            m_rest.start();
            break;
        default:
            break;
        }
        // Returns the base result, so the filter only watches and no event is swallowed.
        return QObject::eventFilter(watched, event);
    }

private:
    void setBlinking(bool on)
    {
        // Skips the call when nothing changes, so frequent input events do not set the flash time
        // again each time.
        if (on == m_blinking)
            return;
        m_blinking = on;
        QApplication::setCursorFlashTime(on ? m_flashTime : 0);
    }

    QTimer m_rest;
    int m_flashTime = 0;
    bool m_blinking = true;
};

} // namespace

void restCaretWhenIdle(int idleMilliseconds)
{
    // Only the first call builds the filter, and a later idleMilliseconds is ignored. The object's
    // parent is qApp, which deletes it.
    static CaretRest* rest = nullptr;
    if (!rest)
        rest = new CaretRest(idleMilliseconds);
}

bool displayAvailable()
{
    // Any of the three variables set to non-empty text counts as a display. Otherwise Windows and
    // macOS always answer true, and other systems answer false.
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* v = std::getenv(var); v && *v)
            return true;
#if defined(_WIN32) || defined(__APPLE__)
    return true;
#else
    return false;
#endif
}

void fixMainWindow(QMainWindow& window, int clientWidth, int clientHeight)
{
    window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint);
    // The menu bar's height is added, so the client area below it keeps the size asked for. The
    // window is then centred on the primary screen's available area, when there is a screen.
    window.setFixedSize(clientWidth, clientHeight + window.menuBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

void setUpApplication()
{
    // Each list maps a face that may be absent to installed ones, which are tried in order.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono"),
                                                               QStringLiteral("DejaVu Sans Mono"),
                                                               QStringLiteral("Nimbus Mono PS")});
    QFont::insertSubstitutions(QStringLiteral("Comic Sans MS"),
                               {QStringLiteral("Comic Neue"), QStringLiteral("URW Gothic"),
                                QStringLiteral("DejaVu Sans")});
    // QApplication takes ownership of the style object.
    QApplication::setStyle(new HintStyle);
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, QColor(166, 202, 240));
    tips.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(tips);
    loadRussianTranslations();
}

bool loadRussianTranslations()
{
    // One translator for the application's life (it goes with the application object);
    // asked twice, it is installed once.
    static QPointer<QTranslator> translator;
    if (translator)
        return true;
    auto* candidate = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Looks in Qt's translations folder for qtbase with the Russian locale's suffixes. A failed
    // load or install deletes the candidate and leaves the static pointer null, so a later call
    // tries again.
    if (!candidate->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                         QStringLiteral("_"), folder) ||
        !QCoreApplication::installTranslator(candidate)) {
        delete candidate;
        return false;
    }
    translator = candidate;
    return true;
}

} // namespace talvir::gui
