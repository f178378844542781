#pragma once

#include "TestProgramFolder.h"
#include "database/Catalogue.h"
#include "library/LibraryKind.h"
#include "library/LibraryTable.h"

#include <QVariantMap>

#include <memory>

// A private program folder with the shipped catalogue opened, and helpers
// to put items into a library and read them back.
class LibraryFixture {
public:
    LibraryFixture();

    bool isOpen() const { return m_catalogue.isOpen(); }
    QString openError() const { return m_openError; }
    Catalogue &catalogue() { return m_catalogue; }
    TestProgramFolder &program() { return m_program; }
    QString databaseFolder() const;
    LibraryTable &table(LibraryKind kind);
    Cursor &pageCursor(LibraryKind kind);

    // A new item in category cat; fields override the defaults.
    qint64 addItem(LibraryKind kind, const QString &cat, const QVariantMap &fields = {});
    QVariant field(LibraryKind kind, qint64 key, const QString &name);
    QString cat(LibraryKind kind, qint64 key) { return field(kind, key, "Cat").toString(); }
    bool selected(LibraryKind kind, qint64 key) { return field(kind, key, "Status").toBool(); }
    bool marked(LibraryKind kind, qint64 key) { return field(kind, key, "Status1").toBool(); }
    int count(LibraryKind kind);

private:
    TestProgramFolder m_program;
    Catalogue m_catalogue;
    QString m_openError;
    std::unique_ptr<LibraryTable> m_video;
    std::unique_ptr<LibraryTable> m_picture;
};
