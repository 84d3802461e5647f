#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace talvir {

class TForm1;

// "О программе": the credits with the developer's picture and, folded out below them on
// request, the program's history from ReadMe.Txt. While it is open the main window is
// disabled and its state timer stopped.
class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(TForm1& main, QWidget* parent = nullptr);

    // The window's height as the fold counts it: the outer height with its caption and
    // borders (187 folded, 335 unfolded).
    int outerHeight() const { return m_outerHeight; }
    void setOuterHeight(int height);

    void FormCreate();
    void Button1Click(); // История
    void Button2Click(); // Закрыть

    QFrame* TC1 = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Inform = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QFrame* TC2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

protected:
    // A close by the window manager (Alt+F4, the task bar) goes the way of "Закрыть", so
    // the main window is never left disabled.
    void closeEvent(QCloseEvent* event) override;

private:
    TForm1& m_main;
    int m_outerHeight = 0;
};

} // namespace talvir
