// The main window's handlers for the lines the program says by itself, the dialogue log,
// the intro shake, the farewell and the knowledge-base numbers. The rules live in
// talvir/pacing; these handlers only move the window and touch its widgets.
#include "qtplatform/QtText.h"
#include "talvir/gui/TForm1.h"

#include "talvir/gui/WindowSystem.h"
#include "talvir/shell/MainWindowRules.h"

#include <QGuiApplication>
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

void TForm1::T2Timer()
{
    m_repeats.run("T2Timer", [this] { m_programLines.countIdleSecond(); });
}

namespace {
constexpr int kIdleTickMs = 1000;    // the interval of T2
constexpr int kLowestThreshold = 90; // no idle prompt before this many ticks
} // namespace

void TForm1::startIdleCount()
{
    m_idleOrigin = std::chrono::steady_clock::now();
    m_idleTicksCounted = 0;
    scheduleIdle();
}

std::int64_t TForm1::idleTicksElapsed() const
{
    const auto elapsed = std::chrono::steady_clock::now() - m_idleOrigin;
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / kIdleTickMs;
}

void TForm1::scheduleIdle()
{
    m_idleSeen = m_ctx.state.idleTicks;
    if (!m_timers.armed(Timer::IdleCount)) {
        m_idleTimer->stop();
        return;
    }
    // The next tick that can bring the prompt: the one that lifts the count to the lowest
    // threshold, or the next one once it is there.
    const std::int64_t due =
        m_idleTicksCounted + std::max<std::int64_t>(1, kLowestThreshold - m_ctx.state.idleTicks);
    const auto at = m_idleOrigin + std::chrono::milliseconds(due * kIdleTickMs);
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
        at - std::chrono::steady_clock::now());
    m_idleTimer->start(static_cast<int>(std::max<std::int64_t>(0, wait.count())));
}

void TForm1::syncIdle()
{
    if (!m_timers.armed(Timer::IdleCount) || m_ctx.state.idleTicks == m_idleSeen)
        return;
    // A turn or the prompt started the count again: it counts from the next tick.
    if (m_ctx.state.idleTicks < m_idleSeen)
        m_idleTicksCounted = idleTicksElapsed();
    scheduleIdle();
}

void TForm1::idleWake()
{
    const std::int64_t now = std::max(idleTicksElapsed(), m_idleTicksCounted + 1);
    // The ticks passed in silence only counted; the last one is a tick of T2 itself.
    const std::int64_t silent = now - m_idleTicksCounted - 1;
    auto& idle = m_ctx.state.idleTicks;
    if (idle < kLowestThreshold - 1)
        idle =
            static_cast<std::int32_t>(std::min<std::int64_t>(idle + silent, kLowestThreshold - 1));
    m_idleTicksCounted = now;
    m_idleSeen = m_ctx.state.idleTicks;
    guarded([this] { T2Timer(); });
    if (m_ctx.state.idleTicks == m_idleSeen)
        scheduleIdle(); // a tick that failed and left the count: try again at the next one
}

void TForm1::T9Timer()
{
    m_repeats.run("T9Timer", [this] { m_programLines.sayRemark(); });
}

void TForm1::T10Timer()
{
    m_repeats.run("T10Timer", [this] { m_programLines.sayGreeting(); });
}

void TForm1::T13Timer()
{
    m_repeats.run("T13Timer", [this] { m_programLines.sayTailLine(); });
}

void TForm1::T12Timer()
{
    m_repeats.run("T12Timer", [this] { m_dialogueLog.writeLogHeader(); });
    armStartupOneShots();
}

void TForm1::T8Timer()
{
    m_repeats.run("T8Timer", [this] {
        m_statistics.countStatistics(
            [this](KnowledgeStatistics::Item item, const std::string& suffix) {
                QAction* a = item == KnowledgeStatistics::Item::Incoming   ? N18
                             : item == KnowledgeStatistics::Item::Outgoing ? N19
                                                                           : N20;
                a->setText(a->text() + gui::toQt(suffix));
            });
    });
}

void TForm1::T7Timer()
{
    m_repeats.run("T7Timer", [this] {
        const auto steps = m_intro.begin();
        if (!steps)
            return;
        Input->setReadOnly(true);
        setTopMenusEnabled({N1, N5, N11, N25}, false);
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
        Input->setReadOnly(false);
        setTopMenusEnabled({N1, N5, N11}, true);
        m_intro.finish();
        setTopMenusEnabled({N25}, true);
    });
}

void TForm1::T4Timer()
{
    m_repeats.run("T4Timer", [this] {
        const Farewell::Tick tick = m_farewell.farewellTick();
        if (tick.leave) {
            N4Click();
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

void TForm1::N2Click()
{
    // A knowledge base still missing is said once more, for this command; the one-shots
    // that the new dialogue arms then stay quiet about it.
    if (const auto missing = missingKnowledgeBase(m_ctx.dir)) {
        m_knowledgeBaseMissing = true;
        m_services.errors.reportWithDetail(missing->what(), missing->detail());
    }
    m_dialogueLog.newDialogue();
    Input->clear();
}

void TForm1::N4Click()
{
    // The window stays open, with its transcript, when the log cannot be written.
    m_dialogueLog.appendToFile();
    close();
}

} // namespace talvir
