#pragma once

#include "common/LineCache.h"
#include "talvir/core/Context.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace talvir {

// The one way every dialogue line reaches the pane, the transcript and the speakers.
class DialogueOutput {
public:
    explicit DialogueOutput(Context& ctx) : m_ctx(ctx) {}

    // Plays a cue file when the sound switch (row 4) reads YES and the file exists;
    // NO stops the player; any other value does nothing. Without an audio output nothing
    // is looked at. A cue file is checked once for each state of it (its identity), not
    // at every cue.
    void playCue(Player player, std::string_view file);

    // Both cut off the program's line still being said aloud; a program line is then said.
    void showUserLine(const std::string& text);
    // The idle prompt plays its cue after the line is shown and logged.
    enum class CueOrder { Before, After };
    void showProgramLine(const std::string& text, Player player, CueOrder order = CueOrder::Before);

    // The candidate, followed by five spaces and a random line of "Base\CPUpvt.dat"
    // when it would repeat previousAnswer (letter case ignored).
    std::string applyRepeatSuffix(const std::string& candidate);

    // "[" time "] USER:     " text, and the same with "CPU:     ".
    std::string userLogLine(const std::string& text);
    std::string programLogLine(const std::string& text);

private:
    // A cue as last seen: where its name led, the file's identity then (none when it was
    // missing) and why it cannot be played (empty: a playable WAV file).
    struct CueCheck {
        std::filesystem::path path;
        LineCache::Identity identity;
        std::string failure;
    };
    // Whether the cue file exists (`path` then names it); throws when it exists but cannot
    // be played.
    bool cueExists(std::string_view file, std::filesystem::path& path);

    Context& m_ctx;
    std::map<std::string, CueCheck, std::less<>> m_cues;
};

} // namespace talvir
