/*
 * Records a change spanning several files so that it can be completed later. text() writes one
 * line per entry (a staged temporary to rename, an append at an offset, or bytes to add) after a
 * header naming the folder's device and inode, then seals the body with an entry count and an
 * FNV-1a hash. parse() accepts three header versions and rejects the whole journal on any bad
 * seal, count or field. resolve() maps the entries onto a folder: it checks that every name stays
 * inside that folder and that every remaining temporary is the one recorded, and yields the Steps
 * still to do.
 */
#include "common/Journal.h"

#include "common/TextFiles.h"
#include "common/WorkDir.h"

#include <charconv>
#include <sys/stat.h>

namespace talvir {
namespace fs = std::filesystem;

namespace {

// Version 1 stores full paths (named, real, temp) and has no folder line. Version 2 stores bare
// names after a folder line. Version 3 also allows "add" lines carrying bytes.
constexpr std::string_view kHeaderWithPaths = "talvir journal 1";
constexpr std::string_view kHeaderWithTemps = "talvir journal 2";
constexpr std::string_view kHeader = "talvir journal 3";
// resolve requires every temporary's name to begin with "." plus the real file's name plus this
// marker.
constexpr std::string_view kTempMarker = ".talvir-tmp-";

// Accepts lowercase digits only. "0a" gives one byte of value 10, while "0A", "a" or "zz" give
// nullopt.
std::optional<std::string> fromHex(std::string_view hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = value(hex[i]);
        const int lo = value(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

// 64-bit FNV-1a with its standard offset basis and prime. Empty input returns the basis unchanged.
std::uint64_t fnv1a(std::string_view bytes)
{
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Always returns at least one part, and a trailing separator yields a trailing empty part: "x\n"
// split on '\n' gives {"x", ""}.
std::vector<std::string_view> split(std::string_view text, char by)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(by, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

// Fails on empty text, on trailing characters ("12x" stops at x) and on values beyond 64 bits,
// which from_chars reports as out of range.
bool number(std::string_view text, std::uint64_t& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A name of a file in a folder: one part, not "." or "..".
bool plainName(const std::string& name)
{
    // The two-character view is needed so that an embedded NUL is rejected too; a plain literal
    // would end at the NUL.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const fs::path& path, bool followLink = true)
{
    struct stat st {};
    if ((followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0)
        return std::nullopt;
    return Identity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::string lastPart(const std::string& path)
{
    return fs::path(path).filename().string();
}

} // namespace

// Two lowercase digits per byte, matching fromHex, so tabs or newlines in a name can never split a
// line.
std::string Journal::hex(const std::string& bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The seal is "end", the entry count and the body's hash, tab-separated. parse finds it as the
// last "end\t" in the text.
std::string Journal::sealed(const std::string& body, std::size_t entries)
{
    return body + "end\t" + std::to_string(entries) + "\t" + std::to_string(fnv1a(body)) + "\n";
}

std::string Journal::text(const std::vector<Entry>& entries, const fs::path& folder)
{
    // An unreadable folder is recorded as device 0, inode 0.
    const Identity home = identityOf(folder).value_or(Identity{});
    std::string body = std::string(kHeader) + "\n" + "folder\t" + std::to_string(home.device) +
                       "\t" + std::to_string(home.inode) + "\n";
    for (const auto& e : entries) {
        if (e.added) {
            // The offset is written as 0 when appendAt is empty.
            body += "add\t" + hex(e.name) + "\t" + std::to_string(e.appendAt.value_or(0)) + "\t" +
                    std::to_string(e.device) + "\t" + std::to_string(e.inode) + "\t" +
                    hex(*e.added) + "\n";
            continue;
        }
        // An append line has seven fields with the offset last; a rename line has six.
        body += (e.appendAt ? "append\t" : "rename\t") + hex(e.name) + "\t" + hex(e.tempName) +
                "\t" + std::to_string(e.device) + "\t" + std::to_string(e.inode) + "\t" +
                std::to_string(e.size);
        if (e.appendAt)
            body += "\t" + std::to_string(*e.appendAt);
        body += "\n";
    }
    return sealed(body, entries.size());
}

std::optional<Journal> Journal::read(StorageCalls& calls, const fs::path& path, int& error)
{
    error = 0;
    const auto bytes = readWholeFile(calls, path, error);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
}

std::optional<Journal> Journal::parse(std::string_view text)
{
    const size_t endLine = text.rfind("end\t");
    if (endLine == std::string_view::npos || !text.ends_with("\n"))
        return std::nullopt;
    const std::string_view body = text.substr(0, endLine);
    const auto end = split(text.substr(endLine, text.size() - endLine - 1), '\t');
    // The hash covers the body byte for byte, so a truncated or altered journal is rejected as a
    // whole.
    if (end.size() != 3 || end[2] != std::to_string(fnv1a(body)))
        return std::nullopt;
    auto lines = split(body, '\n');
    // The body must end in a newline, which split reports as a final empty part.
    if (lines.empty() || lines.back() != "")
        return std::nullopt;
    Journal journal;
    size_t first = 1;
    const bool holdsBytes = lines.front() == kHeader;
    if (lines.front() == kHeaderWithPaths) {
        journal.m_paths = true;
    } else if ((holdsBytes || lines.front() == kHeaderWithTemps) && lines.size() > 2) {
        const auto f = split(lines[1], '\t');
        if (f.size() != 3 || f[0] != "folder" || !number(f[1], journal.m_folderDevice) ||
            !number(f[2], journal.m_folderInode))
            return std::nullopt;
        first = 2;
    } else {
        return std::nullopt;
    }
    // An older line: kind, named, real, temp, device, inode[, at];
    // then: kind, name, temp name, device, inode, size[, at];
    // and bytes to add: "add", name, at, the file's device and inode, the bytes.
    constexpr size_t fields = 6;
    // The condition stops before the final empty part.
    for (size_t i = first; i + 1 < lines.size(); ++i) {
        const auto f = split(lines[i], '\t');
        // Only version 3 accepts "add". In older versions an add line fails the rename check below
        // and rejects the journal.
        if (holdsBytes && f.size() == fields && f[0] == "add") {
            Written w;
            std::uint64_t at = 0;
            const auto name = fromHex(f[1]);
            auto bytes = fromHex(f[5]);
            if (!name || !bytes || !number(f[2], at) || !number(f[3], w.device) ||
                !number(f[4], w.inode))
                return std::nullopt;
            w.named = *name;
            w.appendAt = at;
            // The size of an add is the number of decoded bytes, not a separate field.
            w.size = bytes->size();
            w.added = std::move(bytes);
            journal.m_entries.push_back(std::move(w));
            continue;
        }
        const bool appending = f.size() == fields + 1 && f[0] == "append";
        if (!appending && (f.size() != fields || f[0] != "rename"))
            return std::nullopt;
        Written w;
        if (journal.m_paths) {
            const auto named = fromHex(f[1]);
            const auto real = fromHex(f[2]);
            const auto temp = fromHex(f[3]);
            if (!named || !real || !temp || !number(f[4], w.device) || !number(f[5], w.inode))
                return std::nullopt;
            w.named = *named;
            w.real = *real;
            w.temp = *temp;
        } else {
            const auto name = fromHex(f[1]);
            const auto temp = fromHex(f[2]);
            if (!name || !temp || !number(f[3], w.device) || !number(f[4], w.inode) ||
                !number(f[5], w.size))
                return std::nullopt;
            w.named = *name;
            w.temp = *temp;
        }
        if (appending) {
            std::uint64_t at = 0;
            if (!number(f[fields], at))
                return std::nullopt;
            w.appendAt = at;
        }
        journal.m_entries.push_back(std::move(w));
    }
    // The seal's count must equal the entries actually parsed.
    if (end[1] != std::to_string(journal.m_entries.size()))
        return std::nullopt;
    return journal;
}

std::vector<std::string> Journal::fileNames() const
{
    std::vector<std::string> names;
    // For version 1 this takes the file name out of the stored absolute path.
    for (const auto& e : m_entries)
        names.push_back(lastPart(e.named));
    return names;
}

std::vector<std::string> Journal::tempNames() const
{
    std::vector<std::string> names;
    for (const auto& e : m_entries) {
        // Add entries stage no temporary, so they contribute no name here.
        if (!e.added)
            names.push_back(lastPart(e.temp));
    }
    return names;
}

std::optional<std::vector<Journal::Step>> Journal::resolve(const fs::path& folder,
                                                           std::string& why) const
{
    const auto home = identityOf(folder);
    if (!home) {
        why = "its folder cannot be read";
        return std::nullopt;
    }
    // In the folder it was written in, every temporary still there must be the very file
    // staged; in a copy of the folder (or one moved to another disk) identities are new, and
    // the temporary must have the length staged.
    const bool sameFolder = m_paths || *home == Identity{m_folderDevice, m_folderInode};
    std::vector<Step> steps;
    for (const auto& e : m_entries) {
        std::string name = e.named;
        std::string tempName = e.temp;
        if (m_paths) {
            // An older journal's paths are taken only where they lie in this very folder.
            const fs::path named(e.named);
            const fs::path temp(e.temp);
            // A version 1 path must be absolute, both its parents must be this folder, and its
            // recorded real name must match where the name's link leads now.
            if (!named.is_absolute() || identityOf(named.parent_path()) != home ||
                identityOf(temp.parent_path()) != home ||
                lastPart(e.real) != followLinks(folder / named.filename()).filename().string()) {
                why = "it names a file outside its folder: " + e.named;
                return std::nullopt;
            }
            name = named.filename().string();
            tempName = temp.filename().string();
        }
        // A name holding "/" is refused, so "../x" fails just as ".." does.
        if (!plainName(name) || (!e.added && !plainName(tempName))) {
            why = "it names a file outside its folder: " + (plainName(name) ? tempName : name);
            return std::nullopt;
        }
        Step step;
        step.named = folder / name;
        step.real = followLinks(step.named);
        step.appendAt = e.appendAt;
        // The link is followed first, so a name whose link target lies in another folder is
        // refused.
        if (identityOf(step.real.parent_path()) != home) {
            why = name + " is a link to a file outside its folder";
            return std::nullopt;
        }
        if (e.added) {
            step.added = e.added;
            step.pending = true;
            // In another folder, identities of the copied files differ, so device and inode are
            // left unset.
            if (sameFolder) {
                step.device = e.device;
                step.inode = e.inode;
            }
            steps.push_back(std::move(step));
            continue;
        }
        step.temp = folder / tempName;
        // For example, a real file "words" needs a temporary starting ".words.talvir-tmp-". The
        // real name is used, not the linked name.
        if (!tempName.starts_with("." + step.real.filename().string() + std::string(kTempMarker))) {
            why = tempName + " is not a temporary of " + name;
            return std::nullopt;
        }
        struct stat st {};
        // lstat keeps a link at the temporary's name from being followed, and such a link then
        // fails S_ISREG.
        if (::lstat(step.temp.c_str(), &st) == 0) {
            const bool same = static_cast<std::uint64_t>(st.st_dev) == e.device &&
                              static_cast<std::uint64_t>(st.st_ino) == e.inode;
            const bool recorded =
                S_ISREG(st.st_mode) &&
                (sameFolder ? same : static_cast<std::uint64_t>(st.st_size) == e.size);
            if (!recorded) {
                why = tempName + " is not the file it recorded";
                return std::nullopt;
            }
            // A rename step is marked pending only when its temporary still exists.
            step.pending = true;
        }
        // A temporary that is gone was renamed (or added) before its writer died.
        steps.push_back(std::move(step));
    }
    return steps;
}

} // namespace talvir
