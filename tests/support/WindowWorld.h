#pragma once

// What a window test gives the main window instead of the world: a fresh working
// directory, scripted draws, a fixed clock, recorded errors and silent cues.
#include "support/Fakes.h"
#include "talvir/gui/TForm1.h"

namespace talvir::test {

struct WindowWorld {
    TempWorkDir work;
    ScriptedRandom random;
    FixedClock clock;
    RecordingReporter errors;
    FakeSound sound;

    Services services() { return Services{work.dir(), random, clock, errors, &sound}; }
};

} // namespace talvir::test
