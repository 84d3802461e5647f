#include "talvir/gui/MainWindow.h"

#include "qtplatform/QtText.h"
#include "talvir/gui/EditorWindow.h"
#include "talvir/gui/SpinEdit.h"
#include "talvir/pacing/ExternalFileSettings.h"

#include <QAction>
#include <QFileSystemWatcher>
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
    const auto& fields = m_ctx.editorFields;
    const auto result =
        m_selfTalk.tick(fields, [this](const std::string& file) { takeTurn(file); });
    m_enterButton->setEnabled(result.talkEnabled);
    // Until the file or the editor's fields change, further ticks would only read the file
    // again: the driver waits, still armed, without waking the program.
    if (result.waitsForChange && m_timers.armed(Timer::SelfTalk)) {
        watchSelfTalkFile(fields.path);
        m_timers.park(Timer::SelfTalk);
    }
}

void MainWindow::watchSelfTalkFile(const std::string& path)
{
    if (!m_selfTalkWatch) {
        m_selfTalkWatch = new QFileSystemWatcher(this);
        connect(m_selfTalkWatch, &QFileSystemWatcher::fileChanged, this,
                [this] { wakeSelfTalk(); });
        connect(m_selfTalkWatch, &QFileSystemWatcher::directoryChanged, this,
                [this] { wakeSelfTalk(); });
    }
    if (!m_selfTalkWatch->files().isEmpty())
        m_selfTalkWatch->removePaths(m_selfTalkWatch->files());
    if (!m_selfTalkWatch->directories().isEmpty())
        m_selfTalkWatch->removePaths(m_selfTalkWatch->directories());
    if (path.empty())
        return;
    // The file when it is there, and its folder, or the nearest folder above that exists,
    // where it or the missing folder would appear.
    std::filesystem::path at = m_ctx.dir.resolve(path);
    QStringList watched;
    std::error_code ec;
    if (std::filesystem::exists(at, ec))
        watched << QString::fromStdString(at.string());
    for (at = at.parent_path(); !at.empty(); at = at.parent_path()) {
        if (std::filesystem::is_directory(at, ec)) {
            watched << QString::fromStdString(at.string());
            break;
        }
        if (at == at.parent_path())
            break;
    }
    if (!watched.isEmpty())
        m_selfTalkWatch->addPaths(watched);
}

void MainWindow::wakeSelfTalk()
{
    m_timers.wake(Timer::SelfTalk);
}

} // namespace talvir
