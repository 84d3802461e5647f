#pragma once

#include <filesystem>
#include <string>

namespace talvir {

class StorageCalls;

// An exclusive lock shared by every process that works on one file, held from a read to
// the rename that replaces the file. It lives on a hidden companion file beside the target
// (".<name>.lock"), since the target itself is replaced by rename; for a symbolic link, beside
// the file it points to. The system drops the
// lock when its holder dies. A thread that already holds the lock may take it again (a
// self-talk turn holds the external file's lock while the reply engine writes it); the
// lock is released when the outermost holder ends. A lock file that this user may only read
// (another user made it) still locks: flock needs no write access.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& target);
    FileLock(const std::filesystem::path& target, StorageCalls& calls);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // False when the lock file can be neither opened nor made (a read-only directory): a
    // reader may go on without the lock; a writer must not, and says why (failure()).
    bool held() const { return m_fd >= 0; }
    // Why the lock is not held, naming the lock file; empty while it is held.
    const std::string& failure() const { return m_failure; }

    static std::filesystem::path lockPathFor(const std::filesystem::path& target);

private:
    int m_fd = -1;
    StorageCalls* m_calls = nullptr;
    std::string m_key;
    std::string m_failure;
};

} // namespace talvir
