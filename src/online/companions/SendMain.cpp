// The mail companion: sends the items of the send list by e-mail. Started by
// the program with the program folder as its working folder.
#include "core/KeyringSecretStore.h"
#include "core/ProgramFolder.h"
#include "online/CompanionSettings.h"
#include "online/companions/SendWindow.h"

#include <QApplication>
#include <QDir>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString folder = ProgramFolder::overridden(app.arguments());
    if (folder.isEmpty())
        folder = QDir::currentPath();
    KeyringSecretStore secrets(QStringLiteral("Framewarden"));
    SendWindow window(CompanionSettings::read(folder, secrets), secrets);
    window.loadList();
    window.show();
    return app.exec();
}
