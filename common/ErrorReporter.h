#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace talvir {

// Where failures go: a modal box in the windows, a recorder in tests.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    virtual void report(const std::string& message) = 0; // Windows-1251 text
    // A failure that says why: the system's reason, or what is wrong with a file. A reporter
    // without a place for it adds it below the message.
    virtual void reportWithDetail(const std::string& message, const std::string& detail)
    {
        report(detail.empty() ? message : message + "\n\n" + detail);
    }
};

// Runs one event handler: a TalvirError (or any other exception) ends the handler and is
// reported; what the handler did before stays done.
void runGuarded(ErrorReporter& reporter, const std::function<void()>& handler);

// For handlers that a timer calls again and again: a failure is reported once, and the
// same failure from the same source stays quiet until that source succeeds or fails
// differently.
class RepeatFilter {
public:
    explicit RepeatFilter(ErrorReporter& reporter) : m_reporter(reporter) {}
    // Returns true when the handler completed.
    bool run(const std::string& source, const std::function<void()>& handler);

private:
    struct Failure {
        std::string message;
        std::string detail;
        bool operator==(const Failure&) const = default;
    };
    ErrorReporter& m_reporter;
    std::map<std::string, Failure> m_lastFailure;
};

} // namespace talvir
