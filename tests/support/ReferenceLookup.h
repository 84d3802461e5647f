#pragma once

// The three passes over "Base\Words.Dat" as a plain scan of its lines, in file order: what the
// knowledge base's indexed passes must answer. Each takes the phrase already upper-cased and
// returns the index of the first line that gives the answer. A line only takes part when it
// has a non-empty key and at least one answer entry ended by ";": a key without answers
// ("ПРИВЕТ^"), a learned empty key ("^"), a line without "^" and an unfinished last entry
// never answer.
#include "common/LineFile.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace talvir::test {

// The block of "_" lines right after the answered line, at exactly the given depth.
std::optional<size_t> branchScan(const Lines& kb, std::string_view upperPhrase,
                                 std::int32_t answeredLine, std::int32_t branchDepth);

// The first line whose whole key occurs in the phrase.
std::optional<size_t> keyPass(const Lines& kb, std::string_view upperPhrase);

// The first line whose key words all occur in the phrase, in the key's order.
std::optional<size_t> wordPass(const Lines& kb, std::string_view upperPhrase);

} // namespace talvir::test
