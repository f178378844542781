#include "PictureViewer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTest>

PictureViewer::PictureViewer(const QString &url, const QString &folder, int count)
    : m_folder(folder)
    , m_count(count)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Only the picture is taken (videoconvert links to the video stream).
    // The viewer watches until it is stopped (waitDone) or the stream ends:
    // an "identity eos-after=N" would end it after N - 1 pictures, one short.
    m_process.start(QStringLiteral("gst-launch-1.0"),
        { QStringLiteral("-q"), QStringLiteral("souphttpsrc"), QStringLiteral("location=") + url,
            QStringLiteral("!"), QStringLiteral("decodebin"), QStringLiteral("name=d"),
            QStringLiteral("d."), QStringLiteral("!"), QStringLiteral("videoconvert"),
            QStringLiteral("!"), QStringLiteral("pngenc"), QStringLiteral("!"),
            QStringLiteral("multifilesink"),
            QStringLiteral("location=") + folder + QStringLiteral("/%05d.png") });
}

PictureViewer::~PictureViewer()
{
    if (running()) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

bool PictureViewer::succeeded() const
{
    return pictures().size() >= m_count;
}

QStringList PictureViewer::writtenFiles() const
{
    QStringList names
        = QDir(m_folder).entryList({ QStringLiteral("*.png") }, QDir::Files, QDir::Name);
    // The newest file may still be being written.
    if (running() && !names.isEmpty())
        names.removeLast();
    return names;
}

QList<QImage> PictureViewer::pictures() const
{
    QList<QImage> out;
    for (const QString &name : writtenFiles().mid(0, m_count))
        out << QImage(m_folder + QLatin1Char('/') + name);
    return out;
}

QString PictureViewer::output()
{
    m_output += QString::fromUtf8(m_process.readAll());
    if (running())
        return m_output;
    // Whether it ended by itself (the stream ended) or was stopped.
    return m_output
        + QStringLiteral(" [viewer ended: %1, exit code %2]")
              .arg(m_process.exitStatus() == QProcess::NormalExit ? QStringLiteral("by itself")
                                                                  : QStringLiteral("stopped"))
              .arg(m_process.exitCode());
}

bool PictureViewer::waitDone(int timeoutMs)
{
    // Some streams go on after the viewer's end of stream: it is stopped
    // once it has its pictures.
    const QDeadlineTimer deadline(timeoutMs);
    while (running() && writtenFiles().size() < m_count && !deadline.hasExpired())
        QTest::qWait(50);
    if (running()) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
    return succeeded();
}

QImage firstPicture(const QString &url, const QString &folder, QString *output)
{
    PictureViewer viewer(url, folder + QStringLiteral("/first-picture"), 1);
    viewer.waitDone(40000);
    *output = viewer.output();
    const QList<QImage> pictures = viewer.pictures();
    return pictures.isEmpty() ? QImage() : pictures.first();
}
