#pragma once

#include "common/Error.h"
#include "common/LineCache.h"
#include "common/WorkDir.h"

#include <optional>
#include <string>

namespace talvir {

// What the fast user-interface timer Timer::ControlState decides at every tick.
struct UiState {
    bool speakEnabled = false;         // Speak, EnRus and Talk
    bool cancelEnabled = false;        // "<" and Ctrl+Z
    bool armCompletion = false;        // arm Timer::Completion
    bool completionKeyEnabled = false; // F5
};

UiState computeUiState(bool inputHasText, int paneLines, bool speedWordChecked,
                       const std::string& statusPanel0);

// The knowledge-count text of status panel 1 after reading "Base\Words.Dat"; throws
// "Cannot open file Base\Words.Dat" when it cannot be read.
std::string knowledgeCountText(const WorkDir& dir);
// The same from the copy the program keeps, read only when the file changed.
std::string knowledgeCountText(const WorkDir& dir, LineCache& words);

// Whether the working directory holds the knowledge base when the program starts: nullopt
// when "Base\Words.Dat" is there, otherwise the one error that says so, "Cannot open file
// Base\Words.dat" naming the working directory and what it lacks (the folder Base, or the
// file in it), with what to do as its detail.
std::optional<TalvirError> missingKnowledgeBase(const WorkDir& dir);

} // namespace talvir
