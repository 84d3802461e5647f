#pragma once

#include <string_view>

namespace talvir {

// True for a RIFF/WAVE file with a PCM (or IEEE float) format chunk and a data chunk,
// the only kind of file a cue player opens.
bool isPlayableWav(std::string_view bytes);

} // namespace talvir
