#pragma once

#include "TestProgramFolder.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The test mail server (aiosmtpd through /usr/bin/python3) on a free port of
// 127.0.0.1; it stops with this object, or by itself after two minutes.
class TestSmtpServer {
public:
    TestSmtpServer(const QString &user, const QString &password);
    ~TestSmtpServer();
    bool isRunning() const { return m_port > 0; }
    int port() const { return m_port; }
    QString errorText() const { return m_error; }
    // The messages received so far, parsed by Python's email package.
    QList<QJsonObject> messages() const;

private:
    QProcess m_process;
    QTemporaryDir m_out;
    int m_port = 0;
    QString m_error;
};

// A local web server (python3 -m http.server) serving a folder on a free
// port of 127.0.0.1; it stops with this object, or by itself after a time.
class TestHttpServer {
public:
    explicit TestHttpServer(const QString &folder);
    ~TestHttpServer();
    bool isRunning() const { return m_port > 0; }
    QString url() const; // ends in '/'

private:
    QProcess m_process;
    int m_port = 0;
};

namespace OnlineTest {
// Rows of the send list of folder's database (Data/SYSSNT.DAT).
bool writeSendList(const TestProgramFolder &folder, const QStringList &files);
QStringList sendListFiles(const TestProgramFolder &folder);
bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
QByteArray randomBytes(int size);
} // namespace OnlineTest
