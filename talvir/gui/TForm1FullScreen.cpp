#include "talvir/gui/TForm1.h"

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QTextEdit>
#include <QToolButton>

// "Full Screen" of the menu "Сервис": the window maximized with the pane, the bottom panel
// and the input line stretched to it, and "Normal" back to the designed layout.
namespace talvir {

void TForm1::N40Click()
{
    const auto step = fullScreen::toggle(N40->isChecked());
    N40->setChecked(step.checked);
    N40->setText(QString::fromStdString(step.caption));
    if (step.maximize) {
        // The fixed border gives way while the window fills the screen.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setWindowState(windowState() | Qt::WindowMaximized);
        // The window manager maximizes the window in its own time: the layout follows the
        // size the window will have, and every size it then gets (resizeEvent).
        QSize maximized = size();
        if (const QScreen* s = screen()) {
            const QSize frame = frameGeometry().size() - geometry().size();
            maximized = s->availableGeometry().size() - frame;
        }
        layOutForSize(maximized);
    } else {
        // Back where it was before, in its designed size.
        const QRect normal = normalGeometry();
        setWindowState(windowState() & ~Qt::WindowMaximized);
        setFixedSize(m_designSize);
        if (normal.isValid())
            setGeometry(QRect(normal.topLeft(), m_designSize));
        layOut(fullScreen::normal());
    }
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (N40 && N40->isChecked())
        layOutForSize(event->size());
}

void TForm1::layOutForSize(QSize windowSize)
{
    // The layout's numbers count the outer size of a window whose frame and menu bar
    // together add a fixed margin to its client area (below the menu bar, status bar
    // included); the frame here is the window manager's, so the client area is measured
    // and that margin added.
    const int client = windowSize.height() - menuBar()->sizeHint().height();
    layOut(fullScreen::maximized(windowSize.width() + fullScreen::kFrameWidth,
                                 client + fullScreen::kFrameHeight));
}

void TForm1::layOut(const fullScreen::Layout& l)
{
    TabControl1->resize(l.tabControl1Width, l.tabControl1Height);
    RE1->resize(l.re1Width, l.re1Height);
    TabControl2->setGeometry(TabControl2->x(), l.tabControl2Top, l.tabControl2Width,
                             TabControl2->height());
    Speak->move(l.speakLeft, Speak->y());
    EnRus->move(l.enRusLeft, EnRus->y());
    Cancel->move(l.cancelLeft, Cancel->y());
    Input->resize(l.inputWidth, Input->height());
}

} // namespace talvir
