#pragma once

#include "talvir/core/Context.h"
#include "talvir/core/DialogueOutput.h"

#include <optional>
#include <vector>

namespace talvir {

// One position of the jittering window: its top left corner on the screen.
struct ShakeStep {
    int x = 0;
    int y = 0;
};

// The intro shake of Timer::IntroShake: the engine decides whether it runs and where the window
// jumps; the window moves itself, centres itself and calls finish().
class IntroShake {
public:
    IntroShake(Context& ctx, DialogueOutput& output) : m_ctx(ctx), m_output(output) {}

    // nullopt when the visual-effect switch reads NO: Timer::IntroShake stays armed and asks again
    // at its next tick. Otherwise the hourglass is shown, the click played and 125 to 250 steps
    // drawn, x then y, each from 95 to 105. When the click cannot be played Timer::IntroShake is
    // disarmed before the failure is thrown, so a broken sound file is not met again at
    // every tick; the next "Новый диалог" or undo tries again.
    std::optional<std::vector<ShakeStep>> begin();

    // After the shake: Timer::IntroShake disarmed, the greeting armed, the default cursor back.
    void finish();

private:
    Context& m_ctx;
    DialogueOutput& m_output;
};

} // namespace talvir
