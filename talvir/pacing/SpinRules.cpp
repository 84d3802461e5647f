/*
 * Parses and clamps the editor's period field, and converts a confirmed period from seconds to
 * milliseconds within the same range.
 */
#include "talvir/pacing/SpinRules.h"

#include <algorithm>

namespace talvir::spin {

int limit(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, kMinimum, kMaximum));
}

int valueOf(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return kMinimum;
    long long value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return kMinimum;
        // Past the range the digits no longer matter: the value is the maximum anyway.
        value = std::min<long long>(value * 10 + (c - '0'), 10LL * kMaximum);
    }
    return limit(negative ? -value : value);
}

int confirmedPeriod(int seconds)
{
    return limit(static_cast<long long>(seconds) * 1000);
}

} // namespace talvir::spin
