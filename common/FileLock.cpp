#include "common/FileLock.h"

#include "common/Cp1251.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace talvir {

std::filesystem::path FileLock::lockPathFor(const std::filesystem::path& target)
{
    // Lower-cased so that every spelling of one name shares one lock.
    const std::string name = target.filename().string();
    std::string lowered;
    for (char c : name)
        lowered += cp1251::toLower(c);
    return target.parent_path() / ("." + lowered + ".lock");
}

FileLock::FileLock(const std::filesystem::path& target)
{
    const auto path = lockPathFor(target);
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0)
        return;
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
    }
}

FileLock::~FileLock()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

} // namespace talvir
