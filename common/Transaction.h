#pragma once

#include "common/Error.h"
#include "common/LineFile.h"
#include "common/WorkDir.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace talvir {

class FileLock;
class Journal;

// Changes to one or more files of a folder that land together or not at all.
//
//     Transaction tx(dir, {"Base\\W2.Dat", "Base\\Words.Dat"});
//     tx.update("Base\\W2.Dat", [&](Lines& lines) { lines.push_back(phrase); return true; });
//     tx.update("Base\\Words.Dat", ...);
//     tx.commit();
//
// The constructor takes the locks of every file named, in one order that every process
// shares (by lock path), so two processes never wait for each other in a circle. Holding
// them, it finishes any transaction that a writer which died left half done on these files,
// and removes the temporary files that dead writers left beside them.
//
// Every new content goes to a temporary file beside the real file and is synced when it is
// staged; bytes to add at a file's end wait in memory. commit() then renames: one file
// directly; several, or any added bytes, through a journal that lists the renames and holds
// the added bytes, synced and in place before the first change and removed after the last, so
// that whoever takes one of these locks next completes the changes of a writer that died
// among them. A transaction that ends without commit() changes nothing.
//
// The files must lie in one folder (symbolic links in it may point elsewhere: the file a link
// points to is replaced in its own folder and the link stays).
class Transaction {
public:
    Transaction(const WorkDir& dir, std::initializer_list<std::string_view> names);
    Transaction(const WorkDir& dir, const std::vector<std::string>& names);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // The bytes of a file, read for a rewrite; nullopt when the file is missing. Throws
    // "Cannot open file <name>" when it cannot be read whole, and refuses (throws) a file
    // whose bytes a rewrite would lose or mix: a NUL byte, another encoding.
    std::optional<std::string> read(std::string_view name);

    // Read, edit and stage a file: the edit sees the lines as read and changes them in place;
    // the new content is staged only when it returns true. A missing file throws "Cannot
    // open file", or counts as empty when `createMissing`.
    void update(std::string_view name, const std::function<bool(Lines&)>& edit,
                bool createMissing = false);

    // Stages the file's new content: written and synced to its temporary file. Throws
    // "Cannot create file <name>" with the system's reason, and the file stays as it was.
    void write(std::string_view name, std::string_view bytes);
    // The same for content handed over in pieces, so that a large file is never held twice
    // in memory: `produce` gives every piece to the sink and returns false as soon as the
    // sink refuses one (a failed write).
    using Sink = std::function<bool(std::string_view)>;
    void write(std::string_view name, const std::function<bool(const Sink&)>& produce);

    // Stages bytes to be added at the end of a file (created when missing), so that a file
    // that only grows costs what is added, not its whole length. The bytes wait in memory
    // until commit(), which writes them into the journal with the length the file held when
    // they were staged, then adds them there; whoever completes a dead writer's transaction
    // adds them from the journal once: never twice, never half. Throws "Cannot create file
    // <name>" as write() does when the file cannot take them. Within one transaction a file
    // is either replaced or added to, once.
    void append(std::string_view name, std::string_view bytes);

    // Puts every staged file in place. Staged bytes to add always go through a journal, even
    // alone: one synced write of the journal makes them safe. Throws "Cannot create file
    // <name>" when it fails while nothing has changed. Once the journal is in place (or a lone file
    // renamed) the change is made: a later failure throws LandedError, and the next lock holder
    // completes what is left (adds the lines, renames, syncs the folder).
    void commit();

    // The folder's interrupted transactions finished and its stale temporary files removed:
    // what a program does at its start for its working directory and Base.
    static void recoverFolder(const WorkDir& dir, const std::filesystem::path& folder);

    // Before a plain read of a file: when a journal lies in its folder, the file's lock is
    // taken, so that what a writer left half done is completed (or a live writer has finished)
    // before the file is read. A folder seen without a journal is listed again only once its
    // entries have changed (its identity, as LineCache compares a file's), so a read of an
    // unchanged folder costs one stat. `resolved` is the name as dir.resolve() gives it.
    static void settle(const WorkDir& dir, std::string_view name);
    static void settle(const WorkDir& dir, std::string_view name,
                       const std::filesystem::path& resolved);

private:
    struct Target {
        std::string name;            // as the program spells it, for messages
        std::filesystem::path named; // where the name points (perhaps a link)
        std::filesystem::path real;  // the file itself
        std::filesystem::path lock;  // its lock file: the order of locking
    };
    struct Staged {
        std::size_t target;
        std::filesystem::path temp;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::optional<std::uint64_t> appendAt; // added at this length, not renamed over
        std::uint64_t size = 0;
        // Bytes to add (with `appendAt`): no temporary, and the identity is the file's own.
        std::string added;
    };

    Transaction(const WorkDir& dir, std::vector<Target> targets);
    void stage(std::string_view name, const std::function<bool(const Sink&)>& produce,
               bool appending);
    void lockAndRecover();
    void releaseLocks();
    bool allLocked() const;
    std::string shownName(const std::filesystem::path& named) const;
    std::string shownFolder() const;
    void refuseJournal(const std::filesystem::path& journal, const Journal& parsed,
                       const std::string& why);
    const Target& target(std::string_view name) const;
    void discardStaged();

    WorkDir m_dir;
    std::filesystem::path m_home;
    std::vector<Target> m_targets;
    std::vector<std::unique_ptr<FileLock>> m_locks;
    std::vector<Staged> m_staged;
    // A journal in the folder that names these files but that is not completed (it names
    // something outside the folder), and the temporaries it names, kept for whoever mends it.
    std::optional<TalvirError> m_refusal;
    std::set<std::string> m_journalsTemps;
};

} // namespace talvir
