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
class SetupWindow : public QMainWindow {
    Q_OBJECT
public:
    // Runs initialise, as creating the window does.
    SetupWindow(talvir::WorkDir dir, talvir::ErrorReporter& errors, DialogPort& dialogs,
                QWidget* parent = nullptr);
    ~SetupWindow() override;

    // Handlers, public so tests can call them directly.
    void initialise();
    void toggleVisualEffect();
    void toggleSoundEffect();
    void chooseMainBackground();
    void choosePaneBackground();
    void chooseInputBackground();
    void chooseCaptionColour();
    void chooseLineColour();
    void chooseFont();
    void exitProgram();

    const ConfigEditor& config() const { return m_config; }

    // The window's parts. Each keeps its catalogue name as its object name, by which tests
    // find it; docs/ARCHITECTURE.md maps one to the other.
    QFrame* m_panel = nullptr;
    QCheckBox* m_visualEffectBox = nullptr;
    QCheckBox* m_soundEffectBox = nullptr;
    QGroupBox* m_backgroundBox = nullptr;
    QToolButton* m_mainBackgroundButton = nullptr;
    QToolButton* m_paneBackgroundButton = nullptr;
    QToolButton* m_inputBackgroundButton = nullptr;
    QGroupBox* m_fontBox = nullptr;
    QToolButton* m_captionColourButton = nullptr;
    QComboBox* m_captionList = nullptr;
    QToolButton* m_lineColourButton = nullptr;
    QComboBox* m_lineColourList = nullptr;
    QToolButton* m_fontButton = nullptr;
    QComboBox* m_fontTargetList = nullptr;
    QComboBox* m_fontPartList = nullptr;
    QMenu* m_systemMenu = nullptr;   // Система
    QAction* m_exitAction = nullptr; // Выход

    // What the shared dialogs hold: the last confirmed values of this run.
    QColor m_colour;
    QFont m_font;

private:
    void buildControls();
    void buildMenu();
    void guarded(const std::function<void()>& handler);
    void colourClick(ColourButton button, const QComboBox* list);

    ConfigEditor m_config;
    talvir::ErrorReporter& m_errors;
    DialogPort& m_dialogs;
};

} // namespace setup
