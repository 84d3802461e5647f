#include "common/Transaction.h"

#include "common/Error.h"
#include "common/FileLock.h"
#include "common/FolderSharing.h"
#include "common/Journal.h"
#include "common/StagedFiles.h"
#include "common/TextCheck.h"
#include "common/TextFiles.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace talvir {
namespace fs = std::filesystem;
using namespace staged;

Transaction::Transaction(const WorkDir& dir, std::initializer_list<std::string_view> names)
    : Transaction(dir, std::vector<std::string>(names.begin(), names.end()))
{
}

Transaction::Transaction(const WorkDir& dir, const std::vector<std::string>& names)
    : Transaction(dir, [&] {
          std::vector<Target> targets;
          for (const auto& name : names) {
              const fs::path named = dir.resolve(name);
              targets.push_back({name, named, followLinks(named), FileLock::lockPathFor(named)});
          }
          return targets;
      }())
{
}

Transaction::Transaction(const WorkDir& dir, std::vector<Target> targets)
    : m_dir(dir), m_targets(std::move(targets))
{
    if (m_targets.empty())
        throw std::logic_error("a transaction needs a file");
    m_home = m_targets.front().named.parent_path();
    for (const auto& t : m_targets) {
        if (t.named.parent_path() != m_home)
            throw std::logic_error("the files of a transaction lie in one folder");
    }
    lockAndRecover();
}

Transaction::~Transaction()
{
    discardStaged();
    releaseLocks();
}

void Transaction::releaseLocks()
{
    while (!m_locks.empty())
        m_locks.pop_back();
}

// A file of the folder as the program names it ("Base\Learned.log"): with the folder part of
// the first name the caller gave.
std::string Transaction::shownName(const fs::path& named) const
{
    for (const auto& t : m_targets) {
        if (t.named == named)
            return t.name;
    }
    const std::string& first = m_targets.front().name;
    const size_t slash = first.find_last_of("\\/");
    return (slash == std::string::npos ? "" : first.substr(0, slash + 1)) +
           named.filename().string();
}

// The transaction's folder as the program names it ("Base").
std::string Transaction::shownFolder() const
{
    const std::string& first = m_targets.front().name;
    const size_t slash = first.find_last_of("\\/");
    return slash == std::string::npos ? m_home.string() : first.substr(0, slash);
}

bool Transaction::allLocked() const
{
    return std::all_of(m_locks.begin(), m_locks.end(),
                       [](const auto& lock) { return lock->held(); });
}

const Transaction::Target& Transaction::target(std::string_view name) const
{
    for (const auto& t : m_targets) {
        if (t.name == name)
            return t;
    }
    throw std::logic_error("a file outside the transaction: " + std::string(name));
}

std::optional<std::string> Transaction::read(std::string_view name)
{
    const Target& t = target(name);
    int error = 0;
    auto bytes = readWholeFile(m_dir.calls(), t.named, error);
    if (!bytes) {
        if (error == ENOENT)
            return std::nullopt;
        throw TalvirError::cannotOpen(name, readFailure(error));
    }
    requireRewritable(*bytes, name);
    return bytes;
}

void Transaction::update(std::string_view name, const std::function<bool(Lines&)>& edit,
                         bool createMissing)
{
    const auto bytes = read(name);
    if (!bytes && !createMissing)
        throw TalvirError::cannotOpen(name, systemReason(ENOENT));
    Lines lines = bytes ? parseLines(*bytes) : Lines{};
    if (edit(lines))
        write(name, joinLines(lines));
}

void Transaction::write(std::string_view name, std::string_view bytes)
{
    write(name, [&](const Sink& sink) { return sink(bytes); });
}

void Transaction::write(std::string_view name, const std::function<bool(const Sink&)>& produce)
{
    stage(name, produce, false);
}

void Transaction::append(std::string_view name, std::string_view bytes)
{
    stage(
        name, [&](const Sink& sink) { return sink(bytes); }, true);
}

void Transaction::stage(std::string_view name, const std::function<bool(const Sink&)>& produce,
                        bool appending)
{
    const Target& t = target(name);
    const size_t index = static_cast<size_t>(&t - m_targets.data());
    // Never a write without every lock: another copy could be between its read and its rename.
    for (const auto& lock : m_locks) {
        if (!lock->held())
            throw TalvirError::cannotCreate(name, lock->failure());
    }
    if (m_refusal)
        throw *m_refusal;

    StorageCalls& calls = m_dir.calls();
    struct stat st {};
    const bool exists = calls.statusOf(t.real, st);
    if (!exists && errno != ENOENT)
        throw TalvirError::cannotCreate(name, systemReason(errno));
    if (exists) {
        if (S_ISDIR(st.st_mode))
            throw TalvirError::cannotCreate(name, systemReason(EISDIR));
        if (!S_ISREG(st.st_mode))
            throw TalvirError::cannotCreate(name, "It is not a regular file.");
        // A read-only file stays as it is, even for a user whom the system would let write.
        if ((st.st_mode & 0222) == 0)
            throw TalvirError::cannotCreate(name, "The file is read-only.");
        if (::access(t.real.c_str(), W_OK) != 0)
            throw TalvirError::cannotCreate(name, systemReason(errno));
        if (appending) {
            // Lines are added to the file itself after the point of no return: a file that
            // cannot be opened to add them is refused now, while nothing has changed.
            const int probe = calls.open(t.real, O_WRONLY | O_APPEND);
            if (probe < 0)
                throw TalvirError::cannotCreate(name, systemReason(errno));
            calls.close(probe, t.real);
        }
    }

    if (appending) {
        // The bytes wait here and go into the journal at commit(): no temporary of their own.
        for (const auto& staged : m_staged) {
            if (staged.target == index)
                throw std::logic_error("a file is replaced or added to once in a transaction");
        }
        std::string added;
        produce([&](std::string_view piece) {
            added += piece;
            return true;
        });
        Staged s{index, {}, 0, 0, exists ? static_cast<std::uint64_t>(st.st_size) : 0, 0, {}};
        if (exists) {
            s.device = static_cast<std::uint64_t>(st.st_dev);
            s.inode = static_cast<std::uint64_t>(st.st_ino);
        }
        s.size = added.size();
        s.added = std::move(added);
        m_staged.push_back(std::move(s));
        return;
    }

    const fs::path temp = t.real.parent_path() / ("." + t.real.filename().string() +
                                                  std::string(kTempMarker) + uniqueId());
    ownTemp(temp);
    const int fd = calls.open(temp, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) {
        const int error = errno;
        releaseTemp(temp);
        throw TalvirError::cannotCreate(name, systemReason(error));
    }
    // The replaced file keeps its permissions, whatever the umask, and its owner where the
    // system allows it; a new file is shared as its folder is.
    bool ok = true;
    if (exists) {
        ok = calls.changeMode(fd, temp, st.st_mode & 07777);
        calls.changeOwner(fd, temp, st.st_uid, st.st_gid);
    } else {
        shareLikeFolder(calls, fd, temp);
    }
    int error = errno;
    struct stat own {};
    if (ok) {
        ok = calls.status(fd, temp, own);
        error = errno;
    }
    std::uint64_t size = 0;
    ok = ok && produce([&](std::string_view piece) {
             size += piece.size();
             if (calls.write(fd, temp, piece))
                 return true;
             error = errno;
             return false;
         });
    if (ok) {
        ok = calls.syncFile(fd, temp);
        error = errno;
    }
    if (!calls.close(fd, temp) && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        calls.remove(temp);
        releaseTemp(temp);
        throw TalvirError::cannotCreate(name, systemReason(error));
    }

    // A file staged twice for a rewrite keeps its last content.
    for (auto it = m_staged.begin(); it != m_staged.end(); ++it) {
        if (it->target == index) {
            if (it->appendAt) {
                calls.remove(temp);
                releaseTemp(temp);
                throw std::logic_error("a file is replaced or added to once in a transaction");
            }
            calls.remove(it->temp);
            releaseTemp(it->temp);
            m_staged.erase(it);
            break;
        }
    }
    m_staged.push_back({index,
                        temp,
                        static_cast<std::uint64_t>(own.st_dev),
                        static_cast<std::uint64_t>(own.st_ino),
                        std::nullopt,
                        size,
                        {}});
}

void Transaction::discardStaged()
{
    for (const auto& s : m_staged) {
        if (s.appendAt)
            continue; // held in memory
        m_dir.calls().remove(s.temp);
        releaseTemp(s.temp);
    }
    m_staged.clear();
}

void Transaction::commit()
{
    if (m_staged.empty())
        return;
    StorageCalls& calls = m_dir.calls();
    if (m_staged.size() == 1 && !m_staged.front().appendAt) {
        const Staged& s = m_staged.front();
        const Target& t = m_targets[s.target];
        if (!calls.rename(s.temp, t.real)) {
            const int error = errno;
            discardStaged();
            throw TalvirError::cannotCreate(t.name, systemReason(error));
        }
        releaseTemp(s.temp);
        m_staged.clear();
        // The file is in place for every reader now; only its durability is in doubt.
        if (!calls.syncDirectory(t.real.parent_path()))
            throw LandedError::notSynced(shownFolder(), systemReason(errno));
        return;
    }

    // The journal goes in place whole: written under a temporary name of the first file,
    // synced, renamed, and the rename synced, before the first file is replaced.
    std::vector<Journal::Entry> entries;
    for (const auto& s : m_staged) {
        const Target& t = m_targets[s.target];
        entries.push_back({t.named.filename().string(), s.temp.filename().string(), s.device,
                           s.inode, s.size, s.appendAt,
                           s.appendAt ? std::optional<std::string>(s.added) : std::nullopt});
    }
    const Target& first = m_targets[m_staged.front().target];
    const std::string id = uniqueId();
    const fs::path journalTemp =
        m_home / ("." + first.named.filename().string() + std::string(kTempMarker) + id);
    const fs::path journal = m_home / (std::string(Journal::kPrefix) + id);
    ownTemp(journalTemp);
    const auto fail = [&](int error) {
        calls.remove(journalTemp);
        releaseTemp(journalTemp);
        discardStaged();
        throw TalvirError::cannotCreate(first.name, systemReason(error));
    };
    const int fd = calls.open(journalTemp, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        fail(errno);
    shareLikeFolder(calls, fd, journalTemp);
    const std::string text = Journal::text(entries, m_home);
    bool ok = calls.write(fd, journalTemp, text) && calls.syncFile(fd, journalTemp);
    int error = errno;
    if (!calls.close(fd, journalTemp) && ok) {
        ok = false;
        error = errno;
    }
    if (!ok || !calls.rename(journalTemp, journal))
        fail(ok ? errno : error);
    releaseTemp(journalTemp);
    // The point of no return: a journal in place is completed by whoever takes these locks
    // next. When its rename cannot be synced it is taken back; a journal that cannot be
    // removed either stands, and the change goes on.
    if (!calls.syncDirectory(m_home)) {
        const int syncError = errno;
        if (calls.remove(journal)) {
            discardStaged();
            throw TalvirError::cannotCreate(first.name, systemReason(syncError));
        }
    }

    // Every added file is synced on its own; a new name in the folder (a rename, a file
    // made to take added bytes) is durable only once the folder is synced.
    bool namesChanged = false;
    for (const auto& s : m_staged) {
        const Target& t = m_targets[s.target];
        bool created = false;
        if (s.appendAt ? !addBytes(calls, t.real, *s.appendAt, s.added, s.device, s.inode, created)
                       : !calls.rename(s.temp, t.real)) {
            // The journal stays: whoever takes these locks next completes the renames.
            const int renameError = errno;
            for (const auto& left : m_staged)
                releaseTemp(left.temp);
            m_staged.clear();
            throw LandedError::unfinished(t.name, systemReason(renameError));
        }
        namesChanged = namesChanged || created || !s.appendAt;
    }
    for (const auto& s : m_staged)
        releaseTemp(s.temp);
    m_staged.clear();
    // The journal goes only once the renames are durable: a journal whose temporaries are all
    // gone tells the next holder of these locks to sync the folder again. Its removal needs
    // no sync: should a power failure bring it back, its renames find their temporaries gone
    // and its added bytes find themselves in place, so it changes nothing.
    if (namesChanged && !calls.syncDirectory(m_home))
        throw LandedError::notSynced(shownFolder(), systemReason(errno));
    calls.remove(journal);
}

} // namespace talvir
