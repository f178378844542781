/*
 * Turns the process arguments into a CommandLine and builds the help, version and error-hint
 * texts. parse() scans from the first argument after the program name. Help or version ends the
 * scan at once. The program-folder and remote options take their value from the next argument or
 * after '='. Qt's own options are skipped along with any value they take. Any other dash argument,
 * except -StartRec and a bare "-", is an error. A remote word turns the action into Remote only
 * after the whole scan, and helpText() lists the remote commands that RemoteCommand reports.
 */
#include "app/CommandLine.h"

#include "app/TForm_Splash.h"
#include "capture/RemoteCommand.h"

#include <array>

namespace {

#define S QStringLiteral

const QString kProgramFolder = S("--program-folder");
const QString kRemote = S("--remote");
const QString kStartRec = S("-StartRec");

// Options of the Qt application object, with or without a value. Qt takes
// them with one or two leading dashes.
const std::array<const char *, 26> kQtWithValue = { "platform", "platformpluginpath",
    "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle", "qwindowcontainer",
    "session", "display", "geometry", "style", "stylesheet", "name", "title", "font", "fn", "bg",
    "background", "fg", "foreground", "btn", "button", "visual", "cmap", "qmljsdebugger" };
// Qt options that take no value.
const std::array<const char *, 6> kQtFlags
    = { "reverse", "widgetcount", "nograb", "dograb", "sync", "testability" };

// The Qt option name of an argument ("-style=x" and "--style" give "style").
QString qtName(const QString &argument)
{
    // indexOf gives -1 when there is no '=', and left(-1) keeps the whole name: "--style=fusion"
    // gives "style", and "-reverse" gives "reverse".
    QString name = argument.mid(argument.startsWith(S("--")) ? 2 : 1);
    return name.left(name.indexOf(QLatin1Char('=')));
}

// 0: not a Qt option; 1: a Qt option in one argument; 2: a Qt option
// followed by its value.
int qtOptionLength(const QString &argument)
{
    // Flags are checked first and always use one argument. "-style fusion" gives 2, so parse also
    // skips "fusion", while "-style=fusion" gives 1.
    const QString name = qtName(argument);
    const bool inline_ = argument.contains(QLatin1Char('='));
    for (const char *flag : kQtFlags)
        if (name == QLatin1String(flag))
            return 1;
    for (const char *option : kQtWithValue)
        if (name == QLatin1String(option))
            return inline_ ? 1 : 2;
    return 0;
}

// What each remote command does, for the help text.
QString remoteHelp(const QString &word)
{
    // A word missing from this table gets an empty description in the help text.
    static const std::array<std::pair<const char *, const char *>, 9> texts = { {
        { "connect", "connect the capture device" },
        { "disconnect", "disconnect the capture device" },
        { "rec", "start recording (once the device is connected)" },
        { "stop", "stop recording" },
        { "split", "go on recording into a new file" },
        { "capture-frame", "capture the live picture into the picture library" },
        { "status", "print whether the device is connected and what is recorded" },
        { "quit", "end the program (refused while recording)" },
        { "schedule", "print the scheduled tasks not yet done, one line each" },
    } };
    for (const auto &[name, text] : texts)
        if (word == QLatin1String(name))
            return QString::fromLatin1(text);
    return {};
}

} // namespace

// Decodes with the local 8-bit encoding and keeps argv[0] first, as parse expects.
QStringList CommandLine::arguments(int argc, char *argv[])
{
    QStringList out;
    for (int i = 0; i < argc; ++i)
        out << QString::fromLocal8Bit(argv[i]);
    return out;
}

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
    // Copies the action and error into line and returns it, so a remote word read earlier is still
    // there on a help, version or error result.
    auto finish = [&line](Action action, const QString &error = {}) {
        line.m_action = action;
        line.m_error = error;
        return line;
    };
    auto fail = [&finish](const QString &error) { return finish(Action::Error, error); };
    bool remote = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == S("--help") || a == S("-h"))
            return finish(Action::Help);
        if (a == S("--version"))
            return finish(Action::Version);
        if (a == kProgramFolder || a == kRemote) {
            // A missing or empty value is an error: "--remote" as the last argument gives "option
            // '--remote' needs a value".
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty())
                return fail(S("option '%1' needs a value").arg(a));
            if (a == kRemote) {
                remote = true;
                // Trimmed and lower-cased, so " Rec " becomes "rec". A later remote option
                // overwrites an earlier one.
                line.m_remoteWord = arguments.at(i + 1).trimmed().toLower();
            }
            ++i;
            continue;
        }
        // The inline program-folder form is accepted, but its value is not stored in CommandLine.
        if (a.startsWith(kProgramFolder + QLatin1Char('=')))
            continue;
        if (a.startsWith(kRemote + QLatin1Char('='))) {
            remote = true;
            line.m_remoteWord = a.mid(kRemote.size() + 1).trimmed().toLower();
            continue;
        }
        // -StartRec is accepted in any position, and so are words without a leading dash and a
        // bare "-".
        if (a == kStartRec || !a.startsWith(QLatin1Char('-')) || a == S("-"))
            continue;
        // Adding length minus 1, plus the loop's own increment, skips the value argument. A value
        // option given last just ends the loop with no error.
        if (const int length = qtOptionLength(a)) {
            i += length - 1;
            continue;
        }
        return fail(S("unknown option '%1'").arg(a));
    }
    // The running program answers a command word it does not know.
    if (remote)
        line.m_action = Action::Remote;
    return line;
}

QString CommandLine::helpText()
{
    QString remote;
    // Splits on ", " and left-aligns each word in 16 columns, for example "  status          print
    // whether ...".
    for (const QString &word : RemoteCommand::words().split(S(", "))) {
        const QString text = remoteHelp(word);
        remote += S("  %1%2\n").arg(word, -16).arg(text);
    }
    return S("Usage: framewarden [OPTION]... [-StartRec]\n"
             "       framewarden --remote COMMAND [--program-folder DIR]\n"
             "\n"
             "Framewarden turns this computer into a video recorder and a personal media\n"
             "archive: record a camera or capture card, keep every recording, frame and\n"
             "picture in a searchable library, play, mark favourites and share.\n"
             "\n"
             "Options:\n"
             "  -StartRec              as the first argument: connect the capture device and\n"
             "                         start recording once the program has loaded\n"
             "  --program-folder DIR   keep config.ini, System.dat and the databases in DIR\n"
             "  --remote COMMAND       pass COMMAND to the program already running on the same\n"
             "                         program folder, print its answer and exit\n"
             "  -h, --help             show this help and exit\n"
             "  --version              show the version and exit\n"
             "\n"
             "Remote commands:\n")
        + remote
        + S("\n"
            "Environment:\n"
            "  FRAMEWARDEN_HOME       the program folder, when --program-folder is not given\n"
            "  FRAMEWARDEN_SIMULATED_DEVICES=1\n"
            "                         also list a simulated camera, microphone, tuner and\n"
            "                         camcorder\n"
            "\n"
            "An installed program keeps each user's program folder in\n"
            "$XDG_DATA_HOME/framewarden (~/.local/share/framewarden), made on the first run\n"
            "from the files in /usr/share/framewarden; recordings and pictures go to\n"
            "~/Videos/Framewarden and ~/Pictures/Framewarden unless the preferences say\n"
            "otherwise.\n"
            "\n"
            "Exit status: 0 when all went well, 1 when the program or a remote command\n"
            "failed, 2 for a wrong command line or when no running program answered.\n");
}

QString CommandLine::versionText()
{
    // Both parts come from TForm_Splash, so this text matches what the splash shows.
    return S("Framewarden %1 (release %2)\n").arg(TForm_Splash::version(), TForm_Splash::release());
}

QString CommandLine::errorHint()
{
    return S("Try 'framewarden --help' for more information.\n");
}
