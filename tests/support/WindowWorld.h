#pragma once

// What a window test gives the main window instead of the world: a fresh working
// directory, scripted draws, a fixed clock, recorded errors, silent cues and answered
// colour and font dialogs.
#include "pacing/PacingSupport.h"
#include "settings/Values.h"
#include "support/Fakes.h"
#include "support/InstalledConfig.h"
#include "support/ScriptedDialogs.h"
#include "talvir/gui/MainWindow.h"

#include <initializer_list>
#include <string>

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

// Draws the lowest number every time, so that a turn needs no script.
struct LowestDraw final : RandomSource {
    void reseed() override {}
    int draw(int a, int) override { return a; }
};

// A world for the input aids: a knowledge base of one key line, pools of one line, the
// sound switched on with the given cues present, and every draw the lowest.
struct SmallTalkWorld {
    TempWorkDir work;
    LowestDraw random;
    FixedClock clock;
    RecordingReporter errors;
    FakeSound sound;

    SmallTalkWorld(const std::string& keyLine, std::initializer_list<const char*> cues)
    {
        auto config = installedConfig();
        config[settings::row::SoundEffect - 1] = "Sound effect=Yes";
        work.writeUtf8Lines("Config.ini", config);
        work.writeUtf8Lines("Base/Words.Dat", {keyLine});
        for (const char* name : {"W1.Dat", "W2.Dat", "CPUpvt.dat"})
            work.writeUtf8Lines(std::string("Base/") + name, {"Понятно."});
        for (const char* cue : cues)
            work.writeBytes(std::string("Sound/") + cue, pcmWav());
    }
    Services services() { return Services{work.dir(), random, clock, errors, &sound}; }
};

} // namespace talvir::test
