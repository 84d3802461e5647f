#include "talvir/pacing/ExternalFileSettings.h"

#include "settings/Values.h"
#include "talvir/core/Context.h"
#include "talvir/pacing/SpinRules.h"

namespace talvir {

ExternalFileSettings::Fields ExternalFileSettings::open()
{
    Fields fields;
    fields.path = m_ctx.configFile.readRow(settings::row::Adres);
    fields.spin = spin::kMinimum;
    m_ctx.timers.disarm(Timer::ControlState);
    return fields;
}

int ExternalFileSettings::confirm(const std::string& path, std::string_view spinText)
{
    m_ctx.configFile.updateKey(m_ctx.dir, "Adres", path, settings::SettingsList::EmptyValue::Keep);
    const int period = spin::confirmedPeriod(spin::valueOf(spinText));
    m_ctx.timers.arm(Timer::ControlState);
    return period;
}

void ExternalFileSettings::cancel()
{
    m_ctx.timers.arm(Timer::ControlState);
}

} // namespace talvir
