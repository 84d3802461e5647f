/*
 * Runs event handlers and hands whatever they throw to an ErrorReporter. attempt catches a
 * TalvirError as its message plus detail, and any other std::exception as its message alone.
 * deliver then calls report or reportWithDetail depending on whether a detail is present.
 * runGuarded reports every failure, while RepeatFilter remembers, for each source, the last
 * failure it reported.
 */
#include "common/ErrorReporter.h"

#include "common/Error.h"

#include <optional>

namespace talvir {
namespace {

struct Caught {
    std::string message;
    std::string detail;
};

// Runs the handler; returns the failure, or nullopt on success.
std::optional<Caught> attempt(const std::function<void()>& handler)
{
    try {
        handler();
        return std::nullopt;
    } catch (const TalvirError& e) {
        return Caught{e.what(), e.detail()};
    } catch (const std::exception& e) {
        return Caught{e.what(), {}};
    }
}

void deliver(ErrorReporter& reporter, const Caught& failure)
{
    if (failure.detail.empty())
        reporter.report(failure.message);
    else
        reporter.reportWithDetail(failure.message, failure.detail);
}

} // namespace

void runGuarded(ErrorReporter& reporter, const std::function<void()>& handler)
{
    if (auto failure = attempt(handler))
        deliver(reporter, *failure);
}

bool RepeatFilter::run(const std::string& source, const std::function<void()>& handler)
{
    auto failure = attempt(handler);
    if (!failure) {
        // Success forgets the source, so its next failure is reported even if it matches the old
        // one.
        m_lastFailure.erase(source);
        return true;
    }
    const Failure seen{failure->message, failure->detail};
    // For example, a first failure "A" is inserted and reported. A second "A" compares equal and
    // stays quiet. A "B" replaces it and is reported. Both message and detail take part in the
    // comparison.
    auto [it, fresh] = m_lastFailure.try_emplace(source, seen);
    if (fresh || !(it->second == seen)) {
        it->second = seen;
        deliver(m_reporter, *failure);
    }
    return false;
}

} // namespace talvir
