/*
 * Checks how the dialogue output shows a user or program line: it plays the line's sound cue on a
 * player, writes the line to the pane and the log, speaks program lines, and adds a repeat suffix
 * to an answer that would repeat the last one. The Sound effect value in the config file is read
 * at each cue: YES in any case plays, No stops the player, and any other value does neither. By
 * default the cue plays before the line is shown, so a cue that fails stops the line;
 * CueOrder::After shows the line first. The engine fixture provides a work folder, config file,
 * sound and pane fakes, a log, a scripted random source and an error sink.
 */
#include "common/Error.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "talvir/core/DialogueOutput.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace talvir {
namespace {
using test::u;
using test::w;

// The smallest playable cue: 8 kHz mono 8-bit PCM with a few samples.
std::string tinyWav()
{
    // WAV fields are little-endian, so this writes the lowest byte first.
    auto le32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    // fmt chunk fields in order: PCM format 1, one channel, 8000 frames a second, 8000 bytes a
    // second, one-byte frames, 8 bits a sample.
    const std::string fmt = std::string("\x01\x00\x01\x00", 4) + le32(8000) + le32(8000) +
                            std::string("\x01\x00\x08\x00", 4);
    // For unsigned 8-bit samples 0x80 is the midpoint, that is, silence.
    const std::string data(4, '\x80');
    const std::string body = "WAVE" + std::string("fmt ") + le32(16) + fmt + "data" +
                             le32(static_cast<std::uint32_t>(data.size())) + data;
    // The RIFF size counts everything after the size field.
    return "RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body;
}

struct OutputFixture : test::EngineFixture {
    DialogueOutput output{ctx};
    void soundSwitch(const std::string& value)
    {
        // Only the Sound effect line varies between cases.
        ctx.configFile.setLines(
            {"Colour=0", "Size=8", "Visual effect=Yes", "Sound effect=" + value});
    }
};

struct SwitchCase {
    const char* value;
    bool plays;
    bool stops;
};
class DialogueOutputCueSwitch : public ::testing::TestWithParam<SwitchCase> {};
// A stop shows up as an event with an empty file name; YES in either case plays, No only stops,
// and any other value does nothing.
TEST_P(DialogueOutputCueSwitch, ReadAtEveryCue)
{
    OutputFixture f;
    f.work.writeBytes("Sound/Button3.wav", tinyWav());
    f.soundSwitch(w(GetParam().value));
    // The backslash path is looked up inside the work folder, and the event records only the file
    // name.
    f.output.playCue(Player::MP, "Sound\\Button3.wav");
    std::vector<std::string> expected;
    if (GetParam().plays)
        expected.push_back("Button3.wav");
    if (GetParam().stops)
        expected.push_back("");
    std::vector<std::string> got;
    for (const auto& e : f.sound.events) {
        EXPECT_EQ(e.player, Player::MP);
        got.push_back(e.file);
    }
    EXPECT_EQ(got, expected);
}
INSTANTIATE_TEST_SUITE_P(Values, DialogueOutputCueSwitch,
                         ::testing::Values(SwitchCase{"YES", true, false},
                                           SwitchCase{"yes", true, false},
                                           SwitchCase{"No", false, true},
                                           SwitchCase{"Да", false, false},
                                           SwitchCase{"", false, false}),
                         test::CaseName());

TEST(DialogueOutputCues, MissingFileIsSilentAndTheLineStillAppears)
{
    OutputFixture f;
    f.soundSwitch("Yes");
    // The user line's cue file is absent, so nothing plays, no error is raised and the line is
    // still shown.
    f.output.showUserLine(w("Привет."));
    EXPECT_TRUE(f.sound.events.empty());
    EXPECT_EQ(f.pane.texts(), std::vector<std::string>{"Привет."});
    EXPECT_TRUE(f.errors.messages.empty());
}

TEST(DialogueOutputCues, UnplayableFileStopsTheLineBeforeItIsShown)
{
    OutputFixture f;
    f.soundSwitch("Yes");
    f.work.writeBytes("Sound/CpuSound.wav", "not a wave file");
    try {
        // The cue is played before the line, so the failure leaves both the pane and the log
        // empty.
        f.output.showProgramLine(w("Привет."), Player::MP2);
        FAIL();
    } catch (const TalvirError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot play file Sound\\CpuSound.wav");
        EXPECT_EQ(e.detail(), "It is not a WAV file of PCM sound.");
    }
    EXPECT_TRUE(f.pane.lines.empty());
    EXPECT_TRUE(f.ctx.log.lines.empty());
    // With the switch at NO the same file is never opened.
    f.soundSwitch("No");
    f.output.showProgramLine(w("Привет."), Player::MP2);
    EXPECT_EQ(f.pane.lineCount(), 1);
}

// A cue that cannot be read says why: the system's reason travels with the message.
TEST(DialogueOutputCues, AnUnreadableCueSaysWhy)
{
    struct Case {
        const char* name;
        // Makes something at the cue path that cannot be read as a cue.
        void (*make)(const std::filesystem::path& cue);
        const char* detail;
    };
    for (const Case& c :
         {Case{"folder",
               [](const std::filesystem::path& cue) { std::filesystem::create_directories(cue); },
               "Is a directory"},
          Case{"fifo",
               [](const std::filesystem::path& cue) {
                   std::filesystem::create_directories(cue.parent_path());
                   ::mkfifo(cue.c_str(), 0644);
               },
               "It is not a regular file."}}) {
        OutputFixture f;
        f.soundSwitch("Yes");
        // Made at the same path the cue is read from.
        c.make(f.work.path() / "Sound" / "CpuSound.wav");
        try {
            f.output.showProgramLine(w("Привет."), Player::MP2);
            ADD_FAILURE() << c.name;
        } catch (const TalvirError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot play file Sound\\CpuSound.wav") << c.name;
            EXPECT_EQ(e.detail(), c.detail) << c.name;
        }
    }
}

// A cue file is checked once for each state of it: a file replaced by another, or gone,
// is seen at the next cue.
TEST(DialogueOutputCues, AChangedCueFileIsCheckedAgain)
{
    OutputFixture f;
    f.soundSwitch("Yes");
    f.work.writeBytes("Sound/CpuSound.wav", tinyWav());
    f.output.playCue(Player::MP, "Sound\\CpuSound.wav");
    f.output.playCue(Player::MP, "Sound\\CpuSound.wav");
    EXPECT_EQ(f.sound.events.size(), 2u);

    // The file is replaced through a rename, so the name stays while the content changes to
    // something that is not a WAV file.
    f.work.writeBytes("Sound/CpuSound.wav.new", "not a wave file");
    std::filesystem::rename(f.work.path() / "Sound/CpuSound.wav.new",
                            f.work.path() / "Sound/CpuSound.wav");
    EXPECT_THROW(f.output.playCue(Player::MP, "Sound\\CpuSound.wav"), TalvirError);
    // The second cue throws too: a file that failed once is not later taken as good.
    EXPECT_THROW(f.output.playCue(Player::MP, "Sound\\CpuSound.wav"), TalvirError);

    std::filesystem::remove(f.work.path() / "Sound/CpuSound.wav");
    f.output.playCue(Player::MP, "Sound\\CpuSound.wav"); // missing: silent
    // The name is found whatever its case, and the event records the name as spelled on disk.
    f.work.writeBytes("Sound/cpusound.WAV", tinyWav());  // another spelling of the name
    f.output.playCue(Player::MP, "Sound\\CpuSound.wav");
    ASSERT_EQ(f.sound.events.size(), 3u);
    EXPECT_EQ(f.sound.events.back().file, "cpusound.WAV");
}

// With nothing to play on, a cue neither plays nor looks at its file, so a broken file says
// nothing either; the switch at NO still stops the player.
TEST(DialogueOutputCues, WithoutAnAudioOutputCuesLookAtNothing)
{
    OutputFixture f;
    // The fake reports that no audio output is available.
    f.sound.audio = false;
    f.soundSwitch("Yes");
    f.work.writeBytes("Sound/CpuSound.wav", "not a wave file");
    f.output.showProgramLine(w("Привет."), Player::MP2);
    EXPECT_TRUE(f.sound.events.empty());
    EXPECT_EQ(f.pane.lineCount(), 1);
    f.soundSwitch("No");
    f.output.playCue(Player::MP, "Sound\\CpuSound.wav");
    ASSERT_EQ(f.sound.events.size(), 1u);
    // Even without audio output, a switch at No still sends a stop, the event with an empty name.
    EXPECT_EQ(f.sound.events[0].file, "");
}

TEST(DialogueOutputCues, IdlePromptOrderShowsTheLineBeforeItsCueFails)
{
    OutputFixture f;
    f.soundSwitch("Yes");
    // Only the RIFF tag, so the file is cut short and cannot be decoded.
    f.work.writeBytes("Sound/CpuSound.wav", "RIFF");
    EXPECT_THROW(
        f.output.showProgramLine(w("Ты здесь?"), Player::MP2, DialogueOutput::CueOrder::After),
        TalvirError);
    EXPECT_EQ(f.pane.texts(), std::vector<std::string>{"Ты здесь?"});
    EXPECT_EQ(f.ctx.log.lines.size(), 1u);
}

TEST(DialogueOutputLines, PaneStylesAndLogFormats)
{
    OutputFixture f;
    f.soundSwitch("Yes");
    f.work.writeBytes("Sound/Button3.wav", tinyWav());
    f.work.writeBytes("Sound/CpuSound.wav", tinyWav());
    f.output.showUserLine(w("Привет."));
    f.output.showProgramLine(w("Здравствуй!"), Player::MP2);
    // An empty program line is still shown, logged and given its cue.
    f.output.showProgramLine("", Player::MP);
    ASSERT_EQ(f.pane.lines.size(), 3u);
    EXPECT_EQ(f.pane.lines[0].speaker, Speaker::User);
    EXPECT_EQ(f.pane.lines[1].speaker, Speaker::Program);
    // The log labels each speaker and pads the text after the label by a fixed amount.
    EXPECT_EQ(u(f.ctx.log.lines[0]), "[14:05:09] USER:     Привет.");
    EXPECT_EQ(u(f.ctx.log.lines[1]), "[14:05:09] CPU:     Здравствуй!");
    EXPECT_EQ(u(f.ctx.log.lines[2]), "[14:05:09] CPU:     ");
    ASSERT_EQ(f.sound.events.size(), 3u);
    EXPECT_EQ(f.sound.events[0].player, Player::MP);
    EXPECT_EQ(f.sound.events[0].file, "Button3.wav");
    EXPECT_EQ(f.sound.events[1].player, Player::MP2);
    EXPECT_EQ(f.sound.events[1].file, "CpuSound.wav");
    EXPECT_EQ(f.sound.events[2].player, Player::MP);
}

struct SuffixCase {
    const char* previous;
    const char* candidate;
    const char* shown; // "" with suffix: candidate + five spaces + the drawn line
};
class DialogueOutputRepeatSuffix : public ::testing::TestWithParam<SuffixCase> {};
TEST_P(DialogueOutputRepeatSuffix, OnlyWhenTheLineWouldRepeat)
{
    OutputFixture f;
    // The suffix is picked from these lines.
    f.work.writeUtf8Lines("Base/CPUpvt.dat", {"Повторяюсь.", "Опять."});
    f.ctx.state.previousAnswer = w(GetParam().previous);
    // A case repeats exactly when its shown text differs from the candidate.
    const bool repeats = std::string(GetParam().shown) != GetParam().candidate;
    if (repeats)
        f.random.push(1);
    EXPECT_EQ(u(f.output.applyRepeatSuffix(w(GetParam().candidate))), GetParam().shown);
    // A random value is used only when a suffix is added, and then exactly one.
    EXPECT_EQ(f.random.remaining(), 0u);
}
// The comparison ignores letter case, Ё included, but a change in punctuation or a trailing space
// makes the line differ.
INSTANTIATE_TEST_SUITE_P(Cases, DialogueOutputRepeatSuffix,
                         ::testing::Values(SuffixCase{"Привет.", "привет.", "привет.     Опять."},
                                           SuffixCase{"Привет.", "ПРИВЕТ.", "ПРИВЕТ.     Опять."},
                                           SuffixCase{"Ёж.", "ёж.", "ёж.     Опять."},
                                           SuffixCase{"Привет.", "Привет!", "Привет!"},
                                           SuffixCase{"Привет.", "Привет. ", "Привет. "},
                                           SuffixCase{"", "Привет.", "Привет."},
                                           // An empty previous line equals only an empty candidate.
                                           SuffixCase{"", "", "     Опять."}),
                         test::CaseName());

TEST(DialogueOutputRepeatSuffixFailures, MissingOrEmptySuffixFile)
{
    OutputFixture f;
    f.ctx.state.previousAnswer = w("Да.");
    // The candidate repeats, so the suffix file is needed and its absence throws.
    try {
        f.output.applyRepeatSuffix(w("да."));
        FAIL();
    } catch (const TalvirError& e) {
        EXPECT_STREQ(e.what(), "Cannot open file Base\\CPUpvt.dat");
    }
    f.work.writeUtf8Lines("Base/CPUpvt.Dat", {});
    try {
        f.output.applyRepeatSuffix(w("да."));
        FAIL();
    } catch (const TalvirError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (0)");
    }
}

// Lines said aloud: every program line, each cutting off the one before; the user's line
// cuts off without being said.
TEST(DialogueOutputSpeech, EachProgramLineCutsOffThePreviousOneAndIsSaid)
{
    OutputFixture f;
    f.soundSwitch("No");
    test::FakeSpeech speech;
    f.ctx.speech = &speech;
    // Each program line stops the speech and then says the line; the user line only stops it, and
    // CueOrder::After does not change this.
    f.output.showProgramLine(w("Привет!"), Player::MP);
    f.output.showUserLine(w("Здравствуй."));
    f.output.showProgramLine(w("Как дела?"), Player::MP2, DialogueOutput::CueOrder::After);
    EXPECT_EQ(speech.calls,
              (std::vector<std::string>{"stop", "say:Привет!", "stop", "stop", "say:Как дела?"}));
    EXPECT_EQ(f.pane.texts(), (std::vector<std::string>{"Привет!", "Здравствуй.", "Как дела?"}));
}

TEST(DialogueOutputSpeech, NothingIsSaidUntilSpeechIsSwitchedOn)
{
    OutputFixture f;
    f.soundSwitch("No");
    // The speech fake is never set in the context, so the output has nothing to speak through.
    test::FakeSpeech speech; // present, as the window holds it, but not handed to the engine
    f.output.showUserLine(w("Здравствуй."));
    f.output.showProgramLine(w("Привет!"), Player::MP);
    EXPECT_TRUE(speech.calls.empty());
    EXPECT_EQ(f.pane.texts(), (std::vector<std::string>{"Здравствуй.", "Привет!"}));
}

TEST(DialogueOutputSpeech, ALineStoppedByItsCueIsNeitherShownNorSaid)
{
    OutputFixture f;
    f.soundSwitch("Yes");
    f.work.writeBytes("Sound/CpuSound.wav", "not a sound");
    test::FakeSpeech speech;
    f.ctx.speech = &speech;
    // The cue fails before the line is shown, so the speech is neither stopped nor given the line.
    EXPECT_THROW(f.output.showProgramLine(w("Привет!"), Player::MP), TalvirError);
    EXPECT_TRUE(f.pane.lines.empty());
    EXPECT_TRUE(speech.calls.empty());
}

} // namespace
} // namespace talvir
