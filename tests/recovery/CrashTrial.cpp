/*
 * Drives the program as a separate process, first to kill it while it records and then to check
 * what a restart does with the killed recordings. run writes capture settings and starts a
 * recording with -StartRec. It learns the output file by polling status through --remote, sends
 * SIGKILL a set time after the file grows past its headers, and decodes what is left.
 * restartAndRecover starts the program without recording, polls the catalogue until the recording
 * rows are complete, then quits it through --remote.
 */
#include "CrashTrial.h"

#include "TestProgramFolder.h"
#include "capture/engine/RecordingRepair.h"
#include "core/DatabasePassword.h"
#include "core/IniFile.h"
#include "database/Catalogue.h"
#include "database/Cursor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>

// The folder always ends in a slash because file names such as config.ini and Data are appended to
// it directly.
CrashTrial::CrashTrial(const QString &folder, bool wmv)
    : m_folder(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'))
    , m_wmv(wmv)
{
}

QString CrashTrial::program()
{
    return QDir(TestProgramFolder::templatePath()).filePath(QStringLiteral("framewarden"));
}

QString CrashTrial::remote(const QString &command) const
{
    // A second instance started with --remote carries the command; its trimmed standard output is
    // the answer, and after 60 s it is killed and whatever it printed so far is returned.
    QProcess p;
    p.start(program(), { "--program-folder", m_folder, "--remote", command });
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void CrashTrial::writeSettings() const
{
    // Sets four capture keys in the loaded config.ini: a 320 by 240 picture at 15 frames a second,
    // and WM9 from the wmv flag.
    IniFile ini(m_folder + QStringLiteral("config.ini"));
    ini.load();
    const QString capture = QStringLiteral("CAPTURE SETTING");
    ini.writeString(capture, QStringLiteral("Screen X"), QStringLiteral("320"));
    ini.writeString(capture, QStringLiteral("Screen Y"), QStringLiteral("240"));
    ini.writeString(capture, QStringLiteral("Frame Rate"), QStringLiteral("15"));
    ini.writeBool(capture, QStringLiteral("WM9"), m_wmv);
    ini.save();
}

namespace {

// More than the headers of an AVI or WMV file.
constexpr qint64 kHeaderBytes = 16 * 1024;

QString fileOf(const QString &status)
{
    // Takes the text between " file=" and " length=", where 6 is the length of " file=". For
    // "recording=yes file=/tmp/a.avi length=3" it gives /tmp/a.avi; a line lacking either key, or
    // with length first, gives an empty string.
    const int at = status.indexOf(QLatin1String(" file="));
    const int end = status.indexOf(QLatin1String(" length="));
    if (at < 0 || end < at)
        return {};
    return status.mid(at + 6, end - at - 6);
}

} // namespace

CrashTrial::Result CrashTrial::run(int killAfterMs)
{
    Result result;
    writeSettings();
    QProcess app;
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(program(), { "-StartRec", "--program-folder", m_folder });
    if (!app.waitForStarted(10000)) {
        result.error = QStringLiteral("The program does not start.");
        return result;
    }
    // The recording counts from the moment its file first holds pictures
    // beyond the headers: what the encoder has not produced yet is not the
    // crash's loss (on a busy machine the encoders take a while to start).
    QElapsedTimer clock;
    clock.start();
    // Both waits share one 120 s budget on the same clock; a status without recording=yes is asked
    // again after 200 ms.
    while (clock.elapsed() < 120000 && result.file.isEmpty()) {
        const QString status = remote(QStringLiteral("status"));
        if (status.contains(QLatin1String("recording=yes")))
            result.file = fileOf(status);
        else
            QThread::msleep(200);
    }
    qint64 startedAt = -1;
    while (!result.file.isEmpty() && clock.elapsed() < 120000) {
        // Polling every 20 ms fixes the start to within about that much.
        if (QFileInfo(result.file).size() > kHeaderBytes) {
            startedAt = clock.elapsed();
            break;
        }
        QThread::msleep(20);
    }
    if (startedAt < 0) {
        app.kill();
        app.waitForFinished();
        result.error = QStringLiteral("The recording did not start.");
        return result;
    }
    // The 5 ms steps put the kill at most a few milliseconds past killAfterMs, and recordedMs uses
    // the measured time, not the requested one.
    while (clock.elapsed() < startedAt + killAfterMs)
        QThread::msleep(5);
    const qint64 killedAt = clock.elapsed();
    ::kill(static_cast<pid_t>(app.processId()), SIGKILL);
    app.waitForFinished(30000);
    result.recordedMs = killedAt - startedAt;
    const MediaCheck check = RecordingRepair::decode(result.file);
    result.decodedMs = check.lengthMs;
    result.ok = check.decodes;
    if (!result.ok)
        result.error = QStringLiteral("The killed recording %1 (%2 bytes) does not decode: %3")
                           .arg(result.file)
                           .arg(QFileInfo(result.file).size())
                           .arg(check.error);
    return result;
}

bool CrashTrial::restartAndRecover(QStringList *lengths, QStringList *descriptions, QString *error)
{
    QProcess app;
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(program(), { "--program-folder", m_folder });
    if (!app.waitForStarted(10000)) {
        *error = QStringLiteral("The program does not start.");
        return false;
    }
    IniFile settings(m_folder + QStringLiteral("config.ini"));
    settings.load();
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    // Polls once a second for up to 300 s; both lists are cleared on every pass, so the caller
    // gets only the last pass's rows.
    while (!done && clock.elapsed() < 300000) {
        QThread::msleep(1000);
        lengths->clear();
        descriptions->clear();
        Catalogue catalogue;
        // A non-empty string from open counts as failure, and the next pass tries again, as it
        // does when V_Lib does not open.
        if (!catalogue
                 .open(m_folder + QStringLiteral("Data"), DatabasePassword::fromSettings(settings))
                 .isEmpty())
            continue;
        Cursor &kt = catalogue.KT();
        kt.setTableName(QStringLiteral("V_Lib"));
        if (!kt.open())
            continue;
        done = true;
        for (kt.first(); !kt.eof(); kt.next()) {
            const QString length = kt.value(QStringLiteral("Length")).toString();
            const QString description = kt.value(QStringLiteral("Descp")).toString();
            lengths->append(length);
            descriptions->append(description);
            // A Captured Video File row without a length keeps the polling going.
            if (length.isEmpty() && description == QLatin1String("Captured Video File"))
                done = false;
        }
        kt.close();
    }
    const QString quit = remote(QStringLiteral("quit"));
    if (!app.waitForFinished(60000)) {
        app.kill();
        app.waitForFinished();
    }
    if (!done)
        *error = QStringLiteral("The records were not completed in time.");
    return done;
}
