/*
 * Builds the bracketed counts appended to the knowledge-base menu items: incoming from the
 * knowledge base's size, outgoing from nine canned-line files plus the stored answers, with each
 * item extended at most once.
 */
#include "talvir/pacing/KnowledgeStatistics.h"

#include "common/TextFiles.h"
#include "talvir/dialogue/KnowledgeBase.h"

#include <algorithm>

namespace talvir {

std::string KnowledgeStatistics::suffix(long long number)
{
    return " [" + std::to_string(number) + "]";
}

long long KnowledgeStatistics::outgoingIn(const Lines& words)
{
    // Every stored answer ends with ";" or "|"; the first line holds none.
    long long count = 0;
    // Starting at 1 skips the first line; for example the lines "x", "a;b|" and "c;" count 2 + 1 =
    // 3.
    for (size_t i = 1; i < words.size(); ++i)
        count += static_cast<long long>(std::count_if(words[i].begin(), words[i].end(),
                                                      [](char c) { return c == ';' || c == '|'; }));
    return count;
}

void KnowledgeStatistics::countStatistics(const Append& append)
{
    m_ctx.timers.disarm(Timer::Statistics);
    if (m_incomingShown && m_outgoingShown)
        return;
    KnowledgeBase words(m_ctx.knowledgeBase);
    words.refresh(m_ctx.dir);
    const auto incoming = static_cast<long long>(words.size());
    // A run after one that failed while reading a canned file skips the incoming item, which is
    // already extended.
    if (!m_incomingShown) {
        append(Item::Incoming, suffix(incoming));
        m_incomingShown = true;
    }
    long long outgoing = 0;
    for (const char* name :
         {"Base\\AI.Dat", "Base\\Begin.Dat", "Base\\CPUpvt.Dat", "Base\\BigString.Dat",
          "Base\\Pause.Dat", "Base\\Povtor.Dat", "Base\\W1.Dat", "Base\\W2.Dat", "Base\\X.Dat"})
        outgoing += static_cast<long long>(readLines(m_ctx.dir, name).size());
    // The stored answers of the knowledge base are added on top of the line counts of the nine
    // files.
    outgoing += words.outgoing();
    append(Item::Outgoing, suffix(outgoing));
    append(Item::Total, suffix(incoming + outgoing));
    m_outgoingShown = true;
}

} // namespace talvir
