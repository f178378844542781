#pragma once

#include "capture/FrameCapture.h"

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class Cursor;

// Files a scanned page: a JPEG (quality 100, progressive) "i" + stamp +
// ".JPG" in the picture folder's day folder and its I_Lib record. A second
// page within the same second takes the next free stamp, so names and IDs
// stay distinct.
class ScanFiler {
public:
    struct Result {
        QString errorKey; // "MSG0049": the day folder cannot be made
        QString errorText; // another failure, as plain text
        QString file;
        qint64 key = -1; // the new record's key
        bool ok() const { return errorKey.isEmpty() && errorText.isEmpty(); }
    };

    explicit ScanFiler(Cursor &pictureLibrary);

    void setClock(std::function<QDateTime()> clock) { m_capture.setClock(std::move(clock)); }
    void setThumbnailSize(QSize size) { m_capture.setThumbnailSize(size); }

    // description: the text of MSG0114; category: where the record goes.
    Result file(const QImage &page, const QString &pictureFolder, const QString &description,
        const QString &category);

private:
    Cursor &m_library;
    FrameCapture m_capture; // the same files and records as a captured frame
};
