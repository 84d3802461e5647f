#pragma once

#include <QWidget>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace talvir {

class MainWindowLink;
namespace gui {
class SpinEdit;
}

// "Редактор": the settings of the external phrase file. The self-talk driver reads the
// fields directly, so what they hold is in force, confirmed or not.
class EditorWindow : public QWidget {
    Q_OBJECT
public:
    explicit EditorWindow(MainWindowLink& main, QWidget* parent = nullptr);

    // Shown by the main window's "Ре&дактор" with these field values.
    void showWith(const QString& path, int spin);
    // The restore command of the appearance settings; not a change of the user's.
    void restoreFields(const QString& path, int spin);

    void chooseEnterVariant();
    void chooseTimerVariant();
    void pathChanged();
    void periodChanged();
    void confirm(); // Хорошо
    void cancel();  // Отмена

    QFrame* m_bevel = nullptr;
    QGroupBox* m_pathBox = nullptr;
    QLineEdit* m_pathEdit = nullptr;
    QGroupBox* m_variantBox = nullptr;
    QRadioButton* m_enterVariant = nullptr;
    QRadioButton* m_timerVariant = nullptr;
    gui::SpinEdit* m_periodEdit = nullptr;
    QLabel* m_secondsLabel = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

protected:
    // The window manager's close goes the way of "Отмена".
    void closeEvent(QCloseEvent* event) override;

private:
    void leave();
    // Hands the fields as they stand to self-talk (Context::editorFields).
    void publishFields();

    MainWindowLink& m_main;
    bool m_restoring = false;
};

} // namespace talvir
