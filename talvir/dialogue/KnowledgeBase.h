#pragma once

#include "common/LineCache.h"
#include "common/WorkDir.h"
#include "talvir/dialogue/KbLine.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace talvir {

// "Base\Words.Dat" as the dialogue uses it: the copy kept in memory between turns, brought
// up to date under the file's lock, the three lookup passes, the key searches of learning
// and the numbers shown of it. Every answer is a line number, as a scan of the file would
// give it.
//
// A copy is scanned by its first lookup rather than indexed: building the index costs more
// than one scan, a file that keeps changing under the program would pay it at every turn,
// and the first answer after the program's start does not wait for it. The index is built by
// the first lookup on a copy that a lookup before has scanned and that is still current
// (not read anew by this refresh), and from then on kept up with the program's own edits.
class KnowledgeBase {
public:
    static constexpr std::string_view kName = "Base\\Words.Dat";

    explicit KnowledgeBase(LineCache& lines) : m_lines(lines) {}

    // Brings the copy up to date; nothing is read while the file is unchanged. An unchanged
    // file in a folder without a journal costs two stats and no lock; anything else is looked
    // at under the file's lock. Throws "Cannot open file <name>" in the caller's spelling of
    // the name.
    void refresh(const WorkDir& dir, std::string_view nameForErrors = kName);

    const LineCache& lines() const { return m_lines; }
    LineCache& lines() { return m_lines; }
    std::size_t size() const { return m_lines.size(); }
    std::string_view operator[](std::size_t line) const { return m_lines[line]; }

    // Whether the next lookup pass builds the index of a copy this large that the build
    // takes long enough to be seen (a few tenths of a second and more).
    static constexpr std::size_t kLongBuildRows = 500000;
    bool longIndexBuildAhead() const;

    // The passes of KbLookup.h: the phrase upper-cased, the first fitting line's number.
    std::optional<std::size_t> branchScan(std::string_view upperPhrase, std::int32_t answeredLine,
                                          std::int32_t branchDepth);
    std::optional<std::size_t> keyPass(std::string_view upperPhrase);
    std::optional<std::size_t> wordPass(std::string_view upperPhrase);

    // The first line from `fromLine` whose text before its first "^" is `lineKey`; the
    // searches of learning, which use the index when there is one and never build it.
    std::optional<std::size_t> firstWithLineKey(std::string_view lineKey, std::size_t fromLine);

    // Refuses, as a rewrite of the file would, a copy whose bytes a rewrite would lose or
    // mix (a NUL byte, another encoding): throws the error that names the file. The check
    // of a copy is made once, or taken from the write that made it (rememberSound).
    void requireRewritable(std::string_view nameForErrors);
    // Whether a rewrite would keep the copy's bytes: the check requireRewritable() makes,
    // made once per state of the copy and remembered.
    bool rewritable();
    void rememberSound(bool sound);

    // The numbers of the status bar, the log header and the statistics, counted once per
    // state of the copy.
    KbCounts counts();
    long long outgoing(); // ";" and "|" in every line but the first

private:
    bool stillCurrent(const WorkDir& dir);
    bool indexed() const;
    bool indexBuildAhead() const;
    void scanning();
    LineCache& m_lines;
    bool m_scanning = false; // this holder's lookups scan the copy
};

} // namespace talvir
