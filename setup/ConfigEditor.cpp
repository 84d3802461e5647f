#include "setup/ConfigEditor.h"

namespace setup {

void ConfigEditor::load()
{
    m_config.load(m_dir);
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
