#pragma once

// Storage calls that keep apart what a power loss would take back, for the tests that cut the
// power at every call of a turn. The calls are made on the real files, so the program sees
// what it always sees; beside them the calls keep what is durable: each file's bytes as of its
// last fsync (by inode), and the folder's entries as of its last folder sync. At the call
// chosen the power goes: that call and every later one fail with EIO and do nothing, and
// restore() puts the folder back as the disk would hold it after the loss, dropping every
// write, rename, removal and cut that was not made durable.
#include "common/StorageCalls.h"
#include "common/TextFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>

namespace talvir::test {

class PowerLossCalls : public StorageCalls {
public:
    // The folder whose files are watched, as it is now: all of it taken as durable.
    // Every file of the folder keeps a second link in a folder beside it (the attic), so that
    // restore() can give a name back its very file (the journal checks the temporaries'
    // inodes), as a disk that never saw the rename would.
    explicit PowerLossCalls(const std::filesystem::path& folder)
        : m_folder(std::filesystem::weakly_canonical(folder)),
          m_attic(m_folder.parent_path() / ".power-loss-attic")
    {
        std::filesystem::create_directories(m_attic);
        m_entries = entriesNow();
        for (const auto& [name, inode] : m_entries) {
            m_bytes[inode] = *readBytes(m_folder / name);
            keep(m_folder / name, inode);
        }
    }

    // The power goes just before this call (from 1); 0: never.
    size_t cutAt = 0;
    size_t calls() const { return m_calls; }
    bool cut() const { return m_cut; }

    // The folder as the disk holds it after the loss: the entries of the last folder sync,
    // each with its file's bytes as of its last fsync (empty when it never had one).
    void restore() const
    {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(m_folder))
            fs::remove(entry.path());
        for (const auto& [name, inode] : m_entries) {
            const fs::path target = m_folder / name;
            fs::create_hard_link(m_attic / std::to_string(inode), target);
            const auto it = m_bytes.find(inode);
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            if (it != m_bytes.end())
                out << it->second;
        }
    }

    int open(const std::filesystem::path& path, int flags, mode_t mode) override
    {
        if (power())
            return -1;
        const int fd = StorageCalls::open(path, flags, mode);
        struct stat st {};
        if (fd >= 0 && (flags & O_CREAT) && (flags & O_EXCL) && ::fstat(fd, &st) == 0 &&
            path.parent_path() == m_folder) {
            m_bytes.erase(st.st_ino); // a new file: nothing of it is durable yet
            keep(path, st.st_ino);
        }
        return fd;
    }
    ssize_t read(int fd, const std::filesystem::path& path, char* buffer, std::size_t size,
                 std::uint64_t at) override
    {
        return power() ? -1 : StorageCalls::read(fd, path, buffer, size, at);
    }
    bool write(int fd, const std::filesystem::path& path, std::string_view bytes) override
    {
        return !power() && StorageCalls::write(fd, path, bytes);
    }
    bool syncFile(int fd, const std::filesystem::path& path) override
    {
        if (power())
            return false;
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return false;
        if (path.parent_path() == m_folder)
            m_bytes[st.st_ino] = *readBytes(path);
        return true;
    }
    bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        return !power() && StorageCalls::rename(from, to);
    }
    bool syncDirectory(const std::filesystem::path& directory) override
    {
        if (power())
            return false;
        if (directory == m_folder)
            m_entries = entriesNow();
        return true;
    }
    bool remove(const std::filesystem::path& path) override
    {
        return !power() && StorageCalls::remove(path);
    }
    bool truncate(int fd, const std::filesystem::path& path, std::uint64_t length) override
    {
        return !power() && StorageCalls::truncate(fd, path, length);
    }
    bool changeMode(int fd, const std::filesystem::path& path, mode_t mode) override
    {
        return !power() && StorageCalls::changeMode(fd, path, mode);
    }
    bool changeOwner(int fd, const std::filesystem::path& path, uid_t owner, gid_t group) override
    {
        return !power() && StorageCalls::changeOwner(fd, path, owner, group);
    }
    bool status(int fd, const std::filesystem::path& path, struct stat& st) override
    {
        return !power() && StorageCalls::status(fd, path, st);
    }
    bool statusOf(const std::filesystem::path& path, struct stat& st) override
    {
        return !power() && StorageCalls::statusOf(path, st);
    }
    bool lock(int fd, const std::filesystem::path& path, bool take) override
    {
        return !power() && StorageCalls::lock(fd, path, take);
    }
    bool close(int fd, const std::filesystem::path& path) override
    {
        const bool dead = power();
        return StorageCalls::close(fd, path) && !dead; // the descriptor goes either way
    }

private:
    // Counts the call; true (errno EIO) once the power is gone.
    bool power()
    {
        ++m_calls;
        if (cutAt != 0 && m_calls >= cutAt)
            m_cut = true;
        if (m_cut)
            errno = EIO;
        return m_cut;
    }

    void keep(const std::filesystem::path& path, ino_t inode) const
    {
        const auto kept = m_attic / std::to_string(inode);
        std::filesystem::remove(kept); // an inode the system gave again
        std::filesystem::create_hard_link(path, kept);
    }

    // The folder's regular files (lock files aside), by name, with their inodes.
    std::map<std::string, ino_t> entriesNow() const
    {
        std::map<std::string, ino_t> entries;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
            const std::string name = entry.path().filename().string();
            struct stat st {};
            if (!name.ends_with(".lock") && ::lstat(entry.path().c_str(), &st) == 0 &&
                S_ISREG(st.st_mode))
                entries[name] = st.st_ino;
        }
        return entries;
    }

    std::filesystem::path m_folder;
    std::filesystem::path m_attic;
    std::map<std::string, ino_t> m_entries; // as of the last folder sync
    std::map<ino_t, std::string> m_bytes;   // as of each file's last fsync
    size_t m_calls = 0;
    bool m_cut = false;
};

} // namespace talvir::test
