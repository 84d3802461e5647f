#pragma once

// What a window test gives the main window instead of the world: a fresh working
// directory, scripted draws, a fixed clock, recorded errors, silent cues and answered
// colour and font dialogs.
#include "support/Fakes.h"
#include "support/ScriptedDialogs.h"
#include "talvir/gui/TForm1.h"

namespace talvir::test {

struct WindowWorld {
    TempWorkDir work;
    ScriptedRandom random;
    FixedClock clock;
    RecordingReporter errors;
    FakeSound sound;
    ScriptedDialogs dialogs;

    Services services() { return Services{work.dir(), random, clock, errors, &sound, &dialogs}; }
};

} // namespace talvir::test
