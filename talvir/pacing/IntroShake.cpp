/*
 * Decides from the visual-effect switch whether the intro shake runs, plays the click and draws
 * the random jitter positions, and on finish hands over from the shake timer to the greeting
 * timer.
 */
#include "talvir/pacing/IntroShake.h"

#include "settings/Values.h"

namespace talvir {

std::optional<std::vector<ShakeStep>> IntroShake::begin()
{
    const auto visual = m_ctx.configFile.readRowOrEmpty(settings::row::VisualEffect);
    if (settings::readSwitch(visual) == settings::Switch::No)
        return std::nullopt;
    m_ctx.cursor.setBusy(true);
    m_ctx.random.reseed();
    // On a failed click the busy cursor set above is dropped again before the rethrow, so it does
    // not stay shown.
    try {
        m_output.playCue(Player::MP, "Sound\\Button1.wav");
    } catch (...) {
        m_ctx.timers.disarm(Timer::IntroShake);
        m_ctx.cursor.setBusy(false);
        throw;
    }
    const int count = m_ctx.random.draw(125, 250);
    std::vector<ShakeStep> steps;
    steps.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        ShakeStep s;
        s.x = m_ctx.random.draw(95, 105);
        s.y = m_ctx.random.draw(95, 105);
        steps.push_back(s);
    }
    return steps;
}

void IntroShake::finish()
{
    m_ctx.timers.disarm(Timer::IntroShake);
    m_ctx.timers.arm(Timer::Greeting);
    m_ctx.cursor.setBusy(false);
}

} // namespace talvir
