/*
 * Splits one knowledge-base line into its underscore depth, key and answer flags, and counts
 * non-empty lines as branches or main phrases by their first character.
 */
#include "talvir/dialogue/KbLine.h"

namespace talvir {

KbLine parseKbLine(std::string_view line)
{
    KbLine result;
    size_t i = 0;
    while (i < line.size() && line[i] == '_')
        ++i;
    result.depth = static_cast<int>(i);
    // The key runs from the end of the underscores to the first "^", so "__HI^a;" gives depth 2
    // and key "HI".
    const auto caret = line.find('^', i);
    if (caret == std::string_view::npos)
        return result;
    result.isEntry = true;
    result.key = line.substr(i, caret - i);
    // Only a ";" after the "^" counts, so "KEY^text" has no answers.
    result.hasAnswers =
        caret + 1 < line.size() && line.find(';', caret + 1) != std::string_view::npos;
    result.endMarker = !line.empty() && line.back() == '@';
    return result;
}

KbCounts countPhrases(const Lines& lines)
{
    KbCounts counts;
    for (const auto& line : lines) {
        if (line.empty())
            continue;
        if (line.front() == '_')
            ++counts.branches;
        else
            ++counts.mainPhrases;
    }
    return counts;
}

} // namespace talvir
