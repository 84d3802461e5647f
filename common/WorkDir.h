#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace talvir {

// The working directory both programs run in. Names come as the program spells them:
// "\" or "/" separate the parts, each part matches its directory entry without regard
// to letter case (an exact match wins), and a drive letter such as "D:" is dropped, so
// "D:\Txt.Dat" names Txt.Dat here. Absolute paths stay absolute.
class WorkDir {
public:
    explicit WorkDir(std::filesystem::path root);

    const std::filesystem::path& root() const { return m_root; }
    std::filesystem::path resolve(std::string_view name) const;

private:
    std::filesystem::path m_root;
};

} // namespace talvir
