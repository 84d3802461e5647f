#pragma once

#include "common/Clock.h"
#include "common/ErrorReporter.h"
#include "common/Random.h"
#include "common/WorkDir.h"
#include "talvir/console/ConsolePorts.h"
#include "talvir/console/ConsoleTimers.h"
#include "talvir/core/Context.h"
#include "talvir/core/DialogueOutput.h"
#include "talvir/dialogue/ReplyEngine.h"
#include "talvir/pacing/DialogueLog.h"
#include "talvir/pacing/Farewell.h"
#include "talvir/pacing/ProgramLines.h"

#include <optional>
#include <ostream>
#include <string_view>

namespace talvir::console {

struct ConsoleOptions {
    // Print both sides in the log's form ("[time] USER:     ..."), not the program's
    // lines alone as the pane shows them.
    bool transcript = false;
    // Standard input is a terminal: someone may fall silent, so the idle prompt counts.
    bool interactive = false;
    // Where the program's lines are also said aloud; null: they are only printed.
    LineSpeech* speech = nullptr;
};

// Talvir without its window: the same context, reply engine, program lines, log and
// farewell as the main window, driven by lines of text. The window's start-up becomes
// start(), Enter becomes say(), the timers run on the session's clock, and "Выход"
// becomes finish(), which appends the same block to "Base\Log.dat".
class ConsoleSession {
public:
    using Millis = ConsoleTimers::Millis;

    ConsoleSession(WorkDir dir, RandomSource& random, Clock& clock, std::ostream& out,
                   std::ostream& err, ConsoleOptions options);

    // Reads the settings and arms the log header, after which the greeting gets its
    // chance; at a terminal the idle count starts too.
    void start();
    // One line of input, as typed and sent with Enter (UTF-8, no line end). A line that
    // cannot be taken is refused on standard error and takes no turn. Two lines are
    // commands, not phrases: ":why" prints why the program said its latest line, ":undo"
    // takes back what the dialogue taught (this session's, or else the latest dialogue's in
    // the learning journal) and prints what it removed.
    void say(std::string_view utf8Line);
    // Runs every timer due up to the moment, in order.
    void runUntil(Millis moment);
    // Runs what the last event armed to its end, straight through the session's clock,
    // so the lines it brings come before the next phrase. The idle count (armed only at
    // a terminal) is not waited for.
    void settle();
    std::optional<Millis> nextDue() const { return m_timers.nextDue(); }

    // The farewell has written the log: the session is over.
    bool left() const { return m_left; }
    // Standard output has gone (a closed pipe): nobody reads the dialogue any more.
    bool outputGone() const { return m_outputGone; }

    // End of input: "Выход" appends the transcript, unless the farewell already has.
    // Returns the exit status: 0, or 1 when the log could not be written.
    int finish();

    Context& context() { return m_ctx; }
    ConsoleTimers& timers() { return m_timers; }

private:
    void run(const char* source, const std::function<void()>& handler);
    void tick(Timer timer);
    void leave();
    void print();
    bool command(std::string_view utf8Line);
    void printText(const std::string& cp1251Text);

    WorkDir m_dir;
    std::ostream& m_out;
    std::ostream& m_err;
    ConsoleOptions m_options;
    ConsoleTimers m_timers;
    SilentSound m_sound;
    ConsolePane m_pane;
    NoCursor m_cursor;
    StreamReporter m_reporter;
    Context m_ctx;
    DialogueOutput m_output{m_ctx};
    ReplyEngine m_replyEngine{m_ctx, m_output};
    ProgramLines m_programLines{m_ctx, m_output};
    DialogueLog m_dialogueLog{m_ctx};
    Farewell m_farewell{m_timers};
    RepeatFilter m_repeats{m_reporter};
    bool m_left = false;
    bool m_outputGone = false;
};

} // namespace talvir::console
