/*
 * Reads files whole and sends every write of lines through a single-file Transaction.
 * readWholeFile takes the status of the open descriptor, reads the file to its end with positional
 * reads, and takes the status again; it accepts the bytes only when nothing changed. The other
 * readers wrap it. writeLines, updateLines and updateLinesCreating stage content in a Transaction
 * and then commit it. An exception before commit leaves the file as it was, because the
 * Transaction's destructor discards what was staged.
 */
#include "common/TextFiles.h"

#include "common/Error.h"
#include "common/Transaction.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvir {
namespace fs = std::filesystem;

namespace {

bool sameState(const struct stat& a, const struct stat& b)
{
    // Both results come from fstat on one descriptor, so a change made in place between them shows
    // up in the size or the modification time.
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ino == b.st_ino;
}

} // namespace

std::optional<std::string> readWholeFile(StorageCalls& calls, const fs::path& path, int& error)
{
    // Never waits: a FIFO or a device in a file's place is refused below, not read.
    const int fd = calls.open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    const auto fail = [&](int e) -> std::optional<std::string> {
        calls.close(fd, path);
        error = e;
        return std::nullopt;
    };
    // A writer that changes the file in place (an editor, not this program) could be caught
    // half way; the file is read again until one read sees it unchanged throughout.
    for (int attempt = 0; attempt < 3; ++attempt) {
        struct stat before {};
        if (!calls.status(fd, path, before))
            return fail(errno);
        if (S_ISDIR(before.st_mode))
            return fail(EISDIR);
        if (!S_ISREG(before.st_mode))
            return fail(EINVAL);
        std::string bytes;
        // st_size serves only as a hint for the reservation; the loop keeps reading until pread
        // returns 0.
        bytes.reserve(static_cast<size_t>(before.st_size));
        char buffer[65536];
        std::uint64_t at = 0;
        for (;;) {
            const ssize_t n = calls.read(fd, path, buffer, sizeof buffer, at);
            if (n < 0)
                return fail(errno);
            if (n == 0)
                break;
            bytes.append(buffer, static_cast<size_t>(n));
            at += static_cast<std::uint64_t>(n);
        }
        struct stat after {};
        if (!calls.status(fd, path, after))
            return fail(errno);
        // The state must be unchanged, and the number of bytes read must also equal the final
        // size, or the whole read is tried again with a fresh buffer.
        if (sameState(before, after) && static_cast<off_t>(bytes.size()) == after.st_size) {
            // Read whole: a failing close cannot take back what was read.
            calls.close(fd, path);
            return bytes;
        }
    }
    // Three reads that each saw the file change end with EAGAIN.
    return fail(EAGAIN);
}

std::optional<std::string> readWholeFile(const fs::path& path, int& error)
{
    return readWholeFile(StorageCalls::system(), path, error);
}

std::string readFailure(int error)
{
    // EINVAL is what readWholeFile gives for a file that is not regular, so it gets its own
    // wording instead of the system's.
    return error == EINVAL ? "It is not a regular file." : systemReason(error);
}

std::optional<std::string> readBytes(const fs::path& path)
{
    int error = 0;
    return readWholeFile(path, error);
}

Lines readLines(const WorkDir& dir, std::string_view name)
{
    const auto path = dir.resolve(name);
    Transaction::settle(dir, name, path);
    int error = 0;
    const auto bytes = readWholeFile(dir.calls(), path, error);
    if (!bytes)
        throw TalvirError::cannotOpen(name, readFailure(error));
    return parseLines(*bytes);
}

void writeLines(const WorkDir& dir, std::string_view name, const Lines& lines)
{
    Transaction tx(dir, {name});
    tx.write(name, joinLines(lines));
    tx.commit();
}

void updateLines(const WorkDir& dir, std::string_view name, const std::function<bool(Lines&)>& edit)
{
    Transaction tx(dir, {name});
    // An edit that returns false stages nothing, and commit then returns at once without touching
    // the file.
    tx.update(name, edit);
    tx.commit();
}

void updateLinesCreating(const WorkDir& dir, std::string_view name,
                         const std::function<bool(Lines&)>& edit)
{
    Transaction tx(dir, {name});
    tx.update(name, edit, true);
    tx.commit();
}

void recoverFolder(const WorkDir& dir, const fs::path& folder)
{
    Transaction::recoverFolder(dir, folder);
}

} // namespace talvir
