// Talvir: a Russian-language conversation partner that learns as it talks.
// The command line picks the window or the console; both drive the same engine.
#include "common/Clock.h"
#include "common/Random.h"
#include "common/TextFiles.h"
#include "common/UserWorkDir.h"
#include "qtplatform/MessageBoxReporter.h"
#include "qtplatform/Platform.h"
#include "qtplatform/ProgramStart.h"
#include "talvir/console/ConsoleRun.h"
#include "talvir/gui/Program.h"
#include "talvir/gui/QtPorts.h"
#include "talvir/gui/SystemSpeech.h"
#include "talvir/kbcheck/BaseCheck.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <unistd.h>

#ifndef TALVIR_APP_ID
// Used as both desktop identity names when the window starts.
#define TALVIR_APP_ID "talvir"
#endif

namespace {

// The working directory, ready: created or completed from the delivered one, entered,
// and cleared of what writers that died there left behind.
std::optional<std::filesystem::path> enterWorkDirectory(const talvir::gui::ProgramOptions& options)
{
    // No result ends the start with a failure status.
    const auto dir = talvir::gui::prepareWorkDirectory("talvir", options.workdir());
    if (!dir)
        return std::nullopt;
    // Entered so that the program's relative paths resolve inside it.
    if (::chdir(dir->c_str()) != 0) {
        std::fprintf(stderr, "talvir: cannot enter the working directory %s\n", dir->c_str());
        return std::nullopt;
    }
    const talvir::WorkDir work(*dir);
    // Both the top level and Base are recovered before anything reads them.
    talvir::recoverFolder(work, *dir);
    talvir::recoverFolder(work, work.resolve("Base"));
    return dir;
}

// The console with its lines said aloud. The speech engine starts in its own thread while the
// session goes on; what it cannot do is said once on standard error. At the end the last
// line is let finish (within a limit) before the program leaves.
int runSpeakingConsole(int argc, char** argv, const talvir::WorkDir& dir, bool transcript)
{
    // A QCoreApplication, which needs no display, for the speech engine's Qt objects.
    QCoreApplication app(argc, argv);
    talvir::gui::SystemSpeech speech;
    const auto tell = [](const QString& message) {
        std::fprintf(stderr, "talvir: --speak: %s\n", message.toLocal8Bit().constData());
    };
    speech.onFailure(nullptr, tell);
    // The probe answers once the engine's state is known; anything but Ready prints the install
    // hint.
    speech.probe(nullptr, [tell](const talvir::gui::SpeechOffer& offer) {
        if (offer.status != talvir::gui::SpeechOffer::Status::Ready)
            tell(talvir::gui::speechInstallHint(offer.status));
    });
    const int status =
        talvir::console::runConsole(dir, transcript, STDIN_FILENO, std::cout, std::cerr, &speech);
    // Waits at most 30 seconds for the last line, then returns the console's status either way.
    speech.waitUntilSaid(std::chrono::seconds(30));
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    using talvir::gui::ProgramOptions;
    ProgramOptions options("talvir",
                           QStringLiteral("Talvir (ТАЛЬВИР), a Russian-language "
                                          "conversation partner that learns as it talks."));
    const QCommandLineOption console(
        QStringLiteral("console"),
        QStringLiteral("Talk in the terminal, without a window or a display: phrases line by "
                       "line from standard input, the program's lines on standard output."));
    const QCommandLineOption transcript(
        QStringLiteral("transcript"),
        QStringLiteral("With --console: print both sides as the log writes them, "
                       "\"[time] USER:\" and \"[time] CPU:\"."));
    const QCommandLineOption speak(
        QStringLiteral("speak"),
        QStringLiteral("With --console: also say the program's lines aloud in Russian, through "
                       "the system's text-to-speech (speech-dispatcher with espeak-ng). Each "
                       "new line cuts off the one still being said."));
    options.parser().addOption(console);
    options.parser().addOption(transcript);
    options.parser().addOption(speak);
    const QCommandLineOption check(
        QStringLiteral("check"),
        QStringLiteral("Check every file of the working directory and report, with file and "
                       "line, what the program would misread or never use; exit status 0 when "
                       "clean, 1 when anything is reported."));
    options.parser().addOption(check);

    // A value means the program ends now with that status.
    if (const auto leave = options.readCommandLine(argc, argv))
        return *leave;
    // When options meant for the window system are present, the console and check branches are
    // skipped, and the combination is rejected after QApplication exists.
    const bool windowSystemOptions = options.windowSystemOptions();

    // --console is tested before --check, so when both are given the console runs.
    if (!windowSystemOptions && options.parser().isSet(console)) {
        const auto dir = enterWorkDirectory(options);
        if (!dir)
            return EXIT_FAILURE;
        // Without --speak the console runs with no speech engine and no Qt application.
        if (!options.parser().isSet(speak))
            return talvir::console::runConsole(talvir::WorkDir(*dir),
                                               options.parser().isSet(transcript), STDIN_FILENO,
                                               std::cout, std::cerr);
        return runSpeakingConsole(argc, argv, talvir::WorkDir(*dir),
                                  options.parser().isSet(transcript));
    }
    if (!windowSystemOptions && options.parser().isSet(check)) {
        // The check only reads: the folder is neither prepared nor cleared of what writers
        // left, so it reports a missing file, a pending journal or a stale temporary as it is.
        std::error_code error;
        // The given working directory or the default one, made absolute; a failure of either
        // filesystem call leaves error set.
        const auto dir = std::filesystem::absolute(
            options.workdir().value_or(talvir::userworkdir::defaultPath()), error);
        if (error || !std::filesystem::is_directory(dir, error)) {
            std::fprintf(stderr, "talvir: %s: no working directory there\n", dir.c_str());
            return EXIT_FAILURE;
        }
        const auto findings = talvir::checkWorkingDirectory(talvir::WorkDir(dir));
        for (const auto& finding : findings)
            std::cout << talvir::describe(finding) << '\n';
        if (findings.empty())
            std::cout << "talvir: " << dir.string() << ": no problems found\n";
        // Exit status 1 as soon as any finding was printed.
        return findings.empty() ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    // Given alone, without --console, --transcript and --speak are usage errors.
    if (!windowSystemOptions && options.parser().isSet(transcript))
        return options.badUsage(QStringLiteral("--transcript goes with --console"));
    if (!windowSystemOptions && options.parser().isSet(speak))
        return options.badUsage(QStringLiteral("--speak goes with --console"));

    // Checked before QApplication is built, so the hint is given before anything needs a display.
    if (const auto leave = options.requireDisplay(
            "start Talvir from a desktop session, or talk in the terminal with talvir --console"))
        return *leave;
    QApplication app(argc, argv);
    // Read again once QApplication has taken its own arguments out.
    if (const auto leave = options.readApplicationArguments(app.arguments()))
        return *leave;
    if (windowSystemOptions &&
        (options.parser().isSet(console) || options.parser().isSet(transcript) ||
         options.parser().isSet(speak) || options.parser().isSet(check)))
        return options.badUsage(
            QStringLiteral("--console and --check take no options of the window system"));
    talvir::gui::setUpApplication();
    talvir::gui::setDesktopIdentity(TALVIR_APP_ID, TALVIR_APP_ID);

    // The window start prepares the working directory only after the application exists.
    const auto dir = enterWorkDirectory(options);
    if (!dir)
        return EXIT_FAILURE;
    const talvir::WorkDir work(*dir);
    talvir::SystemRandom random;
    talvir::SystemClock clock;
    talvir::gui::MessageBoxReporter reporter;
    // The directory, random source, clock and reporter are declared before the program in main's
    // scope, so they outlive it.
    talvir::Program program({work, random, clock, reporter});
    reporter.setParent(&program.mainWindow);
    program.start();
    talvir::gui::restCaretWhenIdle();
    // Runs the event loop until the application quits, and returns its status.
    return app.exec();
}
