#include "common/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace talvir {
namespace {

// Sets an environment variable for the length of a test and puts it back after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value, 1);
        ::tzset();
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
        ::tzset();
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

int secondsOfDay(const std::string& hhmmss)
{
    return std::stoi(hhmmss.substr(0, 2)) * 3600 + std::stoi(hhmmss.substr(3, 2)) * 60 +
           std::stoi(hhmmss.substr(6, 2));
}

std::string formattedNow(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    char buffer[32] = {};
    return std::string(buffer, std::strftime(buffer, sizeof buffer, format, &tm));
}

// The time of day and the date read the clock and the zone of each call, even when calls
// come within one second.
TEST(ClockSystem, TimeAndDateFollowTheZoneWithinOneSecond)
{
    ScopedEnv locale("LC_ALL", "C");
    SystemClock clock;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = std::time(nullptr);
        std::string utcTime;
        std::string utcDate;
        std::string expectedUtcTime;
        std::string eastTime;
        std::string eastDate;
        std::string expectedEastDate;
        {
            ScopedEnv zone("TZ", "UTC0");
            utcTime = clock.longTime();
            utcDate = clock.shortDate();
            expectedUtcTime = formattedNow("%H:%M:%S");
        }
        {
            ScopedEnv zone("TZ", "<+05>-5");
            eastTime = clock.longTime();
            eastDate = clock.shortDate();
            expectedEastDate = formattedNow("%d.%m.%Y");
        }
        if (std::time(nullptr) != before)
            continue; // the second turned between the calls: their texts cannot be compared
        EXPECT_EQ(utcTime, expectedUtcTime);
        ASSERT_EQ(eastTime.size(), 8u) << eastTime;
        EXPECT_EQ((secondsOfDay(eastTime) - secondsOfDay(utcTime) + 86400) % 86400, 5 * 3600)
            << utcTime << " then " << eastTime;
        EXPECT_EQ(eastDate, expectedEastDate);
        EXPECT_EQ(utcDate.size(), 10u) << utcDate;
        return;
    }
    FAIL() << "the clock's second kept turning between two calls";
}

} // namespace
} // namespace talvir
