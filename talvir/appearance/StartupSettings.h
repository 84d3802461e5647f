#pragma once

#include "settings/SettingsList.h"
#include "settings/Values.h"

#include <cstdint>
#include <string>

namespace talvir {

// What the main window changes when it applies Config.ini at start-up, and when the
// restore command of its appearance menu returns to the first settings.
class AppearanceTarget {
public:
    virtual ~AppearanceTarget() = default;
    enum class Colour {
        MainWindow,
        Pane,
        InputBackground,
        SpeakCaption,
        CancelCaption,
        EnRusCaption,
        UserLines,
        ProgramLines,
        InputText,
        ColourDialog1 // the colour the window's colour commands offer first
    };
    // InputLine is the input line's own font; InputDialog the font its command offers.
    enum class Font { UserLines, ProgramLines, InputDialog, InputLine };
    virtual void setColour(Colour what, std::int32_t colour) = 0;
    virtual void setFace(Font which, const std::string& face) = 0; // never called with ""
    virtual void setStyle(Font which, settings::FontStyle style) = 0;
    virtual void setSize(Font which, int points) = 0;
};

// Reads the appearance rows in their fixed order and applies each value right after
// reading it. A row that fails (not a whole number, past the end of the file) throws,
// and the rows after it are left as they were.
void applyStartupSettings(const settings::SettingsList& config, AppearanceTarget& target);

} // namespace talvir
