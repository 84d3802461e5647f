#pragma once

#include <filesystem>
#include <string>

namespace talvir {

// An exclusive lock shared by every process that works on one file, held from a read to
// the rename that replaces the file. It lives on a hidden companion file beside the target
// (".<name>.lock"), since the target itself is replaced by rename; for a symbolic link, beside
// the file it points to. The system drops the
// lock when its holder dies. A thread that already holds the lock may take it again (a
// self-talk turn holds the external file's lock while the reply engine writes it); the
// lock is released when the outermost holder ends.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& target);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // False when the lock file could not be made (a read-only directory): the caller
    // then goes on without the lock and meets the real error at its write.
    bool held() const { return m_fd >= 0; }

    static std::filesystem::path lockPathFor(const std::filesystem::path& target);

private:
    int m_fd = -1;
    std::string m_key;
};

} // namespace talvir
