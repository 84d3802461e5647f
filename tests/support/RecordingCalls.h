#pragma once

// Storage calls that write down what they do, in order, and can be told to fail one of them,
// for the tests that watch how a file is replaced.
#include "common/StorageCalls.h"

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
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

    bool write(int fd, const std::filesystem::path& path, std::string_view bytes) override
    {
        if (bytes.starts_with("talvir journal"))
            m_journalTemps.insert(path);
        return record("write " + label(path)) && StorageCalls::write(fd, path, bytes);
    }
    bool syncFile(int fd, const std::filesystem::path& path) override
    {
        return record("sync " + label(path)) && StorageCalls::syncFile(fd, path);
    }
    bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        const std::string text = m_journalTemps.count(from)
                                     ? "rename journal"
                                     : "rename " + label(from) + " > " + label(to);
        return record(text) && StorageCalls::rename(from, to);
    }
    bool syncDirectory(const std::filesystem::path& directory) override
    {
        return record("sync folder " + directory.filename().string()) &&
               StorageCalls::syncDirectory(directory);
    }
    bool remove(const std::filesystem::path& path) override
    {
        return record("remove " + label(path)) && StorageCalls::remove(path);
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
};

} // namespace talvir::test
