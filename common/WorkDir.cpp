#include "common/WorkDir.h"

#include "common/Cp1251.h"

#include <cctype>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <utility>
#include <vector>

namespace talvir {
namespace fs = std::filesystem;

namespace {

std::vector<std::string> splitName(std::string_view name)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : name) {
        if (c == '\\' || c == '/') {
            if (!current.empty())
                parts.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        parts.push_back(std::move(current));
    return parts;
}

// The directory entry that this part names: an exact match, else the first entry
// equal without regard to case, else the part as written.
std::string matchEntry(const fs::path& dir, const std::string& part)
{
    if (part == "." || part == "..")
        return part;
    std::error_code ec;
    if (fs::exists(dir / part, ec))
        return part;
    const std::string wanted = cp1251::upper(part);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (cp1251::upper(entry) == wanted)
            return entry;
    }
    return part;
}

} // namespace

WorkDir::WorkDir(fs::path root, StorageCalls& calls) : m_root(std::move(root)), m_calls(&calls) {}

namespace {

// Where a name starts, and the name without its drive.
fs::path startOf(std::string_view& name, const fs::path& root)
{
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        // A drive has no meaning here: the rest is taken from the working directory.
        name.remove_prefix(2);
        return root;
    }
    if (!name.empty() && (name[0] == '/' || name[0] == '\\'))
        return fs::path("/");
    return root;
}

} // namespace

fs::path WorkDir::resolve(std::string_view name) const
{
    fs::path result = startOf(name, m_root);
    for (const auto& part : splitName(name))
        result /= matchEntry(result, part);
    return result;
}

fs::path WorkDir::asWritten(std::string_view name) const
{
    fs::path result = startOf(name, m_root);
    for (const auto& part : splitName(name))
        result /= part;
    return result;
}

namespace {

// A folder's path with every link in it followed. Working out that path asks the system
// about each of its parts, so it is kept for each folder as long as the folder's path still
// leads to the same folder (device and inode): a link on the way that is pointed elsewhere
// is seen at once.
fs::path canonicalFolder(const fs::path& folder)
{
    struct Known {
        dev_t device;
        ino_t inode;
        fs::path canonical;
    };
    static std::mutex mutex;
    static std::map<std::string, Known> known;
    struct stat st {};
    const bool there = ::stat(folder.c_str(), &st) == 0;
    if (there) {
        const std::lock_guard<std::mutex> hold(mutex);
        const auto it = known.find(folder.string());
        if (it != known.end() && it->second.device == st.st_dev && it->second.inode == st.st_ino)
            return it->second.canonical;
    }
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(folder, ec);
    if (ec)
        return {};
    const std::lock_guard<std::mutex> hold(mutex);
    if (there)
        known[folder.string()] = {st.st_dev, st.st_ino, canonical};
    else
        known.erase(folder.string());
    return canonical;
}

} // namespace

fs::path followLinks(const fs::path& path)
{
    fs::path current = path;
    std::error_code ec;
    // As many links as the system itself follows before it gives up.
    for (int hop = 0; hop < 40; ++hop) {
        const auto status = fs::symlink_status(current, ec);
        if (ec || !fs::is_symlink(status))
            break;
        const fs::path target = fs::read_symlink(current, ec);
        if (ec)
            break;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    const fs::path folder =
        canonicalFolder(current.parent_path().empty() ? fs::path(".") : current.parent_path());
    return folder.empty() ? current : folder / current.filename();
}

} // namespace talvir
