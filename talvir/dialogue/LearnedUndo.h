#pragma once

#include "common/WorkDir.h"
#include "talvir/dialogue/LearnedLog.h"

#include <string>
#include <vector>

namespace talvir {

// Taking back what learning changed, record by record, newest first:
//   pool        the phrase's line leaves its pool
//   key         the key line "KEY^" leaves Words.Dat, unless an answer was attached to it
//               since (and is not taken back with it): then it stays, and stays offered
//   answer      the phrase leaves the answers of its key's line; when it was the line's last
//               answer, the line goes back to where it stood before it was moved to the end
//   collection  the collected line leaves Collection.Dat
// A change whose line is no longer there (edited away by hand) counts as taken back.
struct UndoStep {
    enum class Outcome { Removed, Kept, Gone };
    LearnedRecord record;
    Outcome outcome = Outcome::Removed;
    // For the user (Windows-1251): "ответ «Меня зовут Саша.» ключа «ПРИВЕТ» (Base\Words.Dat)"
    std::string what() const;
};

struct UndoPlan {
    std::vector<UndoStep> steps;
    bool empty() const { return steps.empty(); }
    // What goes, what stays and what is gone already, one change a line (Windows-1251).
    // `done`: told after the changes were taken back.
    std::string listing(bool done = false) const;
    // The confirmation that names what will be removed (Windows-1251, several lines).
    std::string confirmation() const;
    // What was done, for the user after the undo (Windows-1251, several lines).
    std::string summary() const;
};

// The changes of the dialogue `current` when it made any, else those of the dialogue that
// made the newest change still offered (that of an earlier run, or of another copy that
// ended). A dialogue that another running copy is still having is passed over;
// `passedOver`, when given, tells whether one was.
std::vector<LearnedRecord> lastDialogueChanges(const WorkDir& dir, const std::string& current,
                                               bool* passedOver = nullptr);

// What taking back these records would do to the files as they are now; nothing is written.
// Records already taken back (by this or another copy of the program) are left out.
UndoPlan planUndo(const WorkDir& dir, const std::vector<LearnedRecord>& chosen);

// Takes the records back under the files' locks as one transaction, together with the undo
// records in "Base\Learned.log" that keep the list from offering them again. `time` and
// `dialogue` name the moment and the dialogue of the undo.
UndoPlan undoLearned(const WorkDir& dir, const std::vector<LearnedRecord>& chosen,
                     const std::string& time, const std::string& dialogue);

} // namespace talvir
