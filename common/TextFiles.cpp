#include "common/TextFiles.h"

#include "common/Error.h"
#include "common/FileLock.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvir {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempMarker = ".talvir-tmp-";

bool writeAll(int fd, std::string_view bytes)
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

void syncDirectory(const fs::path& dir)
{
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::optional<std::string> readBytes(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

Lines readLines(const WorkDir& dir, std::string_view name)
{
    const auto bytes = readBytes(dir.resolve(name));
    if (!bytes)
        throw TalvirError::cannotOpen(name);
    return parseLines(*bytes);
}

void writeBytesAtomic(const fs::path& path, std::string_view bytes, std::string_view nameForErrors)
{
    writeAtomic(
        path, [&](const ByteSink& sink) { return sink(bytes); }, nameForErrors);
}

void writeAtomic(const fs::path& path, const std::function<bool(const ByteSink&)>& produce,
                 std::string_view nameForErrors)
{
    static std::atomic<unsigned> counter{0};
    const fs::path dir = path.parent_path();
    const fs::path temp = dir / ("." + path.filename().string() + std::string(kTempMarker) +
                                 std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Keep the permissions of the file being replaced.
    mode_t mode = 0666;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        // A read-only file stays as it is, even for a user whom the system would let write.
        if (!S_ISREG(st.st_mode) || ::access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0)
            throw TalvirError::cannotCreate(nameForErrors);
        mode = st.st_mode & 07777;
    }
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        throw TalvirError::cannotCreate(nameForErrors);
    const bool ok =
        produce([fd](std::string_view piece) { return writeAll(fd, piece); }) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!ok || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        throw TalvirError::cannotCreate(nameForErrors);
    }
    syncDirectory(dir);
}

void writeLines(const WorkDir& dir, std::string_view name, const Lines& lines)
{
    const fs::path path = dir.resolve(name);
    FileLock lock(path);
    writeBytesAtomic(path, joinLines(lines), name);
}

void updateLines(const WorkDir& dir, std::string_view name, const std::function<bool(Lines&)>& edit)
{
    const fs::path path = dir.resolve(name);
    FileLock lock(path);
    const auto bytes = readBytes(path);
    if (!bytes)
        throw TalvirError::cannotOpen(name);
    Lines lines = parseLines(*bytes);
    if (edit(lines))
        writeBytesAtomic(path, joinLines(lines), name);
}

void updateLinesCreating(const WorkDir& dir, std::string_view name,
                         const std::function<bool(Lines&)>& edit)
{
    const fs::path path = dir.resolve(name);
    FileLock lock(path);
    Lines lines;
    if (const auto bytes = readBytes(path)) {
        lines = parseLines(*bytes);
    } else {
        std::error_code ec;
        if (fs::exists(path, ec)) // there but unreadable: never overwrite it
            throw TalvirError::cannotOpen(name);
    }
    if (edit(lines))
        writeBytesAtomic(path, joinLines(lines), name);
}

void removeStaleTemporaries(const fs::path& directory)
{
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto marker = name.find(kTempMarker);
        if (marker == std::string::npos)
            continue;
        // The writer's process id follows the marker; a live writer keeps its file.
        const std::string rest = name.substr(marker + kTempMarker.size());
        const long pid = std::strtol(rest.c_str(), nullptr, 10);
        if (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
            continue;
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

} // namespace talvir
