#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace talvir {

class MainWindowLink;

// "О программе": the credits with the developer's picture and, folded out below them on
// request, the program's history from ReadMe.Txt. While it is open the main window is
// disabled and its state timer stopped.
class AboutWindow : public QWidget {
    Q_OBJECT
public:
    explicit AboutWindow(MainWindowLink& main, QWidget* parent = nullptr);

    // The window's height as the fold counts it: the outer height with its caption and
    // borders (187 folded, 335 unfolded).
    int outerHeight() const { return m_outerHeight; }
    void setOuterHeight(int height);

    void initialise();
    void toggleHistory(); // История
    void closeAbout();    // Закрыть

    QFrame* m_creditsPanel = nullptr;
    QFrame* m_bevel = nullptr;
    QLabel* m_authorLabel = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_credits = nullptr;
    QPushButton* m_historyButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QFrame* m_historyPanel = nullptr;
    QPlainTextEdit* m_history = nullptr;

protected:
    // A close by the window manager (Alt+F4, the task bar) goes the way of "Закрыть", so
    // the main window is never left disabled.
    void closeEvent(QCloseEvent* event) override;

private:
    MainWindowLink& m_main;
    int m_outerHeight = 0;
};

} // namespace talvir
