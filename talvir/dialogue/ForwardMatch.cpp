/*
 * Implements the forward phrase matcher as one scan used two ways. One form upper-cases each
 * phrase character as it reads it; the other takes a phrase the caller has already upper-cased.
 */
#include "talvir/dialogue/ForwardMatch.h"

#include "common/Cp1251.h"

namespace talvir {
namespace {

template <typename Upper>
int scan(std::string_view phrase, std::string_view pattern, int from, Upper upper)
{
    if (pattern.empty())
        return 0;
    size_t matched = 0;
    // `from` counts from 1, so 3 starts at index 2; 0 and 1 both start at index 0.
    for (size_t i = from > 1 ? static_cast<size_t>(from - 1) : 0; i < phrase.size(); ++i) {
        if (upper(phrase[i]) == pattern[matched]) {
            if (++matched == pattern.size())
                return static_cast<int>(i + 1);
        } else {
            matched = 0;
        }
    }
    return 0;
}

} // namespace

int forwardMatch(std::string_view phrase, std::string_view pattern, int from)
{
    return scan(phrase, pattern, from, [](char c) { return cp1251::toUpper(c); });
}

int forwardMatchUpper(std::string_view upperPhrase, std::string_view pattern, int from)
{
    return scan(upperPhrase, pattern, from, [](char c) { return c; });
}

} // namespace talvir
