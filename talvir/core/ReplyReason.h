#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace talvir {

// Which rule gave the program's latest line, and from what: shown on request so a user
// can see why the program said it.
struct ReplyReason {
    enum class Rule {
        None,       // the program has said nothing yet
        Repetition, // the user repeated the previous phrase
        Screening,  // an offensive phrase
        LongPhrase, // a phrase of 110 characters or more
        Branch,     // a branch line below the line answered before
        KeyPass,    // a line whose whole key the phrase holds
        WordPass,   // a line whose key words the phrase holds in order
        Pool,       // an unknown phrase, answered from a reply pool
        Greeting,
        IdlePrompt,
        Remark,
        TailLine, // the tail of an answer entry, said a little later
    };
    ReplyReason() = default;
    ReplyReason(Rule rule, std::string file, size_t line = 0, std::string key = {},
                std::string answers = {})
        : rule(rule), file(std::move(file)), line(line), key(std::move(key)),
          answers(std::move(answers))
    {
    }

    Rule rule = Rule::None;
    std::string file;          // as the program spells it: "Base\Words.Dat", "Base\W2.Dat"
    size_t line = 0;           // from 1, in Words.Dat, for the knowledge-base rules and the tail
    std::string key;           // the matching key
    std::string answers;       // the answer list the reply was drawn from
    bool repeatSuffix = false; // a suffix from "Base\CPUpvt.dat" was added

    // Windows-1251 text for the user, several lines.
    std::string explain() const;
};

} // namespace talvir
