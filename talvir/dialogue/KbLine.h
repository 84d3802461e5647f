#pragma once

#include "common/LineFile.h"

#include <string_view>

namespace talvir {

// One line of "Base\Words.Dat" as the lookup sees it:
//   ___KEY^reply;reply|tail;@
// The lookup never stops on a line that breaks this form: a line without "^", an empty
// line or underscores alone are no entries; a line with an empty key never matches; a
// line without any ";" has no answers.
struct KbLine {
    int depth = 0;           // leading "_"
    std::string_view key;    // between the underscores and the first "^"
    bool isEntry = false;    // has a "^"
    bool hasAnswers = false; // an entry whose "^" is not its last character and that has a ";"
    bool endMarker = false;  // last character "@"

    // A key that can take part in a lookup pass.
    bool matchable() const { return isEntry && hasAnswers && !key.empty(); }
};

KbLine parseKbLine(std::string_view line);

struct KbCounts {
    int mainPhrases = 0; // lines whose first character is not "_"
    int branches = 0;    // lines whose first character is "_"
};

// Empty lines are no phrases and are counted as neither.
KbCounts countPhrases(const Lines& lines);

} // namespace talvir
