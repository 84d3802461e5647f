/*
 * Keeps Config.ini as lines in memory. load and save move the whole list, readRow reads by row
 * number and setKey edits by key. updateKey and resave read the file again inside a Transaction,
 * apply the edit and write it back, so changes another process saved are kept.
 */
#include "settings/SettingsList.h"

#include "common/Cp1251.h"
#include "common/Error.h"
#include "common/TextFiles.h"
#include "common/Transaction.h"

namespace talvir::settings {

void SettingsList::load(const WorkDir& dir)
{
    m_lines = readLines(dir, kConfigName);
}

void SettingsList::save(const WorkDir& dir) const
{
    writeLines(dir, kConfigName, m_lines);
}

std::string SettingsList::readRow(int n) const
{
    // An empty list reads "" for every row, even one out of range. A non-empty list throws with
    // the zero-based index.
    if (m_lines.empty())
        return {};
    if (n < 1 || static_cast<size_t>(n) > m_lines.size())
        throw TalvirError::listIndexOutOfBounds(n - 1);
    const std::string& line = m_lines[static_cast<size_t>(n - 1)];
    const auto eq = line.find('=');
    // "Size 1=10" gives "10". A line with no "=" is returned whole.
    return eq == std::string::npos ? line : line.substr(eq + 1);
}

std::string SettingsList::readRowOrEmpty(int n) const
{
    if (n < 1 || static_cast<size_t>(n) > m_lines.size())
        return {};
    return readRow(n);
}

void SettingsList::setKey(std::string_view key, std::string_view value, EmptyValue empty)
{
    // Keys are compared after cp1251 upper-casing, so "size 1" matches "Size 1". Only the first
    // match is changed or removed.
    const bool remove = value.empty() && empty == EmptyValue::Remove;
    const std::string wanted = cp1251::upper(key);
    for (auto it = m_lines.begin(); it != m_lines.end(); ++it) {
        const auto eq = it->find('=');
        if (eq == std::string::npos || cp1251::upper(std::string_view(*it).substr(0, eq)) != wanted)
            continue;
        // Erasing invalidates it, which is why the loop returns right after.
        if (remove)
            m_lines.erase(it);
        else
            *it = std::string(key) + "=" + std::string(value);
        return;
    }
    // A missing key with an empty value under Remove adds nothing.
    if (!remove)
        m_lines.push_back(std::string(key) + "=" + std::string(value));
}

void SettingsList::updateKey(const WorkDir& dir, std::string_view key, std::string_view value,
                             EmptyValue empty)
{
    rewrite(dir, [&] { setKey(key, value, empty); });
}

void SettingsList::resave(const WorkDir& dir)
{
    rewrite(dir, [] {});
}

void SettingsList::rewrite(const WorkDir& dir, const std::function<void()>& change)
{
    // A file that is there but cannot be read whole, or that a rewrite would damage, throws
    // here: writing our copy over it could lose what it holds.
    Transaction tx(dir, {kConfigName});
    // A missing file gives no bytes and keeps the list. Otherwise the file's lines replace the
    // list before the change is applied.
    if (const auto bytes = tx.read(kConfigName))
        m_lines = parseLines(*bytes);
    // The change is made before the write, so m_lines keeps it even if the write or the commit
    // throws.
    change();
    tx.write(kConfigName, joinLines(m_lines));
    tx.commit();
}

} // namespace talvir::settings
