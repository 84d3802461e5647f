#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <sys/types.h>

struct stat;

namespace talvir {

// Every system call the storage layer makes on a file, behind one seam: a test puts its own
// calls into a WorkDir to watch their order, to make any of them fail, to stop the process at
// any of them, or to keep what is not yet durable apart and drop it at a simulated power loss.
// Each takes the path it works on (for a call on a descriptor, the path it was opened with),
// so that a test can tell the files apart. The calls returning bool return false with errno
// set when they fail; the others return -1.
class StorageCalls {
public:
    virtual ~StorageCalls() = default;

    // open(2): a descriptor, or -1.
    virtual int open(const std::filesystem::path& path, int flags, mode_t mode = 0);
    // Up to `size` bytes at offset `at`: the count read (0 at the end), or -1.
    virtual ssize_t read(int fd, const std::filesystem::path& path, char* buffer, std::size_t size,
                         std::uint64_t at);
    // Writes all of the bytes at the descriptor's offset.
    virtual bool write(int fd, const std::filesystem::path& path, std::string_view bytes);
    virtual bool syncFile(int fd, const std::filesystem::path& path);
    virtual bool rename(const std::filesystem::path& from, const std::filesystem::path& to);
    virtual bool syncDirectory(const std::filesystem::path& directory);
    virtual bool remove(const std::filesystem::path& path);
    virtual bool truncate(int fd, const std::filesystem::path& path, std::uint64_t length);
    virtual bool changeMode(int fd, const std::filesystem::path& path, mode_t mode);
    virtual bool changeOwner(int fd, const std::filesystem::path& path, uid_t owner, gid_t group);
    // fstat(2), and stat(2) of a path (links followed).
    virtual bool status(int fd, const std::filesystem::path& path, struct stat& st);
    virtual bool statusOf(const std::filesystem::path& path, struct stat& st);
    // flock(2) with LOCK_EX (waiting) or LOCK_UN.
    virtual bool lock(int fd, const std::filesystem::path& path, bool take);
    // flock(2) with LOCK_EX | LOCK_NB: false with errno EWOULDBLOCK while another open file
    // holds the lock.
    virtual bool tryLock(int fd, const std::filesystem::path& path);
    // The descriptor is gone whatever the result, as with close(2).
    virtual bool close(int fd, const std::filesystem::path& path);

    // Opens a lock file: for writing, made when missing (shared as its folder is); or for
    // reading only, which is enough for a lock. Returns the descriptor, or -1 with errno set.
    // Built on the calls above.
    virtual int openLock(const std::filesystem::path& path, bool writable);

    // The real calls.
    static StorageCalls& system();
};

} // namespace talvir
