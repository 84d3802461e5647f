#pragma once

#include "common/Clock.h"
#include "common/ErrorReporter.h"
#include "common/LineFile.h"
#include "common/Random.h"
#include "common/WorkDir.h"
#include "settings/SettingsList.h"
#include "talvir/core/DialogueState.h"
#include "talvir/core/LogBuffer.h"
#include "talvir/core/Ports.h"

namespace talvir {

// Everything the engine of the chat program works with, handed in by its owner:
// the world through its ports, and the data that lives as long as the main window.
struct Context {
    WorkDir& dir;
    RandomSource& random;
    Clock& clock;
    TimerControl& timers;
    SoundOutput& sound;
    DialoguePane& pane;
    BusyCursor& cursor;
    ErrorReporter& errors;

    settings::SettingsList configFile; // ConfigFile
    DialogueState state;
    LogBuffer log;                      // Log
    Lines loadtxtCpuCpu;                // LoadtxtCpuCpu: lines of the external phrase file
};

} // namespace talvir
