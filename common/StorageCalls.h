#pragma once

#include <filesystem>
#include <string_view>

namespace talvir {

// The system calls that make a replaced file durable, behind one seam: a test puts its own
// calls into a WorkDir to watch their order, to make one of them fail, or to stop the
// process at any of them. Each returns false with errno set when the call fails.
class StorageCalls {
public:
    virtual ~StorageCalls() = default;
    // Writes all of the bytes.
    virtual bool write(int fd, const std::filesystem::path& path, std::string_view bytes);
    virtual bool syncFile(int fd, const std::filesystem::path& path);
    virtual bool rename(const std::filesystem::path& from, const std::filesystem::path& to);
    virtual bool syncDirectory(const std::filesystem::path& directory);
    virtual bool remove(const std::filesystem::path& path);
    // Opens a lock file: for writing, made when missing (shared as its folder is); or for
    // reading only, which is enough for a lock. Returns the descriptor, or -1 with errno set.
    virtual int openLock(const std::filesystem::path& path, bool writable);

    // The real calls.
    static StorageCalls& system();
};

} // namespace talvir
