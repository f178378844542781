#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// Small media files as other programs write them, made at test time with
// GStreamer's own encoders and muxers.
struct CorpusFile {
    QString name;
    bool playable = true;
    bool video = true;
    int width = 0;
    int height = 0;
    qint64 lengthMs = 0; // about; 0 for files that do not play
};

namespace MediaCorpus {
// Writes every file of the corpus into folder; the list says what each holds.
// Files that cannot be made on this machine (a missing encoder) are left out
// and named in skipped.
QList<CorpusFile> write(const QString &folder, QStringList *skipped);
// Runs a gst-launch style description with %1 as the output file.
bool make(const QString &description, const QString &fileName, QString *error);
} // namespace MediaCorpus

Q_DECLARE_METATYPE(CorpusFile)
