/*
 * Program entry: it parses the command line, then prints help, the version or an error, sends one
 * remote command to a running copy, or runs the program. A run prepares the program folder, claims
 * it through SingleInstance or raises the copy that holds it, and shows the splash. It then builds
 * the main window from MainWindowSetup and answers remote commands through answerCommand until the
 * window closes. A remote send ends with 2 when nothing answered, 1 on an ERROR answer and 0
 * otherwise.
 */
#include "app/CommandLine.h"
#include "app/SchedulerInstall.h"
#include "app/ShellForm.h"
#include "app/StartAhead.h"
#include "app/TFormMain.h"
#include "app/TForm_Splash.h"
#include "capture/RemoteCommand.h"
#include "capture/ui/RecorderForm.h"
#include "core/KeyringSecretStore.h"
#include "core/MessageTable.h"
#include "core/ProgramFolder.h"
#include "core/ProgramLocation.h"
#include "core/SingleInstance.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QIcon>
#include <QMessageBox>
#include <QThread>

#include <cstdio>
#include <exception>

namespace {

// The longest a later start waits for the running program.
constexpr int kRemoteWaitMs = 10000;

// The program cannot make sure it runs once: it says so and does not start.
int startFailed(const QString &why)
{
    // The reason goes to stderr and into a dialog after message MSG2501, and the exit code is
    // always 1.
    std::fprintf(stderr, "framewarden: %s\n", qPrintable(why));
    const MessageTable messages;
    QMessageBox::critical(nullptr, QStringLiteral("Framewarden"),
        messages.text(QStringLiteral("MSG2501")) + QStringLiteral("\n\n") + why);
    return 1;
}

// Passes one command to the running program and prints its answer.
int sendRemote(const QCoreApplication &app, const QString &word)
{
    // Resolves the program folder the same way a normal start does, so the command reaches the
    // copy that holds that folder.
    const QString folder
        = ProgramLocation::resolve(app.arguments(), QCoreApplication::applicationDirPath())
              .folder();
    // Only talks: a client never takes the lock, or a program starting at the
    // same moment would find it held and give up.
    SingleInstance instance(folder);
    const QByteArray answer = instance.send(RemoteCommand::line(word), kRemoteWaitMs);
    // An empty answer counts as undelivered and gives 2, so it can be told apart from a delivered
    // ERROR answer, which gives 1.
    if (answer.isEmpty()) {
        std::fprintf(stderr, "framewarden: %s; \"%s\" was not sent\n",
            qPrintable(instance.errorText()), qPrintable(word));
        return 2;
    }
    for (const QByteArray &line : RemoteCommand::printedLines(answer))
        std::printf("%s\n", line.constData());
    return answer.startsWith("ERROR") ? 1 : 0;
}

// RAISE brings the window forward, a schedule command goes to the scheduler, and any other command
// goes to the recorder form, or gets an ERROR line when there is no recorder form.
QByteArray answerCommand(TFormMain &main, const QByteArray &command)
{
    if (command == "RAISE") {
        main.shellForm().RaiseMainWindow();
        return "OK";
    }
    if (RemoteCommand::parse(command) == RemoteCommand::Kind::Schedule)
        return SchedulerInstall::remoteAnswer(main);
    if (RecorderForm *recorder = main.recorderForm())
        return recorder->remoteCommand(command);
    return "ERROR the recorder is not available";
}

// An installed program makes the user's own program folder on the first run.
bool prepareFolder(const ProgramLocation &location)
{
    QString error;
    if (location.prepare(&error))
        return true;
    const QString text = MessageTable().text(QStringLiteral("MSG0901")) + location.folder()
        + QStringLiteral("': ") + error;
    std::fprintf(stderr, "framewarden: %s\n", qPrintable(text));
    QMessageBox::critical(nullptr, QStringLiteral("Framewarden"), text);
    return false;
}

// Takes the program folder, or raises the program that holds it. A holder
// that does not answer may be just starting or just closing: we look again
// for a few seconds before giving up.
SingleInstance::Start acquireOrRaise(SingleInstance &instance)
{
    const QDeadlineTimer deadline(kRemoteWaitMs);
    for (;;) {
        const SingleInstance::Start start = instance.acquire();
        if (start != SingleInstance::Start::OtherRunning)
            return start;
        // A holder that answers RAISE within one second has come forward, so this start ends as
        // OtherRunning.
        if (!instance.send("RAISE", 1000).isEmpty()) {
            std::fprintf(stderr, "framewarden: already running\n");
            return start;
        }
        // Without an answer, the claim is retried every 200 ms until 10 s have passed since the
        // first try.
        if (deadline.hasExpired()) {
            std::fprintf(stderr, "framewarden: already running, but %s\n",
                qPrintable(instance.errorText()));
            return start;
        }
        QThread::msleep(200);
    }
}

int run(QApplication &app, StartAhead &ahead)
{
    const ProgramLocation location
        = ProgramLocation::resolve(app.arguments(), QApplication::applicationDirPath());
    if (!prepareFolder(location))
        return 1;
    const QString folder = location.folder();

    // One program per program folder: a later start raises the first one.
    SingleInstance instance(folder);
    // Owner goes on. OtherRunning exits with 0 unless the instance left an error text, and Failed
    // shows that text.
    switch (acquireOrRaise(instance)) {
    case SingleInstance::Start::Owner:
        break;
    case SingleInstance::Start::OtherRunning:
        return instance.errorText().isEmpty() ? 0 : 1;
    case SingleInstance::Start::Failed:
        return startFailed(instance.errorText());
    }

    // The fonts are waited for before the splash is made. The splash is then painted and pending
    // events processed, so it is on screen before the main window is built.
    ahead.begin();
    ahead.waitForFonts();
    auto *splash = new TForm_Splash;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    QApplication::setApplicationName(QStringLiteral("Framewarden "));
    KeyringSecretStore secrets(QStringLiteral("Framewarden"));

    MainWindowSetup setup;
    setup.programFolder = folder;
    setup.mediaFolders = { location.videoFolderDefault(), location.imageFolderDefault() };
    setup.userArguments = ProgramFolder::userArguments(app.arguments());
    setup.secrets = &secrets;
    setup.splash = splash;
    TFormMain main(setup);
    if (main.terminationRequested())
        return 1;
    // Queued, so terminate ends the loop only after the emitting code has returned; a terminate
    // emitted before app.exec is delivered once the loop runs.
    QObject::connect(
        &main, &TFormMain::terminate, &app, [&app] { app.exit(1); }, Qt::QueuedConnection);
    instance.setObjectName(QStringLiteral("LMDOneInstance1"));
    // Remote commands are answered only from here on, once the main window exists. The lambda
    // holds main by reference, which lives until app.exec returns.
    instance.setAnswerer(
        [&main](const QByteArray &command) { return answerCommand(main, command); });
    QObject::connect(&main, &TFormMain::closed, &app, &QApplication::quit);
    main.show();
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // Help, version, errors and remote sends all finish before any QApplication exists, and a
    // remote send uses only a QCoreApplication.
    const CommandLine command = CommandLine::parse(CommandLine::arguments(argc, argv));
    switch (command.action()) {
    case CommandLine::Action::Help:
        std::fputs(qPrintable(CommandLine::helpText()), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs(qPrintable(CommandLine::versionText()), stdout);
        return 0;
    case CommandLine::Action::Error:
        std::fprintf(stderr, "framewarden: %s\n%s", qPrintable(command.error()),
            qPrintable(CommandLine::errorHint()));
        return CommandLine::kUsageError;
    case CommandLine::Action::Remote: {
        QCoreApplication app(argc, argv);
        return sendRemote(app, command.remoteWord());
    }
    case CommandLine::Action::Run:
        break;
    }
    StartAhead ahead;
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.framewarden.Framewarden"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("framewarden")));
    // Any standard exception that escapes run, the main window's construction included, is shown
    // in a dialog and ends the program with 1.
    try {
        return run(app, ahead);
    } catch (const std::exception &e) {
        QMessageBox::critical(
            nullptr, QStringLiteral("Framewarden"), QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
