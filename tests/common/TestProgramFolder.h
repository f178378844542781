#pragma once

#include <QString>
#include <QTemporaryDir>

// A private program folder for one test: a copy of the built program folder
// (shipped databases, trees, help page) in a temporary directory that is
// removed afterwards. Tests never write to the build's own folder or $HOME.
class TestProgramFolder
{
public:
    // withShippedFiles=false gives an empty folder.
    explicit TestProgramFolder(bool withShippedFiles = true);

    bool isValid() const { return m_dir.isValid(); }
    // Ends in '/'.
    QString path() const;
    QString filePath(const QString &name) const;

    // The built program folder this copy was taken from.
    static QString templatePath();
    // The source tree (for fixtures under tests/data).
    static QString sourcePath();

private:
    QTemporaryDir m_dir;
};
