#include "common/DialogueLock.h"

#include "common/StorageCalls.h"
#include "common/WorkDir.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>

namespace talvir {

namespace {
constexpr std::string_view kPrefix = ".dialogue-";
constexpr std::string_view kSuffix = ".lock";

bool nameable(const std::string& dialogue)
{
    return !dialogue.empty() && dialogue.size() <= 100 &&
           std::all_of(dialogue.begin(), dialogue.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                      c == '-' || c == '_';
           });
}

std::filesystem::path folderOf(const std::filesystem::path& journal)
{
    return followLinks(journal).parent_path();
}

// Whether the name still names the open file: a lock taken on a file that another copy
// removed meanwhile marks nothing.
bool stillNamed(StorageCalls& calls, int fd, const std::filesystem::path& path)
{
    struct stat open {};
    struct stat named {};
    return calls.status(fd, path, open) && calls.statusOf(path, named) &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// True while a live copy holds the lock file `path`; a lock file nobody holds is removed.
bool heldElsewhere(StorageCalls& calls, const std::filesystem::path& path)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = calls.openLock(path, false);
        if (fd < 0)
            return false; // gone: its dialogue ended
        if (!calls.tryLock(fd, path)) {
            const bool busy = errno == EWOULDBLOCK;
            calls.close(fd, path);
            return busy;
        }
        // Removed only under its lock and only while the name is still this file, so a
        // lock file that its owner made again meanwhile stays.
        const bool same = stillNamed(calls, fd, path);
        if (same)
            calls.remove(path);
        calls.close(fd, path);
        if (same)
            return false;
        // The name now holds another file: that one is looked at.
    }
    return false;
}
} // namespace

std::filesystem::path DialogueLock::lockPathFor(const std::filesystem::path& journal,
                                                const std::string& dialogue)
{
    return folderOf(journal) / (std::string(kPrefix) + dialogue + std::string(kSuffix));
}

DialogueLock::~DialogueLock()
{
    release();
}

bool DialogueLock::hold(StorageCalls& calls, const std::filesystem::path& journal,
                        const std::string& dialogue)
{
    const auto path = lockPathFor(journal, dialogue);
    if (m_fd >= 0 && m_dialogue == dialogue && m_path == path)
        return true;
    release();
    if (!nameable(dialogue))
        return false;
    // Stale lock files of copies that died go first.
    liveDialogues(calls, journal);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = calls.openLock(path, true);
        if (fd < 0)
            return false;
        if (!calls.lock(fd, path, true)) {
            calls.close(fd, path);
            return false;
        }
        if (stillNamed(calls, fd, path)) {
            m_calls = &calls;
            m_fd = fd;
            m_path = path;
            m_dialogue = dialogue;
            return true;
        }
        // Another copy found it unheld and removed it between the open and the lock.
        calls.close(fd, path);
    }
    return false;
}

void DialogueLock::release()
{
    if (m_fd < 0)
        return;
    // Removed while still locked: a copy that finds the name afterwards finds no file.
    m_calls->remove(m_path);
    m_calls->close(m_fd, m_path);
    m_fd = -1;
    m_dialogue.clear();
}

std::set<std::string> DialogueLock::liveDialogues(StorageCalls& calls,
                                                  const std::filesystem::path& journal)
{
    std::set<std::string> live;
    const auto folder = folderOf(journal);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) ||
            !name.ends_with(kSuffix))
            continue;
        const std::string dialogue =
            name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
        if (heldElsewhere(calls, folder / name))
            live.insert(dialogue);
    }
    return live;
}

} // namespace talvir
