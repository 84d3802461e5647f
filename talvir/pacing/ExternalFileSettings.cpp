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
    // The settings were read again with the save: an intro that waits for the visual-effect
    // switch is armed anew, so it reads the switch at once (a window may have paused its
    // timer while the switch read NO, since nothing else can change it).
    if (m_ctx.timers.armed(Timer::IntroShake))
        m_ctx.timers.arm(Timer::IntroShake);
    const int period = spin::confirmedPeriod(spin::valueOf(spinText));
    m_ctx.timers.arm(Timer::ControlState);
    return period;
}

void ExternalFileSettings::cancel()
{
    m_ctx.timers.arm(Timer::ControlState);
}

} // namespace talvir
