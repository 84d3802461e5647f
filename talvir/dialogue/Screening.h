#pragma once

#include "common/DialogueLock.h"
#include "common/LineFile.h"
#include "common/Random.h"
#include "common/WorkDir.h"

#include <string>
#include <string_view>

namespace talvir {

// The two fixed lists a phrase is screened with during a turn. Entries are matched as
// stored, in capitals, spaces and punctuation included: " ТРУС." needs a space before the
// word and a full stop after it, "ДУРА" is found inside "ДУРАК".
class Screening {
public:
    // Cenzura: a phrase holding any of these is refused and collected.
    static const Lines& censorship();
    // Filter_nr: a phrase holding any of these is never said by the program itself.
    static const Lines& noPool();

    static bool censored(std::string_view upperPhrase);
    static bool keepOutOfPools(std::string_view upperPhrase);

    // For the learning journal: the moment and the dialogue of the phrase, and the lock
    // that marks the dialogue as live (taken before its record is written) when given.
    struct Origin {
        std::string time;
        std::string dialogue;
        DialogueLock* lock = nullptr;
    };
    // The reply to a censored phrase, a random line of "Base\X.Dat"; the phrase is added to
    // "Base\Collection.Dat" as ">>> " and the phrase, with its record in the learning journal.
    static std::string censor(const WorkDir& dir, RandomSource& random,
                              const std::string& userPhrase, const Origin& origin);
    static std::string censor(const WorkDir& dir, RandomSource& random,
                              const std::string& userPhrase)
    {
        return censor(dir, random, userPhrase, Origin{});
    }
};

} // namespace talvir
