#pragma once

#include <string_view>

namespace talvir {

// The phrase matcher of the lookup and of screening. Positions count from 1. The phrase
// is upper-cased, the pattern compared as stored (a lowercase pattern letter never
// matches). A character that breaks a partial match is not tried again as the pattern's
// first character: the scan never backs up, so "ДУРА" is missed in "ДДУРА".
// Returns the position of the phrase character that completed the match, 0 for none;
// an empty pattern never matches.
int forwardMatch(std::string_view phrase, std::string_view pattern, int from);

// The same for a phrase that the caller has upper-cased once for many patterns.
int forwardMatchUpper(std::string_view upperPhrase, std::string_view pattern, int from);

} // namespace talvir
