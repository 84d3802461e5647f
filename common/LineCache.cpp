#include "common/LineCache.h"

#include "common/LineFile.h"
#include "common/StorageCalls.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace talvir {
namespace {

constexpr std::size_t kPiece = 256 * 1024;

// How long after a file's last change a read may still share its time stamps with a
// later change: two ticks of the kernel's coarse clock (10 ms at the slowest tick rate)
// where times have nanoseconds, two seconds and more where they only have whole seconds
// (FAT, some network shares).
constexpr std::int64_t kFineMarginNs = 20'000'000;
constexpr std::int64_t kCoarseMarginNs = 3'000'000'000;
constexpr std::int64_t kSecondNs = 1'000'000'000;

std::int64_t nsOf(const struct timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * kSecondNs + t.tv_nsec;
}

// Calls f(position) for every CR and LF in [0, size), in order, up to the first NUL byte;
// returns where the text ends: at that NUL, or at the size. One pass over the bytes.
template <typename F> std::size_t forEachLineBreak(const char* d, std::size_t size, F&& f)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, nul))));
        while (mask != 0) {
            const std::size_t p = i + static_cast<std::size_t>(__builtin_ctz(mask));
            if (d[p] == '\0')
                return p;
            f(p);
            mask &= mask - 1;
        }
    }
#endif
    for (; i < size; ++i) {
        if (d[i] == '\0')
            return i;
        if (d[i] == '\r' || d[i] == '\n')
            f(i);
    }
    return size;
}

} // namespace

// The mappings in use, for the bus-error handler, which may look at them at any moment: a
// fixed table of atomic ranges, no lock, no allocation. The range type has a name outside
// this file's own namespace because LineCache::Buffer holds a pointer to one.
struct LineCacheGuardedRange {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> lost{false};
};

namespace {
using GuardedRange = LineCacheGuardedRange;
constexpr int kGuardedRanges = 256;
GuardedRange g_guarded[kGuardedRanges];
std::uintptr_t g_pageSize = 4096;
struct sigaction g_previousBusHandler {};

// A read of a mapped page that the file no longer has (another program cut the file short)
// gets zeros in place of that page and every later one of the mapping; the copy learns it
// lost them. A bus error anywhere else goes to the handler there was before, or ends the
// program as it would have.
void onBusError(int signal, siginfo_t* info, void* context)
{
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (GuardedRange& range : g_guarded) {
        const std::uintptr_t begin = range.begin.load(std::memory_order_acquire);
        const std::uintptr_t end = range.end.load(std::memory_order_acquire);
        if (begin == 0 || at < begin || at >= end)
            continue;
        const std::uintptr_t page = at & ~(g_pageSize - 1);
        void* zeros = ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros != MAP_FAILED) {
            range.lost.store(true, std::memory_order_release);
            return;
        }
    }
    const struct sigaction& previous = g_previousBusHandler;
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
        previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN &&
               previous.sa_handler != nullptr) {
        previous.sa_handler(signal);
    } else {
        // The fault comes again at once and ends the program with the default action.
        ::signal(SIGBUS, SIG_DFL);
    }
}

void installBusErrorHandler()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        g_pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_previousBusHandler);
    });
}

GuardedRange* guard(const char* begin, std::size_t length)
{
    installBusErrorHandler();
    const auto from = reinterpret_cast<std::uintptr_t>(begin);
    for (GuardedRange& range : g_guarded) {
        std::uintptr_t free = 0;
        if (!range.begin.compare_exchange_strong(free, from, std::memory_order_acq_rel))
            continue;
        // Nothing reads the mapping before this returns: the handler skips the range until
        // its end is set.
        range.lost.store(false, std::memory_order_relaxed);
        range.end.store(from + length, std::memory_order_release);
        return &range;
    }
    return nullptr;
}

void unguard(GuardedRange* range)
{
    range->end.store(0, std::memory_order_release);
    range->begin.store(0, std::memory_order_release);
}

} // namespace

// An open file read from its start through the storage calls.
struct LineCache::Reader {
    StorageCalls& calls;
    int fd;
    const std::filesystem::path& path;
    std::uint64_t at = 0;

    // Up to `size` bytes, fewer only at the file's end.
    bool readAll(char* to, std::size_t size, std::size_t& got)
    {
        got = 0;
        while (got < size) {
            const ssize_t n = calls.read(fd, path, to + got, size - got, at);
            if (n < 0)
                return false;
            if (n == 0)
                break;
            got += static_cast<std::size_t>(n);
            at += static_cast<std::uint64_t>(n);
        }
        return true;
    }
    Identity identity()
    {
        struct stat st {};
        return calls.status(fd, path, st) ? identityOf(st) : Identity{};
    }
};

struct LineCache::Buffer {
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, Free> data;
    std::size_t size = 0;
    std::size_t capacity = 0;
    // A file held through a mapping instead: its pages, and its entry for the bus-error
    // handler.
    char* mapped = nullptr;
    GuardedRange* guarded = nullptr;
    std::uint64_t mappedDevice = 0;
    std::uint64_t mappedInode = 0;

    Buffer() = default;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer() { unmap(); }

    const char* bytes() const { return mapped ? mapped : data.get(); }
    bool lost() const { return guarded && guarded->lost.load(std::memory_order_acquire); }

    void unmap()
    {
        if (!mapped)
            return;
        unguard(guarded);
        ::munmap(mapped, size);
        mapped = nullptr;
        guarded = nullptr;
        size = 0;
    }

    // Room for n bytes; what it held is not kept. Bytes are not cleared, so a buffer of a
    // file's size costs no pass before the read fills it. A large buffer asks for huge
    // pages: a fresh one then costs a few dozen page faults instead of thousands.
    void reserveFresh(std::size_t n)
    {
        unmap();
        if (n <= capacity)
            return;
        data.reset(); // the old buffer goes before the new one takes its place
        capacity = n + n / 8 + 4096;
        constexpr std::size_t kHuge = 2 * 1024 * 1024;
        if (capacity >= 2 * kHuge) {
            capacity = (capacity + kHuge - 1) / kHuge * kHuge;
            data.reset(static_cast<char*>(std::aligned_alloc(kHuge, capacity)));
#if defined(MADV_HUGEPAGE)
            if (data)
                ::madvise(data.get(), capacity, MADV_HUGEPAGE);
#endif
        } else {
            data.reset(static_cast<char*>(std::malloc(capacity)));
        }
        if (!data) {
            capacity = 0;
            throw std::bad_alloc();
        }
    }
};

LineCache::LineCache(std::size_t mapFrom) : m_mapFrom(mapFrom), m_buffer(std::make_unique<Buffer>())
{
}
LineCache::~LineCache() = default;
LineCache::LineCache(LineCache&& other) noexcept
    : m_mapFrom(other.m_mapFrom), m_buffer(std::make_unique<Buffer>())
{
    *this = std::move(other);
}

LineCache& LineCache::operator=(LineCache&& other) noexcept
{
    // Derived data refers to the copy it was made from: it is made again when needed.
    m_derived.clear();
    other.m_derived.clear();
    std::swap(m_buffer, other.m_buffer);
    m_mapFrom = other.m_mapFrom;
    m_textEnd = other.m_textEnd;
    m_starts = std::move(other.m_starts);
    m_heads = std::move(other.m_heads);
    m_mainRows = other.m_mainRows;
    m_extra = std::move(other.m_extra);
    m_dead = std::move(other.m_dead);
    m_edited = other.m_edited;
    m_path = std::move(other.m_path);
    m_identity = other.m_identity;
    m_loaded = other.m_loaded;
    m_unsure = other.m_unsure;
    m_justRead = other.m_justRead;
    m_error = other.m_error;
    m_generation = other.m_generation + 1;
    m_version = other.m_version + 1;
    other.drop();
    return *this;
}

std::int64_t LineCache::nowNs()
{
    struct timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return nsOf(t);
}

LineCache::Identity LineCache::identityOf(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {};
    return identityOf(st);
}

LineCache::Identity LineCache::identityOf(const struct stat& st)
{
    Identity id;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::uint64_t>(st.st_size);
    id.modifiedNs = nsOf(st.st_mtim);
    id.changedNs = nsOf(st.st_ctim);
    return id;
}

LineCache::Identity LineCache::identityAt(const std::filesystem::path& path)
{
    return identityAt(path, StorageCalls::system());
}

LineCache::Identity LineCache::identityAt(const std::filesystem::path& path, StorageCalls& calls)
{
    const int fd = calls.open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return {};
    const Identity id = Reader{calls, fd, path}.identity();
    calls.close(fd, path);
    return id;
}

bool LineCache::unsure(const Identity& id, std::int64_t knownAtNs)
{
    const std::int64_t changed = std::max(id.modifiedNs, id.changedNs);
    const bool wholeSeconds = id.modifiedNs % kSecondNs == 0 && id.changedNs % kSecondNs == 0;
    return knownAtNs < changed + (wholeSeconds ? kCoarseMarginNs : kFineMarginNs);
}

bool LineCache::stampBack(const std::filesystem::path& path)
{
    const std::int64_t back = nowNs() - kCoarseMarginNs - kSecondNs;
    struct timespec times[2]{};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(back / kSecondNs);
    times[1].tv_nsec = static_cast<long>(back % kSecondNs);
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool LineCache::unsureAfterStampBack(const Identity& id, std::int64_t knownAtNs)
{
    Identity modified = id;
    modified.changedNs = id.modifiedNs; // the change time is the setting back itself
    return unsure(modified, knownAtNs);
}

std::string_view LineCache::bytesAsRead() const
{
    if (m_edited || !m_loaded)
        return {};
    return {m_buffer->bytes(), m_buffer->size};
}

void LineCache::drop()
{
    m_derived.clear();
    m_loaded = false;
    m_unsure = false;
    m_edited = false;
    m_buffer->unmap();
    m_buffer->size = 0;
    m_textEnd = 0;
    m_starts.clear();
    m_heads.clear();
    m_mainRows = 0;
    m_extra.clear();
    m_dead.clear();
    m_path.clear();
    ++m_generation;
    ++m_version;
}

bool LineCache::refresh(const std::filesystem::path& path)
{
    return refresh(path, StorageCalls::system());
}

bool LineCache::refresh(const std::filesystem::path& path, StorageCalls& calls)
{
    m_justRead = false;
    // Taken before the file's state is looked at: a change after this moment either shows
    // in the identity or falls within the margin that marks the copy unsure.
    const std::int64_t startedNs = nowNs();
    const int fd = calls.open(path, O_RDONLY | O_NONBLOCK); // a FIFO is refused, not waited for
    if (fd < 0) {
        m_error = errno;
        drop();
        return false;
    }
    struct stat st {};
    const bool known = calls.status(fd, path, st);
    if (!known || !S_ISREG(st.st_mode)) {
        m_error = !known ? errno : (S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        calls.close(fd, path);
        drop();
        return false;
    }
    const Identity id = identityOf(st);
    Reader file{calls, fd, path};
    if (m_loaded && path == m_path && id == m_identity && !m_buffer->lost()) {
        if (!m_unsure) {
            calls.close(fd, path);
            return true;
        }
        // A mapping of this very file shows its bytes as they are now, so only a new read
        // can tell whether they are still the ones the rows were taken from; a mapping of a
        // file since replaced by rename holds bytes nobody changes.
        const bool mappedHere = m_buffer->mapped && m_buffer->mappedDevice == id.device &&
                                m_buffer->mappedInode == id.inode;
        if (!mappedHere && sameBytes(file)) {
            calls.close(fd, path);
            m_unsure = unsure(id, startedNs);
            return true;
        }
        file.at = 0;
    }

    drop();
    Identity readId;
    const bool ok = readWhole(file, readId, startedNs);
    m_error = ok ? 0 : (errno != 0 ? errno : EIO);
    calls.close(fd, path);
    if (!ok) {
        drop();
        return false;
    }
    split();
    m_path = path;
    m_identity = readId;
    m_unsure = unsure(readId, startedNs);
    m_loaded = true;
    m_justRead = true;
    return true;
}

bool LineCache::confirmUnchanged(const std::filesystem::path& path, StorageCalls& calls)
{
    if (!m_loaded || m_unsure || path.native() != m_path.native() || m_buffer->lost())
        return false;
    struct stat st {};
    if (!calls.statusOf(path, st) || !S_ISREG(st.st_mode) || identityOf(st) != m_identity)
        return false;
    m_justRead = false;
    return true;
}

bool LineCache::readWhole(Reader& file, Identity& id, std::int64_t startedNs)
{
    // A file that changes while it is read is read again, so the bytes are one state of it.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const Identity before = file.identity();
        file.at = 0;
        std::size_t expected = static_cast<std::size_t>(before.size);
        if (expected >= 0xFFFFFFF0u)
            return false; // rows are 32-bit positions
        // A file changed within the clock tick of this read is read into memory: a later
        // change in place could keep its identity, and only a private copy can be compared
        // with the file to see it.
        if (expected > 0 && expected >= m_mapFrom && !unsure(before, startedNs) &&
            mapWhole(file, before)) {
            id = file.identity();
            if (id == before)
                return true;
            m_buffer->unmap(); // changed while it was mapped: once more
            continue;
        }
        // One byte more than the size, to see a file that grew.
        m_buffer->reserveFresh(expected + 1);
        std::size_t got = 0;
        if (!file.readAll(m_buffer->data.get(), m_buffer->capacity, got))
            return false;
        std::size_t total = got;
        while (total == m_buffer->capacity) { // the file grew while it was read
            auto* bigger = static_cast<char*>(std::realloc(m_buffer->data.get(), total * 2));
            if (!bigger)
                return false;
            m_buffer->data.release();
            m_buffer->data.reset(bigger);
            m_buffer->capacity = total * 2;
            if (!file.readAll(m_buffer->data.get() + total, m_buffer->capacity - total, got))
                return false;
            total += got;
        }
        m_buffer->size = total;
        id = file.identity();
        if (id == before && total == id.size)
            return true;
    }
    return false;
}

bool LineCache::mapWhole(Reader& file, const Identity& before)
{
    m_buffer->unmap();
    const auto size = static_cast<std::size_t>(before.size);
    // Every page is split into lines at once: mapped now, they cost no fault each.
    void* pages = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.fd, 0);
    if (pages == MAP_FAILED)
        return false; // a file system that cannot map: the file is read
    GuardedRange* guarded = guard(static_cast<const char*>(pages), size);
    if (!guarded) {
        ::munmap(pages, size);
        return false;
    }
    m_buffer->mapped = static_cast<char*>(pages);
    m_buffer->guarded = guarded;
    m_buffer->mappedDevice = before.device;
    m_buffer->mappedInode = before.inode;
    m_buffer->size = size;
    return true;
}

bool LineCache::mapped() const
{
    return m_buffer->mapped != nullptr;
}

bool LineCache::mappingIntact() const
{
    if (!m_buffer->mapped)
        return true;
    struct stat st {};
    return !m_buffer->lost() && ::stat(m_path.c_str(), &st) == 0 && identityOf(st) == m_identity;
}

void LineCache::split()
{
    const char* d = m_buffer->bytes();
    const std::size_t size = m_buffer->size;
    m_starts.clear();
    m_heads.clear();
    // Room for lines of 32 bytes on average at once, so a large file's positions are not
    // copied from one growing array to the next; untouched room costs no memory.
    m_starts.reserve(size / 32 + 2);
    m_heads.reserve(size / 32 + 2);
    std::size_t next = 0;
    // A line's head is taken when its end is found, while its bytes are still at hand.
    auto line = [&](std::size_t end) {
        m_starts.push_back(static_cast<std::uint32_t>(next));
        m_heads.push_back(headOf({d + next, std::min<std::size_t>(end - next, 2)}));
    };
    const std::size_t end = forEachLineBreak(d, size, [&](std::size_t p) {
        if (p < next)
            return; // the LF of a CR LF
        line(p);
        next = lineEndAfter({d, size}, p);
    });
    m_textEnd = end;
    if (next < end) {
        line(end);
        next = end;
    }
    m_mainRows = static_cast<std::uint32_t>(m_starts.size());
    m_starts.push_back(static_cast<std::uint32_t>(next));
    ++m_generation;
    ++m_version;
}

std::string_view LineCache::row(std::uint32_t r) const
{
    if (r >= m_mainRows)
        return m_extra[r - m_mainRows];
    const char* d = m_buffer->bytes();
    const std::size_t begin = m_starts[r];
    std::size_t end = m_starts[r + 1];
    // A row's text holds no CR or LF: what follows it up to the next row is its line end.
    while (end > begin && (d[end - 1] == '\n' || d[end - 1] == '\r'))
        --end;
    return {d + begin, end - begin};
}

bool LineCache::dead(std::uint32_t r) const
{
    return std::binary_search(m_dead.begin(), m_dead.end(), r);
}

std::size_t LineCache::lineOf(std::uint32_t r) const
{
    return r - static_cast<std::size_t>(std::lower_bound(m_dead.begin(), m_dead.end(), r) -
                                        m_dead.begin());
}

std::uint32_t LineCache::rowOf(std::size_t line) const
{
    auto r = static_cast<std::uint32_t>(line);
    for (const std::uint32_t d : m_dead) {
        if (d > r)
            break;
        ++r;
    }
    return r;
}

bool LineCache::produce(const Edit& edit, const std::function<bool(std::string_view)>& sink) const
{
    std::vector<std::uint32_t> skipped;
    skipped.reserve(edit.removed.size());
    for (const std::size_t line : edit.removed)
        skipped.push_back(rowOf(line));
    std::sort(skipped.begin(), skipped.end());

    const char* d = m_buffer->bytes();
    std::string piece;
    piece.reserve(kPiece + 4096);
    // Consecutive rows that end in CR LF in the buffer go out as they are stored.
    std::size_t runBegin = 0;
    std::size_t runEnd = 0;
    auto flushPiece = [&] {
        if (piece.empty())
            return true;
        const bool ok = sink(piece);
        piece.clear();
        return ok;
    };
    auto flushRun = [&] {
        if (runEnd == runBegin)
            return true;
        const bool ok = sink({d + runBegin, runEnd - runBegin});
        runBegin = runEnd = 0;
        return ok;
    };
    auto line = [&](std::string_view text) {
        if (!flushRun())
            return false;
        piece.append(text);
        piece.append("\r\n");
        return piece.size() < kPiece || flushPiece();
    };

    const std::uint32_t n = rows();
    std::size_t nextDead = 0;
    std::size_t nextSkipped = 0;
    for (std::uint32_t r = 0; r < n; ++r) {
        if (nextDead < m_dead.size() && m_dead[nextDead] == r) {
            ++nextDead;
            continue;
        }
        if (nextSkipped < skipped.size() && skipped[nextSkipped] == r) {
            while (nextSkipped < skipped.size() && skipped[nextSkipped] == r)
                ++nextSkipped;
            continue;
        }
        const std::string_view text = row(r);
        if (r < m_mainRows) {
            const std::size_t begin = m_starts[r];
            const std::size_t end = begin + text.size();
            // A line end of CR LF (or CRs and LF) is kept as the file has it.
            if (end + 2 <= m_starts[r + 1] && d[end] == '\r' && d[m_starts[r + 1] - 1] == '\n') {
                if (runEnd != begin) {
                    if (!flushPiece() || !flushRun())
                        return false;
                    runBegin = begin;
                }
                runEnd = m_starts[r + 1];
                continue;
            }
        }
        if (!line(text))
            return false;
    }
    for (const std::string& text : edit.appended) {
        if (!line(text))
            return false;
    }
    // A mapped copy whose file was written in place meanwhile may have given bytes of both.
    return flushRun() && flushPiece() && mappingIntact();
}

void LineCache::apply(const Edit& edit, const Identity& written, std::int64_t knownAtNs)
{
    std::vector<std::uint32_t> removedRows;
    for (const std::size_t line : edit.removed)
        removedRows.push_back(rowOf(line));
    for (const std::uint32_t r : removedRows)
        m_dead.insert(std::upper_bound(m_dead.begin(), m_dead.end(), r), r);
    m_dead.erase(std::unique(m_dead.begin(), m_dead.end()), m_dead.end());
    for (const std::string& text : edit.appended)
        m_extra.push_back(text);
    m_edited = true;
    m_identity = written;
    m_unsure = unsure(written, knownAtNs);
    ++m_version;
}

bool LineCache::sameBytes(Reader& file) const
{
    std::unique_ptr<char[]> chunk(new char[kPiece]);
    std::size_t have = 0;
    std::size_t used = 0;
    bool eof = false;
    auto compare = [&](std::string_view expected) {
        while (!expected.empty()) {
            if (used == have) {
                if (eof || !file.readAll(chunk.get(), kPiece, have))
                    return false;
                eof = have < kPiece;
                used = 0;
                if (have == 0)
                    return false;
            }
            const std::size_t n = std::min(expected.size(), have - used);
            if (std::memcmp(expected.data(), chunk.get() + used, n) != 0)
                return false;
            used += n;
            expected.remove_prefix(n);
        }
        return true;
    };
    const bool same = m_edited ? produce({}, compare) : compare(bytesAsRead());
    if (!same || used != have)
        return false;
    if (eof)
        return true;
    char extra;
    std::size_t got = 0;
    return file.readAll(&extra, 1, got) && got == 0;
}

} // namespace talvir
