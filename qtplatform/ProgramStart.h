#pragma once

#include <QCommandLineParser>
#include <QStringList>
#include <filesystem>
#include <optional>

namespace talvir::gui {

// The command line both programs share: --help, --version and --workdir DIR; each
// program adds its own options. It is read before any application object exists, so
// what needs no window (the help, the version, the console) needs no display either.
class ProgramOptions {
public:
    ProgramOptions(const char* program, const QString& description);

    QCommandLineParser& parser() { return m_parser; }

    enum class Outcome {
        Run,  // go on
        Done, // --help or --version was printed: leave with 0
        Bad,  // a bad command line: say so (badUsage) and leave with 2
    };
    Outcome parse(const QStringList& arguments);
    // Only options of the window system's own (-platform, -style, ...) were not known:
    // the application object takes those away, and parsing its arguments again decides.
    bool onlyWindowSystemOptionsUnknown() const;
    // -platform names the window system itself (offscreen, vnc, ...): no display needed.
    bool namesPlatform() const;
    // Prints the error on standard error in one line, with the hint to --help; returns 2.
    int badUsage(const QString& error) const;
    QString errorText() const { return m_error.isEmpty() ? m_parser.errorText() : m_error; }

    // The steps both programs take to their first window. Each gives nullopt to go on, or
    // the exit status to leave with after saying why.
    // The command line as given, before any application object exists: 0 after --help or
    // --version, 2 after a bad command line. Options of the window system (-platform,
    // -style, ...) are left for the application object; windowSystemOptions() tells.
    std::optional<int> readCommandLine(int argc, char** argv);
    bool windowSystemOptions() const { return m_windowSystemOptions; }
    // No display (and no -platform naming the window system): says so, with the hint of
    // what to do instead, and gives 1.
    std::optional<int> requireDisplay(const char* hint);
    // Once the application object has taken the window system's options: the rest again.
    std::optional<int> readApplicationArguments(const QStringList& arguments);

    // The directory given with --workdir, made absolute.
    std::optional<std::filesystem::path> workdir() const;

    static constexpr int kBadUsage = 2;

private:
    QString m_program;
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_workdir;
    QString m_error;
    bool m_windowSystemOptions = false;
};

QStringList argumentsOf(int argc, char** argv);

// The working directory the program is to use: the one given, else
// ${XDG_DATA_HOME:-~/.local/share}/talvir; given whatever the delivered working directory
// has and it lacks (installed in share/talvir, or the source tree's data/ for a program
// run from its build folder), without touching a file the user has. Says on standard
// error when it was created and what could not be copied; nullopt (after saying why)
// when the directory cannot be made at all.
std::optional<std::filesystem::path>
prepareWorkDirectory(const char* program, const std::optional<std::filesystem::path>& requested);

// The version of both programs, as the project's build gives it.
const char* programVersion();

// Names the program's desktop entry and the installed icon its windows show.
void setDesktopIdentity(const char* entry, const char* icon);

} // namespace talvir::gui
