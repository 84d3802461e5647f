#include "talvir/dialogue/KbIndex.h"

#include "talvir/dialogue/ForwardMatch.h"
#include "talvir/dialogue/KbLine.h"
#include "talvir/dialogue/KbLookup.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace talvir {
namespace {

constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kList = 0x80000000u; // a slot that names a list of rows
constexpr std::uint64_t kPrime = 0x100000001b3ull;
constexpr std::size_t kBatch = 16;
constexpr unsigned kCountBits = 20;
__extension__ using Wide = unsigned __int128;

// FNV-1a, one character at a time, so that every run of the phrase that starts at one
// place is hashed by extending the run before it; mixed before use.
std::uint64_t keySeed(int depth)
{
    return 0xcbf29ce484222325ull ^ (static_cast<std::uint64_t>(depth) * 2 * 0x9E3779B97F4A7C15ull);
}
constexpr std::uint64_t kWordSeed = 0xcbf29ce484222325ull ^ 0x9E3779B97F4A7C15ull;

inline std::uint64_t step(std::uint64_t h, char c)
{
    return (h ^ static_cast<unsigned char>(c)) * kPrime;
}

inline std::uint64_t mix(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

std::uint64_t hashOf(std::uint64_t seed, std::string_view text)
{
    for (const char c : text)
        seed = step(seed, c);
    return mix(seed);
}

// The words of a key as the word pass splits it: the first character always belongs to
// its word, one space separates words. False for a key that ends in a space, which the
// word pass never matches.
template <typename F> bool forEachWord(std::string_view key, F&& f)
{
    std::size_t start = 0;
    while (start < key.size()) {
        std::size_t end = start + 1;
        while (end < key.size() && key[end] != ' ')
            ++end;
        f(key.substr(start, end - start));
        if (end == key.size())
            return true;
        start = end + 1;
    }
    return false;
}

// A line the word pass can take: one that answers at depth 0 and whose key does not end
// in a separating space (a space that begins a word, as in a key of one space, counts).
bool wordFiled(const KbLine& line)
{
    return line.depth == 0 && line.matchable() && forEachWord(line.key, [](std::string_view) {});
}

} // namespace

void KbIndex::Table::reset(std::size_t expected)
{
    // Four slots filled in five: linear probing stays short, and the table stays small
    // beside the file it indexes.
    const std::size_t capacity = expected + expected / 4 + 64;
    m_rows.assign(capacity, kEmpty);
    m_rows.shrink_to_fit();
    m_tags.assign(capacity, 0);
    m_tags.shrink_to_fit();
    m_lists.clear();
    m_count = 0;
}

std::size_t KbIndex::Table::home(std::uint64_t mixed) const
{
    return static_cast<std::size_t>((static_cast<Wide>(mixed) * m_rows.size()) >> 64);
}

void KbIndex::Table::prefetch(std::uint64_t mixed) const
{
    const std::size_t at = home(mixed);
    __builtin_prefetch(&m_rows[at], 1);
    __builtin_prefetch(&m_tags[at], 1);
}

// The slot of the hash's key: the first one on its probe with the same tag, or the empty
// one that ends the probe.
std::size_t KbIndex::Table::slotOf(std::uint64_t mixed) const
{
    const auto tag = static_cast<std::uint8_t>(mixed);
    std::size_t at = home(mixed);
    while (m_rows[at] != kEmpty && m_tags[at] != tag) {
        if (++at == m_rows.size())
            at = 0;
    }
    return at;
}

void KbIndex::Table::insert(std::uint64_t mixed, std::uint32_t row)
{
    const std::size_t at = slotOf(mixed);
    std::uint32_t& slot = m_rows[at];
    if (slot == kEmpty) {
        slot = row;
        m_tags[at] = static_cast<std::uint8_t>(mixed);
        ++m_count;
    } else if (slot & kList) {
        m_lists[slot & ~kList].push_back(row);
    } else {
        m_lists.push_back({slot, row});
        slot = kList | static_cast<std::uint32_t>(m_lists.size() - 1);
    }
}

template <typename F>
void KbIndex::Table::find(std::uint64_t mixed, std::uint32_t fromRow, F&& f) const
{
    if (m_rows.empty())
        return;
    const std::uint32_t slot = m_rows[slotOf(mixed)];
    if (slot == kEmpty)
        return;
    if (!(slot & kList)) {
        if (slot >= fromRow)
            f(slot);
        return;
    }
    const auto& rows = m_lists[slot & ~kList];
    for (auto it = std::lower_bound(rows.begin(), rows.end(), fromRow); it != rows.end(); ++it)
        if (!f(*it))
            return;
}

std::span<const std::uint32_t> KbIndex::Table::rowsOf(std::uint64_t mixed) const
{
    if (m_rows.empty())
        return {};
    const std::uint32_t& slot = m_rows[slotOf(mixed)];
    if (slot == kEmpty)
        return {};
    if (!(slot & kList))
        return {&slot, 1};
    return m_lists[slot & ~kList];
}

KbIndex::KbIndex(const LineCache& lines) : m_lines(lines) {}

KbIndex* KbIndex::existing(const LineCache& lines)
{
    KbIndex* index = lines.derived<KbIndex>();
    if (index)
        index->catchUp();
    return index;
}

KbIndex& KbIndex::of(const LineCache& lines)
{
    if (KbIndex* index = existing(lines))
        return *index;
    auto built = std::make_unique<KbIndex>(lines);
    built->buildKeys();
    // The word table is built in the same turn: that turn is announced as long work, and
    // the first phrase that reaches the word pass later (any unknown phrase) then costs what
    // any other does, however large the base.
    built->buildWords();
    return lines.setDerived(std::move(built));
}

void KbIndex::catchUp()
{
    const std::uint32_t rows = m_lines.rows();
    if (m_keyRows < rows) {
        fileKeys(m_keyRows, rows);
        if (m_keys.crowded())
            buildKeys();
    }
    if (m_wordsBuilt && m_wordRows < rows) {
        fileWords(m_wordRows, rows, false);
        if (m_words.crowded())
            buildWords();
    }
}

void KbIndex::buildKeys()
{
    // Room for some more rows before the table is built again.
    m_keys.reset(m_lines.rows() + m_lines.rows() / 20);
    m_keyRows = 0;
    m_longestKey = 0;
    fileKeys(0, m_lines.rows());
}

void KbIndex::fileKeys(std::uint32_t from, std::uint32_t to)
{
    // Hashes of a batch first, then their slots fetched together, then filed.
    std::uint64_t mixed[kBatch];
    std::uint32_t rowOf[kBatch];
    std::uint32_t r = from;
    while (r < to) {
        std::size_t n = 0;
        for (; r < to && n < kBatch; ++r) {
            const KbLine line = parseKbLine(m_lines.row(r));
            if (!line.isEntry)
                continue;
            m_longestKey = std::max(m_longestKey, line.key.size());
            mixed[n] = hashOf(keySeed(line.depth), line.key);
            rowOf[n] = r;
            m_keys.prefetch(mixed[n]);
            ++n;
        }
        for (std::size_t i = 0; i < n; ++i)
            m_keys.insert(mixed[i], rowOf[i]);
    }
    m_keyRows = to;
}

void KbIndex::buildWords()
{
    const std::uint32_t rows = m_lines.rows();
    m_wordCounts.assign(std::size_t{1} << kCountBits, 0);
    std::size_t filed = 0;
    for (std::uint32_t r = 0; r < rows; ++r) {
        const KbLine line = parseKbLine(m_lines.row(r));
        if (!wordFiled(line))
            continue;
        ++filed;
        forEachWord(line.key, [&](std::string_view word) {
            std::uint8_t& count = m_wordCounts[hashOf(kWordSeed, word) >> (64 - kCountBits)];
            if (count < 255)
                ++count;
        });
    }
    m_words.reset(filed + filed / 20);
    m_longestWord = 0;
    m_wordsBuilt = true;
    fileWords(0, rows, true);
}

void KbIndex::fileWords(std::uint32_t from, std::uint32_t to, bool counted)
{
    std::uint64_t mixed[kBatch];
    std::uint32_t rowOf[kBatch];
    std::uint32_t r = from;
    while (r < to) {
        std::size_t n = 0;
        for (; r < to && n < kBatch; ++r) {
            const KbLine line = parseKbLine(m_lines.row(r));
            if (!wordFiled(line))
                continue;
            // The rarest word (the longest among equals) keeps the rows filed under one
            // word few; a row filed after the count was taken adds itself to it.
            std::uint64_t best = 0;
            std::size_t bestLength = 0;
            unsigned bestCount = 256;
            forEachWord(line.key, [&](std::string_view word) {
                const std::uint64_t h = hashOf(kWordSeed, word);
                std::uint8_t& count = m_wordCounts[h >> (64 - kCountBits)];
                if (!counted && count < 255)
                    ++count;
                if (count < bestCount || (count == bestCount && word.size() > bestLength)) {
                    best = h;
                    bestLength = word.size();
                    bestCount = count;
                }
            });
            m_longestWord = std::max(m_longestWord, bestLength);
            mixed[n] = best;
            rowOf[n] = r;
            m_words.prefetch(best);
            ++n;
        }
        for (std::size_t i = 0; i < n; ++i)
            m_words.insert(mixed[i], rowOf[i]);
    }
    m_wordRows = to;
}

std::optional<std::uint32_t> KbIndex::firstKeyRow(std::string_view upperPhrase, int depth,
                                                  std::uint32_t fromRow) const
{
    std::uint32_t best = kEmpty;
    const std::uint64_t seed = keySeed(depth);
    for (std::size_t i = 0; i < upperPhrase.size(); ++i) {
        std::uint64_t h = seed;
        const std::size_t last = std::min(upperPhrase.size(), i + m_longestKey);
        for (std::size_t j = i; j < last; ++j) {
            h = step(h, upperPhrase[j]);
            const std::string_view run = upperPhrase.substr(i, j - i + 1);
            int matched = -1; // every row with this key agrees: the matcher runs once
            m_keys.find(mix(h), fromRow, [&](std::uint32_t r) {
                if (r >= best)
                    return false; // rows come in file order: none later can do better
                if (m_lines.dead(r))
                    return true;
                const KbLine line = parseKbLine(m_lines.row(r));
                if (line.depth != depth || line.key != run || !line.matchable())
                    return true; // another key on the same slot, or a row that never answers
                if (matched < 0)
                    matched = forwardMatchUpper(upperPhrase, run, 1) != 0 ? 1 : 0;
                if (matched == 1)
                    best = r;
                return false; // the first fitting row of this key, or none of its rows fits
            });
        }
    }
    if (best == kEmpty)
        return std::nullopt;
    return best;
}

std::optional<std::uint32_t> KbIndex::firstWordRow(std::string_view upperPhrase)
{
    if (!m_wordsBuilt)
        buildWords();
    // The lists of every run of the phrase that names filed words, each in file order, are
    // merged: rows are checked from the first on, and the first that fits ends the walk, so
    // the long lists of words that many keys share cost only their rows before it.
    auto& lists = m_wordLists;
    lists.clear();
    for (std::size_t i = 0; i < upperPhrase.size(); ++i) {
        std::uint64_t h = kWordSeed;
        const std::size_t last = std::min(upperPhrase.size(), i + m_longestWord);
        for (std::size_t j = i; j < last; ++j) {
            h = step(h, upperPhrase[j]);
            const auto rows = m_words.rowsOf(mix(h));
            if (!rows.empty())
                lists.push_back(rows);
        }
    }
    // A heap of the lists by their first rows, the least on top.
    const auto later = [](std::span<const std::uint32_t> a, std::span<const std::uint32_t> b) {
        return a.front() > b.front();
    };
    std::make_heap(lists.begin(), lists.end(), later);
    std::uint32_t checked = kEmpty;
    while (!lists.empty()) {
        std::pop_heap(lists.begin(), lists.end(), later);
        auto& rows = lists.back();
        const std::uint32_t r = rows.front();
        rows = rows.subspan(1);
        if (rows.empty())
            lists.pop_back();
        else
            std::push_heap(lists.begin(), lists.end(), later);
        // One row may head several lists (a word the phrase holds twice, two words that
        // share a slot); rows come in ascending order, so a repeat follows at once.
        if (r == checked || m_lines.dead(r))
            continue;
        checked = r;
        const KbLine line = parseKbLine(m_lines.row(r));
        if (line.depth == 0 && line.matchable() && wordsMatch(line.key, upperPhrase))
            return r;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> KbIndex::firstRowWithLineKey(std::string_view lineKey,
                                                          std::uint32_t fromRow) const
{
    if (lineKey.find('^') != std::string_view::npos)
        return std::nullopt; // a line's text before its first "^" holds none
    std::size_t depth = 0;
    while (depth < lineKey.size() && lineKey[depth] == '_')
        ++depth;
    const std::string_view key = lineKey.substr(depth);
    std::uint32_t best = kEmpty;
    m_keys.find(hashOf(keySeed(static_cast<int>(depth)), key), fromRow, [&](std::uint32_t r) {
        if (m_lines.dead(r))
            return true;
        const KbLine line = parseKbLine(m_lines.row(r));
        if (line.isEntry && line.depth == static_cast<int>(depth) && line.key == key) {
            best = r;
            return false;
        }
        return true;
    });
    if (best == kEmpty)
        return std::nullopt;
    return best;
}

} // namespace talvir
