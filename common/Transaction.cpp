#include "common/Transaction.h"

#include "common/Cp1251.h"
#include "common/Error.h"
#include "common/FileLock.h"
#include "common/FolderSharing.h"
#include "common/Journal.h"
#include "common/LineCache.h"
#include "common/TextCheck.h"
#include "common/TextFiles.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace talvir {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempMarker = ".talvir-tmp-";
constexpr std::string_view kJournalPrefix = Journal::kPrefix;

// A name no other writer picks, now or after this process id has been reused.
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

// Temporary files this process is writing: a nested transaction on the same file in this
// thread holds the same lock and must not take them for a dead writer's.
std::mutex g_ownTempsMutex;
std::set<std::string> g_ownTemps;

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
        if (it->path().filename().string().starts_with(kJournalPrefix))
            found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Adds the staged bytes of `temp` to `real` at length `at`, cutting off first whatever an
// earlier attempt added there, then syncs the file and drops the temporary. When the file
// is shorter than `at` (it was changed behind the locks' back), the bytes go at its end and
// nothing of it is cut. The file is opened for appending and cut only when it is longer, so
// a file the system lets only grow (append-only) takes the lines too. Returns false, with
// errno set, when a step fails.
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

} // namespace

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

void Transaction::lockAndRecover()
{
    for (;;) {
        std::set<fs::path> order;
        for (const auto& t : m_targets)
            order.insert(t.lock);
        for (const auto& lock : order) {
            const auto it = std::find_if(m_targets.begin(), m_targets.end(),
                                         [&](const Target& t) { return t.lock == lock; });
            m_locks.push_back(std::make_unique<FileLock>(it->real, m_dir.calls()));
        }
        // Without every lock nothing of another writer's is touched: a reader goes on, a
        // writer is refused at its first write.
        if (!allLocked())
            return;

        // A journal naming a file whose lock is held here is a dead writer's: its writer
        // held all of its locks until it removed the journal.
        bool grew = false;
        m_refusal.reset();
        m_journalsTemps.clear();
        for (const auto& journal : journalsIn(m_home)) {
            int error = 0;
            const auto parsed = Journal::read(m_dir.calls(), journal, error);
            // A journal that cannot be read might name these files: nothing is touched (its
            // temporaries could hold a change already made) until it can be.
            if (!parsed && error != 0 && error != ENOENT)
                throw TalvirError::cannotOpen(shownName(journal), systemReason(error));
            if (!parsed)
                continue;
            std::string why;
            const auto entries = parsed->resolve(m_home, why);
            if (!entries) {
                // Never acted on, and its temporaries are kept: a writer of one of these
                // files hears why it cannot go on.
                for (const auto& temp : parsed->tempNames())
                    m_journalsTemps.insert(lowered(temp));
                refuseJournal(journal, *parsed, why);
                continue;
            }
            std::vector<Target> missing;
            bool touches = false;
            for (const auto& e : *entries) {
                const fs::path lock = FileLock::lockPathFor(e.real);
                if (order.count(lock))
                    touches = true;
                else
                    missing.push_back({shownName(e.named), e.named, e.real, lock});
            }
            if (!touches)
                continue;
            if (!missing.empty()) {
                // Its other files are locked too, in the shared order, before it is finished.
                m_targets.insert(m_targets.end(), missing.begin(), missing.end());
                grew = true;
                continue;
            }
            StorageCalls& calls = m_dir.calls();
            for (const auto& e : *entries) {
                if (!e.pending)
                    continue;
                if (e.appendAt ? !applyAppend(calls, e.temp, e.real, *e.appendAt)
                               : !calls.rename(e.temp, e.real))
                    throw TalvirError::cannotCreate(shownName(e.named), systemReason(errno));
            }
            // The journal goes only once the renames are durable; until then every holder
            // of these locks syncs the folder again (nothing is left to rename).
            if (calls.syncDirectory(m_home))
                calls.remove(journal);
        }
        if (!grew)
            break;
        releaseLocks();
    }

    // Every temporary file of these files that is not this process's own belongs to a
    // writer that died: a live one would hold the lock held here.
    std::set<fs::path> folders;
    std::set<std::string> prefixes;
    for (const auto& t : m_targets) {
        for (const auto& p : {t.named, t.real}) {
            folders.insert(p.parent_path());
            prefixes.insert(lowered("." + p.filename().string() + std::string(kTempMarker)));
        }
    }
    for (const auto& folder : folders) {
        std::error_code ec;
        std::vector<fs::path> stale;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = lowered(it->path().filename().string());
            const bool ours =
                std::any_of(prefixes.begin(), prefixes.end(),
                            [&](const std::string& p) { return name.starts_with(p); }) &&
                !m_journalsTemps.count(name);
            if (ours && !isOwnTemp(it->path()))
                stale.push_back(it->path());
        }
        for (const auto& path : stale)
            m_dir.calls().remove(path);
    }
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

void Transaction::refuseJournal(const fs::path& journal, const Journal& parsed,
                                const std::string& why)
{
    std::set<std::string> ours;
    for (const auto& t : m_targets)
        ours.insert(lowered(t.named.filename().string()));
    const auto names = parsed.fileNames();
    if (m_refusal || std::none_of(names.begin(), names.end(),
                                  [&](const std::string& n) { return ours.count(lowered(n)) > 0; }))
        return;
    m_refusal = TalvirError(shownName(journal) + " is a journal Talvir does not complete: " + why,
                            "Talvir changes none of the files it names. Check them, then remove "
                            "the journal.");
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
        throw TalvirError::cannotOpen(name, systemReason(error));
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
            if (appending || it->appendAt) {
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
    std::optional<std::uint64_t> appendAt;
    if (appending)
        appendAt = exists ? static_cast<std::uint64_t>(st.st_size) : 0;
    m_staged.push_back({index, temp, static_cast<std::uint64_t>(own.st_dev),
                        static_cast<std::uint64_t>(own.st_ino), appendAt, size});
}

void Transaction::discardStaged()
{
    for (const auto& s : m_staged) {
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
                           s.inode, s.size, s.appendAt});
    }
    const Target& first = m_targets[m_staged.front().target];
    const std::string id = uniqueId();
    const fs::path journalTemp =
        m_home / ("." + first.named.filename().string() + std::string(kTempMarker) + id);
    const fs::path journal = m_home / (std::string(kJournalPrefix) + id);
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

    for (const auto& s : m_staged) {
        const Target& t = m_targets[s.target];
        if (s.appendAt ? !applyAppend(calls, s.temp, t.real, *s.appendAt)
                       : !calls.rename(s.temp, t.real)) {
            // The journal stays: whoever takes these locks next completes the renames.
            const int renameError = errno;
            for (const auto& left : m_staged)
                releaseTemp(left.temp);
            m_staged.clear();
            throw LandedError::unfinished(t.name, systemReason(renameError));
        }
    }
    for (const auto& s : m_staged)
        releaseTemp(s.temp);
    m_staged.clear();
    // The journal goes only once the renames are durable: a journal whose temporaries are all
    // gone tells the next holder of these locks to sync the folder again.
    if (!calls.syncDirectory(m_home))
        throw LandedError::notSynced(shownFolder(), systemReason(errno));
    calls.remove(journal);
}

void Transaction::settle(const WorkDir& dir, std::string_view name)
{
    settle(dir, name, dir.resolve(name));
}

void Transaction::settle(const WorkDir& dir, std::string_view name, const fs::path& resolved)
{
    // Folders last seen without a journal, with their identity at that look. Creating or
    // renaming an entry changes a folder's modification and change times, so while the
    // identity holds no journal has come; a look made within the clock tick of the folder's
    // last change is not trusted, as LineCache trusts no such read of a file.
    static std::mutex quietMutex;
    static std::map<std::string, LineCache::Identity> quiet;

    const fs::path folder = resolved.parent_path();
    const std::int64_t startedNs = LineCache::nowNs();
    struct stat st {};
    const bool known = dir.calls().statusOf(folder, st) && S_ISDIR(st.st_mode);
    const LineCache::Identity id = known ? LineCache::identityOf(st) : LineCache::Identity{};
    if (known) {
        const std::lock_guard<std::mutex> hold(quietMutex);
        const auto it = quiet.find(folder.string());
        if (it != quiet.end() && it->second == id)
            return;
    }
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().starts_with(kJournalPrefix)) {
            Transaction settled(dir, {name});
            return;
        }
    }
    const std::lock_guard<std::mutex> hold(quietMutex);
    if (known && !ec && !LineCache::unsure(id, startedNs))
        quiet[folder.string()] = id;
    else
        quiet.erase(folder.string());
}

void Transaction::recoverFolder(const WorkDir& dir, const fs::path& folder)
{
    const auto asTarget = [](const fs::path& named) {
        return Target{named.filename().string(), named, followLinks(named),
                      FileLock::lockPathFor(named)};
    };
    const auto attempt = [&](std::vector<Target> targets) {
        try {
            Transaction recovered(dir, std::move(targets));
        } catch (const std::exception&) {
            // Left for the next holder of these locks, which meets the same failure and
            // reports it where a user is waiting for the file.
        }
    };
    for (const auto& journal : journalsIn(folder)) {
        int error = 0;
        const auto parsed = Journal::read(dir.calls(), journal, error);
        std::string why;
        const auto entries = parsed ? parsed->resolve(folder, why) : std::nullopt;
        if (!entries || entries->empty())
            continue; // left alone: the check reports it
        std::vector<Target> targets;
        for (const auto& e : *entries)
            targets.push_back(asTarget(e.named));
        attempt(std::move(targets));
    }
    std::error_code ec;
    std::set<std::string> owners;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const size_t marker = name.find(kTempMarker);
        if (name.starts_with(".") && marker != std::string::npos && marker > 1)
            owners.insert(name.substr(1, marker - 1));
    }
    for (const auto& owner : owners)
        attempt({asTarget(folder / owner)});
}

} // namespace talvir
