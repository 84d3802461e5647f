#include "talvir/dialogue/KbLookup.h"

#include "talvir/dialogue/ForwardMatch.h"

#include <algorithm>

namespace talvir {

bool wordsMatch(std::string_view key, std::string_view upperPhrase)
{
    size_t start = 0;
    int from = 1;
    while (start < key.size()) {
        // The first character belongs to the word whatever it is, so a doubled space makes
        // the next word begin with a space.
        size_t end = start + 1;
        while (end < key.size() && key[end] != ' ')
            ++end;
        const int found = forwardMatchUpper(upperPhrase, key.substr(start, end - start), from);
        if (found == 0)
            return false;
        if (end == key.size())
            return true; // the word ends at the "^"
        from = found + 1;
        start = end + 1; // skip the one separating space
    }
    // A key ending in a space: the next word would begin at the "^" and never matches.
    return false;
}

ChosenAnswer chooseAnswer(std::string_view line, RandomSource& random)
{
    const auto entries = static_cast<int>(std::count(line.begin(), line.end(), ';'));
    const int k = random.draw(1, entries);
    size_t start = line.find('^') + 1;
    for (int seen = 0; seen < k - 1; ++seen)
        start = line.find(';', seen == 0 ? 0 : start) + 1;
    ChosenAnswer answer;
    const size_t end = std::min(line.find_first_of(";|", start), line.size());
    answer.text = std::string(line.substr(start, end - start));
    if (end < line.size() && line[end] == '|') {
        const size_t tailEnd = std::min(line.find(';', end + 1), line.size());
        answer.tail = std::string(line.substr(end + 1, tailEnd - end - 1));
    }
    return answer;
}

} // namespace talvir
