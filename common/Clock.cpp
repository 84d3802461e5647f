/*
 * Produces the current date and time as text: a fixed sortable stamp, plus the locale's own time
 * and date formats converted to Windows-1251. The locale name is the first non-empty value of
 * LC_ALL, LC_TIME or LANG, else "C". format reformats only when the second, that name or TZ has
 * changed since the last call on its cache.
 */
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

std::string formatNow(std::time_t now, std::string_view name, nl_item item, const char* fallback)
{
    // Names such as "C.UTF-8" also count as plain, so they skip newlocale and use the fallback
    // pattern.
    const bool plain = name == "C" || name == "POSIX" || name.starts_with("C.");
    const std::string nameText(name);
    locale_t loc =
        plain ? static_cast<locale_t>(nullptr)
              : ::newlocale(LC_TIME_MASK, nameText.c_str(), static_cast<locale_t>(nullptr));
    std::tm tm{};
    ::localtime_r(&now, &tm);
    char buffer[128] = {};
    size_t n = 0;
    // A null loc means either a plain name or a failed newlocale; both use the fixed fallback
    // pattern.
    if (loc) {
        n = ::strftime_l(buffer, sizeof buffer, ::nl_langinfo_l(item, loc), &tm, loc);
        ::freelocale(loc);
    } else {
        n = std::strftime(buffer, sizeof buffer, fallback, &tm);
    }
    // strftime returns 0 when the text would not fit in the buffer, which gives an empty string.
    const std::string_view text(buffer, n);
    // Locales write UTF-8 here; the program's text is Windows-1251.
    if (auto converted = cp1251::fromUtf8(text))
        return *converted;
    return std::string(text);
}

// The text of the current second is formatted once: a turn writes two log lines and the
// window's clock asks again within the second. Another second, another locale or another
// time zone formats anew.
struct Formatted {
    // A fresh cache never matches, because its locale is empty and userTimeLocale never returns an
    // empty name.
    std::time_t second = -1;
    std::string locale;
    std::string zone;
    std::string text;
};

std::string format(Formatted& cached, nl_item item, const char* fallback)
{
    const std::time_t now = std::time(nullptr);
    const std::string_view name = userTimeLocale();
    const char* zoneValue = std::getenv("TZ");
    const std::string_view zone = zoneValue ? zoneValue : "";
    if (cached.second != now || cached.locale != name || cached.zone != zone) {
        cached.text = formatNow(now, name, item, fallback);
        cached.second = now;
        cached.locale.assign(name);
        cached.zone.assign(zone);
    }
    return cached.text;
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
    // Each method keeps its own cache per thread, so the time and the date never overwrite each
    // other's text.
    thread_local Formatted cached;
    return format(cached, T_FMT, "%H:%M:%S");
}
std::string SystemClock::shortDate()
{
    thread_local Formatted cached;
    return format(cached, D_FMT, "%d.%m.%Y");
}

} // namespace talvir
