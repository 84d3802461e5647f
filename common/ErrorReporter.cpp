#include "common/ErrorReporter.h"

#include "common/Error.h"

#include <optional>

namespace talvir {
namespace {

// Runs the handler; returns the failure message, or nullopt on success.
std::optional<std::string> attempt(const std::function<void()>& handler)
{
    try {
        handler();
        return std::nullopt;
    } catch (const TalvirError& e) {
        return std::string(e.what());
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

} // namespace

void runGuarded(ErrorReporter& reporter, const std::function<void()>& handler)
{
    if (auto failure = attempt(handler))
        reporter.report(*failure);
}

bool RepeatFilter::run(const std::string& source, const std::function<void()>& handler)
{
    auto failure = attempt(handler);
    if (!failure) {
        m_lastFailure.erase(source);
        return true;
    }
    auto [it, fresh] = m_lastFailure.try_emplace(source, *failure);
    if (fresh || it->second != *failure) {
        it->second = *failure;
        m_reporter.report(*failure);
    }
    return false;
}

} // namespace talvir
