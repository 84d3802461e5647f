#include "common/StorageCalls.h"

#include "common/FolderSharing.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace talvir {

bool StorageCalls::write(int fd, const std::filesystem::path&, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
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
    const int fd =
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL; // some file systems cannot sync one
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

bool StorageCalls::remove(const std::filesystem::path& path)
{
    return ::unlink(path.c_str()) == 0;
}

int StorageCalls::openLock(const std::filesystem::path& path, bool writable)
{
    if (!writable)
        return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT)
        return fd;
    const int made = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (made >= 0) {
        shareLikeFolder(made, path.parent_path());
        return made;
    }
    if (errno != EEXIST)
        return -1;
    // Another process made it meanwhile, or it is a link to a file that is missing.
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

StorageCalls& StorageCalls::system()
{
    static StorageCalls calls;
    return calls;
}

} // namespace talvir
