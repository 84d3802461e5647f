#include "common/FileLock.h"

#include "common/Cp1251.h"
#include "common/Error.h"
#include "common/StorageCalls.h"
#include "common/WorkDir.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace talvir {

namespace {
// Locks this thread holds, by lock file: a nested FileLock shares the outer one's
// descriptor, since a second flock on a new descriptor would wait for the thread itself.
struct Held {
    int fd;
    int depth;
    StorageCalls* calls;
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

FileLock::FileLock(const std::filesystem::path& target) : FileLock(target, StorageCalls::system())
{
}

FileLock::FileLock(const std::filesystem::path& target, StorageCalls& calls)
{
    const auto path = lockPathFor(target);
    m_key = path.string();
    if (const auto it = t_held.find(m_key); it != t_held.end()) {
        ++it->second.depth;
        m_fd = it->second.fd;
        m_calls = it->second.calls;
        return;
    }
    m_fd = calls.openLock(path, true);
    if (m_fd < 0) {
        int error = errno;
        m_fd = calls.openLock(path, false);
        if (m_fd < 0) {
            // A lock file that is missing says less than why it could not be made.
            if (errno != ENOENT)
                error = errno;
            m_failure = "Cannot lock " + path.string() + ": " + systemReason(error);
            return;
        }
    }
    if (!calls.lock(m_fd, path, true)) {
        m_failure = "Cannot lock " + path.string() + ": " + systemReason(errno);
        calls.close(m_fd, path);
        m_fd = -1;
        return;
    }
    m_calls = &calls;
    t_held[m_key] = {m_fd, 1, &calls};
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
    // Closing the descriptor drops the lock even when the unlock fails.
    m_calls->lock(m_fd, m_key, false);
    m_calls->close(m_fd, m_key);
}

} // namespace talvir
