#pragma once

#include "talvir/core/Context.h"

#include <string>

namespace talvir {

// The transcript of a run: its header at start-up, the reset of "Новый диалог" and the
// block that "Выход" appends to "Base\Log.dat".
class DialogueLog {
public:
    explicit DialogueLog(Context& ctx) : m_ctx(ctx) {}

    // First tick of Timer::LogHeader. The timer is disarmed before anything else, so the header is
    // written once even when "Base\Words.dat" cannot be read; then the header stops after
    // the start record and the failure is thrown.
    void writeLogHeader();

    // The engine's part of "Новый диалог": settings reloaded, the previous phrase and
    // answer forgotten, pane and buffer emptied, the load, the intro and the greeting
    // armed again. The window empties its input line.
    void newDialogue();

    // The engine's part of "Выход": appends the block under the file's lock and replaces
    // the file atomically, so two copies leaving together both keep their blocks. A
    // missing file is created; one that cannot be read or written throws, and then
    // neither the file nor the buffer is changed.
    void appendToFile();

    static const std::string& separator();
    std::string startRecord();
    std::string endRecord();
    static std::string knowledgeCountLine(std::size_t lines);

    static constexpr const char* kFileName = "Base\\Log.dat";

private:
    std::string stamp();
    Context& m_ctx;
};

} // namespace talvir
