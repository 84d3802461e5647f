#include "talvir/dialogue/KnowledgeBase.h"

#include "common/Error.h"
#include "common/FileLock.h"
#include "common/Recovery.h"
#include "common/TextCheck.h"
#include "common/TextFiles.h"
#include "common/Transaction.h"
#include "talvir/dialogue/ForwardMatch.h"
#include "talvir/dialogue/KbIndex.h"
#include "talvir/dialogue/KbLookup.h"
#include "talvir/dialogue/PhraseRuns.h"

#include <array>
#include <sys/stat.h>

namespace talvir {
namespace {

struct Soundness {
    std::uint64_t version = 0;
    bool sound = false;
};

struct Counts {
    std::uint64_t version = 0;
    KbCounts counts;
    long long outgoing = -1;
};

Counts& countsOf(const LineCache& lines)
{
    Counts* c = lines.derived<Counts>();
    if (!c || c->version != lines.version()) {
        auto fresh = std::make_unique<Counts>();
        fresh->version = lines.version();
        c = &lines.setDerived(std::move(fresh));
        lines.forEachLine([&](std::string_view line) {
            if (line.empty())
                return;
            if (line.front() == '_')
                ++c->counts.branches;
            else
                ++c->counts.mainPhrases;
        });
    }
    return *c;
}

} // namespace

bool KnowledgeBase::stillCurrent(const WorkDir& dir)
{
    // The path the copy was read from is the one the name resolves to while the file is
    // there, unless a part of it was matched without regard to case: then a new entry
    // spelled as written would win, which only the resolution sees.
    struct Spelled {
        std::string root;
        std::filesystem::path path;
        std::filesystem::path folder;
    };
    thread_local Spelled spelled; // worked out once for the working directory last asked
    if (spelled.root != dir.root().native()) {
        spelled.path = dir.asWritten(kName);
        spelled.folder = spelled.path.parent_path();
        spelled.root = dir.root().native();
    }
    const auto& path = spelled.path;
    if (!m_lines.loaded() || m_lines.path().native() != path.native())
        return false;
    // A writer that died leaves its journal in the folder, which changes the folder's
    // identity: an unchanged folder that was last seen without one holds none.
    const auto& folder = spelled.folder;
    struct stat st {};
    if (!dir.calls().statusOf(folder, st) ||
        !QuietFolders::shared().quiet(folder, LineCache::identityOf(st)))
        return false;
    return m_lines.confirmUnchanged(path, dir.calls());
}

void KnowledgeBase::refresh(const WorkDir& dir, std::string_view nameForErrors)
{
    // A copy whose file and folder are as they were needs neither the lock nor a read.
    if (stillCurrent(dir))
        return;
    // What a writer that died left half done is finished before the file is looked at.
    const auto path = dir.resolve(kName);
    Transaction::settle(dir, kName, path);
    FileLock lock(path, dir.calls());
    if (!m_lines.refresh(path, dir.calls()))
        throw TalvirError::cannotOpen(nameForErrors, readFailure(m_lines.lastError()));
}

namespace {
// Left with a state of the copy by the first lookup that scanned it.
struct ScannedOnce {};
} // namespace

bool KnowledgeBase::indexed() const
{
    return KbIndex::existing(m_lines) != nullptr || indexBuildAhead();
}

bool KnowledgeBase::indexBuildAhead() const
{
    return !m_scanning && !m_lines.justRead() && m_lines.derived<ScannedOnce>() != nullptr &&
           KbIndex::existing(m_lines) == nullptr;
}

void KnowledgeBase::scanning()
{
    m_scanning = true;
    if (!m_lines.derived<ScannedOnce>())
        m_lines.setDerived(std::make_unique<ScannedOnce>());
}

bool KnowledgeBase::longIndexBuildAhead() const
{
    return m_lines.rows() >= kLongBuildRows && indexBuildAhead();
}

std::optional<std::size_t> KnowledgeBase::branchScan(std::string_view upperPhrase,
                                                     std::int32_t answeredLine,
                                                     std::int32_t branchDepth)
{
    if (answeredLine < 0 || branchDepth <= 0)
        return std::nullopt;
    const auto start = static_cast<std::size_t>(answeredLine) + 1;
    if (start >= m_lines.size())
        return std::nullopt;
    const std::uint32_t startRow = m_lines.rowOf(start);
    const std::uint32_t rows = m_lines.rows();
    if (!indexed()) {
        scanning();
        for (std::uint32_t r = startRow; r < rows; ++r) {
            if (m_lines.dead(r))
                continue;
            const KbLine line = parseKbLine(m_lines.row(r));
            if (line.depth == 0)
                break; // the block ends at the first line without "_"
            if (line.depth == branchDepth && line.matchable() &&
                forwardMatchUpper(upperPhrase, line.key, 1) != 0)
                return m_lines.lineOf(r);
        }
        return std::nullopt;
    }
    const auto found = KbIndex::of(m_lines).firstKeyRow(upperPhrase, branchDepth, startRow);
    if (!found)
        return std::nullopt;
    // The first fitting row counts only when no line at depth 0 ends the block before it.
    for (std::uint32_t r = startRow; r < *found; ++r) {
        if (m_lines.dead(r))
            continue;
        const std::string_view text = m_lines.row(r);
        if (text.empty() || text.front() != '_')
            return std::nullopt;
    }
    return m_lines.lineOf(*found);
}

std::optional<std::size_t> KnowledgeBase::keyPass(std::string_view upperPhrase)
{
    if (indexed()) {
        const auto found = KbIndex::of(m_lines).firstKeyRow(upperPhrase, 0, 0);
        return found ? std::optional<std::size_t>(m_lines.lineOf(*found)) : std::nullopt;
    }
    scanning();
    const PhraseRuns runs(upperPhrase);
    const std::uint32_t rows = m_lines.rows();
    for (std::uint32_t r = 0; r < rows; ++r) {
        // The line's first two bytes pass over nearly every line before its text is touched.
        const std::uint16_t head = m_lines.head(r);
        const char first = static_cast<char>(head & 0xFF);
        const char second = static_cast<char>(head >> 8);
        if (second == '\0' || first == '_' || first == '^' ||
            !runs.mayHold(first, second, second == '^'))
            continue;
        const std::string_view text = m_lines.row(r);
        // The shortest line that can answer: a one-character key, "^" and ";".
        if (text.size() < 3 || m_lines.dead(r))
            continue;
        const KbLine line = parseKbLine(text);
        if (line.matchable() && forwardMatchUpper(upperPhrase, line.key, 1) != 0)
            return m_lines.lineOf(r);
    }
    return std::nullopt;
}

std::optional<std::size_t> KnowledgeBase::wordPass(std::string_view upperPhrase)
{
    if (indexed()) {
        const auto found = KbIndex::of(m_lines).firstWordRow(upperPhrase);
        return found ? std::optional<std::size_t>(m_lines.lineOf(*found)) : std::nullopt;
    }
    scanning();
    const PhraseRuns runs(upperPhrase);
    const std::uint32_t rows = m_lines.rows();
    for (std::uint32_t r = 0; r < rows; ++r) {
        const std::uint16_t head = m_lines.head(r);
        const char first = static_cast<char>(head & 0xFF);
        const char second = static_cast<char>(head >> 8);
        // The key's first word is a run of the phrase too.
        if (second == '\0' || first == '_' || first == '^' ||
            !runs.mayHold(first, second, second == ' ' || second == '^'))
            continue;
        const std::string_view text = m_lines.row(r);
        if (text.size() < 3 || m_lines.dead(r))
            continue;
        const KbLine line = parseKbLine(text);
        if (line.matchable() && wordsMatch(line.key, upperPhrase))
            return m_lines.lineOf(r);
    }
    return std::nullopt;
}

std::optional<std::size_t> KnowledgeBase::firstWithLineKey(std::string_view lineKey,
                                                           std::size_t fromLine)
{
    if (fromLine >= m_lines.size())
        return std::nullopt;
    const std::uint32_t fromRow = m_lines.rowOf(fromLine);
    if (KbIndex* index = KbIndex::existing(m_lines)) {
        const auto found = index->firstRowWithLineKey(lineKey, fromRow);
        return found ? std::optional<std::size_t>(m_lines.lineOf(*found)) : std::nullopt;
    }
    const std::uint32_t rows = m_lines.rows();
    for (std::uint32_t r = fromRow; r < rows; ++r) {
        const std::string_view text = m_lines.row(r);
        if (text.size() > lineKey.size() && text[lineKey.size()] == '^' &&
            text.substr(0, lineKey.size()) == lineKey &&
            lineKey.find('^') == std::string_view::npos && !m_lines.dead(r))
            return m_lines.lineOf(r);
    }
    return std::nullopt;
}

bool KnowledgeBase::rewritable()
{
    const auto* known = m_lines.derived<Soundness>();
    if (known && known->version == m_lines.version())
        return known->sound;
    bool sound = false;
    if (!m_lines.bytesAsRead().empty() || m_lines.size() == 0) {
        sound = !findDamage(m_lines.bytesAsRead());
    } else {
        SoundnessScan scan;
        m_lines.produce({}, [&](std::string_view piece) {
            scan.feed(piece);
            return true;
        });
        sound = scan.sound();
    }
    rememberSound(sound);
    return sound;
}

void KnowledgeBase::requireRewritable(std::string_view nameForErrors)
{
    if (rewritable())
        return;
    // The message names the place: the bytes as a rewrite would see them.
    if (!m_lines.bytesAsRead().empty()) {
        talvir::requireRewritable(m_lines.bytesAsRead(), nameForErrors);
    } else {
        std::string bytes;
        m_lines.produce({}, [&](std::string_view piece) {
            bytes.append(piece);
            return true;
        });
        talvir::requireRewritable(bytes, nameForErrors);
    }
}

void KnowledgeBase::rememberSound(bool sound)
{
    auto known = std::make_unique<Soundness>();
    known->version = m_lines.version();
    known->sound = sound;
    m_lines.setDerived(std::move(known));
}

KbCounts KnowledgeBase::counts()
{
    return countsOf(m_lines).counts;
}

long long KnowledgeBase::outgoing()
{
    Counts& c = countsOf(m_lines);
    if (c.outgoing < 0) {
        long long n = 0;
        bool first = true;
        m_lines.forEachLine([&](std::string_view line) {
            if (first) {
                first = false; // the first line holds no answer
                return;
            }
            unsigned inLine = 0;
            for (const char ch : line)
                inLine += (ch == ';') | (ch == '|');
            n += inLine;
        });
        c.outgoing = n;
    }
    return c.outgoing;
}

} // namespace talvir
