#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvir {

class StorageCalls;

// The journal of a transaction over several files of one folder: which staged temporary
// becomes which file, and which bytes are added at the end of which file (the bytes are in
// the journal itself, so that syncing the journal makes them safe). It lies in that folder and
// names files only by their names in it, so a folder that was moved or copied between the renames
// is completed in its new place, and a journal that someone else put there can touch nothing
// outside it.
class Journal {
public:
    static constexpr std::string_view kPrefix = ".talvir-journal-";

    // One file's change as it is written down.
    struct Entry {
        std::string name;         // the file, in the journal's folder
        std::string tempName;     // its staged temporary, beside it
        std::uint64_t device = 0; // the temporary's identity and length when staged
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::optional<std::uint64_t> appendAt; // added at this length, not renamed over
        // The bytes added at `appendAt`, held by the journal: then there is no temporary, and
        // the identity is the file's own when it was staged (zero when it was missing).
        std::optional<std::string> added;
    };

    // One change made ready in the folder the journal lies in.
    struct Step {
        std::filesystem::path named; // the name in the folder (perhaps a link)
        std::filesystem::path real;  // the file itself, in the same folder
        std::filesystem::path temp;
        bool pending = false; // the temporary is still there: the change is yet to be made
        std::optional<std::uint64_t> appendAt;
        // Bytes the journal holds for the end of the file (no temporary): always applied
        // again, which finds them in place when they already are. The file's identity when
        // staged, where it can still be compared (the same folder; zero otherwise).
        std::optional<std::string> added;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
    };

    // A name as a journal writes it (hex, so that no byte of a name can break its lines), and
    // the last line that makes a body a complete journal: its count of entries and checksum.
    static std::string hex(const std::string& bytes);
    static std::string sealed(const std::string& body, std::size_t entries);

    // The journal's text for files of `folder`.
    static std::string text(const std::vector<Entry>& entries, const std::filesystem::path& folder);
    // The journal in the text, or nullopt when it is no complete journal.
    static std::optional<Journal> parse(std::string_view text);
    // nullopt with `error` set when the file cannot be read, with `error` 0 when it holds no
    // complete journal.
    static std::optional<Journal> read(StorageCalls& calls, const std::filesystem::path& path,
                                       int& error);

    // The names of the files the journal speaks of and of their temporaries (added bytes have
    // none), as written (the last part of a path an older journal holds), whether or not it
    // can be acted on.
    std::vector<std::string> fileNames() const;
    std::vector<std::string> tempNames() const;

    // The changes in `folder`, where the journal lies; nullopt, with the reason in `why`,
    // when it names anything outside the folder (a path, a name that leaves it, a link out of
    // it) or a temporary that is not the one it recorded. Such a journal is never acted on.
    std::optional<std::vector<Step>> resolve(const std::filesystem::path& folder,
                                             std::string& why) const;

private:
    // Older journals wrote whole paths, and the temporaries' identities without their folder's.
    struct Written {
        std::string named;
        std::string real;
        std::string temp;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::optional<std::uint64_t> appendAt;
        std::optional<std::string> added;
    };
    bool m_paths = false; // the older journal
    std::uint64_t m_folderDevice = 0;
    std::uint64_t m_folderInode = 0;
    std::vector<Written> m_entries;
};

} // namespace talvir
