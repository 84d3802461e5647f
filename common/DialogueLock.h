#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace talvir {

class StorageCalls;

// Marks a dialogue as under way in one copy of the program, so that another copy working on
// the same folder does not take back what that dialogue is still learning. The copy holds an
// exclusive flock on ".dialogue-<id>.lock" beside the learning journal from the dialogue's
// first record until the dialogue ends; the system drops the lock when the copy dies, so a
// lock file whose lock can be taken belongs to no live dialogue and is removed by the next
// copy that looks. Ids made of anything but letters, digits, "-" and "_" get no lock file.
class DialogueLock {
public:
    DialogueLock() = default;
    ~DialogueLock();
    DialogueLock(const DialogueLock&) = delete;
    DialogueLock& operator=(const DialogueLock&) = delete;

    // Holds the lock of `dialogue` beside `journal`, letting go of the one held before for
    // another dialogue. False when the lock file can be neither made nor locked (a read-only
    // folder): the dialogue then goes unmarked.
    bool hold(StorageCalls& calls, const std::filesystem::path& journal,
              const std::string& dialogue);
    // Lets go of the lock and removes its file (the dialogue ended).
    void release();
    const std::string& dialogue() const { return m_dialogue; }

    // The dialogues that a live copy holds beside `journal`; the lock files of the others are
    // removed on the way.
    static std::set<std::string> liveDialogues(StorageCalls& calls,
                                               const std::filesystem::path& journal);
    static std::filesystem::path lockPathFor(const std::filesystem::path& journal,
                                             const std::string& dialogue);

private:
    StorageCalls* m_calls = nullptr;
    int m_fd = -1;
    std::filesystem::path m_path;
    std::string m_dialogue;
};

} // namespace talvir
