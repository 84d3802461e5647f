#pragma once

#include "common/DialogueLock.h"
#include "common/LineCache.h"
#include "common/Random.h"
#include "common/WorkDir.h"

#include <string>
#include <string_view>

namespace talvir {

// What the turn tells the handling of a phrase that nothing in the knowledge base fits.
struct UnknownPhrase {
    std::string_view userPhrase;     // normalised
    size_t rawLength = 0;            // as typed, before normalisation
    bool keepOutOfPools = false;     // the no-pool list matched
    int remarkDraw = 1;              // 2 and 3 allow the phrase to become an answer
    std::string_view previousAnswer; // the program's line before this phrase
};

// For the learning journal: the moment and the dialogue the phrase came from.
// `lock`, when given, is taken for the dialogue before its first record is written.
struct LearningOrigin {
    std::string_view time;
    std::string_view dialogue;
    DialogueLock* lock = nullptr;
};

// Draws the reply from "Base\W1.Dat" (for a question) or "Base\W2.Dat" and learns from
// the phrase: it joins the pool that the drawn reply points to, becomes a new key of
// "Base\Words.Dat", and becomes the answer to the program's previous line when that line
// is a key. Every change is a locked read-modify-write of the file, so two copies of the
// program on one directory lose nothing; the changes and their records in
// "Base\Learned.log" are one transaction.
std::string handleUnknownPhrase(const WorkDir& dir, RandomSource& random,
                                const UnknownPhrase& turn);
// The same with the copy of "Base\Words.Dat" that the program keeps between turns.
std::string handleUnknownPhrase(const WorkDir& dir, LineCache& words, RandomSource& random,
                                const UnknownPhrase& turn, const LearningOrigin& origin = {});

} // namespace talvir
