#pragma once

#include "talvir/gui/SpeechEngine.h"

#include <QString>

namespace talvir::gui {

// Whether the program's lines are said aloud, and how. Kept for each user in
// $XDG_CONFIG_HOME/talvir/talvir.conf (~/.config when XDG_CONFIG_HOME is unset or not an
// absolute path), never in Config.ini, which every copy of the program and the
// configuration tool share.
struct SpeechSettings {
    bool speakLines = false;
    SpeechChoice choice;
    bool operator==(const SpeechSettings&) const = default;

    static QString path();
    // What the file holds; the defaults where it is missing or a value is out of range.
    static SpeechSettings load();
    void save() const;
};

} // namespace talvir::gui
