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
    // How many times the idle count started again from 0. A window that counts the seconds
    // of silence by the clock rather than tick by tick learns of a restart from this number,
    // since the count alone may already have stood at 0.
    std::uint64_t idleRestarts = 0;
    std::int32_t delayTicks = 0;
    // Why the latest program line was said.
    ReplyReason lastReason;
    // The dialogue under way, as the learning journal names it (newDialogueId).
    std::string dialogueId;

    // A turn, or the idle prompt, starts the count of silent seconds again.
    void restartIdleCount()
    {
        idleTicks = 0;
        ++idleRestarts;
    }
};

} // namespace talvir
