#include "talvir/console/ConsoleSession.h"

#include "common/Cp1251.h"
#include "talvir/console/ConsoleInput.h"
#include "talvir/dialogue/LearnedUndo.h"

namespace talvir::console {
using namespace talvir::literals;
namespace {

// A follow-up that never ends (it cannot, with the timers' intervals above) must not hang a
// pipe: past this many ticks the rest waits for the next phrase.
constexpr int kMostTicksPerSettle = 100000;

} // namespace

ConsoleSession::ConsoleSession(WorkDir dir, RandomSource& random, Clock& clock, std::ostream& out,
                               std::ostream& err, ConsoleOptions options)
    : m_dir(std::move(dir)), m_out(out), m_err(err), m_options(options), m_reporter(err),
      m_ctx(m_dir, random, clock, m_timers, m_sound, m_pane, m_cursor, m_reporter)
{
    m_ctx.speech = options.speech;
    // The intervals of the main window's timers that a session without a window runs.
    const std::pair<Timer, int> intervals[] = {{Timer::IdleCount, 1000}, {Timer::Farewell, 1},
                                               {Timer::Remark, 1000},    {Timer::Greeting, 1},
                                               {Timer::LogHeader, 1},    {Timer::TailLine, 1}};
    for (const auto& [timer, interval] : intervals)
        m_timers.setInterval(timer, interval);
}

void ConsoleSession::start()
{
    runGuarded(m_reporter, [this] { m_ctx.configFile.load(m_ctx.dir); });
    // The log header comes before any line; its tick gives the greeting its chance.
    m_timers.arm(Timer::LogHeader);
    if (m_options.interactive)
        m_timers.arm(Timer::IdleCount);
}

void ConsoleSession::say(std::string_view utf8Line)
{
    if (m_left)
        return;
    if (command(utf8Line))
        return;
    const ConsoleLine line = takeConsoleLine(utf8Line);
    if (!line.refusal.empty()) {
        m_err << "talvir: " << line.refusal << std::endl;
        return;
    }
    if (line.phrase.empty())
        return; // Enter on an empty input line does nothing
    runGuarded(m_reporter, [&] { m_replyEngine.send(line.phrase); });
    print();
}

void ConsoleSession::runUntil(Millis moment)
{
    while (!m_left) {
        const auto timer = m_timers.takeDue(moment);
        if (!timer)
            break;
        tick(*timer);
    }
    m_timers.advanceTo(moment);
}

void ConsoleSession::settle()
{
    for (int ticks = 0; ticks < kMostTicksPerSettle && !m_left; ++ticks) {
        bool pending = false;
        for (int t = 1; t <= kTimerCount; ++t)
            pending = pending || (static_cast<Timer>(t) != Timer::IdleCount &&
                                  m_timers.armed(static_cast<Timer>(t)));
        if (!pending)
            return;
        const auto timer = m_timers.takeDue(*m_timers.nextDue());
        tick(*timer);
    }
}

void ConsoleSession::tick(Timer timer)
{
    switch (timer) {
    case Timer::IdleCount:
        run("countIdleSecond", [this] { m_programLines.countIdleSecond(); });
        break;
    case Timer::Remark:
        run("sayRemark", [this] { m_programLines.sayRemark(); });
        break;
    case Timer::Greeting:
        run("sayGreeting", [this] { m_programLines.sayGreeting(); });
        break;
    case Timer::TailLine:
        run("sayTailLine", [this] { m_programLines.sayTailLine(); });
        break;
    case Timer::LogHeader:
        run("writeLogHeader", [this] { m_dialogueLog.writeLogHeader(); });
        m_timers.arm(Timer::Greeting);
        break;
    case Timer::Farewell:
        run("farewellTick", [this] {
            const Farewell::Tick tick = m_farewell.farewellTick();
            if (tick.leave)
                leave();
            else if (tick.cue)
                m_output.playCue(Player::MP, "Sound\\Close.wav");
        });
        break;
    default:
        // The window's own timers (controls, guard, intro, menus) have nothing to do here.
        m_timers.disarm(timer);
        break;
    }
}

void ConsoleSession::run(const char* source, const std::function<void()>& handler)
{
    m_repeats.run(source, handler);
    print();
}

void ConsoleSession::leave()
{
    // As "Выход": when the log cannot be written the session stays.
    m_dialogueLog.appendToFile();
    m_left = true;
}

int ConsoleSession::finish()
{
    if (m_left)
        return 0;
    bool written = false;
    runGuarded(m_reporter, [&] {
        m_dialogueLog.appendToFile();
        written = true;
    });
    m_left = written;
    return written ? 0 : 1;
}

bool ConsoleSession::command(std::string_view utf8Line)
{
    while (!utf8Line.empty() && (utf8Line.back() == '\r' || utf8Line.back() == ' '))
        utf8Line.remove_suffix(1);
    if (utf8Line == ":why") {
        printText(m_ctx.state.lastReason.explain());
        return true;
    }
    if (utf8Line != ":undo")
        return false;
    runGuarded(m_reporter, [this] {
        bool passedOver = false;
        const auto changes = lastDialogueChanges(m_ctx.dir, m_ctx.state.dialogueId, &passedOver);
        if (changes.empty()) {
            printText(passedOver ? "Отменять нечего: изменения в журнале выученного сделаны "
                                   "в диалоге, который ещё идёт в другой копии программы."_cp
                                 : "Отменять нечего: в журнале выученного нет изменений."_cp);
            return;
        }
        const UndoPlan plan =
            undoLearned(m_ctx.dir, changes, m_ctx.clock.stamp(), m_ctx.state.dialogueId);
        // Lines may have moved: a branch is looked for below the answered line no more.
        m_ctx.state.branchDepth = 0;
        printText(plan.summary() + "\n" + plan.listing(true));
    });
    return true;
}

void ConsoleSession::printText(const std::string& cp1251Text)
{
    std::string text = cp1251::toUtf8(cp1251Text);
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    m_out << out << '\n';
    m_out.flush();
    if (!m_out)
        m_outputGone = true;
}

void ConsoleSession::print()
{
    const auto lines = m_pane.takeNew();
    if (lines.empty())
        return;
    // Each dialogue line of the pane was logged right after it was shown, so the newest
    // lines of the log are these lines in the log's form.
    size_t logged = 0;
    for (const auto& l : lines)
        logged += l.isMessage ? 0 : 1;
    const auto& log = m_ctx.log.lines;
    size_t next = log.size() >= logged ? log.size() - logged : log.size();
    for (const auto& l : lines) {
        if (l.isMessage) {
            m_out << cp1251::toUtf8(l.text) << '\n';
        } else if (m_options.transcript) {
            m_out << cp1251::toUtf8(next < log.size() ? log[next] : l.text) << '\n';
            ++next;
        } else {
            ++next;
            if (l.speaker == Speaker::Program)
                m_out << cp1251::toUtf8(l.text) << '\n';
        }
    }
    m_out.flush();
    if (!m_out)
        m_outputGone = true;
}

} // namespace talvir::console
