// The updater: fetches a signed update, waits for the program to close,
// replaces its files and starts it again. Started by the program with the
// program folder as its working folder; it updates the files beside itself.
#include "core/ProgramFolder.h"
#include "core/SecretStore.h"
#include "core/SingleInstance.h"
#include "online/CompanionSettings.h"
#include "online/companions/PatchrunWindow.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString folder = ProgramFolder::overridden(app.arguments());
    if (folder.isEmpty())
        folder = QDir::currentPath();
    folder = ProgramFolder::withSeparator(folder);
    SessionSecretStore noSecrets;
    const CompanionSettings settings = CompanionSettings::read(folder, noSecrets);
    UpdateRun::Settings run;
    run.address = settings.updateAddress;
    run.publicKey = settings.updateKey;
    run.targetFolder = QCoreApplication::applicationDirPath();
    run.installedVersion = UpdateRun::installedVersion(
        run.targetFolder, QVersionNumber::fromString(QStringLiteral(FW_VERSION)));
    run.lockPath = SingleInstance(folder).lockPath();
    run.startWaitMs = settings.updateStartWaitMs;
    PatchrunWindow window(run);
    window.show();
    QTimer::singleShot(0, &window.run(), &UpdateRun::start);
    return app.exec();
}
