#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace talvir {

// The working directory a program of Talvir uses on a desktop: where it lies when the
// command line names none, where the delivered one comes from, and how a user's own
// directory gets what it lacks without losing anything it holds.
namespace userworkdir {

// ${XDG_DATA_HOME}/talvir, or ${HOME}/.local/share/talvir when XDG_DATA_HOME is unset,
// empty or relative (a relative value is to be ignored). Without HOME the password
// database names the home directory.
std::filesystem::path defaultPath(const char* xdgDataHome, const char* home);
// The same, read from the environment.
std::filesystem::path defaultPath();

// The folder of the running program's executable, symbolic links resolved.
std::filesystem::path programDirectory();

// Where the delivered working directory is: the first candidate that is a directory
// holding "Base". Installed programs find it beside their bin/ folder
// (share/talvir); a program run from its build folder finds the source tree's data/.
std::optional<std::filesystem::path>
findDelivered(const std::vector<std::filesystem::path>& candidates);

struct Prepared {
    bool created = false;              // the directory did not exist before
    int copied = 0;                    // files copied from the delivered directory
    std::vector<std::string> failures; // one line per file or folder that could not be made
};

// Copies into dir every file of the delivered directory that dir lacks, creating dir and
// its folders as needed. A file the user already has is never touched: names are matched
// without regard to letter case, as the programs match them, so "base/words.dat" keeps a
// delivered "Base/Words.Dat" out. Each file appears whole or not at all (a temporary
// beside it, synced, then linked into place without replacing anything), so a start that
// is killed half-way, or two programs starting at once, leave no truncated file.
// Throws std::filesystem::filesystem_error when dir itself cannot be created.
Prepared prepare(const std::filesystem::path& dir,
                 const std::optional<std::filesystem::path>& delivered);

} // namespace userworkdir
} // namespace talvir
