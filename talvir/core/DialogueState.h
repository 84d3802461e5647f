#pragma once

#include "talvir/core/ReplyReason.h"

#include <cstdint>
#include <string>

namespace talvir {

// What the dialogue remembers between events, for the life of the main window.
struct DialogueState {
    std::string userPhrase;
    std::string previousUserPhrase;
    std::string currentAnswer;
    std::string previousAnswer;
    std::string answerTail;
    std::int32_t branchDepth = 0;
    std::int32_t answeredLine = 0;
    std::int32_t remarkDraw = 1;
    // Pacing counters.
    std::int32_t idleTicks = 0;
    std::int32_t delayTicks = 0;
    // Why the latest program line was said.
    ReplyReason lastReason;
    // The dialogue under way, as the learning journal names it (newDialogueId).
    std::string dialogueId;
};

} // namespace talvir
