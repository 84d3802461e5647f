/*
 * Passes each call of the StorageCalls seam straight to the POSIX call with the same purpose; the
 * path arguments go unused except where the system call itself takes a path. Calls that a signal
 * can interrupt (open, pread, write, flock) are retried on EINTR, and every descriptor opened here
 * carries O_CLOEXEC. openLock is built on the virtual open, so a test that replaces open also
 * governs it, and system() hands out one shared instance.
 */
#include "common/StorageCalls.h"

#include "common/FolderSharing.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvir {

int StorageCalls::open(const std::filesystem::path& path, int flags, mode_t mode)
{
    for (;;) {
        // O_CLOEXEC is added to whatever flags the caller gives, so the descriptor is not
        // inherited across exec.
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EINTR)
            return fd;
    }
}

ssize_t StorageCalls::read(int fd, const std::filesystem::path&, char* buffer, std::size_t size,
                           std::uint64_t at)
{
    for (;;) {
        // pread reads at an explicit offset and leaves the descriptor's own offset where it was.
        const ssize_t n = ::pread(fd, buffer, size, static_cast<off_t>(at));
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

bool StorageCalls::write(int fd, const std::filesystem::path&, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A short write is not a failure: the written prefix is dropped and the rest is written
        // again.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool StorageCalls::syncFile(int fd, const std::filesystem::path&)
{
    return ::fsync(fd) == 0;
}

bool StorageCalls::rename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool StorageCalls::syncDirectory(const std::filesystem::path& directory)
{
    // An empty path stands for the current directory.
    const int fd =
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL; // some file systems cannot sync one
    // close may overwrite errno, and restoring it lets a caller report why fsync failed.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

bool StorageCalls::remove(const std::filesystem::path& path)
{
    return ::unlink(path.c_str()) == 0;
}

bool StorageCalls::truncate(int fd, const std::filesystem::path&, std::uint64_t length)
{
    return ::ftruncate(fd, static_cast<off_t>(length)) == 0;
}

bool StorageCalls::changeMode(int fd, const std::filesystem::path&, mode_t mode)
{
    return ::fchmod(fd, mode) == 0;
}

bool StorageCalls::changeOwner(int fd, const std::filesystem::path&, uid_t owner, gid_t group)
{
    return ::fchown(fd, owner, group) == 0;
}

bool StorageCalls::status(int fd, const std::filesystem::path&, struct stat& st)
{
    return ::fstat(fd, &st) == 0;
}

bool StorageCalls::statusOf(const std::filesystem::path& path, struct stat& st)
{
    return ::stat(path.empty() ? "." : path.c_str(), &st) == 0;
}

bool StorageCalls::lock(int fd, const std::filesystem::path&, bool take)
{
    while (::flock(fd, take ? LOCK_EX : LOCK_UN) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool StorageCalls::tryLock(int fd, const std::filesystem::path&)
{
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool StorageCalls::close(int fd, const std::filesystem::path&)
{
    return ::close(fd) == 0;
}

int StorageCalls::openLock(const std::filesystem::path& path, bool writable)
{
    if (!writable)
        return open(path, O_RDONLY);
    const int fd = open(path, O_RDWR);
    // A success, or any error but a missing file, ends here; only ENOENT leads to creating the
    // file.
    if (fd >= 0 || errno != ENOENT)
        return fd;
    // O_EXCL makes exactly one process the creator, and only that creator runs shareLikeFolder on
    // the new file.
    const int made = open(path, O_RDWR | O_CREAT | O_EXCL, 0666);
    if (made >= 0) {
        shareLikeFolder(*this, made, path);
        return made;
    }
    if (errno != EEXIST)
        return -1;
    // Another process made it meanwhile, or it is a link to a file that is missing.
    return open(path, O_RDWR | O_CREAT, 0666);
}

StorageCalls& StorageCalls::system()
{
    static StorageCalls calls;
    return calls;
}

} // namespace talvir
