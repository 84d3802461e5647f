// The command line of both programs and the working directory they prepare for themselves,
// tried on the real binaries without a display.
#ifdef TALVIR_BINARY

#include "common/TextFiles.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "support/RunProgram.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace talvir {
namespace {
namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// The data folder in the source tree holds the delivered files that a first start must copy, byte
// for byte, into the user's working directory.
const fs::path kDelivered = fs::path(TALVIR_SOURCE_DIR) / "data";

// Splits on newlines with getline, so a text ending in one newline gives one line and an empty
// text gives none.
Texts linesOf(const std::string& text)
{
    Texts lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Counts regular files under dir at any depth, skipping those whose own file name starts with a
// dot; files inside a dotted folder still count. An error ends the walk quietly, so a missing dir
// counts zero.
size_t visibleFiles(const fs::path& dir)
{
    size_t n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        n += it->is_regular_file() && !it->path().filename().string().starts_with(".");
    return n;
}

// A home of its own for each run, so nothing touches the real user's files.
struct Home {
    test::TempWorkDir dir;
    test::Environment env()
    {
        // Starts from the display-free environment and points HOME into the temporary directory;
        // with XDG_DATA_HOME cleared, the tests below expect the programs' folder at
        // HOME/.local/share/talvir.
        auto e = test::withoutDisplay();
        e["HOME"] = dir.path().string();
        e["XDG_DATA_HOME"] = std::nullopt;
        e["LC_ALL"] = "C";
        // A desktop session's own runtime folder, so Qt has nothing to warn about.
        const fs::path runtime = dir.path() / ".runtime";
        fs::create_directories(runtime);
        // Replace sets exactly owner read, write and execute, dropping any bits the umask left.
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        e["XDG_RUNTIME_DIR"] = runtime.string();
        return e;
    }
    // The temporary directory is passed as the run's fourth field, and a relative --workdir such
    // as "try" is expected to end up inside it.
    test::ProgramResult run(std::vector<std::string> args, const std::string& input = "")
    {
        return test::runProgram({std::move(args), input, env(), dir.path()});
    }
};

// Pairs the name a program prints in its messages with its binary's path; tests compare binary
// pointers against kTalvir to tell the two programs apart.
struct Program {
    const char* name;
    const char* binary;
};
const Program kTalvir{"talvir", TALVIR_BINARY};
const Program kSetup{"talvir-setup", TALVIR_SETUP_BINARY};

// Each test of this suite runs once for talvir and once for talvir-setup.
class ProgramStartBoth : public ::testing::TestWithParam<Program> {};

TEST_P(ProgramStartBoth, VersionIsTheProjectsAndNeedsNoDisplay)
{
    Home home;
    const auto run = home.run({GetParam().binary, "--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string(GetParam().name) + " " + TALVIR_VERSION + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::is_empty(home.dir.path() / "Base")) << "nothing is prepared for --version";
    // No .local folder at all means no working directory was created.
    EXPECT_FALSE(fs::exists(home.dir.path() / ".local"));
}

TEST_P(ProgramStartBoth, HelpListsTheOptions)
{
    Home home;
    const auto run = home.run({GetParam().binary, "--help"});
    EXPECT_EQ(run.status, 0);
    // Only the first line's form is fixed; the options below may appear anywhere in the text.
    EXPECT_TRUE(run.out.starts_with(std::string("Usage: ") + GetParam().name + " [options]\n"))
        << run.out;
    for (const char* option : {"--help", "--version", "--workdir <DIR>"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    // Only talvir may list --console; for the setup tool its presence is a failure.
    const bool console = run.out.find("--console") != std::string::npos;
    EXPECT_EQ(console, GetParam().binary == kTalvir.binary);
}

TEST_P(ProgramStartBoth, WithoutADisplayTheWindowSaysWhatToDoInstead)
{
    Home home;
    const auto run = home.run({GetParam().binary});
    // With no display the window cannot open: exit status 1, nothing on standard output, one line
    // on standard error, and talvir alone points the user to its console mode.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // ASSERT first, so a longer output is shown whole instead of failing the checks that follow.
    ASSERT_EQ(linesOf(run.err).size(), 1u) << run.err;
    EXPECT_TRUE(run.err.starts_with(std::string(GetParam().name) + ": no display found"))
        << run.err;
    const bool console = run.err.find("talvir --console") != std::string::npos;
    EXPECT_EQ(console, GetParam().binary == kTalvir.binary) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramStartBoth, ::testing::Values(kTalvir, kSetup),
                         test::CaseName());

// says is a fragment that the one-line refusal must contain, such as the quoted bad option or the
// option it depends on.
struct BadCase {
    const char* name;
    Program program;
    std::vector<std::string> args;
    const char* says;
};

class ProgramStartBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(ProgramStartBad, IsRefusedInOneLineWithExitStatusTwo)
{
    const BadCase& c = GetParam();
    Home home;
    // The binary path comes first, as argv[0].
    std::vector<std::string> args{c.program.binary};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = home.run(args, "привет\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    ASSERT_EQ(linesOf(run.err).size(), 1u) << run.err;
    EXPECT_TRUE(run.err.starts_with(std::string(c.program.name) + ": ")) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(home.dir.path() / ".local")) << "nothing is prepared";
}

// The cases cover unknown options, --workdir with no value or an empty one, stray words,
// --transcript and --speak without --console, window-system options where no window is opened, and
// the setup tool's own refusals.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ProgramStartBad,
    ::testing::Values(
        BadCase{"unknown option", kTalvir, {"--bogus"}, "'bogus'"},
        BadCase{"unknown option with the console", kTalvir, {"--console", "--loud"}, "'loud'"},
        BadCase{"workdir without value", kTalvir, {"--console", "--workdir"}, "--workdir"},
        BadCase{"workdir empty", kTalvir, {"--console", "--workdir="}, "--workdir"},
        BadCase{"stray argument", kTalvir, {"--console", "phrase"}, "'phrase'"},
        BadCase{"transcript alone", kTalvir, {"--transcript"}, "--console"},
        BadCase{"speak alone", kTalvir, {"--speak"}, "--console"},
        BadCase{"setup has no console", kSetup, {"--console"}, "'console'"},
        BadCase{"window system option without a display", kTalvir, {"-style", "Fusion"}, "'style'"},
        BadCase{"console with the window system's options",
                kTalvir,
                {"--console", "-platform", "offscreen"},
                "window system"},
        BadCase{"check with the window system's options",
                kTalvir,
                {"--check", "-platform", "offscreen"},
                "window system"},
        BadCase{"setup option after the window system's",
                kSetup,
                {"-platform", "offscreen", "--x"},
                "'x'"},
        BadCase{"setup stray argument", kSetup, {"Config.ini"}, "'Config.ini'"}),
    test::CaseName());

TEST(ProgramStart, TheFirstStartCreatesTheUsersDataFolderFromTheDeliveredFiles)
{
    // A first console start with empty input copies the delivered files into
    // HOME/.local/share/talvir, says so once on standard error and still exits 0.
    Home home;
    const auto run = home.run({TALVIR_BINARY, "--console"});
    ASSERT_EQ(run.status, 0) << run.err;
    const fs::path dir = home.dir.path() / ".local/share/talvir";
    EXPECT_NE(run.err.find("created the working directory " + dir.string()), std::string::npos)
        << run.err;
    EXPECT_EQ(readBytes(dir / "Base/Words.Dat"), readBytes(kDelivered / "Base/Words.Dat"));
    EXPECT_EQ(readBytes(dir / "Config.ini"), readBytes(kDelivered / "Config.ini"));
    // Only the sound file's presence is checked, not its bytes.
    EXPECT_TRUE(fs::exists(dir / "Sound/KeyBoard.wav"));
    // The end of the (empty) input is "Выход": the log has its block.
    const auto log = readBytes(dir / "Base/Log.dat");
    ASSERT_TRUE(log);
    // The log's block marker ends in CR LF.
    EXPECT_NE(log->find("=====\r\n"), std::string::npos);

    // The second start says nothing about it.
    const auto again = home.run({TALVIR_BINARY, "--console"});
    EXPECT_EQ(again.status, 0);
    // An empty err means the existing folder is used as it is, without a new message.
    EXPECT_EQ(again.err, "");
}

TEST(ProgramStart, XdgDataHomeNamesTheFolder)
{
    Home home;
    auto env = home.env();
    env["XDG_DATA_HOME"] = (home.dir.path() / "data").string();
    // Built from home.env() with XDG_DATA_HOME set, so the folder must come from that variable and
    // .local must stay absent.
    const auto run = test::runProgram({{TALVIR_BINARY, "--console"}, "", env, {}});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(home.dir.path() / "data/talvir/Base/Words.Dat"));
    EXPECT_FALSE(fs::exists(home.dir.path() / ".local"));
}

TEST(ProgramStart, WhatTheUserHasIsKeptAndWhatIsMissingIsAdded)
{
    Home home;
    const fs::path dir = home.dir.path() / ".local/share/talvir";
    fs::create_directories(dir / "Base");
    const std::string own = test::w("ПРИВЕТ^Моё приветствие!;\r\n");
    home.dir.writeBytes(".local/share/talvir/Base/Words.Dat", own);

    // Words.Dat exists and must be kept, while W2.Dat is missing and must be copied in; the reply
    // to привет must be the user's own answer.
    const auto run = home.run({TALVIR_BINARY, "--console"}, "привет\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out.ends_with("Моё приветствие!\n")) << run.out;
    // Compared byte for byte, so the start must not have rewritten the user's file.
    EXPECT_EQ(readBytes(dir / "Base/Words.Dat"), own);
    EXPECT_EQ(readBytes(dir / "Base/W2.Dat"), readBytes(kDelivered / "Base/W2.Dat"));
}

TEST(ProgramStart, AWorkdirThatDoesNotExistYetIsMadeAndTalkedIn)
{
    Home home;
    const auto run =
        home.run({TALVIR_BINARY, "--console", "--workdir", "try"}, "привет\nкак дела?\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const fs::path dir = home.dir.path() / "try";
    // Both phrases are known to the delivered knowledge base: answered, nothing learned.
    EXPECT_GE(linesOf(run.out).size(), 2u) << run.out;
    EXPECT_EQ(readBytes(dir / "Base/Words.Dat"), readBytes(kDelivered / "Base/Words.Dat"));
    EXPECT_EQ(readBytes(dir / "Base/W1.Dat"), readBytes(kDelivered / "Base/W1.Dat"));
    const auto log = readBytes(dir / "Base/Log.dat");
    ASSERT_TRUE(log);
    // Each phrase is logged with a capital first letter: привет, which has no closing mark, is
    // logged as Привет. with a full stop, and как дела? keeps its question mark.
    EXPECT_NE(log->find(test::w("] USER:     Привет.\r\n")), std::string::npos);
    EXPECT_NE(log->find(test::w("] USER:     Как дела?\r\n")), std::string::npos);
    EXPECT_FALSE(fs::exists(home.dir.path() / ".local")) << "the default folder stays untouched";
}

TEST(ProgramStart, AWorkdirThatCannotBeMadeEndsTheProgramWithExitStatusOne)
{
    Home home;
    // A plain file stands where a folder is needed, so file/talvir can never be created.
    home.dir.writeBytes("file", "");
    const auto run = home.run({TALVIR_BINARY, "--console", "--workdir", "file/talvir"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot create the working directory"), std::string::npos) << run.err;
}

// The configuration tool prepares the same folder as Talvir before it opens its window.
TEST(ProgramStart, TheSetupToolPreparesTheSameFolder)
{
    Home home;
    auto env = home.env();
    // offscreen lets the setup tool open its window without a display; the tool does not exit by
    // itself, so the run is ended by the condition below.
    env["QT_QPA_PLATFORM"] = "offscreen";
    const fs::path config = home.dir.path() / ".local/share/talvir/Config.ini";
    test::ProgramRun tool{{TALVIR_SETUP_BINARY}, "", env, {}};
    // Stopped once every delivered file is there.
    tool.stopWhen = [&] { return visibleFiles(config.parent_path()) == visibleFiles(kDelivered); };
    test::runProgram(tool);
    EXPECT_TRUE(fs::exists(config));
    EXPECT_EQ(readBytes(home.dir.path() / ".local/share/talvir/Base/Words.Dat"),
              readBytes(kDelivered / "Base/Words.Dat"));
}

} // namespace
} // namespace talvir

#endif
