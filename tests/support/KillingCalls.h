#pragma once

// Storage calls that stop the process dead (SIGKILL) just before one of them, for the crash
// tests' helper programs: `kill` is a number (the n-th call, from 1) or a call's text
// ("rename temp Words.Dat > Words.Dat"); empty: never.
#include "support/RecordingCalls.h"

#include <csignal>
#include <string>

namespace talvir::test {

class KillingCalls final : public RecordingCalls {
public:
    explicit KillingCalls(std::string kill) : m_kill(std::move(kill)) {}
    void before(const std::string& call, size_t index) override
    {
        if (m_kill.empty())
            return;
        const bool byNumber = m_kill.find_first_not_of("0123456789") == std::string::npos;
        if (byNumber ? std::to_string(index) == m_kill : call == m_kill)
            ::raise(SIGKILL);
    }

private:
    std::string m_kill;
};

} // namespace talvir::test
