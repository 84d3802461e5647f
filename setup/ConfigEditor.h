#pragma once

#include "common/WorkDir.h"
#include "settings/SettingsList.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace setup {

// The configuration window's settings list `Config` and how each change reaches the file.
// Every change reads Config.ini again under the inter-process lock, sets its key and saves,
// so a row that the chat program saved meanwhile (its "Adres") survives. A change whose save
// failed is remembered and set again before the next one, so the next successful save
// writes it as well.
class ConfigEditor {
public:
    explicit ConfigEditor(talvir::WorkDir dir) : m_dir(std::move(dir)) {}

    // Loads Config.ini; throws "Cannot open file Config.ini" and keeps the list empty.
    void load();
    std::string readRow(int n) const { return m_config.readRow(n); }

    // The switch rows the check boxes start from, rows 3 and 4, both read before either box
    // is set: a file without them (an empty one too) throws "List index out of bounds", so
    // the start-up writes nothing into a file it could not read in full.
    struct Switches {
        std::string visual;
        std::string sound;
    };
    Switches startSwitches() const;

    // Sets key to value and saves; throws "Cannot create file Config.ini" when the save
    // fails, and the change stays for the next save.
    void change(const std::string& key, const std::string& value);
    // A handler that set no key still saves: changes that failed before are written now,
    // and with none waiting the file is read again and saved as it stands.
    void save();

    const talvir::settings::SettingsList& list() const { return m_config; }
    bool hasWaitingChanges() const { return !m_waiting.empty(); }

private:
    talvir::WorkDir m_dir;
    talvir::settings::SettingsList m_config;
    std::vector<std::pair<std::string, std::string>> m_waiting;
};

} // namespace setup
