#include "setup/ConfigEditor.h"

#include "common/Error.h"
#include "common/TextCheck.h"
#include "common/TextFiles.h"

namespace setup {

void ConfigEditor::load()
{
    m_config.load(m_dir);
}

ConfigEditor::Switches ConfigEditor::startSwitches() const
{
    const size_t rows = m_config.lines().size();
    if (rows < 4) {
        // Rows hidden by damage (a NUL byte ends what the reader sees) are named as such,
        // with the file and the line, not as rows that are missing.
        int error = 0;
        const auto bytes = talvir::readWholeFile(
            m_dir.calls(), m_dir.resolve(talvir::settings::kConfigName), error);
        if (bytes) {
            if (const auto damage = talvir::findDamage(*bytes))
                talvir::refuseDamaged(talvir::settings::kConfigName, *damage);
        }
        throw talvir::TalvirError::listIndexOutOfBounds(rows < 3 ? 2 : 3);
    }
    return {readRow(3), readRow(4)};
}

void ConfigEditor::change(const std::string& key, const std::string& value)
{
    m_waiting.emplace_back(key, value);
    save();
}

void ConfigEditor::save()
{
    if (m_waiting.empty()) {
        m_config.resave(m_dir);
        return;
    }
    // Oldest first, so a key changed twice ends with its latest value.
    while (!m_waiting.empty()) {
        const auto& [key, value] = m_waiting.front();
        m_config.updateKey(m_dir, key, value);
        m_waiting.erase(m_waiting.begin());
    }
}

} // namespace setup
