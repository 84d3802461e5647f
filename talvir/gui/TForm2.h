#pragma once

#include <QWidget>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace talvir {

class TForm1;
namespace gui {
class SpinEdit;
}

// "Редактор": the settings of the external phrase file. The self-talk driver reads the
// fields directly, so what they hold is in force, confirmed or not.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(TForm1& main, QWidget* parent = nullptr);

    // Shown by the main window's "Ре&дактор" with these field values.
    void showWith(const QString& path, int spin);
    // The restore command of the appearance settings; not a change of the user's.
    void restoreFields(const QString& path, int spin);

    void RB1Click();
    void RB2Click();
    void Edit1Change();
    void SpinEdit1Change();
    void Button1Click(); // Хорошо
    void Button2Click(); // Отмена

    QFrame* Bevel1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* RB1 = nullptr;
    QRadioButton* RB2 = nullptr;
    gui::SpinEdit* SpinEdit1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    // The window manager's close goes the way of "Отмена".
    void closeEvent(QCloseEvent* event) override;

private:
    void leave();

    TForm1& m_main;
    bool m_restoring = false;
};

} // namespace talvir
