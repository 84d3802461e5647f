/*
 * Checks that each appearance command first turns the restore mark off, opens its dialog once per
 * run and applies only the confirmed runs. Also checks that restoring the first settings turns the
 * mark on and then writes each setting in a fixed order, ending with the editor fields. A
 * recording window turns every call into a text step, so each test compares the whole sequence of
 * steps, both their order and that nothing extra happened.
 */
#include "support/CaseNames.h"
#include "talvir/appearance/AppearanceCommands.h"

#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace talvir {
namespace {

using Dialog = AppearanceWindow::Dialog;
using Target = AppearanceWindow::Target;

// The names follow the order of the enumerators, so indexing by the enum value maps each value to
// its name; a new enumerator needs a name at the same place.
const char* nameOf(Dialog d)
{
    const char* names[] = {"ColorDialog1", "ColorDialog2", "ColorDialog3",
                           "FontDialog1",  "FontDialog2",  "FontDialog3"};
    return names[static_cast<int>(d)];
}

const char* nameOf(Target t)
{
    const char* names[] = {"window",        "pane",           "input background",
                           "input text",    "Speak caption",  "Cancel caption",
                           "EnRus caption", "pane selection", "input face and style"};
    return names[static_cast<int>(t)];
}

// This order is that of AppearanceTarget::Colour, which differs from Target's: the input text and
// the three dialog colours come after the caption colours.
const char* nameOf(AppearanceTarget::Colour c)
{
    const char* names[] = {"window",         "pane",          "input background", "Speak caption",
                           "Cancel caption", "EnRus caption", "ColorDialog2",     "ColorDialog3",
                           "input text",     "ColorDialog1"};
    return names[static_cast<int>(c)];
}

const char* nameOf(AppearanceTarget::Font f)
{
    const char* names[] = {"FontDialog1", "FontDialog2", "FontDialog3", "input line"};
    return names[static_cast<int>(f)];
}

// Records every step in order; the dialogs answer from a script (true: confirmed).
struct RecordingWindow : AppearanceWindow {
    // Answers are taken from the front, one per runDialog call; answers left over mean a dialog
    // opened fewer times than the case expects.
    std::deque<bool> answers;
    std::vector<std::string> steps;

    bool runDialog(Dialog d) override
    {
        steps.push_back(std::string("open ") + nameOf(d));
        // When the script runs out, the test fails but false is returned, so the command goes on
        // as if the run were cancelled and the steps still show what followed.
        if (answers.empty()) {
            ADD_FAILURE() << "dialog opened without an answer";
            return false;
        }
        const bool confirmed = answers.front();
        answers.pop_front();
        return confirmed;
    }
    void applyDialog(Dialog d, Target t) override
    {
        steps.push_back(std::string(nameOf(d)) + " -> " + nameOf(t));
    }
    void setRestoreMark(bool on) override { steps.push_back(on ? "mark on" : "mark off"); }
    void restoreEditorFields(const std::string& path, int spin) override
    {
        steps.push_back("editor " + path + " " + std::to_string(spin));
    }
    void setColour(Colour c, std::int32_t value) override
    {
        steps.push_back(std::string(nameOf(c)) + " = " + std::to_string(value));
    }
    void setFace(Font f, const std::string& face) override
    {
        steps.push_back(std::string(nameOf(f)) + " face " + face);
    }
    void setStyle(Font f, settings::FontStyle s) override
    {
        // A style that is neither bold nor italic is written as "regular", so every style leaves a
        // word in the step.
        steps.push_back(std::string(nameOf(f)) + " style" + (s.bold ? " bold" : "") +
                        (s.italic ? " italic" : "") + (!s.bold && !s.italic ? " regular" : ""));
    }
    void setSize(Font f, int points) override
    {
        steps.push_back(std::string(nameOf(f)) + " size " + std::to_string(points));
    }
};

// name labels the instance, answers script the dialog runs in order, and steps is the full
// expected record, mark included.
struct CommandCase {
    const char* name;
    AppearanceCommand command;
    std::vector<bool> answers;
    std::vector<std::string> steps;
};

class AppearanceCommandsRun : public ::testing::TestWithParam<CommandCase> {};

TEST_P(AppearanceCommandsRun, RemovesTheMarkFirstAndAppliesOnlyConfirmedRuns)
{
    const auto& c = GetParam();
    RecordingWindow window;
    // The deque is filled from the case's vector so that runDialog can pop the answers from the
    // front.
    window.answers.assign(c.answers.begin(), c.answers.end());
    runAppearanceCommand(c.command, window);
    EXPECT_EQ(window.steps, c.steps);
    EXPECT_TRUE(window.answers.empty()) << "not every run of the dialog was opened";
}

using C = AppearanceCommand;
// Each case runs one command against a script of answers. A cancelled run shows its "open" step
// with no "->" step after it: with true, false, true, the three caption runs open three times and
// apply only the first and third, and a cancelled run does not stop the runs after it.
INSTANTIATE_TEST_SUITE_P(
    Commands, AppearanceCommandsRun,
    ::testing::Values(
        CommandCase{"N6 confirmed",
                    C::WindowColour,
                    {true},
                    {"mark off", "open ColorDialog1", "ColorDialog1 -> window"}},
        CommandCase{"N6 cancelled", C::WindowColour, {false}, {"mark off", "open ColorDialog1"}},
        CommandCase{"N21 confirmed",
                    C::PaneColour,
                    {true},
                    {"mark off", "open ColorDialog1", "ColorDialog1 -> pane"}},
        CommandCase{"N16 confirmed",
                    C::InputColour,
                    {true},
                    {"mark off", "open ColorDialog1", "ColorDialog1 -> input background"}},
        CommandCase{"N9 all three confirmed",
                    C::CaptionColours,
                    {true, true, true},
                    {"mark off", "open ColorDialog1", "ColorDialog1 -> Speak caption",
                     "open ColorDialog1", "ColorDialog1 -> Cancel caption", "open ColorDialog1",
                     "ColorDialog1 -> EnRus caption"}},
        CommandCase{"N9 second run cancelled",
                    C::CaptionColours,
                    {true, false, true},
                    {"mark off", "open ColorDialog1", "ColorDialog1 -> Speak caption",
                     "open ColorDialog1", "open ColorDialog1", "ColorDialog1 -> EnRus caption"}},
        CommandCase{"N9 all cancelled",
                    C::CaptionColours,
                    {false, false, false},
                    {"mark off", "open ColorDialog1", "open ColorDialog1", "open ColorDialog1"}},
        CommandCase{"User1 confirmed",
                    C::UserLineColour,
                    {true},
                    {"mark off", "open ColorDialog2", "ColorDialog2 -> pane selection"}},
        CommandCase{"Cpu1 confirmed",
                    C::ProgramLineColour,
                    {true},
                    {"mark off", "open ColorDialog3", "ColorDialog3 -> pane selection"}},
        CommandCase{"Mystring2 confirmed",
                    C::InputTextColour,
                    {true},
                    {"mark off", "open ColorDialog1", "ColorDialog1 -> input text"}},
        CommandCase{"User2 confirmed",
                    C::UserLineFont,
                    {true},
                    {"mark off", "open FontDialog1", "FontDialog1 -> pane selection"}},
        CommandCase{
            "Cpu2 cancelled", C::ProgramLineFont, {false}, {"mark off", "open FontDialog2"}},
        CommandCase{"Cpu2 confirmed",
                    C::ProgramLineFont,
                    {true},
                    {"mark off", "open FontDialog2", "FontDialog2 -> pane selection"}},
        CommandCase{"Mystring1 confirmed",
                    C::InputFont,
                    {true},
                    {"mark off", "open FontDialog3", "FontDialog3 -> input face and style"}}),
    test::CaseName());

// No answers are scripted, so any dialog opened by the restore would also fail the test through
// the empty script.
TEST(AppearanceCommands, RestoreSetsTheFirstSettingsInTheirOrderAndEndsWithTheMarkOn)
{
    RecordingWindow window;
    restoreFirstSettings(window);
    // FontDialog3 gets a face and a size but no style, and the input line gets a style but no
    // face; the colours are the values passed to setColour.
    const std::vector<std::string> expected{
        "mark on",
        "window = 12632256",
        "pane = 12632256",
        "input background = 12632256",
        "input text = 0",
        "input line style bold", // bold, although the line starts regular
        "Speak caption = 0",
        "Cancel caption = 0",
        "EnRus caption = 0",
        "ColorDialog1 = 0",
        "ColorDialog2 = 0",
        "ColorDialog3 = 0",
        "FontDialog1 face MS Sans Serif",
        "FontDialog1 size 8",
        "FontDialog1 style regular",
        "FontDialog2 face MS Sans Serif",
        "FontDialog2 size 8",
        "FontDialog2 style regular",
        // the style offered for the input line stays, and so does the line's own face
        "FontDialog3 face MS Sans Serif",
        "FontDialog3 size 8",
        "editor D:\\Txt.Dat 1000",
    };
    EXPECT_EQ(window.steps, expected);
}

} // namespace
} // namespace talvir
