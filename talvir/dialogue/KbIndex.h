#pragma once

#include "common/LineCache.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace talvir {

// An index over the knowledge base's rows that answers the lookup passes without walking
// the file: a turn costs the phrase's substrings and the rows they name, not the lines.
//
// Every line with a "^" is filed under its depth and key; every line that can answer at
// depth 0 is filed once more under one word of its key, the rarest one. A key (or a word)
// the phrase's matcher finds is always a run of the phrase's characters, so looking up
// every run of the phrase up to the longest key finds every line that can fit; each such
// line is then checked by the matcher itself, so the index answers exactly what a scan of
// the file answers. Rows that edits append are filed as they come; rows that edits remove
// stay filed and are passed over.
class KbIndex final {
public:
    // The index of this copy, built on first use and brought up to its appended rows.
    static KbIndex& of(const LineCache& lines);
    // The index when it has been built for this copy; nothing is built.
    static KbIndex* existing(const LineCache& lines);

    // The first live row from `fromRow` at this depth whose key the phrase's matcher finds
    // in the upper-cased phrase, among lines that can answer.
    std::optional<std::uint32_t> firstKeyRow(std::string_view upperPhrase, int depth,
                                             std::uint32_t fromRow) const;
    // The first live row at depth 0 whose key words all occur in the phrase in order.
    std::optional<std::uint32_t> firstWordRow(std::string_view upperPhrase);
    // The first live row from `fromRow` whose text before its first "^" is `lineKey`.
    std::optional<std::uint32_t> firstRowWithLineKey(std::string_view lineKey,
                                                     std::uint32_t fromRow) const;

    explicit KbIndex(const LineCache& lines);

private:
    // Rows filed by a hash. All rows of one key share one slot, in file order (a key that
    // repeats a thousand times, as a branch key does under every block, costs one slot and
    // one probe), so building and looking up cost the same however often keys repeat. A
    // slot holds its single row, or, once a second row comes, the number of its list.
    // Keys are told apart by the slot a hash probes to and an 8-bit tag; two keys that meet
    // on both share a list, and callers tell their rows apart by the rows' own keys.
    class Table {
    public:
        void reset(std::size_t expected);
        bool crowded() const { return m_count * 10 > m_rows.size() * 9; }
        std::size_t home(std::uint64_t mixed) const;
        void prefetch(std::uint64_t mixed) const;
        // Rows must come in ascending order for each key.
        void insert(std::uint64_t mixed, std::uint32_t row);
        // Calls f(row) for the rows filed under the hash from `fromRow` on, in file order,
        // until f returns false.
        template <typename F> void find(std::uint64_t mixed, std::uint32_t fromRow, F&& f) const;
        // Every row filed under the hash, in file order (a single row is its slot).
        std::span<const std::uint32_t> rowsOf(std::uint64_t mixed) const;

    private:
        std::size_t slotOf(std::uint64_t mixed) const;

        std::vector<std::uint32_t> m_rows; // a row, or kList | the number of a list
        std::vector<std::uint8_t> m_tags;
        std::vector<std::vector<std::uint32_t>> m_lists;
        std::size_t m_count = 0; // slots taken
    };

    void catchUp();
    void buildKeys();
    void buildWords();
    void fileKeys(std::uint32_t from, std::uint32_t to);
    void fileWords(std::uint32_t from, std::uint32_t to, bool counted);

    const LineCache& m_lines;
    Table m_keys;
    std::uint32_t m_keyRows = 0; // rows filed by key
    std::size_t m_longestKey = 0;
    Table m_words;
    bool m_wordsBuilt = false;
    std::uint32_t m_wordRows = 0;
    std::size_t m_longestWord = 0;
    std::vector<std::uint8_t> m_wordCounts; // how many keys hold a word, by hash, capped
    std::vector<std::span<const std::uint32_t>> m_wordLists; // a word lookup's, kept for reuse
};

} // namespace talvir
