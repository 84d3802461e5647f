#include "talvir/gui/MainWindow.h"

#include "qtplatform/QtText.h"
#include "talvir/gui/EditorWindow.h"
#include "talvir/gui/SpinEdit.h"
#include "talvir/pacing/ExternalFileSettings.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The main window's self-talk: the mode commands, the editor and the driver tick.
namespace talvir {
using gui::toQt;

void MainWindow::openEditor()
{
    const auto fields = ExternalFileSettings(m_ctx).open();
    setEnabled(false);
    keepAbove(*m_editorWindow);
    m_editorWindow->showWith(toQt(fields.path), fields.spin);
}

void MainWindow::switchToCpuCpu()
{
    const auto view = m_selfTalk.switchToCpuCpu();
    setStatusPanel(2, toQt(view.statusText));
    m_cpuUserAction->setChecked(view.cpuUserChecked);
    m_cpuCpuAction->setChecked(view.cpu31Checked);
}

void MainWindow::switchToCpuUser()
{
    const auto view = m_selfTalk.switchToCpuUser();
    if (view.emptyInput)
        m_inputLine->clear();
    setStatusPanel(2, toQt(view.statusText));
    m_cpuUserAction->setChecked(view.cpuUserChecked);
    m_cpuCpuAction->setChecked(view.cpu31Checked);
}

void MainWindow::selfTalkTick()
{
    const auto result =
        m_selfTalk.tick(m_ctx.editorFields, [this](const std::string& file) { takeTurn(file); });
    m_enterButton->setEnabled(result.talkEnabled);
}

} // namespace talvir
