#pragma once

#include "common/Clock.h"
#include "common/DialogueLock.h"
#include "common/ErrorReporter.h"
#include "common/LineCache.h"
#include "common/LineFile.h"
#include "common/Random.h"
#include "common/WorkDir.h"
#include "settings/SettingsList.h"
#include "talvir/core/DialogueId.h"
#include "talvir/core/DialogueState.h"
#include "talvir/core/LogBuffer.h"
#include "talvir/core/Ports.h"

#include <functional>
#include <string>

namespace talvir {

// Where the phrase of a turn comes from: the input line, or the external phrase file.
enum class DialogueMode { CpuUser, CpuCpu };

// The fields of the editor window ("Редактор") as they stand: the external phrase file,
// whether its phrase is read on a timer rather than with ENTER, and the timer's period in
// milliseconds. The editor window writes them at every change; self-talk reads them.
struct EditorFields {
    std::string path = "D:\\Txt.Dat";
    bool timerVariant = false;
    int spinValue = 1;
};

// Everything the engine of the chat program works with, handed in by its owner:
// the world through its ports, and the data that lives as long as the main window.
struct Context {
    Context(WorkDir& dir, RandomSource& random, Clock& clock, TimerControl& timers,
            SoundOutput& sound, DialoguePane& pane, BusyCursor& cursor, ErrorReporter& errors)
        : dir(dir), random(random), clock(clock), timers(timers), sound(sound), pane(pane),
          cursor(cursor), errors(errors)
    {
        state.dialogueId = newDialogueId(clock);
    }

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
    // Marks the dialogue under way as live from its first learned change until it ends, so
    // that another copy's undo leaves it alone.
    DialogueLock dialogueLock;
    LogBuffer log;       // Log
    Lines loadtxtCpuCpu; // LoadtxtCpuCpu: lines of the external phrase file
    // "Base\Words.Dat" as last read or written, checked against the file at every use.
    LineCache knowledgeBase;
    DialogueMode mode = DialogueMode::CpuUser;
    // Where the program's lines are said aloud while the user has it so; null: they are not.
    LineSpeech* speech = nullptr;
    EditorFields editorFields;
};

} // namespace talvir
