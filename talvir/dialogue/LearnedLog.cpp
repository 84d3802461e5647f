#include "talvir/dialogue/LearnedLog.h"

#include "common/Cp1251.h"
#include "common/Error.h"
#include "common/LineCache.h"
#include "common/LineFile.h"
#include "common/TextCheck.h"
#include "common/TextFiles.h"
#include "common/Transaction.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace talvir {
namespace {

constexpr LearnedRecord::Kind kKinds[] = {
    LearnedRecord::Kind::Pool, LearnedRecord::Kind::Key, LearnedRecord::Kind::Answer,
    LearnedRecord::Kind::Collection, LearnedRecord::Kind::Undo};

bool kindOf(std::string_view name, LearnedRecord::Kind& kind)
{
    for (const auto k : kKinds) {
        if (kindName(k) == name) {
            kind = k;
            return true;
        }
    }
    return false;
}

// The first `count` fields split off at "|"; the rest stays whole in the last one.
std::vector<std::string_view> fields(std::string_view text, size_t count)
{
    std::vector<std::string_view> out;
    while (out.size() + 1 < count) {
        const size_t bar = text.find('|');
        if (bar == std::string_view::npos)
            break;
        out.push_back(text.substr(0, bar));
        text.remove_prefix(bar + 1);
    }
    out.push_back(text);
    return out;
}

} // namespace

std::string_view kindName(LearnedRecord::Kind kind)
{
    switch (kind) {
    case LearnedRecord::Kind::Pool:
        return "pool";
    case LearnedRecord::Kind::Key:
        return "key";
    case LearnedRecord::Kind::Answer:
        return "answer";
    case LearnedRecord::Kind::Collection:
        return "collection";
    case LearnedRecord::Kind::Undo:
        return "undo";
    }
    return "pool";
}

std::string LearnedRecord::toLine() const
{
    std::string line = time + "|" + dialogue + "|" + std::string(kindName(kind)) + "|" + file +
                       ":" + std::to_string(this->line) + "|";
    if (kind == Kind::Undo)
        line += undoneTime + "|" + undoneDialogue + "|" + std::string(kindName(undoneKind)) + "|";
    return line + text;
}

bool LearnedRecord::fromLine(std::string_view text, LearnedRecord& r)
{
    const auto f = fields(text, 5);
    if (f.size() != 5 || !kindOf(f[2], r.kind))
        return false;
    const size_t colon = f[3].rfind(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string_view number = f[3].substr(colon + 1);
    if (std::from_chars(number.data(), number.data() + number.size(), r.line).ec != std::errc())
        return false;
    r.time = f[0];
    r.dialogue = f[1];
    r.file = f[3].substr(0, colon);
    if (r.kind != Kind::Undo) {
        r.text = f[4];
        return true;
    }
    const auto undone = fields(f[4], 4);
    if (undone.size() != 4 || !kindOf(undone[2], r.undoneKind) || r.undoneKind == Kind::Undo)
        return false;
    r.undoneTime = undone[0];
    r.undoneDialogue = undone[1];
    r.text = undone[3];
    return true;
}

bool LearnedRecord::sameChange(const LearnedRecord& o) const
{
    return time == o.time && dialogue == o.dialogue && kind == o.kind && file == o.file &&
           line == o.line && text == o.text;
}

LearnedRecord LearnedRecord::undoneBy(std::string when, std::string byDialogue) const
{
    LearnedRecord undo = *this;
    undo.kind = Kind::Undo;
    undo.time = std::move(when);
    undo.dialogue = std::move(byDialogue);
    undo.undoneTime = time;
    undo.undoneDialogue = dialogue;
    undo.undoneKind = kind;
    undo.order = 0;
    return undo;
}

std::vector<LearnedRecord> LearnedLog::parse(std::string_view bytes)
{
    std::vector<LearnedRecord> records;
    const Lines lines = parseLines(bytes);
    for (size_t i = 0; i < lines.size(); ++i) {
        LearnedRecord r;
        if (LearnedRecord::fromLine(lines[i], r)) {
            r.order = i + 1;
            records.push_back(std::move(r));
        }
    }
    return records;
}

std::vector<LearnedRecord> LearnedLog::read(const WorkDir& dir)
{
    // A copy that died while writing it leaves the journal to be completed first.
    Transaction::settle(dir, kName);
    int error = 0;
    const auto bytes = readWholeFile(dir.calls(), dir.resolve(kName), error);
    if (!bytes) {
        if (error == ENOENT)
            return {};
        throw TalvirError::cannotOpen(kName, systemReason(error));
    }
    // Lines after a NUL byte, or in another encoding, would vanish from what may be taken
    // back: the damage is named rather than an older dialogue offered in their place.
    requireRewritable(*bytes, kName);
    return parse(*bytes);
}

std::vector<LearnedRecord> LearnedLog::offered(const std::vector<LearnedRecord>& all)
{
    // Each undo record takes back one record of the same change written before it.
    std::vector<const LearnedRecord*> undos;
    for (const auto& r : all)
        if (r.kind == LearnedRecord::Kind::Undo)
            undos.push_back(&r);
    std::vector<bool> taken(undos.size(), false);
    std::vector<LearnedRecord> out;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->kind == LearnedRecord::Kind::Undo)
            continue;
        bool undone = false;
        for (size_t u = 0; u < undos.size() && !undone; ++u) {
            const LearnedRecord& x = *undos[u];
            if (taken[u] || x.order < it->order)
                continue;
            if (x.undoneTime == it->time && x.undoneDialogue == it->dialogue &&
                x.undoneKind == it->kind && x.file == it->file && x.line == it->line &&
                x.text == it->text) {
                taken[u] = true;
                undone = true;
            }
        }
        if (!undone)
            out.push_back(*it);
    }
    return out;
}

std::vector<LearnedDialogue> LearnedLog::grouped(const std::vector<LearnedRecord>& offered,
                                                 std::string_view filter)
{
    const std::string wanted = cp1251::upper(filter);
    const auto holds = [&](const std::string& text) {
        return cp1251::upper(text).find(wanted) != std::string::npos;
    };
    std::vector<LearnedDialogue> groups;
    std::map<std::string, size_t> at;
    for (const auto& r : offered) {
        if (!wanted.empty() && !holds(r.text) && !holds(r.file) && !holds(r.dialogue))
            continue;
        const auto [it, added] = at.emplace(r.dialogue, groups.size());
        if (added)
            groups.push_back({r.dialogue, {}});
        groups[it->second].records.push_back(r);
    }
    return groups;
}

namespace {

// Refuses a journal that is damaged (a NUL byte, another encoding), as a rewrite of any other
// file is refused: records added after such bytes would be lost to whoever reads it. The
// whole file is read only when it changed since it was last found sound.
void requireSound(StorageCalls& calls, const std::filesystem::path& path)
{
    static std::mutex soundMutex;
    static std::map<std::string, LineCache::Identity> sound;
    struct stat st {};
    if (!calls.statusOf(path, st))
        return; // missing: made by the append; unreadable: the append says why
    const LineCache::Identity id = LineCache::identityOf(st);
    {
        const std::lock_guard<std::mutex> hold(soundMutex);
        const auto it = sound.find(path.string());
        if (it != sound.end() && it->second == id)
            return;
    }
    const std::int64_t startedNs = LineCache::nowNs();
    int error = 0;
    const auto bytes = readWholeFile(calls, path, error);
    if (!bytes)
        throw TalvirError::cannotOpen(LearnedLog::kName, systemReason(error));
    requireRewritable(*bytes, LearnedLog::kName);
    const std::lock_guard<std::mutex> hold(soundMutex);
    if (!LineCache::unsure(id, startedNs) && bytes->size() == static_cast<size_t>(st.st_size))
        sound[path.string()] = id;
}

// True for a file that is missing, empty or whose last byte ends a line. Throws "Cannot
// open file" when it is there but cannot be read.
bool endsWithLineEnd(StorageCalls& calls, const std::filesystem::path& path)
{
    const int fd = calls.open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        throw TalvirError::cannotOpen(LearnedLog::kName, systemReason(errno));
    }
    struct stat st {};
    char last = '\n';
    bool ok = calls.status(fd, path, st);
    if (ok && S_ISDIR(st.st_mode)) {
        calls.close(fd, path);
        throw TalvirError::cannotOpen(LearnedLog::kName, systemReason(EISDIR));
    }
    if (ok && st.st_size > 0)
        ok = calls.read(fd, path, &last, 1, static_cast<std::uint64_t>(st.st_size - 1)) == 1;
    const int error = errno;
    calls.close(fd, path);
    if (!ok)
        throw TalvirError::cannotOpen(LearnedLog::kName, systemReason(error));
    return last == '\n' || last == '\r';
}

} // namespace

void LearnedLog::append(Transaction& tx, const WorkDir& dir,
                        const std::vector<LearnedRecord>& records)
{
    if (records.empty())
        return;
    // The journal only grows: a turn adds its records after the last line, whatever the
    // lines before hold (a damaged line stays a damaged line and never costs the changes
    // their record). A last line cut short of its line end gets one first.
    requireSound(dir.calls(), dir.resolve(kName));
    std::string text;
    if (!endsWithLineEnd(dir.calls(), dir.resolve(kName)))
        text = "\r\n";
    for (const auto& r : records)
        text += r.toLine() + "\r\n";
    tx.append(kName, text);
}

} // namespace talvir
