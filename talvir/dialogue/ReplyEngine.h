#pragma once

#include "talvir/core/Context.h"

#include <string>

namespace talvir {

class DialogueOutput;

// One dialogue turn, as the "Сказать" button starts it: the phrase is normalised and
// shown, the reply is chosen (repetition, censorship, long phrase, knowledge base, or an
// unknown phrase with learning), shown with its repeat suffix, and the tail line, remark
// and farewell timers are armed or disarmed.
//
// A turn that fails (a file missing, unreadable, empty or unwritable, a cue file that
// cannot be played) throws TalvirError: what it showed and wrote before stays, the reply
// is not shown, and the dialogue state keeps what it had.
class ReplyEngine {
public:
    ReplyEngine(Context& ctx, DialogueOutput& output);

    // inputText: the input line, used in the Cpu\User mode. In the Cpu\Cpu mode the phrase
    // is the first line of the external phrase file (ctx.loadtxtCpuCpu) with its reserved
    // characters removed, and the reply becomes the only line of externalFile.
    // Returns true when a turn was taken (the window then empties the input line); false
    // when there was no phrase, nothing remained of it, or, in the Cpu\User mode, the line
    // still holds a reserved character: the window then does what the guard does
    // (ReservedGuard::holdsReserved tells it).
    bool takeTurn(const std::string& inputText, const std::string& externalFile = {});

    // What the window does after a click of "Сказать": empty the input line after a turn;
    // after a refusal also disable the pane, as the reserved-character guard does.
    enum class Sent { Turn, NoTurn, Refused };
    Sent send(const std::string& inputText, const std::string& externalFile = {});

private:
    Context& m_ctx;
    DialogueOutput& m_output;
};

} // namespace talvir
