#include "common/WorkDir.h"

#include "common/Cp1251.h"

#include <cctype>
#include <system_error>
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

fs::path WorkDir::resolve(std::string_view name) const
{
    bool absolute = false;
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        // A drive has no meaning here: the rest is taken from the working directory.
        name.remove_prefix(2);
    } else if (!name.empty() && (name[0] == '/' || name[0] == '\\')) {
        absolute = true;
    }
    fs::path result = absolute ? fs::path("/") : m_root;
    for (const auto& part : splitName(name))
        result /= matchEntry(result, part);
    return result;
}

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
    const fs::path folder = fs::weakly_canonical(
        current.parent_path().empty() ? fs::path(".") : current.parent_path(), ec);
    return ec ? current : folder / current.filename();
}

} // namespace talvir
