// Build-time tool: writes the empty catalogue files shipped beside the
// program, protected by the default database password.
//   fw_make_shipped_files <program folder>

#include "core/DatabasePassword.h"
#include "database/CatalogueSchema.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 2) {
        err << "usage: fw_make_shipped_files <program folder>\n";
        return 2;
    }
    QString error;
    if (!CatalogueSchema::writeShippedFiles(args.at(1), DatabasePassword::builtIn(), &error)) {
        err << "fw_make_shipped_files: " << error << "\n";
        return 1;
    }
    return 0;
}
