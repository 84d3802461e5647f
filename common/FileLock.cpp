#include "common/FileLock.h"

#include "common/Cp1251.h"
#include "common/WorkDir.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <unistd.h>

namespace talvir {

namespace {
// Locks this thread holds, by lock file: a nested FileLock shares the outer one's
// descriptor, since a second flock on a new descriptor would wait for the thread itself.
struct Held {
    int fd;
    int depth;
};
thread_local std::map<std::string, Held> t_held;
} // namespace

std::filesystem::path FileLock::lockPathFor(const std::filesystem::path& target)
{
    // Beside the file a link points to, so that every link to one file shares its lock, and
    // lower-cased so that every spelling of one name does.
    const std::filesystem::path real = followLinks(target);
    const std::string name = real.filename().string();
    std::string lowered;
    for (char c : name)
        lowered += cp1251::toLower(c);
    return real.parent_path() / ("." + lowered + ".lock");
}

FileLock::FileLock(const std::filesystem::path& target)
{
    const auto path = lockPathFor(target);
    m_key = path.string();
    if (const auto it = t_held.find(m_key); it != t_held.end()) {
        ++it->second.depth;
        m_fd = it->second.fd;
        return;
    }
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
    t_held[m_key] = {m_fd, 1};
}

FileLock::~FileLock()
{
    if (m_fd < 0)
        return;
    const auto it = t_held.find(m_key);
    if (it != t_held.end() && --it->second.depth > 0)
        return;
    if (it != t_held.end())
        t_held.erase(it);
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
}

} // namespace talvir
