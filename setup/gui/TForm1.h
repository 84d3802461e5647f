#pragma once

#include "common/ErrorReporter.h"
#include "common/WorkDir.h"
#include "setup/ConfigEditor.h"
#include "setup/SettingRules.h"

#include <QColor>
#include <QFont>
#include <QMainWindow>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QMenu;
class QToolButton;

namespace talvir::gui {
class DialogPort;
}

namespace setup {

using talvir::gui::DialogPort;

// The configuration window: two switches, five colour buttons and a font button, each of
// which writes one key of Config.ini at once. Nothing is saved at exit.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Runs FormCreate, as creating the window does.
    TForm1(talvir::WorkDir dir, talvir::ErrorReporter& errors, DialogPort& dialogs,
           QWidget* parent = nullptr);
    ~TForm1() override;

    // Handlers, public so tests can call them directly.
    void FormCreate();
    void CheckBox1Click();
    void CheckBox2Click();
    void SB1Click();
    void SB2Click();
    void SB3Click();
    void SB4Click();
    void SB5Click();
    void SB6Click();
    void N2Click();

    const ConfigEditor& config() const { return Config; }

    // Components, named as in the window's design.
    QFrame* Panel1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QToolButton* SB1 = nullptr;
    QToolButton* SB2 = nullptr;
    QToolButton* SB3 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QToolButton* SB4 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QToolButton* SB5 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QToolButton* SB6 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QComboBox* ComboBox4 = nullptr;
    QMenu* N1 = nullptr;   // Система
    QAction* N2 = nullptr; // Выход

    // What the shared dialogs hold: the last confirmed values of this run.
    QColor CD;
    QFont FD;

private:
    void buildControls();
    void buildMenu();
    void guarded(const std::function<void()>& handler);
    void colourClick(ColourButton button, const QComboBox* list);

    ConfigEditor Config;
    talvir::ErrorReporter& m_errors;
    DialogPort& m_dialogs;
};

} // namespace setup
