/*
 * Holds the helpers that staging and recovery share: unique ids for temporary names, a
 * mutex-guarded process-wide set of this process's own temporaries, lower-cased names, journal
 * listing, and the two ways staged bytes reach a file. applyAppend copies a temporary's bytes into
 * the real file, then removes the temporary. addBytes writes bytes held in a journal and skips
 * writing when they are already in place. Both open through openForAdding, cut only a file longer
 * than `at`, and sync before reporting success.
 */
#include "common/StagedFiles.h"

#include "common/Cp1251.h"
#include "common/FolderSharing.h"
#include "common/Journal.h"
#include "common/TextFiles.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace talvir::staged {
namespace fs = std::filesystem;

std::string uniqueId()
{
    // The salt is computed once per process and masked to 48 bits below, so a reused process id
    // does not repeat an earlier process's ids. The atomic counter separates calls within this
    // process, including calls from several threads.
    static const unsigned long long processSalt = [] {
        std::random_device device;
        return (static_cast<unsigned long long>(device()) << 32) ^ device();
    }();
    static std::atomic<unsigned long long> counter{0};
    char text[64];
    std::snprintf(text, sizeof text, "%ld-%llx-%llu", static_cast<long>(::getpid()),
                  processSalt & 0xFFFFFFFFFFFFull, counter++);
    return text;
}

namespace {
std::mutex g_ownTempsMutex;
std::set<std::string> g_ownTemps;
} // namespace

void ownTemp(const fs::path& temp)
{
    const std::lock_guard guard(g_ownTempsMutex);
    g_ownTemps.insert(temp.string());
}

void releaseTemp(const fs::path& temp)
{
    const std::lock_guard guard(g_ownTempsMutex);
    g_ownTemps.erase(temp.string());
}

bool isOwnTemp(const fs::path& temp)
{
    const std::lock_guard guard(g_ownTempsMutex);
    return g_ownTemps.count(temp.string()) > 0;
}

std::string lowered(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        out += cp1251::toLower(c);
    return out;
}

std::vector<fs::path> journalsIn(const fs::path& folder)
{
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().starts_with(Journal::kPrefix))
            found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

namespace {

// Opens a file to add to it, making it (shared as its folder is) when it is missing.
int openForAdding(StorageCalls& calls, const fs::path& real, bool& created)
{
    created = false;
    int fd = calls.open(real, O_WRONLY | O_APPEND);
    // If another process creates the file between the two opens, the O_EXCL open fails and the
    // call reports failure instead of retrying.
    if (fd < 0 && errno == ENOENT) {
        fd = calls.open(real, O_WRONLY | O_APPEND | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            created = true;
            shareLikeFolder(calls, fd, real);
        }
    }
    return fd;
}

// Whether the file holds exactly `bytes` from `at` on.
bool holdsAt(StorageCalls& calls, const fs::path& real, std::uint64_t at, std::string_view bytes)
{
    const int fd = calls.open(real, O_RDONLY);
    if (fd < 0)
        return false;
    std::string found(bytes.size(), '\0');
    size_t got = 0;
    while (got < found.size()) {
        const ssize_t n = calls.read(fd, real, found.data() + got, found.size() - got, at + got);
        // A file that ends early stops the read, so got stays below the size and the bytes count
        // as absent.
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    calls.close(fd, real);
    return got == found.size() && found == bytes;
}

} // namespace

bool addBytes(StorageCalls& calls, const fs::path& real, std::uint64_t at, std::string_view bytes,
              std::uint64_t device, std::uint64_t inode, bool& created)
{
    const int fd = openForAdding(calls, real, created);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = calls.status(fd, real, st);
    int error = errno;
    // A zero device and inode mean no identity was recorded, so the check is skipped. A different
    // file is taken as already done and reported as success.
    if (ok && (device != 0 || inode != 0) &&
        (static_cast<std::uint64_t>(st.st_dev) != device ||
         static_cast<std::uint64_t>(st.st_ino) != inode)) {
        calls.close(fd, real);
        return true;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // Example with at 100 and 20 bytes: a 120-byte file already holding them gives there true, so
    // nothing is cut or written and only the sync runs. A 110-byte file is cut to 100 and then the
    // bytes are written.
    const bool there = ok && size >= at + bytes.size() && holdsAt(calls, real, at, bytes);
    if (ok && !there && size > at)
        ok = calls.truncate(fd, real, at);
    ok = ok && (there || calls.write(fd, real, bytes)) && calls.syncFile(fd, real);
    if (!ok)
        error = errno;
    // A failed close reports failure only when every earlier step succeeded, so the errno returned
    // is the first error's.
    if (!calls.close(fd, real) && ok) {
        ok = false;
        error = errno;
    }
    if (!ok)
        errno = error;
    return ok;
}

bool applyAppend(StorageCalls& calls, const fs::path& temp, const fs::path& real, std::uint64_t at)
{
    int error = 0;
    const auto bytes = readWholeFile(calls, temp, error);
    if (!bytes) {
        errno = error;
        return false;
    }
    bool created = false;
    const int fd = openForAdding(calls, real, created);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = calls.status(fd, real, st);
    // A file at or below `at` is not cut; the bytes land at its end, because O_APPEND places every
    // write there.
    if (ok && static_cast<std::uint64_t>(st.st_size) > at)
        ok = calls.truncate(fd, real, at);
    ok = ok && calls.write(fd, real, *bytes) && calls.syncFile(fd, real);
    error = errno;
    if (!calls.close(fd, real) && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        errno = error;
        return false;
    }
    // Gone only once the bytes are safe: a temporary still there means "not added yet".
    return calls.remove(temp);
}

} // namespace talvir::staged
