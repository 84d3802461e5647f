#pragma once

// Storage calls that write down what they do, in order, and can be told to fail one of them,
// for the tests that watch how a file is replaced.
#include "common/StorageCalls.h"

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace talvir::test {

class RecordingCalls : public StorageCalls {
public:
    // Each call as "<call> <what>": "write temp W2.Dat", "sync temp W2.Dat",
    // "rename temp W2.Dat > W2.Dat", "sync folder Base", "write journal", "rename journal",
    // "remove journal", "remove temp W2.Dat".
    std::vector<std::string> calls;

    // The first call whose text equals this one fails with `failError` (and is not done).
    std::string failAt;
    int failError = ENOSPC;

    // Every call of the seam, in order, as "<call> <what>" with the system call's name:
    // "open temp W2.Dat", "read W2.Dat", "write temp W2.Dat", "fsync temp W2.Dat",
    // "rename temp W2.Dat", "sync folder Base", "unlink journal", "ftruncate Learned.log",
    // "fchmod temp W2.Dat", "fchown temp W2.Dat", "fstat W2.Dat", "stat W2.Dat",
    // "flock .w2.dat.lock", "close W2.Dat". (Reads are positioned: no lseek.)
    std::vector<std::string> every;

    // From the `failFrom`-th call of `every` (from 1) on, or at that call alone when
    // `failOnce`, calls fail with `failWith`. A failing call is not done, except that a write
    // writes half of its bytes first (as a full disk does) and a close still closes.
    size_t failFrom = 0;
    bool failOnce = true;
    int failWith = EIO;
    // Whether a call has failed so.
    bool failed() const { return m_failures > 0; }

    int open(const std::filesystem::path& path, int flags, mode_t mode) override
    {
        if (fault("open " + label(path)))
            return -1;
        return StorageCalls::open(path, flags, mode);
    }
    ssize_t read(int fd, const std::filesystem::path& path, char* buffer, std::size_t size,
                 std::uint64_t at) override
    {
        if (fault("read " + label(path)))
            return -1;
        return StorageCalls::read(fd, path, buffer, size, at);
    }
    bool write(int fd, const std::filesystem::path& path, std::string_view bytes) override
    {
        if (bytes.starts_with("talvir journal"))
            m_journalTemps.insert(path);
        if (fault("write " + label(path))) {
            StorageCalls::write(fd, path, bytes.substr(0, bytes.size() / 2));
            errno = failWith;
            return false;
        }
        return record("write " + label(path)) && StorageCalls::write(fd, path, bytes);
    }
    // False: the syncs are recorded but not made (for tests of many turns that need no
    // durability).
    bool realSyncs = true;

    bool syncFile(int fd, const std::filesystem::path& path) override
    {
        return !fault("fsync " + label(path)) && record("sync " + label(path)) &&
               (!realSyncs || StorageCalls::syncFile(fd, path));
    }
    bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        const std::string text = m_journalTemps.count(from)
                                     ? "rename journal"
                                     : "rename " + label(from) + " > " + label(to);
        return !fault("rename " + label(from)) && record(text) && StorageCalls::rename(from, to);
    }
    bool syncDirectory(const std::filesystem::path& directory) override
    {
        return !fault("sync folder " + directory.filename().string()) &&
               record("sync folder " + directory.filename().string()) &&
               (!realSyncs || StorageCalls::syncDirectory(directory));
    }
    bool remove(const std::filesystem::path& path) override
    {
        return !fault("unlink " + label(path)) && record("remove " + label(path)) &&
               StorageCalls::remove(path);
    }
    bool truncate(int fd, const std::filesystem::path& path, std::uint64_t length) override
    {
        return !fault("ftruncate " + label(path)) && StorageCalls::truncate(fd, path, length);
    }
    bool changeMode(int fd, const std::filesystem::path& path, mode_t mode) override
    {
        return !fault("fchmod " + label(path)) && StorageCalls::changeMode(fd, path, mode);
    }
    bool changeOwner(int fd, const std::filesystem::path& path, uid_t owner, gid_t group) override
    {
        return !fault("fchown " + label(path)) && StorageCalls::changeOwner(fd, path, owner, group);
    }
    bool status(int fd, const std::filesystem::path& path, struct stat& st) override
    {
        return !fault("fstat " + label(path)) && StorageCalls::status(fd, path, st);
    }
    bool statusOf(const std::filesystem::path& path, struct stat& st) override
    {
        return !fault("stat " + label(path)) && StorageCalls::statusOf(path, st);
    }
    bool lock(int fd, const std::filesystem::path& path, bool take) override
    {
        return !fault("flock " + label(path)) && StorageCalls::lock(fd, path, take);
    }
    bool close(int fd, const std::filesystem::path& path) override
    {
        const bool failing = fault("close " + label(path));
        const bool closed = StorageCalls::close(fd, path);
        if (failing)
            errno = failWith;
        return closed && !failing;
    }

    // Lock files are opened apart from the calls above (a lock is taken before anything is
    // read): "lock w2.dat" opens for writing, "lock w2.dat read-only" for reading. Every open
    // whose text is in `failLocks` fails with `failLockError`, for as long as it is there.
    std::vector<std::string> lockOpens;
    std::set<std::string> failLocks;
    int failLockError = EACCES;

    int openLock(const std::filesystem::path& path, bool writable) override
    {
        std::string name = path.filename().string(); // ".w2.dat.lock"
        name = name.substr(1, name.size() - std::string_view(".lock").size() - 1);
        const std::string text = "lock " + name + (writable ? "" : " read-only");
        lockOpens.push_back(text);
        if (failLocks.count(text)) {
            errno = failLockError;
            return -1;
        }
        return StorageCalls::openLock(path, writable);
    }

    // Called before each call is done, with its text and its number from 1.
    virtual void before(const std::string&, size_t) {}

    // Where in the calls a call stands; calls.size() when it is not there.
    size_t position(const std::string& call) const
    {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == call)
                return i;
        return calls.size();
    }

private:
    // Writes the call down in `every`; true when it is to fail (errno is then set).
    bool fault(const std::string& call)
    {
        every.push_back(call);
        const size_t n = every.size();
        if (failFrom == 0 || n < failFrom || (failOnce && n != failFrom))
            return false;
        ++m_failures;
        errno = failWith;
        return true;
    }

    std::string label(const std::filesystem::path& path) const
    {
        if (m_journalTemps.count(path))
            return "journal";
        const std::string name = path.filename().string();
        if (name.starts_with(".talvir-journal-"))
            return "journal";
        const auto marker = name.find(".talvir-tmp-");
        if (name.starts_with(".") && marker != std::string::npos)
            return "temp " + name.substr(1, marker - 1);
        return name;
    }
    bool record(const std::string& call)
    {
        calls.push_back(call);
        before(call, calls.size());
        if (!failAt.empty() && call == failAt) {
            failAt.clear();
            errno = failError;
            return false;
        }
        return true;
    }

    std::set<std::filesystem::path> m_journalTemps;
    size_t m_failures = 0;
};

} // namespace talvir::test
