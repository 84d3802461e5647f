// The main window's handlers for the lines the program says by itself, the dialogue log,
// the intro shake, the farewell and the knowledge-base numbers. The rules live in
// talvir/pacing; these handlers only move the window and touch its widgets.
#include "qtplatform/QtText.h"
#include "talvir/gui/MainWindow.h"

#include "talvir/gui/WindowSystem.h"
#include "talvir/shell/MainWindowRules.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <chrono>
#include <thread>

namespace talvir {
namespace {

// The smallest outer size a window with a caption bar may take.
constexpr int kSmallestWidth = 112;
constexpr int kSmallestHeight = 27;

void setTopMenusEnabled(std::initializer_list<QMenu*> menus, bool enabled)
{
    for (QMenu* m : menus)
        m->menuAction()->setEnabled(enabled);
}

} // namespace

void MainWindow::countIdleSecond()
{
    m_repeats.run("countIdleSecond", [this] { m_programLines.countIdleSecond(); });
}

namespace {
constexpr int kIdleTickMs = 1000;    // the interval of Timer::IdleCount
constexpr int kLowestThreshold = 90; // no idle prompt before this many ticks
} // namespace

void MainWindow::startIdleCount()
{
    m_idleOrigin = steadyNow();
    m_idleTicksCounted = 0;
    scheduleIdle();
}

std::chrono::steady_clock::time_point MainWindow::steadyNow() const
{
    return m_services.steadyNow ? m_services.steadyNow() : std::chrono::steady_clock::now();
}

std::int64_t MainWindow::idleTicksElapsed() const
{
    const auto elapsed = steadyNow() - m_idleOrigin;
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / kIdleTickMs;
}

void MainWindow::scheduleIdle()
{
    m_idleSeen = m_ctx.state.idleTicks;
    m_idleRestartsSeen = m_ctx.state.idleRestarts;
    if (!m_timers.armed(Timer::IdleCount)) {
        m_idleTimer->stop();
        return;
    }
    // The next tick that can bring the prompt: the one that lifts the count to the lowest
    // threshold, or the next one once it is there.
    const std::int64_t due =
        m_idleTicksCounted + std::max<std::int64_t>(1, kLowestThreshold - m_ctx.state.idleTicks);
    m_idleWakeAt = m_idleOrigin + std::chrono::milliseconds(due * kIdleTickMs);
    const auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_idleWakeAt - steadyNow());
    m_idleTimer->start(static_cast<int>(std::max<std::int64_t>(0, wait.count())));
}

std::optional<std::chrono::steady_clock::time_point> MainWindow::nextIdleWake() const
{
    if (!m_idleTimer->isActive())
        return std::nullopt;
    return m_idleWakeAt;
}

void MainWindow::syncIdle()
{
    if (!m_timers.armed(Timer::IdleCount))
        return;
    if (m_ctx.state.idleRestarts != m_idleRestartsSeen) {
        // A turn or the prompt started the count again, from wherever it stood (0 included,
        // as it stands between wake-ups): it counts from the next tick.
        m_idleTicksCounted = idleTicksElapsed();
    } else if (m_ctx.state.idleTicks == m_idleSeen) {
        return;
    }
    scheduleIdle();
}

void MainWindow::idleWake()
{
    if (m_ctx.state.idleRestarts != m_idleRestartsSeen) {
        syncIdle(); // a restart not yet seen: the seconds before it never count
        return;
    }
    const std::int64_t now = std::max(idleTicksElapsed(), m_idleTicksCounted + 1);
    // The ticks passed in silence only counted; the last one is a tick of Timer::IdleCount itself.
    const std::int64_t silent = now - m_idleTicksCounted - 1;
    auto& idle = m_ctx.state.idleTicks;
    if (idle < kLowestThreshold - 1)
        idle =
            static_cast<std::int32_t>(std::min<std::int64_t>(idle + silent, kLowestThreshold - 1));
    m_idleTicksCounted = now;
    m_idleSeen = m_ctx.state.idleTicks;
    guarded([this] { countIdleSecond(); });
    if (m_ctx.state.idleTicks == m_idleSeen && m_ctx.state.idleRestarts == m_idleRestartsSeen)
        scheduleIdle(); // a tick that failed and left the count: try again at the next one
}

void MainWindow::soundUnavailable()
{
    // Short enough for the panel's width; the hint says why.
    showInPanel0(Panel0::Notice, QStringLiteral("Звук недоступен"));
    m_statusPanels[0]->setToolTip(QStringLiteral("Звук недоступен: нет устройства вывода"));
}

void MainWindow::sayRemark()
{
    m_repeats.run("sayRemark", [this] { m_programLines.sayRemark(); });
}

void MainWindow::sayGreeting()
{
    m_repeats.run("sayGreeting", [this] { m_programLines.sayGreeting(); });
}

void MainWindow::sayTailLine()
{
    m_repeats.run("sayTailLine", [this] { m_programLines.sayTailLine(); });
}

void MainWindow::writeLogHeader()
{
    m_repeats.run("writeLogHeader", [this] { m_dialogueLog.writeLogHeader(); });
    armStartupOneShots();
}

void MainWindow::countStatistics()
{
    m_repeats.run("countStatistics", [this] {
        m_statistics.countStatistics(
            [this](KnowledgeStatistics::Item item, const std::string& suffix) {
                QAction* a = item == KnowledgeStatistics::Item::Incoming   ? m_incomingAction
                             : item == KnowledgeStatistics::Item::Outgoing ? m_outgoingAction
                                                                           : m_totalAction;
                a->setText(a->text() + gui::toQt(suffix));
            });
    });
}

void MainWindow::shakeIntro()
{
    m_repeats.run("shakeIntro", [this] {
        const auto steps = m_intro.begin();
        if (!steps) {
            // The switch reads NO, and only a new reading of the settings can change that
            // (a new dialogue, or the editor's save, both arm the intro again): the timer
            // waits without ticking.
            m_timers.park(Timer::IntroShake);
            return;
        }
        m_inputLine->setReadOnly(true);
        setTopMenusEnabled({m_systemMenu, m_settingsMenu, m_helpMenu, m_serviceMenu}, false);
        // Every jump within this one tick: the top edge first, then the left edge. Each
        // jump is sent to the display at once and held a moment, or only the last would
        // ever be seen.
        for (const ShakeStep& s : *steps) {
            move(frameGeometry().left(), s.y);
            move(s.x, s.y);
            if (gui::sendWindowMovesNow())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (const QScreen* screen =
                this->screen() ? this->screen() : QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - frameGeometry().center() + pos());
        m_inputLine->setReadOnly(false);
        setTopMenusEnabled({m_systemMenu, m_settingsMenu, m_helpMenu}, true);
        m_intro.finish();
        setTopMenusEnabled({m_serviceMenu}, true);
    });
}

void MainWindow::farewellTick()
{
    m_repeats.run("farewellTick", [this] {
        const Farewell::Tick tick = m_farewell.farewellTick();
        if (tick.leave) {
            exitProgram();
            return;
        }
        const QRect outer = frameGeometry();
        const WindowRect next =
            Farewell::shrink({outer.left(), outer.top(), outer.width(), outer.height()},
                             kSmallestWidth, kSmallestHeight);
        const QSize frameExtra = outer.size() - size();
        setFixedSize(std::max(1, next.width - frameExtra.width()),
                     std::max(1, next.height - frameExtra.height()));
        move(next.left, next.top);
        if (tick.cue)
            m_output.playCue(Player::MP, "Sound\\Close.wav");
    });
}

void MainWindow::newDialogue()
{
    // A knowledge base still missing is said once more, for this command; the one-shots
    // that the new dialogue arms then stay quiet about it.
    if (const auto missing = missingKnowledgeBase(m_ctx.dir)) {
        m_knowledgeBaseMissing = true;
        m_services.errors.reportWithDetail(missing->what(), missing->detail());
    }
    m_dialogueLog.newDialogue();
    m_inputLine->clear();
}

void MainWindow::exitProgram()
{
    // The window stays open, with its transcript, when the log cannot be written.
    m_dialogueLog.appendToFile();
    close();
}

} // namespace talvir
