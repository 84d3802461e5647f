/*
 * Takes back the changes that learning recorded in the journal. run keeps the journal's
 * still-offered records that match a chosen one, newest first, and applies takeBack to each
 * against one shared Files cache, which reads each data file at most once through a reader.
 * planUndo gives that cache a reader that settles and reads the files without writing anything.
 * undoLearned reads through a Transaction that locks the four files and the journal, writes each
 * edited file, appends undo records and commits. UndoStep and UndoPlan turn the outcomes into
 * Windows-1251 text for the user.
 */
#include "talvir/dialogue/LearnedUndo.h"

#include "common/Cp1251.h"
#include "common/DialogueLock.h"
#include "common/Error.h"
#include "common/LineFile.h"
#include "common/TextCheck.h"
#include "common/TextFiles.h"
#include "common/Transaction.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <map>
#include <optional>

namespace talvir {
namespace {
using namespace talvir::literals;
using Kind = LearnedRecord::Kind;
using Outcome = UndoStep::Outcome;

// The only files undo rewrites, whatever a record names.
constexpr std::array<std::string_view, 4> kFiles = {"Base\\W1.Dat", "Base\\W2.Dat",
                                                    "Base\\Words.Dat", "Base\\Collection.Dat"};

// Exact spelling only: a record naming any other file gets Gone from takeBack, so nothing outside
// kFiles is rewritten.
bool ourFile(std::string_view name)
{
    return std::find(kFiles.begin(), kFiles.end(), name) != kFiles.end();
}

// The files' lines, read when first needed.
class Files {
public:
    using Reader = std::function<std::optional<std::string>(std::string_view)>;
    explicit Files(Reader reader) : m_reader(std::move(reader)) {}

    // A missing file is cached as an empty optional, so the reader runs once per name either way.
    // The returned pointer stays valid because std::map nodes do not move, and edits made through
    // it are what eachChanged later writes.
    Lines* get(const std::string& name)
    {
        auto it = m_files.find(name);
        if (it == m_files.end()) {
            const auto bytes = m_reader(name);
            it = m_files
                     .emplace(name, bytes ? std::optional<Lines>(parseLines(*bytes))
                                          : std::optional<Lines>())
                     .first;
        }
        return it->second ? &*it->second : nullptr;
    }
    // Keyed by name, so a file changed by several steps is written once; eachChanged visits names
    // in map order. takeBack calls this only after get returned the file, so the m_files lookup in
    // eachChanged finds a loaded value.
    void changed(const std::string& name) { m_changed.insert({name, true}); }
    template <class F> void eachChanged(F f)
    {
        for (const auto& [name, yes] : m_changed)
            f(name, *m_files[name]);
    }

private:
    Reader m_reader;
    std::map<std::string, std::optional<Lines>> m_files;
    std::map<std::string, bool> m_changed;
};

// A line with no caret yields an empty key.
std::string_view keyOf(std::string_view line)
{
    const size_t caret = line.find('^');
    return caret == std::string_view::npos ? std::string_view() : line.substr(0, caret);
}

// Removes the answer entry "phrase;" (the last one) from the line's answers.
bool removeEntry(std::string& line, std::string_view phrase, bool& wasLast)
{
    const size_t caret = line.find('^');
    const std::string entry = std::string(phrase) + ";";
    // No caret, or too short to hold the caret plus the entry: this also keeps line.size() -
    // entry.size() from wrapping below zero.
    if (caret == std::string::npos || line.size() < caret + 1 + entry.size())
        return false;
    for (size_t pos = line.size() - entry.size();; --pos) {
        const size_t found = line.rfind(entry, pos);
        // found > caret also guarantees found - 1 is a valid index below.
        if (found == std::string::npos || found <= caret)
            return false;
        const char before = line[found - 1];
        // A hit counts only at an entry's start. For "KEY^ab;b;" and phrase "b", the hit at index
        // 7 follows ';', so it is erased and wasLast is true. For "KEY^ab;", the hit at 5 follows
        // 'a' and is rejected.
        if (found == caret + 1 || before == ';' || before == '@') {
            wasLast = found + entry.size() == line.size();
            line.erase(found, entry.size());
            return true;
        }
        // The loop's --pos makes the next search start one before the rejected hit; the zero check
        // stops pos from wrapping.
        pos = found;
        if (pos == 0)
            return false;
    }
}

// The line holding `wanted`: the one at the recorded place when it is there, else the last
// one from `from` on.
std::optional<size_t> findLine(const Lines& lines, size_t recorded, const std::string& wanted,
                               size_t from)
{
    // recorded is 1-based and must lie above `from`, so with from = 1 the first line is never
    // taken. Otherwise the scan runs backward from the end down to index `from`.
    if (recorded > from && recorded <= lines.size() && lines[recorded - 1] == wanted)
        return recorded - 1;
    for (size_t i = lines.size(); i-- > from;)
        if (lines[i] == wanted)
            return i;
    return std::nullopt;
}

Outcome takeBack(Files& files, const LearnedRecord& r)
{
    // Both an unlisted file and one that could not be read count as already gone.
    if (!ourFile(r.file))
        return Outcome::Gone;
    Lines* lines = files.get(r.file);
    if (!lines)
        return Outcome::Gone;
    switch (r.kind) {
    case Kind::Pool:
    case Kind::Collection: {
        // A pool's first line is never learned; a collection's may be.
        const bool pool = r.kind == Kind::Pool;
        // Collection records keep the phrase without the ">>> " prefix, so the prefix is added for
        // the match.
        const auto at = findLine(*lines, r.line, pool ? r.text : ">>> " + r.text, pool ? 1 : 0);
        if (!at)
            return Outcome::Gone;
        lines->erase(lines->begin() + static_cast<std::ptrdiff_t>(*at));
        files.changed(r.file);
        return Outcome::Removed;
    }
    case Kind::Key: {
        // Only a bare "KEY^" line matches. If the key's line has answers, the key stays (Kept). If
        // no line has the key, the change is Gone.
        const auto at = findLine(*lines, r.line, r.text + "^", 0);
        if (at) {
            lines->erase(lines->begin() + static_cast<std::ptrdiff_t>(*at));
            files.changed(r.file);
            return Outcome::Removed;
        }
        for (const auto& line : *lines)
            if (keyOf(line) == r.text)
                return Outcome::Kept; // answered since: the key stays
        return Outcome::Gone;
    }
    case Kind::Answer: {
        const size_t caret = r.text.find('^');
        if (caret == std::string::npos)
            return Outcome::Gone;
        const std::string_view key = std::string_view(r.text).substr(0, caret);
        const std::string_view phrase = std::string_view(r.text).substr(caret + 1);
        // Index 0 is skipped: the first line is never searched. The first line with the key whose
        // entry can be removed wins.
        for (size_t i = 1; i < lines->size(); ++i) {
            std::string& line = (*lines)[i];
            bool wasLast = false;
            if (keyOf(line) != key || !removeEntry(line, phrase, wasLast))
                continue;
            if (wasLast && r.line >= 1) {
                // Nothing was attached since: the line goes back to its place.
                std::string moved = std::move(line);
                lines->erase(lines->begin() + static_cast<std::ptrdiff_t>(i));
                // r.line was the key line's 1-based place before the move, so it goes back to
                // index r.line - 1. For example, a line recorded at 3 and now last of 10 is erased
                // and reinserted at index 2. In a file shrunk below that, it lands at the end.
                const size_t to = std::min(r.line - 1, lines->size());
                lines->insert(lines->begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
            }
            files.changed(r.file);
            return Outcome::Removed;
        }
        return Outcome::Gone;
    }
    case Kind::Undo:
        break;
    }
    return Outcome::Gone;
}

UndoPlan run(Files& files, const std::vector<LearnedRecord>& journal,
             const std::vector<LearnedRecord>& chosen)
{
    // Only what is still offered, newest first: each change is taken back in the state
    // that the changes after it left.
    std::vector<LearnedRecord> todo;
    // Order comes from offered, not from chosen. A chosen record that is no longer offered, such
    // as one taken back by another copy, is dropped.
    for (const auto& r : LearnedLog::offered(journal)) {
        const bool wanted = std::any_of(chosen.begin(), chosen.end(),
                                        [&](const LearnedRecord& c) { return c.sameChange(r); });
        if (wanted)
            todo.push_back(r);
    }
    UndoPlan plan;
    // Steps share the cache, so each older change sees the edits of the newer ones before it.
    for (const auto& r : todo)
        plan.steps.push_back({r, takeBack(files, r)});
    return plan;
}

std::string inQuotes(std::string_view text)
{
    return "\xab" + std::string(text) + "\xbb";
}

} // namespace

// Answer text is split at the first caret. Without a caret the whole text is the phrase and the
// key is empty. Undo records show only the quoted text.
std::string UndoStep::what() const
{
    const std::string& t = record.text;
    switch (record.kind) {
    case Kind::Pool:
        return "фраза "_cp + inQuotes(t) + " (" + record.file + ")";
    case Kind::Key:
        return "ключ "_cp + inQuotes(t) + " (" + record.file + ")";
    case Kind::Answer: {
        const size_t caret = t.find('^');
        const std::string key = caret == std::string::npos ? std::string() : t.substr(0, caret);
        const std::string phrase = caret == std::string::npos ? t : t.substr(caret + 1);
        return "ответ "_cp + inQuotes(phrase) + " ключа "_cp + inQuotes(key) + " (" + record.file +
               ")";
    }
    case Kind::Collection:
        return "грубость "_cp + inQuotes(t) + " (" + record.file + ")";
    case Kind::Undo:
        break;
    }
    return inQuotes(t);
}

std::string UndoPlan::listing(bool done) const
{
    std::string removed, kept, gone;
    // Each step joins one of three lists, keeping plan order; Gone takes every outcome that is
    // neither Removed nor Kept.
    for (const auto& s : steps) {
        std::string& list = s.outcome == Outcome::Removed ? removed
                            : s.outcome == Outcome::Kept  ? kept
                                                          : gone;
        list += "\n- " + s.what();
    }
    std::string text;
    // Sections are separated by a blank line with none before the first; an empty plan gives an
    // empty string.
    if (!removed.empty())
        text += (done ? "Удалено:"_cp : "Будет удалено:"_cp) + removed;
    if (!kept.empty())
        text += (text.empty() ? "" : "\n\n") + (done ? "Осталось"_cp : "Останется"_cp) +
                " (к ключу с тех пор добавлен другой ответ):"_cp + kept;
    if (!gone.empty())
        text += (text.empty() ? "" : "\n\n") + "Уже нет в файлах:"_cp + gone;
    return text;
}

std::string UndoPlan::confirmation() const
{
    return listing() + "\n\n" + "Отменить выбранное?"_cp;
}

std::vector<LearnedRecord> lastDialogueChanges(const WorkDir& dir, const std::string& current,
                                               bool* passedOver)
{
    // Cleared first, so it is false on every path that does not pass over a live dialogue.
    if (passedOver)
        *passedOver = false;
    const auto groups = LearnedLog::grouped(LearnedLog::offered(LearnedLog::read(dir)));
    // Groups come newest first. The current dialogue wins whether or not it is live.
    for (const auto& g : groups)
        if (g.dialogue == current)
            return g.records;
    if (groups.empty())
        return {};
    // Read after the journal: a dialogue whose first record was read is marked by then.
    const auto live = DialogueLock::liveDialogues(dir.calls(), dir.resolve(LearnedLog::kName));
    // The first group not held by a running copy is returned. When every group is live, the result
    // is empty with passedOver set.
    for (const auto& g : groups) {
        if (!live.contains(g.dialogue))
            return g.records;
        if (passedOver)
            *passedOver = true;
    }
    return {};
}

std::string UndoPlan::summary() const
{
    // Gone steps are counted in neither number.
    size_t removed = 0, kept = 0;
    for (const auto& s : steps) {
        removed += s.outcome == Outcome::Removed ? 1 : 0;
        kept += s.outcome == Outcome::Kept ? 1 : 0;
    }
    std::string text = "Отменено изменений: "_cp + std::to_string(removed) + ".";
    if (kept > 0)
        text += " "_cp + "Оставлено ключей с другими ответами: "_cp + std::to_string(kept) + ".";
    return text;
}

UndoPlan planUndo(const WorkDir& dir, const std::vector<LearnedRecord>& chosen)
{
    const auto journal = LearnedLog::read(dir);
    // A file whose read yields nothing gives Gone steps in the preview. Nothing is locked, so the
    // preview may differ from what undoLearned later finds.
    Files files([&](std::string_view name) -> std::optional<std::string> {
        Transaction::settle(dir, name);
        int error = 0;
        return readWholeFile(dir.calls(), dir.resolve(name), error);
    });
    return run(files, journal, chosen);
}

UndoPlan undoLearned(const WorkDir& dir, const std::vector<LearnedRecord>& chosen,
                     const std::string& time, const std::string& dialogue)
{
    // All four data files and the journal are locked together before the journal is read.
    std::vector<std::string> names(kFiles.begin(), kFiles.end());
    names.emplace_back(LearnedLog::kName);
    Transaction tx(dir, names);
    // Read under the locks: what another copy took back meanwhile is not taken back twice.
    int error = 0;
    const auto journalBytes = readWholeFile(dir.calls(), dir.resolve(LearnedLog::kName), error);
    // A missing journal means no records and so an empty plan; any other read failure throws
    // before anything is staged.
    if (!journalBytes && error != ENOENT)
        throw TalvirError::cannotOpen(LearnedLog::kName, systemReason(error));
    if (journalBytes)
        requireRewritable(*journalBytes, LearnedLog::kName);
    const auto journal =
        journalBytes ? LearnedLog::parse(*journalBytes) : std::vector<LearnedRecord>();
    Files files([&](std::string_view name) { return tx.read(name); });
    UndoPlan plan = run(files, journal, chosen);
    // Only edited files are written, each whole, from its lines.
    files.eachChanged(
        [&](const std::string& name, const Lines& lines) { tx.write(name, joinLines(lines)); });
    std::vector<LearnedRecord> undone;
    // Gone changes get undo records too, so they stop being offered. Kept ones get none and stay
    // offered.
    for (const auto& s : plan.steps)
        if (s.outcome != Outcome::Kept)
            undone.push_back(s.record.undoneBy(time, dialogue));
    LearnedLog::append(tx, dir, undone);
    // The file rewrites and the appended undo records are committed together.
    tx.commit();
    return plan;
}

} // namespace talvir
