/*
 * Drives the Cpu\Cpu mode. The two mode switches swap which of the state timer and the self-talk
 * driver runs. Each driver tick, and each ENTER, reads the external phrase file into loadtxtCpuCpu
 * under the file's lock and, when a phrase is there and a turn is due, calls the Turn callback.
 * Every failure goes through one repeat filter under a single source name.
 */
#include "talvir/pacing/SelfTalk.h"

#include "common/Cp1251.h"
#include "common/Error.h"
#include "common/FileLock.h"
#include "common/TextFiles.h"
#include "talvir/core/Context.h"

namespace talvir {
using namespace literals;

namespace {
const std::string kFailureSource = "external phrase file";
} // namespace

SelfTalk::SelfTalk(Context& ctx) : m_ctx(ctx), m_failures(ctx.errors) {}

SelfTalk::ModeView SelfTalk::switchToCpuCpu()
{
    m_ctx.timers.disarm(Timer::ControlState);
    m_ctx.pane.appendMessage("Сервис:   // Режим диалога Cpu\\Cpu."_cp, kMessageColour);
    m_ctx.mode = DialogueMode::CpuCpu;
    m_ctx.timers.arm(Timer::SelfTalk);
    return {"Режим Cpu\\Cpu"_cp, false, true, false};
}

SelfTalk::ModeView SelfTalk::switchToCpuUser()
{
    m_ctx.timers.arm(Timer::ControlState);
    m_ctx.pane.appendMessage("Сервис:   // Режим диалога Cpu\\User."_cp, kMessageColour);
    m_ctx.pane.appendMessage("", kMessageColour);
    m_ctx.mode = DialogueMode::CpuUser;
    m_ctx.timers.disarm(Timer::SelfTalk);
    return {"Режим Cpu\\User"_cp, true, false, true};
}

SelfTalk::TickResult SelfTalk::tick(const Fields& fields, const Turn& turn)
{
    TickResult result;
    // The period governs the retries as well: a missing file is not polled faster than
    // the turns would follow each other.
    if (fields.timerVariant)
        m_ctx.timers.setInterval(Timer::SelfTalk, fields.spinValue);
    // Talk is enabled only in the ENTER variant, where the user's ENTER takes the turn instead of
    // the timer.
    result.talkEnabled = !fields.timerVariant;
    bool phraseFound = false;
    result.turnTaken = readAndTurn(fields.path, fields.timerVariant, turn, &phraseFound);
    // A turn that failed after finding its phrase is tried again at the next tick.
    result.waitsForChange = !fields.timerVariant || !phraseFound;
    return result;
}

bool SelfTalk::enterPressed(const std::string& path, const Turn& turn)
{
    return readAndTurn(path, true, turn);
}

bool SelfTalk::readAndTurn(const std::string& path, bool takeTurn, const Turn& turn,
                           bool* phraseFound)
{
    bool taken = false;
    m_failures.run(kFailureSource, [&] {
        // Cleared first, so a failed read or an empty path leaves no stale phrase from an earlier
        // tick.
        m_ctx.loadtxtCpuCpu.clear();
        // An empty path is thrown as a file that cannot be opened and is reported through the
        // filter like any other failure.
        if (path.empty())
            throw TalvirError::cannotOpen(path);
        FileLock lock(m_ctx.dir.resolve(path));
        m_ctx.loadtxtCpuCpu = readLines(m_ctx.dir, path);
        if (m_ctx.loadtxtCpuCpu.empty() || m_ctx.loadtxtCpuCpu.front().empty())
            return;
        if (phraseFound)
            *phraseFound = true;
        if (!takeTurn)
            return;
        turn(path);
        taken = true;
    });
    return taken;
}

} // namespace talvir
