/*
 * Reads the command line and prepares the working directory for both programs. ProgramOptions is
 * used in three steps. readCommandLine runs on the raw argv before any application object exists,
 * requireDisplay follows, and readApplicationArguments runs on what the application object leaves.
 * The first step tolerates unknown options when all of them are on the window-system list; it
 * records this in m_windowSystemOptions, which the later steps consult. prepareWorkDirectory
 * separately picks the directory, finds the delivered files and says on standard error what it
 * did.
 */
#include "qtplatform/ProgramStart.h"

#include "common/UserWorkDir.h"
#include "qtplatform/Platform.h"

#include <QGuiApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#ifndef TALVIR_VERSION
// A build that defines no version reports "unknown".
#define TALVIR_VERSION "unknown"
#endif
// Where an installed program finds the delivered working directory, from its bin/.
#ifndef TALVIR_DATA_FROM_BIN
#define TALVIR_DATA_FROM_BIN "../share/talvir"
#endif

namespace talvir::gui {
namespace fs = std::filesystem;

namespace {

// Converts to the local 8-bit encoding for the terminal, and flushes so the text is out before a
// window shows or the program leaves.
void printTo(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// The options QApplication takes for itself (X11 and common ones), without their dash.
const QStringList& qtOwnOptions()
{
    // Matched exactly against the parser's unknown option names, which carry no dash.
    static const QStringList names = {
        QStringLiteral("platform"),      QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"), QStringLiteral("plugin"),
        QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"),   QStringLiteral("qwindowtitle"),
        QStringLiteral("reverse"),       QStringLiteral("session"),
        QStringLiteral("display"),       QStringLiteral("geometry"),
        QStringLiteral("style"),         QStringLiteral("stylesheet"),
        QStringLiteral("widgetcount"),   QStringLiteral("nograb"),
        QStringLiteral("dograb"),        QStringLiteral("sync"),
        QStringLiteral("name"),          QStringLiteral("title"),
        QStringLiteral("visual"),
    };
    return names;
}

std::vector<fs::path> deliveredCandidates()
{
    const fs::path programDir = userworkdir::programDirectory();
    // The installed location, relative to the program's own directory, comes first. It is
    // normalised so that its ".." parts vanish.
    std::vector<fs::path> candidates{(programDir / TALVIR_DATA_FROM_BIN).lexically_normal()};
#if defined(TALVIR_BUILD_DIR) && defined(TALVIR_SOURCE_DATA)
    // Only a program that runs from its build folder takes the source tree's files.
    std::error_code ec;
    // A failed comparison sets ec and returns false, so the source data is then not offered.
    if (fs::equivalent(programDir, TALVIR_BUILD_DIR, ec))
        candidates.emplace_back(TALVIR_SOURCE_DATA);
#endif
    return candidates;
}

} // namespace

ProgramOptions::ProgramOptions(const char* program, const QString& description)
    : m_program(QString::fromUtf8(program)), m_help({QStringLiteral("h"), QStringLiteral("help")},
                                                    QStringLiteral("Show this help and leave.")),
      m_version({QStringLiteral("v"), QStringLiteral("version")},
                QStringLiteral("Show the version and leave.")),
      m_workdir(QStringLiteral("workdir"),
                QStringLiteral("Work in DIR instead of ${XDG_DATA_HOME:-~/.local/share}/talvir; "
                               "DIR gets the delivered files it lacks."),
                QStringLiteral("DIR"))
{
    m_parser.setApplicationDescription(description);
    // "-platform" is then one unknown option, not six unknown letters.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
    m_parser.addOption(m_workdir);
}

ProgramOptions::Outcome ProgramOptions::parse(const QStringList& arguments)
{
    m_error.clear();
    if (!m_parser.parse(arguments)) {
        // The window system's options are not wrong: the error names only the others.
        const QStringList unknown = m_parser.unknownOptionNames();
        QStringList wrong;
        for (const QString& name : unknown)
            if (!qtOwnOptions().contains(name))
                wrong << name;
        // An error text is set only when some, but not all, unknown names are wrong. Example:
        // unknown {style, q} gives wrong {q} and "Unknown option 'q'.". When all unknown names
        // belong to the window system, or none are unknown, m_error stays empty and errorText
        // falls back to the parser's message.
        if (!wrong.isEmpty() && wrong.size() < unknown.size())
            m_error = wrong.size() == 1
                          ? QStringLiteral("Unknown option '%1'.").arg(wrong.front())
                          : QStringLiteral("Unknown options: %1.").arg(wrong.join(", "));
        // Bad is returned even when only window-system options were unknown; readCommandLine tells
        // that case apart.
        return Outcome::Bad;
    }
    if (m_parser.isSet(m_help)) {
        QString text = m_parser.helpText();
        // The usage line names the program, however it was started.
        const auto end = text.indexOf(QLatin1Char('\n'));
        // The parser's usage line, up to the first newline, is replaced.
        text.replace(0, end, QStringLiteral("Usage: %1 [options]").arg(m_program));
        printTo(stdout, text);
        return Outcome::Done;
    }
    if (m_parser.isSet(m_version)) {
        printTo(stdout,
                QStringLiteral("%1 %2\n").arg(m_program, QString::fromUtf8(programVersion())));
        return Outcome::Done;
    }
    // Positionals are checked only after help and version, so "--help extra" still prints the
    // help.
    if (const QStringList extra = m_parser.positionalArguments(); !extra.isEmpty()) {
        m_error = QStringLiteral("unexpected argument '%1'").arg(extra.front());
        return Outcome::Bad;
    }
    // An empty --workdir value is refused here rather than when the directory is used.
    if (m_parser.isSet(m_workdir) && m_parser.value(m_workdir).isEmpty()) {
        m_error = QStringLiteral("--workdir needs a directory");
        return Outcome::Bad;
    }
    return Outcome::Run;
}

bool ProgramOptions::onlyWindowSystemOptionsUnknown() const
{
    // An empty list gives false: a failure with no unknown option is some other error.
    const QStringList unknown = m_parser.unknownOptionNames();
    if (unknown.isEmpty())
        return false;
    for (const QString& name : unknown)
        if (!qtOwnOptions().contains(name))
            return false;
    return true;
}

bool ProgramOptions::namesPlatform() const
{
    return m_parser.unknownOptionNames().contains(QStringLiteral("platform"));
}

std::optional<int> ProgramOptions::readCommandLine(int argc, char** argv)
{
    const Outcome outcome = parse(argumentsOf(argc, argv));
    // True only when parsing failed solely on window-system names. The decision is then left to
    // readApplicationArguments.
    m_windowSystemOptions = outcome == Outcome::Bad && onlyWindowSystemOptionsUnknown();
    if (outcome == Outcome::Bad && !m_windowSystemOptions)
        return badUsage(errorText());
    if (outcome == Outcome::Done)
        return EXIT_SUCCESS;
    return std::nullopt;
}

std::optional<int> ProgramOptions::requireDisplay(const char* hint)
{
    // -platform among those options counts as a display, so "-platform offscreen" runs without
    // DISPLAY.
    if (displayAvailable() || (m_windowSystemOptions && namesPlatform()))
        return std::nullopt;
    // Without a display the window system's options cannot be told from wrong ones.
    if (m_windowSystemOptions)
        return badUsage(errorText());
    // Example: program "prog" with hint "use --console" prints "prog: no display found (...); use
    // --console".
    printTo(stderr,
            QStringLiteral("%1: no display found (DISPLAY and WAYLAND_DISPLAY are unset); %2\n")
                .arg(m_program, QString::fromUtf8(hint)));
    return EXIT_FAILURE;
}

std::optional<int> ProgramOptions::readApplicationArguments(const QStringList& arguments)
{
    // Without deferred options the first parse stands, and nothing is parsed again.
    if (!m_windowSystemOptions)
        return std::nullopt;
    // This parse clears m_error again. Any option still unknown now is reported as a bad command
    // line.
    const Outcome outcome = parse(arguments);
    if (outcome == Outcome::Bad)
        return badUsage(errorText());
    if (outcome == Outcome::Done)
        return EXIT_SUCCESS;
    return std::nullopt;
}

int ProgramOptions::badUsage(const QString& error) const
{
    printTo(stderr, QStringLiteral("%1: %2 (%1 --help lists the options)\n").arg(m_program, error));
    return kBadUsage;
}

std::optional<fs::path> ProgramOptions::workdir() const
{
    if (!m_parser.isSet(m_workdir))
        return std::nullopt;
    const QString value = m_parser.value(m_workdir);
    std::error_code ec;
    // A failed absolute() sets ec and yields an empty path, which is returned as it is.
    return fs::absolute(fs::path(value.toStdString()), ec);
}

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

std::optional<fs::path> prepareWorkDirectory(const char* program,
                                             const std::optional<fs::path>& requested)
{
    const fs::path dir = requested ? *requested : userworkdir::defaultPath();
    const auto delivered = userworkdir::findDelivered(deliveredCandidates());
    userworkdir::Prepared prepared;
    // Only filesystem_error is caught. The directory could not be made, so the caller gets nullopt
    // after the message.
    try {
        prepared = userworkdir::prepare(dir, delivered);
    } catch (const fs::filesystem_error& e) {
        std::fprintf(stderr, "%s: cannot create the working directory %s: %s\n", program,
                     dir.c_str(), e.code().message().c_str());
        return std::nullopt;
    }
    // The message depends on whether delivered files were found. Nothing is said for a directory
    // that already existed.
    if (prepared.created && delivered)
        std::fprintf(stderr, "%s: created the working directory %s from %s\n", program, dir.c_str(),
                     delivered->c_str());
    else if (prepared.created)
        std::fprintf(stderr,
                     "%s: created the working directory %s, empty: the delivered files were "
                     "not found beside the program\n",
                     program, dir.c_str());
    // Copy failures are reported as a count and the first path, and the directory is still
    // returned.
    if (!prepared.failures.empty())
        std::fprintf(stderr, "%s: %zu delivered files could not be copied into %s, first %s\n",
                     program, prepared.failures.size(), dir.c_str(),
                     prepared.failures.front().c_str());
    return dir;
}

const char* programVersion()
{
    return TALVIR_VERSION;
}

void setDesktopIdentity(const char* entry, const char* icon)
{
    QGuiApplication::setDesktopFileName(QString::fromUtf8(entry));
    // Found in the icon theme once installed; a program run from its build folder keeps
    // the window system's default.
    const QIcon themed = QIcon::fromTheme(QString::fromUtf8(icon));
    // An icon missing from the theme leaves the window icon as it is.
    if (!themed.isNull())
        QGuiApplication::setWindowIcon(themed);
}

} // namespace talvir::gui
