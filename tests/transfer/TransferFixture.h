#pragma once

#include "LibraryFixture.h"
#include "transfer/ui/TransferHost.h"

#include <QImage>
#include <QList>
#include <QStringList>

#include <memory>

class Cursor;
class QPlainTextEdit;
class WizardForm;

// Records every dialog, hands out queued file and folder choices, and
// keeps the media folders inside the test's program folder.
class TestHost : public TransferHost {
public:
    QString message(const QString &key) const override;
    void showError(QWidget *, const QString &text) override { errors << text; }
    void showWarning(QWidget *, const QString &text) override { warnings << text; }
    QString videoFolder() const override { return videos; }
    QString imageFolder() const override { return pictures; }
    QStringList chooseFiles(QWidget *, const QString &title, const QString &) override
    {
        titles << title;
        return files.isEmpty() ? QStringList() : files.takeFirst();
    }
    QString chooseFolder(QWidget *, const QString &) override
    {
        return folders.isEmpty() ? QString() : folders.takeFirst();
    }
    void libraryChanged(bool video) override { changed << video; }

    QString videos;
    QString pictures;
    QStringList errors;
    QStringList warnings;
    QStringList titles;
    QList<QStringList> files;
    QStringList folders;
    QList<bool> changed;
};

// A program folder with the shipped catalogue open, cursors on the work
// lists, a host, and helpers to make media at test time.
class TransferFixture : public LibraryFixture {
public:
    TransferFixture();
    ~TransferFixture();

    TestHost &host() { return m_host; }
    Cursor &list(const QString &table);
    QString folder(const QString &name); // made on demand, ends in '/'

    // A Motion-JPEG AVI from gst-launch-1.0 (the engine's own encoders are
    // not used, so the import meets a file made elsewhere).
    static bool makeClip(const QString &path, int seconds, int width = 320, int height = 240);
    static bool writeFile(const QString &path, const QByteArray &bytes);
    static bool writePicture(const QString &path, int width, int height, const char *format);

    // Clicks SB_Next and waits for the run to finish (false on timeout).
    static bool runAndWait(WizardForm &wizard, int timeoutMs = 120000);
    static QStringList logLines(QWidget &wizard, const char *memo);
    // Fields of every record of a library table, in table order.
    QList<QVariantMap> records(LibraryKind kind, const QStringList &fields);

private:
    TestHost m_host;
    QList<Cursor *> m_lists;
};
