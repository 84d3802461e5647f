#pragma once

#include "common/LineFile.h"
#include "common/WorkDir.h"

#include <functional>
#include <string>
#include <string_view>

namespace talvir::settings {

inline constexpr std::string_view kConfigName = "Config.ini";

// The lines of Config.ini in memory. The chat program reads them by row number, the
// configuration tool changes them by key; both save the whole list.
class SettingsList {
public:
    // Replaces the list with the file's lines; on failure the list keeps what it held
    // and "Cannot open file Config.ini" is thrown.
    void load(const WorkDir& dir);
    // Writes the whole list; throws "Cannot create file Config.ini".
    void save(const WorkDir& dir) const;

    // Text after the first "=" of row n (from 1), or the whole line without "=".
    // An empty list gives "" for every row; a row past the end of a non-empty list
    // throws "List index out of bounds (n-1)".
    std::string readRow(int n) const;
    // The same, but a missing row reads as "": for the switches, which timers and
    // keystrokes read again and again.
    std::string readRowOrEmpty(int n) const;

    // Replaces the first line whose key equals k (ignoring case) by k=v, or appends k=v;
    // an empty v removes that line instead, unless the caller keeps the row ("k=").
    enum class EmptyValue { Remove, Keep };
    void setKey(std::string_view key, std::string_view value,
                EmptyValue empty = EmptyValue::Remove);

    // The file changed under the inter-process lock: the file is read again (a missing
    // file keeps the list as it is), the key is set and the list is saved, so that what
    // the other program saved meanwhile is kept. The list keeps the change when the
    // save fails, and the next successful save writes it.
    void updateKey(const WorkDir& dir, std::string_view key, std::string_view value,
                   EmptyValue empty = EmptyValue::Remove);
    // The same without a key: the file is read again under the lock and saved whole, with
    // CR LF line ends, for a change that ended up setting no key.
    void resave(const WorkDir& dir);

    const Lines& lines() const { return m_lines; }
    void setLines(Lines lines) { m_lines = std::move(lines); }

private:
    void rewrite(const WorkDir& dir, const std::function<void()>& change);

    Lines m_lines;
};

} // namespace talvir::settings
