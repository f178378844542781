#pragma once

#include "capture/CaptureNames.h"

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class Cursor;

// Stores a still frame as a library picture: a JPEG (quality 100,
// progressive) "i" + stamp + ".JPG" in the picture folder's day folder, and
// an I_Lib record in " INBOX" with its thumbnail. Used by the recorder's and
// the player's "Capture Frame" and by motion detection.
//
//   FrameCapture capture(catalogue.KT_ILIB());
//   const auto r = capture.store(frame, description, pictureFolder);
//   if (!r.errorKey.isEmpty()) show(r.errorKey); else if (!r.errorText.isEmpty())
//   show(r.errorText);
class FrameCapture {
public:
    struct Result {
        QString errorKey; // "MSG0049": the day folder cannot be made
        QString errorText; // another failure, as plain text
        QString file;
        QImage thumbnail;
        bool ok() const { return errorKey.isEmpty() && errorText.isEmpty(); }
    };

    explicit FrameCapture(Cursor &pictureLibrary);

    // The clock (tests set their own) and the thumbnail size.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    void setThumbnailSize(QSize size) { m_thumbnailSize = size; }

    // category: where the record goes; empty for " INBOX".
    Result store(const QImage &frame, const QString &description, const QString &pictureFolder,
        const QString &category = {});

    static bool saveJpeg(const QImage &picture, const QString &file, QString *error);

private:
    bool appendRecord(const CaptureNames &names, const QImage &frame, const QImage &thumbnail,
        const QString &description, const QString &category);

    Cursor &m_library;
    std::function<QDateTime()> m_clock;
    QSize m_thumbnailSize;
};
