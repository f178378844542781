#include "app/ShellForm.h"
#include "app/TFormMain.h"
#include "app/TForm_Splash.h"
#include "core/KeyringSecretStore.h"
#include "core/ProgramFolder.h"
#include "core/SingleInstance.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <exception>

namespace {

int run(QApplication &app)
{
    const QString folder
        = ProgramFolder::resolve(app.arguments(), QApplication::applicationDirPath());

    // One program per program folder: a later start raises the first one.
    SingleInstance instance(folder);
    if (!instance.acquire()) {
        const QByteArray answer = instance.send("RAISE");
        std::fprintf(
            stderr, "framewarden: already running%s\n", answer.isEmpty() ? " (no answer)" : "");
        return 0;
    }

    auto *splash = new TForm_Splash;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    QApplication::setApplicationName(QStringLiteral("Framewarden "));
    KeyringSecretStore secrets(QStringLiteral("Framewarden"));

    MainWindowSetup setup;
    setup.programFolder = folder;
    setup.userArguments = ProgramFolder::userArguments(app.arguments());
    setup.secrets = &secrets;
    setup.splash = splash;
    TFormMain main(setup);
    if (main.terminationRequested())
        return 1;
    QObject::connect(
        &main, &TFormMain::terminate, &app, [&app] { app.exit(1); }, Qt::QueuedConnection);
    instance.setObjectName(QStringLiteral("LMDOneInstance1"));
    QObject::connect(
        &instance, &SingleInstance::commandReceived, &main, [&main](const QByteArray &command) {
            if (command == "RAISE")
                main.shellForm().RaiseMainWindow();
        });
    QObject::connect(&main, &TFormMain::closed, &app, &QApplication::quit);
    main.show();
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    try {
        return run(app);
    } catch (const std::exception &e) {
        QMessageBox::critical(
            nullptr, QStringLiteral("Framewarden"), QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
