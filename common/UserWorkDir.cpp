#include "common/UserWorkDir.h"

#include "common/StorageCalls.h"
#include "common/TextFiles.h"
#include "common/WorkDir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace talvir::userworkdir {
namespace fs = std::filesystem;

namespace {

std::string homeFromPasswd()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return "/";
}

// Puts the bytes at target unless something is already there. The temporary carries the
// marker that the recovery of a folder knows, so a start killed mid-copy leaves nothing
// that the next start does not clean up. Returns an error text, empty on success.
std::string placeNew(const fs::path& target, std::string_view bytes)
{
    const fs::path temp = target.parent_path() / ("." + target.filename().string() +
                                                  ".talvir-tmp-" + std::to_string(::getpid()));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::strerror(errno);
    StorageCalls& calls = StorageCalls::system();
    const bool written = calls.write(fd, temp, bytes) && calls.syncFile(fd, temp);
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    std::string error;
    if (!written || !closed) {
        error = std::strerror(written ? errno : writeErrno);
    } else if (::link(temp.c_str(), target.c_str()) != 0 && errno != EEXIST) {
        // A file system without hard links: rename, which only a rival start racing us
        // for the same missing file could turn into a replacement of identical bytes.
        std::error_code ec;
        if (!fs::exists(target, ec) && ::rename(temp.c_str(), target.c_str()) != 0)
            error = std::strerror(errno);
    }
    ::unlink(temp.c_str());
    return error;
}

bool hidden(const fs::path& p)
{
    const std::string name = p.filename().string();
    return !name.empty() && name.front() == '.';
}

} // namespace

fs::path defaultPath(const char* xdgDataHome, const char* home)
{
    if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute())
        return fs::path(xdgDataHome) / "talvir";
    const fs::path homeDir = home && *home ? fs::path(home) : fs::path(homeFromPasswd());
    return homeDir / ".local" / "share" / "talvir";
}

fs::path defaultPath()
{
    return defaultPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

fs::path programDirectory()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec) : exe.parent_path();
}

std::optional<fs::path> findDelivered(const std::vector<fs::path>& candidates)
{
    for (const auto& c : candidates) {
        std::error_code ec;
        if (!c.empty() && fs::is_directory(c / "Base", ec))
            return fs::weakly_canonical(c, ec);
    }
    return std::nullopt;
}

Prepared prepare(const fs::path& dir, const std::optional<fs::path>& delivered)
{
    Prepared result;
    std::error_code ec;
    result.created = !fs::exists(dir, ec);
    fs::create_directories(dir); // throws when the directory cannot be made
    if (!delivered)
        return result;

    const WorkDir own(dir);
    fs::recursive_directory_iterator it(*delivered, fs::directory_options::none, ec);
    if (ec) {
        result.failures.push_back(delivered->string() + ": " + ec.message());
        return result;
    }
    for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec) {
            result.failures.push_back(delivered->string() + ": " + ec.message());
            break;
        }
        // Lock files and temporaries of programs that once ran there are not delivered.
        if (hidden(it->path())) {
            if (it->is_directory(ec))
                it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec))
            continue;
        const std::string relative = it->path().lexically_relative(*delivered).generic_string();
        // The user's file under any spelling of its name keeps the delivered one out.
        const fs::path target = own.resolve(relative);
        if (fs::exists(fs::symlink_status(target, ec)))
            continue;
        fs::create_directories(target.parent_path(), ec);
        if (ec) {
            result.failures.push_back(target.parent_path().string() + ": " + ec.message());
            continue;
        }
        const auto bytes = readBytes(it->path());
        if (!bytes) {
            result.failures.push_back(it->path().string() + ": cannot be read");
            continue;
        }
        if (const std::string error = placeNew(target, *bytes); !error.empty())
            result.failures.push_back(target.string() + ": " + error);
        else
            ++result.copied;
    }
    return result;
}

} // namespace talvir::userworkdir
