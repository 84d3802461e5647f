#pragma once

#include "talvir/input_aids/VirtualKeyboard.h"

#include <QMainWindow>

class QAction;
class QFrame;
class QGroupBox;
class QMenu;
class QToolButton;

namespace talvir {

class TForm1;

// "Виртуальная клавиатура": the on-screen Russian keyboard. Every key edits the end of the
// main window's input line; the main window stays disabled while the keyboard is shown.
class TForm4 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm4(TForm1& main, QWidget* parent = nullptr);

    // The last opening steps of the main window's "Вызвать виртуальную клавиатуру".
    void showKeyboard();

    void FormCreate();
    void T1Timer();
    void N2Click();   // С&крыть виртуальную клавиатуру
    void N3Click();   // F5: the completion copied at opening
    void SB62Click(); // Bcksp
    void SB66Click(); // [Enter]
    void SB23Click(); // Пробел
    void SB63Click(); // Caps Lock
    // The sign keys and the letter keys, each named after its key (SB4 … SB61, Sd8).
    void signKeyClick(char sign);
    void letterKeyClick(char lowerCaseLetter);

    QToolButton* key(const char* name) const;
    bool capsLock() const { return m_keyboard.capsLock(); }

    QFrame* TabControl1 = nullptr;
    QGroupBox* GroupBox1 = nullptr; // Знаки:
    QGroupBox* GroupBox2 = nullptr; // Буквы:
    QToolButton* SB62 = nullptr;
    QToolButton* SB66 = nullptr;
    QToolButton* SB23 = nullptr;
    QToolButton* SB63 = nullptr;
    QMenu* N1 = nullptr; // &Система
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;

protected:
    // The window has no close button, but a window manager may still close it: that goes
    // through the hiding steps, so the main window is never left disabled.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildKeys();
    void writeInput(const std::string& line);
    void guarded(const std::function<void()>& handler);

    TForm1& m_main;
    VirtualKeyboard m_keyboard;
    bool m_t1Running = false;
};

} // namespace talvir
