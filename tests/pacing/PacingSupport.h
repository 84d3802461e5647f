#pragma once

#include "support/Fakes.h"

#include <string>

namespace talvir::test {

// A playable cue: RIFF/WAVE with a PCM format chunk and an empty data chunk.
inline std::string pcmWav()
{
    auto le32 = [](unsigned v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    };
    auto le16 = [](unsigned v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
    };
    std::string fmt = le16(1) + le16(1) + le32(8000) + le32(8000) + le16(1) + le16(8);
    std::string body = "WAVE" + std::string("fmt ") + le32(16) + fmt + "data" + le32(0);
    return "RIFF" + le32(static_cast<unsigned>(body.size())) + body;
}

// Config.ini rows 3 (visual effects) and 4 (sound) as given.
inline void setSwitches(Context& ctx, const std::string& visual, const std::string& sound)
{
    ctx.configFile.setLines({"Colour=1", "Font=2", "Visual=" + visual, "Sound=" + sound});
}

} // namespace talvir::test
