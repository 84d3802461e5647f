#pragma once

#include "talvir/core/Context.h"
#include "talvir/core/DialogueOutput.h"

namespace talvir {

// The lines the program says on its own: the greeting (Timer::Greeting), the idle prompt
// (Timer::IdleCount), the remark (Timer::Remark) and the tail line (Timer::TailLine). Each method
// is one tick of its timer.
//
// A line that cannot be said (its file missing or too short, its cue unplayable) is
// dropped: the timer does what it does after speaking (the greeting and the remark
// disarm, the tail line disarms and clears the shared count, the idle count starts
// again) and the failure is thrown once. So a broken file never makes a timer fail
// again at every tick, and the next greeting, remark or silence tries the file anew.
class ProgramLines {
public:
    ProgramLines(Context& ctx, DialogueOutput& output) : m_ctx(ctx), m_output(output) {}

    void sayGreeting();     // greeting, one chance in three
    void countIdleSecond(); // idle prompt after 90 to 120 ticks of silence
    void sayRemark();       // remark at the count of 1000
    void sayTailLine();     // tail line, at a random pace; an empty tail is not shown

    static constexpr int kRemarkStep = 500;
    static constexpr int kRemarkDue = 1000; // the interval of Timer::Remark
    static constexpr int kTailStep = 15;

private:
    Context& m_ctx;
    DialogueOutput& m_output;
};

} // namespace talvir
