#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class Cursor;
class Database;

// One item handed to the mail companion: its thumbnail and its media file.
struct SendItem {
    QByteArray icon;
    QString file;
};

// The send list: table "List" of SYSSNT.DAT in the database folder, written
// by the program and read by the mail companion. Whoever works on it holds
// the lock file beside it (lockPath) for as long as it does, so two sends
// never interleave; the kernel lets go of a crashed holder's lock.
class SendList {
public:
    static QString fileName(const QString &databaseFolder);
    static QString lockPath(const QString &databaseFolder);

    // Replaces the rows of the list with the records of selection, in its
    // order (thumbnail from iconField, path from "File"). All or nothing.
    static bool write(Database &db, Cursor &selection, const QString &iconField, QString *error);
    // The rows of the list, in table order.
    static QList<SendItem> read(Database &db, QString *error);
};
