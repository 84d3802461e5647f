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
                       bool offerCompletionKey);

// What status panel 0 shows, as the code that writes it knows it: nothing yet, the load's
// first message (which stays when the load fails), the load's end, what word completion
// showed last, or a notice of the program's own (no sound).
enum class Panel0 { Empty, Loading, Loaded, Completion, Notice };

// Whether F5 appends a completion: while panel 0 shows a suggestion of word completion, and
// while the load's first message stands, which no "[NONE]" has replaced yet.
bool offersCompletionKey(Panel0 panel, bool suggestionShown);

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
