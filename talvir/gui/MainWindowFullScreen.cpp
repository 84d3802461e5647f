#include "talvir/gui/MainWindow.h"

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QTextEdit>
#include <QToolButton>

// "Full Screen" of the menu "Сервис": the window maximized with the pane, the bottom panel
// and the input line stretched to it, and "Normal" back to the fixed layout.
namespace talvir {

void MainWindow::toggleFullScreen()
{
    const auto step = fullScreen::toggle(m_fullScreenAction->isChecked());
    m_fullScreenAction->setChecked(step.checked);
    m_fullScreenAction->setText(QString::fromStdString(step.caption));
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
        // Back where it was before, in its fixed size.
        const QRect normal = normalGeometry();
        setWindowState(windowState() & ~Qt::WindowMaximized);
        setFixedSize(m_designSize);
        if (normal.isValid())
            setGeometry(QRect(normal.topLeft(), m_designSize));
        layOut(fullScreen::normal());
    }
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_fullScreenAction && m_fullScreenAction->isChecked())
        layOutForSize(event->size());
}

void MainWindow::layOutForSize(QSize windowSize)
{
    // The layout's numbers count the outer size of a window whose frame and menu bar
    // together add a fixed margin to its client area (below the menu bar, status bar
    // included); the frame here is the window manager's, so the client area is measured
    // and that margin added.
    const int client = windowSize.height() - menuBar()->sizeHint().height();
    layOut(fullScreen::maximized(windowSize.width() + fullScreen::kFrameWidth,
                                 client + fullScreen::kFrameHeight));
}

void MainWindow::layOut(const fullScreen::Layout& l)
{
    m_panePanel->resize(l.tabControl1Width, l.tabControl1Height);
    m_dialoguePane->resize(l.re1Width, l.re1Height);
    m_inputPanel->setGeometry(m_inputPanel->x(), l.tabControl2Top, l.tabControl2Width,
                              m_inputPanel->height());
    m_speakButton->move(l.speakLeft, m_speakButton->y());
    m_layoutButton->move(l.enRusLeft, m_layoutButton->y());
    m_cancelButton->move(l.cancelLeft, m_cancelButton->y());
    m_inputLine->resize(l.inputWidth, m_inputLine->height());
}

} // namespace talvir
