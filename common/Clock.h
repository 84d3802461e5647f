#pragma once

#include <string>

namespace talvir {

// Dates and times as the user's regional settings write them (Windows-1251 text).
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::string longTime() = 0;  // time of day, e.g. "14:05:09"
    virtual std::string shortDate() = 0; // e.g. "15.12.2026"
    // The local date and time in one fixed form, "2026-12-15 14:05:09", for records that
    // programs read back and sort whatever the locale.
    virtual std::string stamp();
};

// Formats with the user's LC_TIME; in the C/POSIX locale "%d.%m.%Y" and "%H:%M:%S".
class SystemClock final : public Clock {
public:
    std::string longTime() override;
    std::string shortDate() override;
};

} // namespace talvir
