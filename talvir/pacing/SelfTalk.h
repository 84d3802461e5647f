#pragma once

#include "common/ErrorReporter.h"
#include "talvir/core/Context.h"

#include <cstdint>
#include <functional>
#include <string>

namespace talvir {

// The Cpu\Cpu mode: the program takes its phrases from the first line of the external
// phrase file, and the reply engine writes each reply back into it, so the program talks
// with itself, with another program or with a second copy of itself.
class SelfTalk {
public:
    explicit SelfTalk(Context& ctx);

    // Teal, as the mode messages are written in the dialogue pane.
    static constexpr std::int32_t kMessageColour = 0x808000;

    // What the mode commands change in the main window besides the pane and the timers.
    struct ModeView {
        std::string statusText; // panel 2 of the status bar
        bool cpuUserChecked = false;
        bool cpu31Checked = false;
        bool emptyInput = false;
    };
    // "C&pu\Cpu": the state timer stops, the driver starts. Runs in full every time.
    ModeView switchToCpuCpu();
    // "&Cpu\User": the input line is emptied, the state timer starts, the driver stops.
    ModeView switchToCpuUser();

    // The editor window's fields as they stand at this moment (Context::editorFields).
    using Fields = EditorFields;
    // Starts one turn: the click of Speak, which reads its phrase from loadtxtCpuCpu and
    // writes its reply back to externalFile, the file the phrase was read from.
    using Turn = std::function<void(const std::string& externalFile)>;

    struct TickResult {
        bool talkEnabled = false;
        bool turnTaken = false;
        // The next tick would do what this one did, until the file, its folder or the
        // editor's fields change: the ENTER variant only reads the file, and the timer
        // variant found no phrase to take (a missing, unreadable or empty file).
        bool waitsForChange = false;
    };
    // One tick of the driver Timer::SelfTalk. The file is read into loadtxtCpuCpu at every tick. In
    // the timer variant the tick sets Timer::SelfTalk's interval to the period and takes a turn; in
    // the ENTER variant it enables Talk so that ENTER takes the turn.
    TickResult tick(const Fields& fields, const Turn& turn);

    // ENTER in the ENTER variant: the file is read again and one turn is taken.
    bool enterPressed(const std::string& path, const Turn& turn);

private:
    // Reads the file and takes the turn while holding the file's lock, so that a peer
    // cannot write between our read and our reply's write-back: no line of either side is
    // overwritten unanswered. A missing or unreadable file, one without lines or with an
    // empty first line takes no turn; a failure is reported once until it changes or the
    // file is read again (the driver meets it again at every tick).
    // `phraseFound` tells whether the file gave a phrase to take.
    bool readAndTurn(const std::string& path, bool takeTurn, const Turn& turn,
                     bool* phraseFound = nullptr);

    Context& m_ctx;
    RepeatFilter m_failures;
};

} // namespace talvir
