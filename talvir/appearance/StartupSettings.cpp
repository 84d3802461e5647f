/*
 * Applies the colour rows of Config.ini, then the face, style and size rows of three fonts, to an
 * AppearanceTarget. Each value is given to the target as soon as it is read. If a later row
 * throws, the earlier values are already applied.
 */
#include "talvir/appearance/StartupSettings.h"

namespace talvir {

void applyStartupSettings(const settings::SettingsList& config, AppearanceTarget& target)
{
    using C = AppearanceTarget::Colour;
    using F = AppearanceTarget::Font;
    namespace row = settings::row;

    // Pairs each colour row with what it paints; the array order is the reading order.
    const std::pair<int, C> colours[] = {
        {row::ColourMain, C::MainWindow},       {row::ColourOutput, C::Pane},
        {row::ColourInput, C::InputBackground}, {row::ColourSpeak, C::SpeakCaption},
        {row::ColourCancel, C::CancelCaption},  {row::ColourEnRus, C::EnRusCaption},
        {row::ColourUser, C::UserLines},        {row::ColourCpu, C::ProgramLines},
        {row::ColourMyString, C::InputText},
    };
    for (const auto& [r, what] : colours)
        target.setColour(what, settings::toInt(config.readRow(r)));

    struct FontRows {
        F which;
        int face, style, size; // size 0: the input line's size is fixed
    };
    const FontRows fonts[] = {
        {F::UserLines, row::Font1, row::Style1, row::Size1},
        {F::ProgramLines, row::Font2, row::Style2, row::Size2},
        {F::InputDialog, row::Font3, row::Style3, 0},
    };
    for (const auto& f : fonts) {
        // An empty face row is skipped, which keeps the rule that setFace never receives "".
        if (const std::string face = config.readRow(f.face); !face.empty())
            target.setFace(f.which, face);
        // An unrecognised style leaves that font's style as it was.
        if (const auto style = settings::recogniseStyle(config.readRow(f.style)))
            target.setStyle(f.which, *style);
        // The input dialog's size row is never read; its 0 marks this.
        if (f.size != 0)
            target.setSize(f.which, settings::toInt(config.readRow(f.size)));
    }
}

} // namespace talvir
