/*
 * Maps each colour or font command of the appearance menu to one dialog and the ordered targets
 * its runs feed, then drives those runs on an AppearanceWindow. It also writes the first settings
 * back through the window's setters in a fixed order. runAppearanceCommand clears the restore mark
 * before any dialog opens, while restoreFirstSettings sets it before writing any value.
 */
#include "talvir/appearance/AppearanceCommands.h"

#include <vector>

namespace talvir {

namespace {

using Dialog = AppearanceWindow::Dialog;
using Target = AppearanceWindow::Target;

struct CommandRuns {
    Dialog dialog;
    std::vector<Target> runs; // one run of the dialog for each target, in this order
};

CommandRuns runsOf(AppearanceCommand command)
{
    switch (command) {
    case AppearanceCommand::WindowColour:
        return {Dialog::Colour1, {Target::MainWindow}};
    case AppearanceCommand::PaneColour:
        return {Dialog::Colour1, {Target::Pane}};
    case AppearanceCommand::InputColour:
        return {Dialog::Colour1, {Target::InputBackground}};
    case AppearanceCommand::CaptionColours:
        return {Dialog::Colour1,
                {Target::SpeakCaption, Target::CancelCaption, Target::EnRusCaption}};
    case AppearanceCommand::UserLineColour:
        return {Dialog::Colour2, {Target::PaneSelection}};
    case AppearanceCommand::ProgramLineColour:
        // UserLineColour and ProgramLineColour feed the same target through different dialogs, so
        // each keeps its own last confirmed colour.
        return {Dialog::Colour3, {Target::PaneSelection}};
    case AppearanceCommand::InputTextColour:
        return {Dialog::Colour1, {Target::InputText}};
    case AppearanceCommand::UserLineFont:
        return {Dialog::Font1, {Target::PaneSelection}};
    case AppearanceCommand::ProgramLineFont:
        return {Dialog::Font2, {Target::PaneSelection}};
    case AppearanceCommand::InputFont:
        return {Dialog::Font3, {Target::InputFaceAndStyle}};
    }
    // Reached only by a value outside the enum; no runs follow, so only the restore mark is
    // cleared.
    return {Dialog::Colour1, {}};
}

} // namespace

void runAppearanceCommand(AppearanceCommand command, AppearanceWindow& window)
{
    const CommandRuns c = runsOf(command);
    // Cleared even when every run is then cancelled.
    window.setRestoreMark(false);
    // Each run opens on what the dialog holds at that moment, so a run of CaptionColours offers the
    // colour confirmed in the run before it.
    for (const Target target : c.runs)
        if (window.runDialog(c.dialog))
            window.applyDialog(c.dialog, target);
}

void restoreFirstSettings(AppearanceWindow& window)
{
    using C = AppearanceTarget::Colour;
    using F = AppearanceTarget::Font;
    using namespace firstSettings;

    window.setRestoreMark(true);
    for (const C c : {C::MainWindow, C::Pane, C::InputBackground})
        window.setColour(c, kSilver);
    window.setColour(C::InputText, kBlack);
    // Only the style of the input line's own font is set here; its face and size stay.
    window.setStyle(F::InputLine, {.bold = true, .italic = false});
    for (const C c : {C::SpeakCaption, C::CancelCaption, C::EnRusCaption})
        window.setColour(c, kBlack);
    // ColourDialog1 is what the colour commands offer first, so after a restore they open on
    // black.
    for (const C c : {C::ColourDialog1, C::UserLines, C::ProgramLines})
        window.setColour(c, kBlack);
    for (const F f : {F::UserLines, F::ProgramLines}) {
        window.setFace(f, kFace);
        window.setSize(f, kSize);
        window.setStyle(f, {});
    }
    window.setFace(F::InputDialog, kFace);
    window.setSize(F::InputDialog, kSize);
    // Last, and without counting as the user's change, so the mark set above stays.
    window.restoreEditorFields(kEditorPath, kEditorSpin);
}

} // namespace talvir
