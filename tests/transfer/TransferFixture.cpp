/*
 * Implements the transfer test fixture. The constructor creates Videos/ and Pictures/ inside the
 * program folder and points the TestHost at them. list() creates cursors on the catalogue that the
 * fixture owns and deletes in its destructor. The static helpers make media files, drive a wizard
 * run and read its log, while records() reads library rows through field().
 */
#include "TransferFixture.h"

#include "core/MessageTable.h"
#include "database/Cursor.h"
#include "database/Statement.h"
#include "transfer/ui/WizardForm.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// The table is built on the first call and then shared by every TestHost in the process.
QString TestHost::message(const QString &key) const
{
    static const MessageTable table(
        TestProgramFolder::sourcePath() + QStringLiteral("/resources/messages.txt"));
    return table.text(key);
}

// Both media folders exist before any test asks the host for them.
TransferFixture::TransferFixture()
{
    m_host.videos = folder(QStringLiteral("Videos"));
    m_host.pictures = folder(QStringLiteral("Pictures"));
}

TransferFixture::~TransferFixture()
{
    // Every cursor handed out by list() is deleted here, so those references must not outlive the
    // fixture.
    qDeleteAll(m_lists);
}

Cursor &TransferFixture::list(const QString &table)
{
    // Each call creates a new cursor even for a table already asked for, and each one stays alive
    // until the fixture is destroyed.
    auto *c = new Cursor(catalogue().EDB_IO(), QStringLiteral("ET1"));
    c->setTableName(table);
    m_lists.append(c);
    return *c;
}

QString TransferFixture::folder(const QString &name)
{
    // The trailing '/' lets callers append file names directly.
    const QString path = program().filePath(name) + QLatin1Char('/');
    QDir().mkpath(path);
    return path;
}

bool TransferFixture::makeClip(const QString &path, int seconds, int width, int height)
{
    QProcess p;
    // At 10 frames per second, seconds * 10 buffers give a clip of the requested length. For
    // example, 3 seconds gives 30 JPEG frames muxed into AVI.
    p.start(QStringLiteral("gst-launch-1.0"),
        { QStringLiteral("-q"), QStringLiteral("videotestsrc"),
            QStringLiteral("num-buffers=%1").arg(seconds * 10), QStringLiteral("pattern=ball"),
            QStringLiteral("!"),
            QStringLiteral("video/x-raw,width=%1,height=%2,framerate=10/1").arg(width).arg(height),
            QStringLiteral("!"), QStringLiteral("jpegenc"), QStringLiteral("!"),
            QStringLiteral("avimux"), QStringLiteral("!"), QStringLiteral("filesink"),
            QStringLiteral("location=") + path });
    // Returns false if the process is not finished within 60 seconds, exits with a nonzero code or
    // leaves an empty file.
    return p.waitForFinished(60000) && p.exitCode() == 0 && QFileInfo(path).size() > 0;
}

bool TransferFixture::writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write counts as failure, as does a failed open.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool TransferFixture::writePicture(const QString &path, int width, int height, const char *format)
{
    // Fills green with a yellow block over the top-left third. A 300 x 150 picture gets a 100 x 50
    // block.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(20, 140, 60));
    QPainter(&image).fillRect(0, 0, width / 3, height / 3, Qt::yellow);
    // With a null format, QImage::save picks the format from the file suffix.
    return image.save(path, format);
}

bool TransferFixture::runAndWait(WizardForm &wizard, int timeoutMs)
{
    // The spy exists before the click, so a run that finishes during the click itself is counted
    // rather than waited for.
    QSignalSpy done(&wizard, &WizardForm::runFinished);
    QTest::mouseClick(wizard.findChild<QPushButton *>(QStringLiteral("SB_Next")), Qt::LeftButton);
    return done.count() > 0 || done.wait(timeoutMs);
}

QStringList TransferFixture::logLines(QWidget &wizard, const char *memo)
{
    auto *m = wizard.findChild<QPlainTextEdit *>(QLatin1String(memo));
    // A missing log widget gives an empty list. Split keeps an empty last element after a trailing
    // newline.
    return m ? m->toPlainText().split(QLatin1Char('\n')) : QStringList();
}

QList<QVariantMap> TransferFixture::records(LibraryKind kind, const QStringList &fields)
{
    QList<QVariantMap> out;
    // Rows are read in rowid order from V_Lib or I_Lib, depending on kind.
    Statement keys(catalogue().EDB(),
        QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid")
            .arg(kind == LibraryKind::Video ? QStringLiteral("V_Lib") : QStringLiteral("I_Lib")));
    while (keys.step()) {
        QVariantMap row;
        for (const QString &f : fields)
            row.insert(f, field(kind, keys.integer(0), f));
        out.append(row);
    }
    return out;
}
