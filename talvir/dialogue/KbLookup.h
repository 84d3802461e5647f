#pragma once

#include "common/Random.h"

#include <string>
#include <string_view>

namespace talvir {

// How a line of "Base\Words.Dat" is looked up and answered. The passes themselves run in
// KnowledgeBase over the copy kept between turns, with its index (KbIndex).

// Whether the key's words all occur in the upper-cased phrase, in the key's order.
bool wordsMatch(std::string_view key, std::string_view upperPhrase);

// One answer entry of a line, drawn by counting the line's ";": the text up to the next
// ";" or "|", and the tail after a "|".
struct ChosenAnswer {
    std::string text;
    std::string tail;
};
ChosenAnswer chooseAnswer(std::string_view line, RandomSource& random);

} // namespace talvir
