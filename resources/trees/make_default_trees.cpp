// Writes the shipped default category trees (vDefault.cat, iDefault.cat)
// from the built-in trees, so the files and the program never disagree.

#include "library/CategoryTree.h"
#include "library/CategoryTreeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: make_default_trees OUTPUT_FOLDER\n";
        return 2;
    }
    const QDir out(args.at(1));
    for (LibraryKind kind : { LibraryKind::Video, LibraryKind::Picture }) {
        const auto root = CategoryTree::builtInDefault(kind);
        const QString path = out.filePath(LibraryTraits::of(kind).defaultTreeFile);
        QString error;
        if (!CategoryTreeFile::write(*root, path, &error)) {
            QTextStream(stderr) << path << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}
