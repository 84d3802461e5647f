#include "talvir/pacing/ProgramLines.h"

#include "common/Error.h"
#include "common/TextFiles.h"
#include "talvir/core/Draw.h"

#include <utility>

namespace talvir {
namespace {

// Runs its action when the tick ends, whether the line was said or failed.
template <class F> class AtTickEnd {
public:
    explicit AtTickEnd(F f) : m_f(std::move(f)) {}
    ~AtTickEnd() { m_f(); }
    AtTickEnd(const AtTickEnd&) = delete;
    AtTickEnd& operator=(const AtTickEnd&) = delete;

private:
    F m_f;
};

} // namespace

void ProgramLines::sayGreeting()
{
    m_ctx.random.reseed();
    if (m_ctx.random.draw(1, 3) != 1) {
        m_ctx.timers.disarm(Timer::Greeting);
        return;
    }
    AtTickEnd done([this] { m_ctx.timers.disarm(Timer::Greeting); });
    const Lines greetings = readLines(m_ctx.dir, "Base\\Begin.dat");
    m_ctx.cursor.setBusy(true);
    m_ctx.state.currentAnswer = drawLine(m_ctx.random, greetings);
    m_ctx.cursor.setBusy(false);
    m_output.showProgramLine(m_ctx.state.currentAnswer, Player::MP);
    m_ctx.state.lastReason = {ReplyReason::Rule::Greeting, "Base\\Begin.dat"};
}

void ProgramLines::countIdleSecond()
{
    m_ctx.random.reseed();
    const int threshold = m_ctx.random.draw(90, 120);
    auto& idle = m_ctx.state.idleTicks;
    ++idle;
    if (idle < threshold)
        return;
    AtTickEnd done([this] { m_ctx.state.restartIdleCount(); });
    const Lines prompts = readLines(m_ctx.dir, "Base\\Pause.Dat");
    const std::string prompt = drawLine(m_ctx.random, prompts);
    m_ctx.state.currentAnswer = m_output.applyRepeatSuffix(prompt);
    ReplyReason reason{ReplyReason::Rule::IdlePrompt, "Base\\Pause.Dat"};
    reason.repeatSuffix = m_ctx.state.currentAnswer != prompt;
    m_output.showProgramLine(m_ctx.state.currentAnswer, Player::MP2,
                             DialogueOutput::CueOrder::After);
    m_ctx.state.lastReason = std::move(reason);
}

void ProgramLines::sayRemark()
{
    auto& count = m_ctx.state.delayTicks;
    count += kRemarkStep;
    if (count != kRemarkDue)
        return;
    m_ctx.cursor.setBusy(true);
    AtTickEnd done([this, &count] {
        m_ctx.cursor.setBusy(false);
        count = 0;
        m_ctx.timers.disarm(Timer::Remark);
    });
    const Lines remarks = readLines(m_ctx.dir, "Base\\AI.dat");
    // The first line of the file is never said.
    if (remarks.size() < 2)
        throw TalvirError::listIndexOutOfBounds(static_cast<long>(remarks.size()));
    const int index = m_ctx.random.draw(1, static_cast<int>(remarks.size()) - 1);
    const std::string& remark = remarks[static_cast<size_t>(index)];
    const std::string line = m_output.applyRepeatSuffix(remark);
    m_output.showProgramLine(line, Player::MP);
    m_ctx.state.lastReason = {ReplyReason::Rule::Remark, "Base\\AI.dat",
                              static_cast<size_t>(index) + 1};
    m_ctx.state.lastReason.repeatSuffix = line != remark;
}

void ProgramLines::sayTailLine()
{
    m_ctx.random.reseed();
    const int interval = 100 + m_ctx.random.draw(0, 999);
    m_ctx.timers.setInterval(Timer::TailLine, interval);
    auto& count = m_ctx.state.delayTicks;
    count += kTailStep;
    if (count < interval)
        return;
    AtTickEnd done([this, &count] {
        m_ctx.timers.disarm(Timer::TailLine);
        count = 0;
    });
    // The tail of the latest turn, whatever turn armed the timer. When that turn had no
    // tail there is nothing to say: the timer ends as if it had spoken.
    if (m_ctx.state.answerTail.empty())
        return;
    m_output.showProgramLine(m_ctx.state.answerTail, Player::MP);
    // The tail came with the answer the latest turn took from the knowledge base.
    ReplyReason reason = m_ctx.state.lastReason;
    reason.rule = ReplyReason::Rule::TailLine;
    reason.repeatSuffix = false;
    m_ctx.state.lastReason = std::move(reason);
}

} // namespace talvir
