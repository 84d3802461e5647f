#include "common/Recovery.h"

#include "common/Error.h"
#include "common/FileLock.h"
#include "common/Journal.h"
#include "common/StagedFiles.h"
#include "common/Transaction.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <sys/stat.h>

namespace talvir {
namespace fs = std::filesystem;
using namespace staged;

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
                bool created = false;
                const bool done = e.added ? addBytes(calls, e.real, *e.appendAt, *e.added, e.device,
                                                     e.inode, created)
                                  : e.appendAt ? applyAppend(calls, e.temp, e.real, *e.appendAt)
                                               : calls.rename(e.temp, e.real);
                if (!done)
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

void Transaction::settle(const WorkDir& dir, std::string_view name)
{
    settle(dir, name, dir.resolve(name));
}

QuietFolders& QuietFolders::shared()
{
    static QuietFolders folders;
    return folders;
}

bool QuietFolders::quiet(const fs::path& folder, const LineCache::Identity& id) const
{
    const std::lock_guard<std::mutex> hold(m_mutex);
    const auto it = m_seen.find(folder.string());
    return it != m_seen.end() && it->second == id;
}

void QuietFolders::seen(const fs::path& folder, const LineCache::Identity& id, bool trusted)
{
    const std::lock_guard<std::mutex> hold(m_mutex);
    if (trusted)
        m_seen[folder.string()] = id;
    else
        m_seen.erase(folder.string());
}

void Transaction::settle(const WorkDir& dir, std::string_view name, const fs::path& resolved)
{
    QuietFolders& quiet = QuietFolders::shared();
    const fs::path folder = resolved.parent_path();
    const std::int64_t startedNs = LineCache::nowNs();
    struct stat st {};
    const bool known = dir.calls().statusOf(folder, st) && S_ISDIR(st.st_mode);
    const LineCache::Identity id = known ? LineCache::identityOf(st) : LineCache::Identity{};
    if (known && quiet.quiet(folder, id))
        return;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().starts_with(Journal::kPrefix)) {
            Transaction settled(dir, {name});
            return;
        }
    }
    quiet.seen(folder, id, known && !ec && !LineCache::unsure(id, startedNs));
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
