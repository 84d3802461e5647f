#pragma once

#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

struct stat;

namespace talvir {

class StorageCalls;

// A text file's lines kept in memory between reads: the file's bytes in one buffer and
// its lines as positions in that buffer, so a line costs four bytes and no allocation.
//
// The holder calls refresh() under the file's lock whenever it needs the lines. The file
// is read again only when its identity (device, inode, size, modification and change
// times in nanoseconds) differs from the one seen at the last read, so a change by any
// other process, a rename over the file or an edit in place, is seen at the next refresh
// exactly as if the file had been read again. A file changed within the clock tick of a
// read could keep its identity; such a read is marked unsure and the next refresh compares
// the file's bytes with the copy before trusting it.
//
// A file of kMapFrom bytes and more whose last change is past the clock tick of the read is
// held through a private read-only mapping rather than read into fresh memory: its bytes stay
// the system's cached pages of the file, which costs neither the clearing of new memory nor
// the copy. (A file changed within that tick is read, so that the copy can be compared with
// the file later.) The programs that share the file replace
// it by rename or append to it, which leave a mapping's bytes alone. A program that writes
// into the file where it is shows through the mapping until the next refresh reads the file
// anew (its identity changed); until then a rewrite from the copy refuses (produce() is
// false), so such bytes never mix into a file written from the copy. A program that cuts the
// file short takes the mapping's pages beyond its new end away; a read there would end the
// program with SIGBUS, so those pages are replaced by zeros (read as a NUL byte: the end of
// the text) and the copy counts as changed.
//
// The holder's own rewrites (an edit: lines removed, lines appended) are written from
// the copy and then applied to it, so nothing is read back. Rows are the lines as stored:
// a removed line stays as a dead row, an appended line becomes a new row at the end, so a
// row number never changes while the file is not read anew; line numbers skip dead rows.
class LineCache {
public:
    static constexpr std::size_t kMapFrom = 1024 * 1024;
    // Files of `mapFrom` bytes and more are mapped, smaller ones read.
    explicit LineCache(std::size_t mapFrom = kMapFrom);
    ~LineCache();
    LineCache(LineCache&&) noexcept;
    LineCache& operator=(LineCache&&) noexcept;

    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modifiedNs = 0;
        std::int64_t changedNs = 0;
        bool operator==(const Identity&) const = default;
    };
    static Identity identityOf(int fd);
    static Identity identityOf(const struct stat& st);
    // The identity of the file at the path; an identity no file has when there is none.
    static Identity identityAt(const std::filesystem::path& path);
    static Identity identityAt(const std::filesystem::path& path, StorageCalls& calls);

    // Brings the copy up to date with the file; the caller holds the file's lock. False
    // when the file cannot be read (missing, not a regular file, unreadable): the copy is
    // then dropped.
    bool refresh(const std::filesystem::path& path);
    bool refresh(const std::filesystem::path& path, StorageCalls& calls);
    // Whether the copy is still the file's state, seen without the lock by one stat of the
    // path it was read from: the identity is the one of the copy, and the copy was trusted
    // (no change within the clock tick of its read). A writer changes the size or the times
    // before any byte it writes can be read, and a rename changes the inode, so a file that
    // another program is writing never passes. True counts as a refresh that found the file
    // unchanged (justRead() is false after it); false sends the caller to refresh().
    bool confirmUnchanged(const std::filesystem::path& path, StorageCalls& calls);
    // The path of the last successful refresh.
    const std::filesystem::path& path() const { return m_path; }
    // The system's error number of the last refresh that failed.
    int lastError() const { return m_error; }
    // Whether the last refresh read the file (it was new or had changed).
    bool justRead() const { return m_justRead; }
    bool loaded() const { return m_loaded; }
    // Whether the copy is held through a mapping of the file.
    bool mapped() const;
    // Changes whenever the file is read anew; derived data of an older generation is gone.
    std::uint64_t generation() const { return m_generation; }
    // Changes with every read and every applied edit.
    std::uint64_t version() const { return m_version; }

    // Lines as the line reader gives them: CR LF, a lone CR or a lone LF ends a line, a
    // last line without line end counts, and a NUL byte ends the text.
    std::size_t size() const { return rows() - m_dead.size(); }
    std::string_view operator[](std::size_t line) const { return row(rowOf(line)); }
    // The bytes as read, NUL and all; empty once an edit has been applied.
    std::string_view bytesAsRead() const;

    // Rows: lines as stored, dead ones included.
    std::uint32_t rows() const { return m_mainRows + static_cast<std::uint32_t>(m_extra.size()); }
    std::string_view row(std::uint32_t r) const;
    bool dead(std::uint32_t r) const;
    // A row's first two bytes, the first in the low byte, NUL where the row is shorter: kept
    // beside the positions, so a pass that only looks at how rows begin never walks the text.
    std::uint16_t head(std::uint32_t r) const
    {
        if (r < m_mainRows)
            return m_heads[r];
        return headOf(m_extra[r - m_mainRows]);
    }
    static std::uint16_t headOf(std::string_view text)
    {
        const auto byte = [&](std::size_t i) {
            return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
        };
        return static_cast<std::uint16_t>(byte(0) | byte(1) << 8);
    }
    std::size_t lineOf(std::uint32_t r) const;
    std::uint32_t rowOf(std::size_t line) const;
    template <typename F> void forEachLine(F&& f) const
    {
        std::size_t next = 0;
        const std::uint32_t n = rows();
        for (std::uint32_t r = 0; r < n; ++r) {
            if (next < m_dead.size() && m_dead[next] == r) {
                ++next;
                continue;
            }
            f(row(r));
        }
    }

    // A rewrite of the file from the copy: these lines (by line number) removed, then
    // these lines appended.
    struct Edit {
        std::vector<std::size_t> removed;
        std::vector<std::string> appended;
        bool empty() const { return removed.empty() && appended.empty(); }
    };
    // Hands the edited file's bytes (CR LF after every line) to the sink in pieces; stops
    // and returns false as soon as the sink does.
    bool produce(const Edit& edit, const std::function<bool(std::string_view)>& sink) const;
    // The file now holds what produce() gave for this edit; `written` is its identity,
    // taken under the lock after the rename, at `knownAtNs` (the moment the bytes were known
    // to be the file's).
    void apply(const Edit& edit, const Identity& written, std::int64_t knownAtNs);
    // The state just applied needs no comparison at the next refresh: its modification
    // time was set back (stampBack), so no later write can share its identity.
    void trustWritten() { m_unsure = false; }

    // Data computed from the lines (an index, counts), kept with them, one of each type, and
    // dropped when the file is read anew. Its type is its key: the code that computes it
    // asks for it by type and gets it typed (nullptr while there is none). Derived data
    // follows applied edits itself: rows only grow and dead rows are marked.
    template <typename T> T* derived() const
    {
        const auto it = m_derived.find(std::type_index(typeid(T)));
        if (it == m_derived.end())
            return nullptr;
        const auto* held = std::any_cast<std::shared_ptr<T>>(&it->second);
        return held ? held->get() : nullptr;
    }
    template <typename T> T& setDerived(std::unique_ptr<T> data) const
    {
        T& kept = *data;
        m_derived[std::type_index(typeid(T))] = std::shared_ptr<T>(std::move(data));
        return kept;
    }

    // CLOCK_REALTIME in nanoseconds, the clock of file times.
    static std::int64_t nowNs();
    // Whether a later change could still carry this identity: the state was known at
    // `knownAtNs`, within the clock tick of the last change the identity shows.
    static bool unsure(const Identity& id, std::int64_t knownAtNs);
    // Sets the modification time of a file the caller has just written, under its lock,
    // back by more than that margin. Any later write, by any program, moves it forward to
    // its own time, so the written state cannot be mistaken for a later one: the copy of
    // it stays trusted without comparing the file's bytes at the next refresh. False when
    // the time could not be set.
    static bool stampBack(const std::filesystem::path& path);
    // Whether a state whose modification time was set back by stampBack() could still be
    // shared by a later change (only when setting it back did not take).
    static bool unsureAfterStampBack(const Identity& id, std::int64_t knownAtNs);

private:
    struct Buffer;
    struct Reader;
    bool readWhole(Reader& file, Identity& id, std::int64_t startedNs);
    void split();
    void drop();
    bool sameBytes(Reader& file) const;
    bool mapWhole(Reader& file, const Identity& before);
    bool mappingIntact() const;

    std::size_t m_mapFrom;
    std::unique_ptr<Buffer> m_buffer;    // the file's bytes as read or mapped
    std::size_t m_textEnd = 0;           // the first NUL, or the size
    std::vector<std::uint32_t> m_starts; // main rows, and the end of the text
    std::vector<std::uint16_t> m_heads;  // main rows
    std::uint32_t m_mainRows = 0;
    std::vector<std::string> m_extra;  // rows appended by edits
    std::vector<std::uint32_t> m_dead; // sorted
    bool m_edited = false;             // the file is the rows, no longer the bytes read

    std::filesystem::path m_path;
    Identity m_identity;
    bool m_loaded = false;
    bool m_unsure = false;
    bool m_justRead = false;
    int m_error = 0;
    std::uint64_t m_generation = 0;
    std::uint64_t m_version = 0;
    mutable std::unordered_map<std::type_index, std::any> m_derived;
};

} // namespace talvir
