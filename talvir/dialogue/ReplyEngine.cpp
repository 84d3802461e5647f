#include "talvir/dialogue/ReplyEngine.h"

#include "common/Cp1251.h"
#include "common/TextFiles.h"
#include "talvir/core/DialogueOutput.h"
#include "talvir/core/Draw.h"
#include "talvir/dialogue/KbLine.h"
#include "talvir/dialogue/KbLookup.h"
#include "talvir/dialogue/KnowledgeBase.h"
#include "talvir/dialogue/Learning.h"
#include "talvir/dialogue/PhraseText.h"
#include "talvir/dialogue/ReservedGuard.h"
#include "talvir/dialogue/Screening.h"

#include <optional>

namespace talvir {
namespace {

constexpr size_t kLongPhrase = 110;

// The hourglass for the length of the turn, gone also when the turn fails.
class Hourglass {
public:
    explicit Hourglass(BusyCursor& cursor) : m_cursor(cursor) { m_cursor.setBusy(true); }
    ~Hourglass() { restore(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
    void restore()
    {
        if (m_busy)
            m_cursor.setBusy(false);
        m_busy = false;
    }

private:
    BusyCursor& m_cursor;
    bool m_busy = true;
};

// What the rules decide in one turn, applied to the dialogue state only once the reply
// has been shown.
struct Decision {
    std::string answer;
    std::string tail;
    bool fallbackReply = false;
    std::optional<std::int32_t> branchDepth;
    std::optional<std::int32_t> answeredLine;
    std::optional<bool> farewell; // arm (true) or disarm (false) Timer::Farewell
    ReplyReason reason;
};

void takeAnswer(Decision& d, const KnowledgeBase& kb, size_t index, RandomSource& random,
                ReplyReason::Rule rule)
{
    ChosenAnswer chosen = chooseAnswer(kb[index], random);
    d.answer = std::move(chosen.text);
    d.tail = std::move(chosen.tail);
    d.answeredLine = static_cast<std::int32_t>(index);
    const std::string_view line = kb[index];
    d.reason = {rule, "Base\\Words.Dat", index + 1, std::string(parseKbLine(line).key),
                std::string(line.substr(line.find('^') + 1))};
}

// Branches below the last answered line, then whole keys, then key words.
bool lookUp(Context& ctx, const std::string& upperPhrase, Decision& d)
{
    KnowledgeBase kb(ctx.knowledgeBase);
    kb.refresh(ctx.dir);
    if (kb.longIndexBuildAhead()) {
        ctx.cursor.longWorkAhead();
        // The check a learning turn makes of the whole copy is made in this announced turn
        // too, so the first phrase learned on a large base reads no more of it than any other.
        kb.rewritable();
    }
    const DialogueState& s = ctx.state;
    if (s.branchDepth > 0) {
        if (const auto branch = kb.branchScan(upperPhrase, s.answeredLine, s.branchDepth)) {
            takeAnswer(d, kb, *branch, ctx.random, ReplyReason::Rule::Branch);
            d.branchDepth = s.branchDepth + 1;
            return true; // a branch answer leaves the farewell timer alone
        }
        d.branchDepth = 0;
    }
    auto rule = ReplyReason::Rule::KeyPass;
    auto line = kb.keyPass(upperPhrase);
    if (!line) {
        rule = ReplyReason::Rule::WordPass;
        line = kb.wordPass(upperPhrase);
    }
    if (!line)
        return false;
    takeAnswer(d, kb, *line, ctx.random, rule);
    d.branchDepth = 1;
    d.farewell = kb[*line].back() == '@';
    return true;
}

} // namespace

ReplyEngine::ReplyEngine(Context& ctx, DialogueOutput& output) : m_ctx(ctx), m_output(output) {}

ReplyEngine::Sent ReplyEngine::send(const std::string& inputText, const std::string& externalFile)
{
    // A line sent before the guard reached its reserved character is refused as the guard
    // would refuse it; phrases from the external file are cleaned by the turn instead.
    if (m_ctx.mode == DialogueMode::CpuUser && ReservedGuard::holdsReserved(inputText))
        return Sent::Refused;
    return takeTurn(inputText, externalFile) ? Sent::Turn : Sent::NoTurn;
}

bool ReplyEngine::takeTurn(const std::string& inputText, const std::string& externalFile)
{
    std::string phrase;
    if (m_ctx.mode == DialogueMode::CpuCpu) {
        // A peer program may write anything; what would break the knowledge base goes.
        if (m_ctx.loadtxtCpuCpu.empty())
            return false;
        phrase = ReservedGuard::withoutReserved(m_ctx.loadtxtCpuCpu.front());
    } else {
        if (ReservedGuard::holdsReserved(inputText))
            return false;
        phrase = inputText;
    }
    if (phrase.empty())
        return false;

    DialogueState& state = m_ctx.state;
    RandomSource& random = m_ctx.random;
    random.reseed();
    const int remarkDraw = random.draw(1, 3);
    state.remarkDraw = remarkDraw;
    Hourglass hourglass(m_ctx.cursor);

    const size_t rawLength = phrase.size();
    const std::string userPhrase = normalisePhrase(phrase);
    m_output.showUserLine(userPhrase);

    Decision d;
    const std::string upperPhrase = cp1251::upper(userPhrase);
    if (upperPhrase == cp1251::upper(state.previousUserPhrase)) {
        d.answer = drawLine(random, readLines(m_ctx.dir, "Base\\Povtor.Dat"));
        d.fallbackReply = true;
        d.reason = {ReplyReason::Rule::Repetition, "Base\\Povtor.Dat"};
    } else if (Screening::censored(upperPhrase)) {
        d.answer = Screening::censor(m_ctx.dir, random, userPhrase,
                                     {m_ctx.clock.stamp(), state.dialogueId, &m_ctx.dialogueLock});
        d.reason = {ReplyReason::Rule::Screening, "Base\\X.Dat"};
    } else {
        const bool keepOutOfPools = Screening::keepOutOfPools(upperPhrase);
        d.fallbackReply = true;
        const int longDraw = random.draw(1, 6);
        const bool longRuleApplies = longDraw != 2 && longDraw != 6;
        if (longRuleApplies && userPhrase.size() >= kLongPhrase) {
            d.answer = drawLine(random, readLines(m_ctx.dir, "Base\\BigString.Dat"));
            d.reason = {ReplyReason::Rule::LongPhrase, "Base\\BigString.Dat"};
        } else if (lookUp(m_ctx, upperPhrase, d)) {
            d.fallbackReply = false;
        } else {
            const std::string now = m_ctx.clock.stamp();
            d.answer = handleUnknownPhrase(
                m_ctx.dir, m_ctx.knowledgeBase, random,
                {userPhrase, rawLength, keepOutOfPools, remarkDraw, state.previousAnswer},
                {now, state.dialogueId, &m_ctx.dialogueLock});
            d.reason = {ReplyReason::Rule::Pool,
                        userPhrase.back() == '?' ? "Base\\W1.Dat" : "Base\\W2.Dat"};
        }
    }

    // Output.
    const std::string answer = m_output.applyRepeatSuffix(d.answer);
    m_output.showProgramLine(answer, Player::MP2);
    state.userPhrase = userPhrase;
    state.currentAnswer = answer;
    state.answerTail = d.tail;
    state.lastReason = std::move(d.reason);
    state.lastReason.repeatSuffix = answer != d.answer;
    if (d.branchDepth)
        state.branchDepth = *d.branchDepth;
    if (d.answeredLine)
        state.answeredLine = *d.answeredLine;
    if (d.farewell)
        *d.farewell ? m_ctx.timers.arm(Timer::Farewell) : m_ctx.timers.disarm(Timer::Farewell);
    if (!d.tail.empty() && random.draw(1, 2) == 1)
        m_ctx.timers.arm(Timer::TailLine);
    hourglass.restore();
    if (d.fallbackReply) {
        if (remarkDraw == 1)
            m_ctx.timers.arm(Timer::Remark);
        else
            m_ctx.timers.disarm(Timer::Remark);
    }
    if (m_ctx.mode == DialogueMode::CpuCpu) {
        // The reply, without its tail, becomes the next phrase of the conversation.
        m_ctx.loadtxtCpuCpu = Lines{answer};
        writeLines(m_ctx.dir, externalFile, m_ctx.loadtxtCpuCpu);
    }
    state.previousUserPhrase = userPhrase;
    state.previousAnswer = answer;
    state.restartIdleCount();
    return true;
}

} // namespace talvir
