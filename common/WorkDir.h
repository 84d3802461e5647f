#pragma once

#include "common/StorageCalls.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace talvir {

// The working directory both programs run in. Names come as the program spells them:
// "\" or "/" separate the parts, each part matches its directory entry without regard
// to letter case (an exact match wins), and a drive letter such as "D:" is dropped, so
// "D:\Txt.Dat" names Txt.Dat here. Absolute paths stay absolute. Files here are replaced
// through its storage calls: the system's, or a test's.
class WorkDir {
public:
    explicit WorkDir(std::filesystem::path root, StorageCalls& calls = StorageCalls::system());

    const std::filesystem::path& root() const { return m_root; }
    std::filesystem::path resolve(std::string_view name) const;
    // The name with every part as written, asking the system nothing. While a file exists at
    // this path, resolve() gives this very path: each part then exists as written, and an
    // exact match wins.
    std::filesystem::path asWritten(std::string_view name) const;
    StorageCalls& calls() const { return *m_calls; }

private:
    std::filesystem::path m_root;
    StorageCalls* m_calls;
};

// The file that a path names once its symbolic links are followed: a replace goes to the
// link's target, in the target's own folder, so the link stays a link. A link to a missing
// file names that file; a path that is no link comes back with its folder made absolute.
std::filesystem::path followLinks(const std::filesystem::path& path);

} // namespace talvir
