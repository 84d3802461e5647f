#include "common/LineCache.h"
#include "common/LineFile.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"

#include "common/StorageCalls.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvir {
namespace {
namespace fs = std::filesystem;

Lines linesOf(const LineCache& cache)
{
    Lines lines;
    cache.forEachLine([&](std::string_view l) { lines.emplace_back(l); });
    return lines;
}

// Moves both file times a minute back, as for a file nobody touched for a while, so the
// next read of it is sure.
void age(const fs::path& path)
{
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 60;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Writes into the file where it is, keeping its inode, as an editor that saves in place.
void overwriteInPlace(const fs::path& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// Both ways a copy holds its file: read into memory, and mapped (every file, however small).
const std::size_t kHeldWays[] = {LineCache::kMapFrom, 0};
const char* wayName(std::size_t mapFrom)
{
    return mapFrom == 0 ? "mapped" : "read";
}

// The first refresh of a copy held that way. Only a file whose last change is past the clock
// tick of the read is mapped, so that one is let settle first.
void firstRefresh(LineCache& cache, test::TempWorkDir& work, std::size_t mapFrom)
{
    if (mapFrom == 0)
        work.waitUntilSettled({"f.txt"});
    ASSERT_TRUE(cache.refresh(work.path() / "f.txt"));
    EXPECT_EQ(cache.mapped(), mapFrom == 0 && cache.bytesAsRead().size() > 0);
}

struct BytesCase {
    const char* name;
    std::string bytes;
};

class LineCacheRows : public ::testing::TestWithParam<BytesCase> {};

TEST_P(LineCacheRows, HoldsTheLinesTheLineReaderGives)
{
    for (const std::size_t mapFrom : kHeldWays) {
        SCOPED_TRACE(wayName(mapFrom));
        test::TempWorkDir work;
        work.writeBytes("f.txt", GetParam().bytes);
        LineCache cache(mapFrom);
        firstRefresh(cache, work, mapFrom);
        const Lines expected = parseLines(GetParam().bytes);
        EXPECT_EQ(linesOf(cache), expected);
        ASSERT_EQ(cache.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(cache[i], expected[i]) << "line " << i;
        EXPECT_EQ(cache.bytesAsRead(), GetParam().bytes);
    }
}

// Long runs cross the sixteen-byte steps of the line-break search.
INSTANTIATE_TEST_SUITE_P(
    Bytes, LineCacheRows,
    ::testing::Values(BytesCase{"empty", ""}, BytesCase{"crlf", "a\r\nb\r\n"},
                      BytesCase{"lastLineWithoutEnd", "a\r\nbc"}, BytesCase{"loneLf", "a\nb\n"},
                      BytesCase{"loneCr", "a\rb\r"}, BytesCase{"mixed", "a\r\n\nb\rc"},
                      BytesCase{"crCrLf", "a\r\r\nb"}, BytesCase{"lfCr", "a\n\rb"},
                      BytesCase{"crCrLfAcrossSteps", std::string(14, 'x') + "\r\r\r\ny\r\r"},
                      BytesCase{"emptyLines", "\r\n\r\n\n\r"},
                      BytesCase{"nulEndsText", std::string("a\r\nb\0c\r\nd", 9)},
                      BytesCase{"nulBetweenCrAndLf", std::string("a\r\0\nb", 5)},
                      BytesCase{"nulFirst", std::string("\0a\r\n", 4)},
                      BytesCase{"nulAfterSteps", std::string(20, 'x') + "\r\n" +
                                                     std::string(13, 'y') + std::string(1, '\0') +
                                                     "\r\nz\r\n"},
                      BytesCase{"crLfAcrossSteps",
                                std::string(15, 'x') + "\r\n" + std::string(31, 'y') + "\r\nz"},
                      BytesCase{"longLines", std::string(100, 'q') + "\n" + std::string(47, 'r') +
                                                 "\r" + std::string(16, 's')}),
    test::CaseName());

struct EditCase {
    const char* name;
    std::string bytes;
    LineCache::Edit edit;
};

class LineCacheEdits : public ::testing::TestWithParam<EditCase> {};

// What an edit writes is the edited lines with CR LF after each, whatever line ends the
// file had; applied, the copy holds the same lines and the next refresh reads nothing new.
TEST_P(LineCacheEdits, WriteTheEditedLinesAndHoldThem)
{
    for (const std::size_t mapFrom : kHeldWays) {
        SCOPED_TRACE(wayName(mapFrom));
        const auto& c = GetParam();
        test::TempWorkDir work;
        const fs::path path = work.path() / "f.txt";
        work.writeBytes("f.txt", c.bytes);
        LineCache cache(mapFrom);
        firstRefresh(cache, work, mapFrom);
        Lines expected = parseLines(c.bytes);
        std::vector<size_t> removed = c.edit.removed;
        std::sort(removed.rbegin(), removed.rend());
        for (size_t line : removed)
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(line));
        expected.insert(expected.end(), c.edit.appended.begin(), c.edit.appended.end());

        std::string written;
        ASSERT_TRUE(cache.produce(c.edit, [&](std::string_view piece) {
            written.append(piece);
            return true;
        }));
        EXPECT_EQ(written, joinLines(expected));

        // In place of the file, as the program's rewrites go: by rename.
        work.writeBytes("f.txt.new", written);
        fs::rename(work.path() / "f.txt.new", path);
        const auto before = cache.generation();
        cache.apply(c.edit, LineCache::identityAt(path), LineCache::nowNs());
        EXPECT_EQ(linesOf(cache), expected);
        ASSERT_TRUE(cache.refresh(path));
        EXPECT_FALSE(cache.justRead());
        EXPECT_EQ(cache.generation(), before);
        EXPECT_EQ(linesOf(cache), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, LineCacheEdits,
    ::testing::Values(EditCase{"appendToCrLf", "A^\r\nB^x;\r\n", {{}, {"C^"}}},
                      EditCase{"moveToTheEnd", "A^\r\nB^x;\r\nC^\r\n", {{1}, {"D^", "B^x;y;"}}},
                      EditCase{"lastLineWithoutEnd", "A^\r\nB^", {{}, {"C^"}}},
                      EditCase{"loneEndsBecomeCrLf", "A^\nB^\rC^\r\n", {{0}, {"A^z;"}}},
                      EditCase{"intoAnEmptyFile", "", {{}, {"A^"}}},
                      EditCase{"nothing", "A^\r\n", {{}, {}}}),
    test::CaseName());

TEST(LineCache, EditsOnEditsKeepLineNumbersAsTheFileHasThem)
{
    test::TempWorkDir work;
    const fs::path path = work.path() / "f.txt";
    work.writeBytes("f.txt", "a\r\nb\r\nc\r\nd\r\n");
    LineCache cache;
    ASSERT_TRUE(cache.refresh(path));
    Lines expected{"a", "b", "c", "d"};
    const std::vector<LineCache::Edit> edits{{{1}, {"b2"}}, {{0}, {"a2"}}, {{3}, {"e"}}, {{1}, {}}};
    for (const auto& edit : edits) {
        std::string written;
        cache.produce(edit, [&](std::string_view p) {
            written.append(p);
            return true;
        });
        work.writeBytes("f.txt", written);
        cache.apply(edit, LineCache::identityAt(path), LineCache::nowNs());
        for (size_t line : edit.removed)
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(line));
        expected.insert(expected.end(), edit.appended.begin(), edit.appended.end());
        ASSERT_EQ(linesOf(cache), expected);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(cache[i], expected[i]);
            EXPECT_EQ(cache.lineOf(cache.rowOf(i)), i);
        }
    }
}

TEST(LineCache, AnUnchangedFileIsNotReadAgain)
{
    test::TempWorkDir work;
    const fs::path path = work.path() / "f.txt";
    work.writeBytes("f.txt", "a\r\nb\r\n");
    age(path);
    LineCache cache;
    ASSERT_TRUE(cache.refresh(path));
    EXPECT_TRUE(cache.justRead());
    const auto generation = cache.generation();
    ASSERT_TRUE(cache.refresh(path));
    EXPECT_FALSE(cache.justRead());
    EXPECT_EQ(cache.generation(), generation);
}

// Another process changes the file between two refreshes: each way is seen at once.
struct ChangeCase {
    const char* name;
    std::function<void(test::TempWorkDir&, const fs::path&)> change;
    Lines after;
};

class LineCacheSeesChanges : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(LineCacheSeesChanges, AtTheNextRefresh)
{
    for (const std::size_t mapFrom : kHeldWays) {
        for (const bool aged : {false, true}) {
            SCOPED_TRACE(wayName(mapFrom));
            test::TempWorkDir work;
            const fs::path path = work.path() / "f.txt";
            work.writeBytes("f.txt", "ONE^a;\r\nTWO^b;\r\n");
            if (aged)
                age(path);
            LineCache cache(mapFrom);
            firstRefresh(cache, work, mapFrom);
            ASSERT_TRUE(cache.refresh(path));
            GetParam().change(work, path);
            ASSERT_TRUE(cache.refresh(path));
            EXPECT_EQ(linesOf(cache), GetParam().after) << (aged ? "old file" : "new file");
        }
    }
}

// The look without the lock passes an untouched copy that was read past the clock tick of
// the file's last change, and nothing else: every change sends the holder to a refresh.
TEST_P(LineCacheSeesChanges, ByTheLookWithoutTheLock)
{
    for (const std::size_t mapFrom : kHeldWays) {
        for (const bool settled : {false, true}) {
            SCOPED_TRACE(wayName(mapFrom));
            test::TempWorkDir work;
            const fs::path path = work.path() / "f.txt";
            work.writeBytes("f.txt", "ONE^a;\r\nTWO^b;\r\n");
            if (settled)
                work.waitUntilSettled({"f.txt"});
            LineCache cache(mapFrom);
            ASSERT_TRUE(cache.refresh(path));
            EXPECT_EQ(cache.mapped(), settled && mapFrom == 0);
            if (settled) {
                ASSERT_TRUE(cache.confirmUnchanged(path, StorageCalls::system())) << "untouched";
            }
            GetParam().change(work, path);
            EXPECT_FALSE(cache.confirmUnchanged(path, StorageCalls::system()))
                << (settled ? "settled file" : "new file");
            ASSERT_TRUE(cache.refresh(path));
            EXPECT_EQ(linesOf(cache), GetParam().after);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LineCacheSeesChanges,
    ::testing::Values(
        // Same size, same second, same inode: only the bytes differ.
        ChangeCase{"sameSizeInPlace",
                   [](test::TempWorkDir&, const fs::path& p) {
                       overwriteInPlace(p, "ONE^x;\r\nTWO^b;\r\n");
                   },
                   {"ONE^x;", "TWO^b;"}},
        // The same, with the old times put back, as a tool that keeps them would.
        ChangeCase{"sameSizeTimesPutBack",
                   [](test::TempWorkDir&, const fs::path& p) {
                       struct stat st {};
                       ::stat(p.c_str(), &st);
                       overwriteInPlace(p, "ONE^y;\r\nTWO^b;\r\n");
                       const struct timespec times[2] = {st.st_atim, st.st_mtim};
                       ::utimensat(AT_FDCWD, p.c_str(), times, 0);
                   },
                   {"ONE^y;", "TWO^b;"}},
        ChangeCase{"renameOver",
                   [](test::TempWorkDir& w, const fs::path& p) {
                       w.writeBytes("g.txt", "ONE^a;\r\nTWO^c;\r\n");
                       fs::rename(w.path() / "g.txt", p);
                   },
                   {"ONE^a;", "TWO^c;"}},
        // Another file of the same size and times, renamed over: only the inode tells.
        ChangeCase{"renameOverSameSizeAndTimes",
                   [](test::TempWorkDir& w, const fs::path& p) {
                       struct stat st {};
                       ::stat(p.c_str(), &st);
                       w.writeBytes("g.txt", "ONE^a;\r\nTWO^d;\r\n");
                       const struct timespec times[2] = {st.st_atim, st.st_mtim};
                       ::utimensat(AT_FDCWD, (w.path() / "g.txt").c_str(), times, 0);
                       fs::rename(w.path() / "g.txt", p);
                   },
                   {"ONE^a;", "TWO^d;"}},
        // Another copy of the program adds a line at the end, as learning does.
        ChangeCase{"lineAppendedAtTheEnd",
                   [](test::TempWorkDir&, const fs::path& p) {
                       const int fd = ::open(p.c_str(), O_WRONLY | O_APPEND);
                       ASSERT_GE(fd, 0);
                       ASSERT_EQ(::write(fd, "NEW^c;\r\n", 8), 8);
                       ::close(fd);
                   },
                   {"ONE^a;", "TWO^b;", "NEW^c;"}},
        ChangeCase{"lineAppendedInPlace",
                   [](test::TempWorkDir&, const fs::path& p) {
                       overwriteInPlace(p, "ONE^a;\r\nTWO^b;\r\nTHREE^c;\r\n");
                   },
                   {"ONE^a;", "TWO^b;", "THREE^c;"}},
        ChangeCase{
            "emptied", [](test::TempWorkDir&, const fs::path& p) { overwriteInPlace(p, ""); }, {}}),
    test::CaseName());

struct InPlaceCase {
    const char* name;
    std::function<void(const fs::path&)> change;
    std::size_t keptBytes; // of the file as it was: the rest is gone or different
};

class LineCacheMappedCopy : public ::testing::TestWithParam<InPlaceCase> {};

// Another program writes into a mapped file where it is, or cuts it short, which no copy of
// this program does: every row of the copy can still be read (no bus error ends the
// program), a rewrite from the copy refuses until the next refresh, and that refresh reads
// the file as it now is.
TEST_P(LineCacheMappedCopy, IsReadAgainAndNeverWrittenFromOnceWrittenInPlace)
{
    test::TempWorkDir work;
    const fs::path path = work.path() / "f.txt";
    std::string bytes;
    for (int i = 0; i < 4000; ++i) // many pages
        bytes += "KEY " + std::to_string(i) + "^answer;\r\n";
    work.writeBytes("f.txt", bytes);
    work.waitUntilSettled({"f.txt"}); // so that a change in place shows in the file's times
    LineCache cache(0);
    ASSERT_TRUE(cache.refresh(path));
    ASSERT_TRUE(cache.mapped());
    ASSERT_EQ(cache.size(), 4000u);

    GetParam().change(path);
    // Every byte of every row is looked at; a row the file no longer has reads as NULs.
    std::size_t nul = 0;
    cache.forEachLine([&](std::string_view line) {
        nul += static_cast<std::size_t>(std::count(line.begin(), line.end(), '\0'));
    });
    const std::string_view last = cache[cache.size() - 1];
    if (GetParam().keptBytes < 4096)
        EXPECT_EQ(last, std::string(last.size(), '\0'));
    else
        EXPECT_EQ(nul, 0u);
    std::string written;
    EXPECT_FALSE(cache.produce({}, [&](std::string_view piece) {
        written.append(piece);
        return true;
    }));

    ASSERT_TRUE(cache.refresh(path));
    EXPECT_TRUE(cache.justRead());
    const std::string now = work.readBytes("f.txt");
    EXPECT_EQ(linesOf(cache), parseLines(now));
    EXPECT_EQ(now.compare(0, GetParam().keptBytes, bytes, 0, GetParam().keptBytes), 0);
    written.clear();
    EXPECT_TRUE(cache.produce({}, [&](std::string_view piece) {
        written.append(piece);
        return true;
    }));
    EXPECT_EQ(written, joinLines(parseLines(now)));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LineCacheMappedCopy,
    ::testing::Values(
        InPlaceCase{"cutShort", [](const fs::path& p) { ASSERT_EQ(::truncate(p.c_str(), 100), 0); },
                    100},
        InPlaceCase{"emptied", [](const fs::path& p) { ASSERT_EQ(::truncate(p.c_str(), 0), 0); },
                    0},
        InPlaceCase{"oneByteChanged",
                    [](const fs::path& p) {
                        const int fd = ::open(p.c_str(), O_WRONLY);
                        ASSERT_GE(fd, 0);
                        ASSERT_EQ(::pwrite(fd, "Q", 1, 50000), 1);
                        ::close(fd);
                    },
                    50000}),
    test::CaseName());

TEST(LineCache, AFileThatIsGoneDropsTheCopy)
{
    test::TempWorkDir work;
    const fs::path path = work.path() / "f.txt";
    work.writeBytes("f.txt", "a\r\n");
    LineCache cache;
    ASSERT_TRUE(cache.refresh(path));
    fs::remove(path);
    EXPECT_FALSE(cache.refresh(path));
    EXPECT_FALSE(cache.loaded());
    EXPECT_EQ(cache.size(), 0u);
    fs::create_directory(path); // a folder by that name is no file either
    EXPECT_FALSE(cache.refresh(path));
}

// A change made in the same clock tick as the program's own write can keep the file's
// times; the copy is checked against the bytes until that tick is safely past.
TEST(LineCache, AChangeRightAfterTheProgramsOwnWriteIsSeen)
{
    test::TempWorkDir work;
    const fs::path path = work.path() / "f.txt";
    work.writeBytes("f.txt", "A^\r\n");
    age(path);
    LineCache cache;
    ASSERT_TRUE(cache.refresh(path));
    const LineCache::Edit edit{{}, {"B^"}};
    work.writeBytes("f.txt", "A^\r\nB^\r\n");
    cache.apply(edit, LineCache::identityAt(path), LineCache::nowNs());
    overwriteInPlace(path, "A^\r\nC^\r\n");
    ASSERT_TRUE(cache.refresh(path));
    EXPECT_EQ(linesOf(cache), (Lines{"A^", "C^"}));
}

} // namespace
} // namespace talvir

namespace talvir {
namespace {

// Our own write, its time set back, is trusted without a comparison at the next refresh;
// a same-size rewrite in place by another program at once after it is still seen, since
// that write moves the time forward again.
TEST(LineCache, AWriteRightAfterOurStampedBackWriteIsSeen)
{
    test::TempWorkDir work;
    work.writeBytes("Base/Words.Dat", "A\r\nB\r\n");
    const auto path = work.path() / "Base/Words.Dat";
    LineCache lines;
    ASSERT_TRUE(lines.refresh(path));
    const LineCache::Edit edit{{}, {"C"}};
    const std::int64_t knownAt = LineCache::nowNs();
    work.writeBytes("Base/Words.Dat", "A\r\nB\r\nC\r\n");
    ASSERT_TRUE(LineCache::stampBack(path));
    const auto written = LineCache::identityAt(path);
    lines.apply(edit, written, knownAt);
    ASSERT_FALSE(LineCache::unsureAfterStampBack(written, knownAt));
    lines.trustWritten();

    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "D", 1, 6), 1); // the same size, in place
    ::close(fd);
    ASSERT_TRUE(lines.refresh(path));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "D");
}

} // namespace
} // namespace talvir
