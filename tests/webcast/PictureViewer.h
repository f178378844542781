#pragma once

#include <QImage>
#include <QList>
#include <QProcess>
#include <QString>

// A viewer that decodes the stream at an address the way a media player
// does (gst-launch-1.0: souphttpsrc → decodebin) and keeps the first count
// pictures as PNG files in a folder of its own. Runs beside the Qt loop,
// which must keep running for the server to answer.
class PictureViewer {
public:
    PictureViewer(const QString &url, const QString &folder, int count);
    ~PictureViewer();
    PictureViewer(const PictureViewer &) = delete;
    PictureViewer &operator=(const PictureViewer &) = delete;

    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // Has decoded all its pictures.
    bool succeeded() const;
    // The pictures written so far (at most count), in the order they were
    // decoded; one still being written is left out.
    QList<QImage> pictures() const;
    // What the viewer printed (its errors).
    QString output();
    // Waits with the Qt loop running until the viewer has its pictures (then
    // stops it) or ends; false when it has fewer.
    bool waitDone(int timeoutMs);

private:
    QStringList writtenFiles() const;

    QString m_folder;
    int m_count;
    QProcess m_process;
    QString m_output;
};

// The first picture a viewer decodes from the address (null when none),
// kept in a folder inside folder.
QImage firstPicture(const QString &url, const QString &folder, QString *output);
