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

bool applyAppend(StorageCalls& calls, const fs::path& temp, const fs::path& real, std::uint64_t at)
{
    int error = 0;
    const auto bytes = readWholeFile(calls, temp, error);
    if (!bytes) {
        errno = error;
        return false;
    }
    int fd = calls.open(real, O_WRONLY | O_APPEND);
    if (fd < 0 && errno == ENOENT) {
        fd = calls.open(real, O_WRONLY | O_APPEND | O_CREAT | O_EXCL, 0666);
        if (fd >= 0)
            shareLikeFolder(calls, fd, real);
    }
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = calls.status(fd, real, st);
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
