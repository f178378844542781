/*
 * Support code for the online tests: starts local SMTP and HTTP servers as python3 child
 * processes, and reads and writes the send list and plain files. TestSmtpServer starts a script
 * that writes each received message as a JSON file into a temporary folder and prints its port as
 * the first line on stdout; messages() reads those files back. TestHttpServer serves a folder on a
 * free port and treats the server as ready once it accepts a connection. Both server classes stop
 * their process when destroyed. The OnlineTest helpers open the List table of the ET_SNT cursor in
 * Data/SYSSNT.DAT with the built-in password.
 */
#include "OnlineFixture.h"

#include "core/DatabasePassword.h"
#include "database/Cursor.h"
#include "database/Database.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

QString script(const char *name)
{
    // Builds the path of a helper script under the tests/online source folder.
    return TestProgramFolder::sourcePath() + QStringLiteral("/tests/online/") + QLatin1String(name);
}

int freePort()
{
    // Listening on port 0 lets the system pick a free port; the probe closes when it goes out of
    // scope, which leaves the port for the child process.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

void stop(QProcess &p)
{
    // Ends the process gently, waiting up to 5 s, then kills it and waits up to 2 s more.
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(2000);
    }
}

// Builds a small solid PNG to use as the icon for send-list records.
QByteArray thumbnail()
{
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

bool openList(const TestProgramFolder &folder, Database &db)
{
    return db.open(folder.filePath(QStringLiteral("Data/SYSSNT.DAT")), DatabasePassword::builtIn());
}

} // namespace

TestSmtpServer::TestSmtpServer(const QString &user, const QString &password)
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral("/usr/bin/python3"),
        { script("smtp_server.py"), QStringLiteral("--out"), m_out.path(), QStringLiteral("--user"),
            user, QStringLiteral("--password"), password, QStringLiteral("--lifetime"),
            QStringLiteral("120") });
    // If the process does not start or prints nothing in time, its stderr is kept in m_error and
    // m_port is left unset.
    if (!m_process.waitForStarted(10000) || !m_process.waitForReadyRead(20000)) {
        m_error = QString::fromLocal8Bit(m_process.readAllStandardError());
        return;
    }
    // The script's first stdout line holds its port number.
    m_port = m_process.readLine().trimmed().toInt();
}

TestSmtpServer::~TestSmtpServer()
{
    stop(m_process);
}

QList<QJsonObject> TestSmtpServer::messages() const
{
    QList<QJsonObject> out;
    QDir dir(m_out.path());
    const QStringList names
        = dir.entryList({ QStringLiteral("message*.json") }, QDir::Files, QDir::Name);
    for (const QString &n : names)
        out << QJsonDocument::fromJson(OnlineTest::readFile(dir.filePath(n))).object();
    return out;
}

TestHttpServer::TestHttpServer(const QString &folder)
{
    const int port = freePort();
    // timeout(1) ends the server even if this test is killed.
    m_process.start(QStringLiteral("timeout"),
        { QStringLiteral("120"), QStringLiteral("/usr/bin/python3"), QStringLiteral("-m"),
            QStringLiteral("http.server"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
            QStringLiteral("--directory"), folder, QString::number(port) });
    if (!m_process.waitForStarted(10000))
        return;
    // Ready once it accepts a connection.
    for (int i = 0; i < 100; ++i) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (s.waitForConnected(200)) {
            m_port = port;
            return;
        }
        QThread::msleep(100);
    }
}

TestHttpServer::~TestHttpServer()
{
    stop(m_process);
}

QString TestHttpServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

bool OnlineTest::writeSendList(const TestProgramFolder &folder, const QStringList &files)
{
    Database db;
    if (!openList(folder, db))
        return false;
    Cursor list(db, QStringLiteral("ET_SNT"));
    list.setTableName(QStringLiteral("List"));
    // All existing rows are removed first, so on success the list holds exactly the given files in
    // the given order.
    if (!list.open() || !list.removeAll())
        return false;
    for (const QString &f : files) {
        list.append();
        list.setValue(QStringLiteral("Icon"), thumbnail());
        list.setValue(QStringLiteral("File"), f);
        // Stops at the first failed post, leaving the rows written so far.
        if (!list.post())
            return false;
    }
    return true;
}

QStringList OnlineTest::sendListFiles(const TestProgramFolder &folder)
{
    QStringList out;
    Database db;
    if (!openList(folder, db))
        return out;
    Cursor list(db, QStringLiteral("ET_SNT"));
    list.setTableName(QStringLiteral("List"));
    if (!list.open())
        return out;
    // Reads only the File field of each record, in key order.
    for (int i = 0; i < list.recordCount(); ++i)
        out << list.record(list.keyAt(i), { QStringLiteral("File") })
                   .value(QStringLiteral("File"))
                   .toString();
    return out;
}

bool OnlineTest::writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates the parent folders first; the result is true only if every byte was written.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray OnlineTest::readFile(const QString &path)
{
    QFile f(path);
    // An unreadable file gives the same empty result as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray OnlineTest::randomBytes(int size)
{
    QByteArray out(size, '\0');
    for (char &c : out)
        c = char(QRandomGenerator::global()->bounded(256));
    return out;
}
