#pragma once

#include "talvir/input_aids/VirtualKeyboard.h"

#include <QMainWindow>
#include <string>

class QAction;
class QFrame;
class QGroupBox;
class QMenu;
class QToolButton;

namespace talvir {

class MainWindowLink;

// "Виртуальная клавиатура": the on-screen Russian keyboard. Every key edits the end of the
// main window's input line; the main window stays disabled while the keyboard is shown.
class KeyboardWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit KeyboardWindow(MainWindowLink& main, QWidget* parent = nullptr);

    // The last opening steps of the main window's "Вызвать виртуальную клавиатуру".
    // completionTail is what the keyboard's F5 appends until the next opening.
    void showKeyboard(const std::string& completionTail);
    const std::string& completionCopy() const { return m_completionCopy; }

    void initialise();
    void updateKeys();
    void hideKeyboard();   // С&крыть виртуальную клавиатуру
    void typeCompletion(); // F5: the completion copied at opening
    void backspace();      // Bcksp
    void sendLine();       // [Enter]
    void typeSpace();      // Пробел
    void toggleCapsLock(); // Caps Lock
    // The sign keys and the letter keys, each named after its key (SB4 … SB61, Sd8).
    void typeSign(char sign);
    void typeLetter(char lowerCaseLetter);

    QToolButton* key(const char* name) const;
    bool capsLock() const { return m_keyboard.capsLock(); }

    QFrame* m_keysPanel = nullptr;
    QGroupBox* m_signsBox = nullptr;   // Знаки:
    QGroupBox* m_lettersBox = nullptr; // Буквы:
    QToolButton* m_backspaceKey = nullptr;
    QToolButton* m_enterKey = nullptr;
    QToolButton* m_spaceKey = nullptr;
    QToolButton* m_capsLockKey = nullptr;
    QMenu* m_systemMenu = nullptr; // &Система
    QAction* m_hideAction = nullptr;
    QAction* m_completeAction = nullptr;

protected:
    // The window has no close button, but a window manager may still close it: that goes
    // through the hiding steps, so the main window is never left disabled.
    void closeEvent(QCloseEvent* event) override;
    // The arrow keys move the focus from key to key.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildKeys();
    void moveKeyFocus(QToolButton* from, int arrow);
    void writeInput(const std::string& line);
    void guarded(const std::function<void()>& handler);

    MainWindowLink& m_main;
    VirtualKeyboard m_keyboard;
    bool m_followingInput = false;
    std::string m_completionCopy;
};

} // namespace talvir
