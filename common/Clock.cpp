#include "common/Clock.h"

#include "common/Cp1251.h"

#include <cstdlib>
#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <string_view>

namespace talvir {
namespace {

const char* userTimeLocale()
{
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"})
        if (const char* value = std::getenv(var); value && *value)
            return value;
    return "C";
}

std::string format(nl_item item, const char* fallback)
{
    const std::string_view name = userTimeLocale();
    const bool plain = name == "C" || name == "POSIX" || name.starts_with("C.");
    locale_t loc = plain ? static_cast<locale_t>(nullptr)
                         : ::newlocale(LC_TIME_MASK, name.data(), static_cast<locale_t>(nullptr));
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    char buffer[128] = {};
    size_t n = 0;
    if (loc) {
        n = ::strftime_l(buffer, sizeof buffer, ::nl_langinfo_l(item, loc), &tm, loc);
        ::freelocale(loc);
    } else {
        n = std::strftime(buffer, sizeof buffer, fallback, &tm);
    }
    const std::string_view text(buffer, n);
    // Locales write UTF-8 here; the program's text is Windows-1251.
    if (auto converted = cp1251::fromUtf8(text))
        return *converted;
    return std::string(text);
}

} // namespace

std::string Clock::stamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    char buffer[32] = {};
    const size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    return std::string(buffer, n);
}

std::string SystemClock::longTime()
{
    return format(T_FMT, "%H:%M:%S");
}
std::string SystemClock::shortDate()
{
    return format(D_FMT, "%d.%m.%Y");
}

} // namespace talvir
