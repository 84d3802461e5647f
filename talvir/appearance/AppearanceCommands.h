#pragma once

#include "talvir/appearance/StartupSettings.h"

#include <cstdint>
#include <string>

namespace talvir {

// The main window as the colour and font commands of its menu "Настройки" see it: three
// colour dialogs and three font dialogs that each hold a value, the things those values
// are given to, and the check mark of the restore command.
class AppearanceWindow : public AppearanceTarget {
public:
    enum class Dialog { Colour1, Colour2, Colour3, Font1, Font2, Font3 };
    enum class Target {
        MainWindow,      // background of the window
        Pane,            // background of the dialogue pane
        InputBackground, // background of the input line
        InputText,       // text colour of the input line
        SpeakCaption,
        CancelCaption,
        EnRusCaption,
        PaneSelection,    // the text selected in the pane, or its insertion point
        InputFaceAndStyle // face and style of the input line; its size stays
    };

    // Opens the dialog modal on the value it holds. Confirming stores the chosen value in
    // the dialog and gives true; cancelling leaves the dialog as it was and gives false.
    virtual bool runDialog(Dialog dialog) = 0;
    // Gives the value the dialog holds now to the target.
    virtual void applyDialog(Dialog dialog, Target target) = 0;
    // The check mark of "Вернуть первоначальные настройки".
    virtual void setRestoreMark(bool on) = 0;
    // The editor window's path field and period, set without counting as the user's change
    // (which would remove the restore mark).
    virtual void restoreEditorFields(const std::string& path, int spin) = 0;
};

// The colour and font commands of the menu "Настройки", in the menu's order.
enum class AppearanceCommand {
    WindowColour,      // background of the main window
    PaneColour,        // background of the dialogue pane
    InputColour,       // background of the input line
    CaptionColours,    // captions of Speak, Cancel and EnRus, one dialog each
    UserLineColour,    // colour of the user's lines
    ProgramLineColour, // colour of the program's lines
    InputTextColour,   // text colour of the input line
    UserLineFont,      // font of the user's lines
    ProgramLineFont,   // font of the program's lines
    InputFont,         // face and style of the input line
};

// A colour or font command: the restore mark goes first, then each run of the command's
// dialog, and a confirmed run's value goes to its target. CaptionColours runs its dialog three
// times in a row, for the captions of Speak, Cancel and EnRus. None of this touches Config.ini.
void runAppearanceCommand(AppearanceCommand command, AppearanceWindow& window);

// The restore command: the mark, then the first settings in their fixed order. It leaves
// the face of the input line, the style offered for it and the pane's lines as they are.
void restoreFirstSettings(AppearanceWindow& window);

namespace firstSettings {
inline constexpr std::int32_t kSilver = 12632256; // 0xC0C0C0
inline constexpr std::int32_t kBlack = 0;
inline constexpr const char* kFace = "MS Sans Serif";
inline constexpr int kSize = 8;
inline constexpr const char* kEditorPath = "D:\\Txt.Dat";
inline constexpr int kEditorSpin = 1000;
} // namespace firstSettings

} // namespace talvir
