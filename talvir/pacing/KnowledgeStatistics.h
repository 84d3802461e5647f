#pragma once

#include "common/LineFile.h"
#include "talvir/core/Context.h"

#include <functional>
#include <string>

namespace talvir {

// The numbers of the submenu "Подробнее о базе:": incoming expressions (the lines of
// "Base\Words.Dat"), outgoing ones (the lines of the canned-line files and pools, plus
// every answer stored in the knowledge base) and their total.
class KnowledgeStatistics {
public:
    enum class Item { Incoming, Outgoing, Total }; // the three items of the menu
    using Append = std::function<void(Item, const std::string& suffix)>;

    explicit KnowledgeStatistics(Context& ctx) : m_ctx(ctx) {}

    // The tick of Timer::Statistics. The count is taken once per run: Timer::Statistics is disarmed
    // first and is not retried after a failure (which is thrown), and an item that has its number
    // never gets a second one. When a file cannot be read the count stops there, with the incoming
    // item already extended and the outgoing and total items not.
    void countStatistics(const Append& append);

    static long long outgoingIn(const Lines& words);
    static std::string suffix(long long number); // " [" number "]"

private:
    Context& m_ctx;
    bool m_incomingShown = false;
    bool m_outgoingShown = false;
};

} // namespace talvir
