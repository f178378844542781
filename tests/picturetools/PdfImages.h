/*
 * Finds each image object in raw PDF bytes and reads its dictionary as text, from the nearest "<<"
 * before the subtype key up to the "stream" keyword. RGB pictures stored as DCT data go through
 * Qt's JPEG reader, and those stored as Flate data go through qUncompress. The decoded image with
 * the most pixels is kept.
 */
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRegularExpression>

// The largest colour picture in a PDF file as Qt's PDF writer stores it
// (DCT or Flate streams of 8-bit RGB), to check what a print put on a page.
inline QImage largestPdfImage(const QByteArray &pdf)
{
    QImage best;
    qsizetype at = 0;
    // Each search resumes at the previous stream keyword, so the same dictionary is never matched
    // twice.
    while ((at = pdf.indexOf("/Subtype /Image", at)) >= 0) {
        const qsizetype dictStart = pdf.lastIndexOf("<<", at);
        const qsizetype streamAt = pdf.indexOf("stream", at);
        if (dictStart < 0 || streamAt < 0)
            break;
        const QString dict = QString::fromLatin1(pdf.mid(dictStart, streamAt - dictStart));
        at = streamAt;
        // Skips the six letters of "stream" and then an optional CR and LF before the data.
        qsizetype dataStart = streamAt + 6;
        if (pdf.at(dataStart) == '\r')
            ++dataStart;
        if (pdf.at(dataStart) == '\n')
            ++dataStart;
        const qsizetype end = pdf.indexOf("endstream", dataStart);
        // Images that are not RGB are passed over; at has already moved on, so the loop still
        // advances.
        if (end < 0 || !dict.contains("/DeviceRGB"))
            continue;
        const QByteArray data = pdf.mid(dataStart, end - dataStart);
        const int w = QRegularExpression("/Width (\\d+)").match(dict).captured(1).toInt();
        const int h = QRegularExpression("/Height (\\d+)").match(dict).captured(1).toInt();
        QImage image;
        if (dict.contains("/DCTDecode")) {
            image = QImage::fromData(data, "JPEG");
        } else if (dict.contains("/FlateDecode") && w > 0 && h > 0) {
            // qUncompress wants a 4-byte big-endian expected length before the zlib data, so one
            // is built here. For example, 80 x 40 pixels gives 9600 bytes.
            const quint32 size = quint32(w) * quint32(h) * 3;
            QByteArray sized(4, '\0');
            sized[0] = char(size >> 24);
            sized[1] = char(size >> 16);
            sized[2] = char(size >> 8);
            sized[3] = char(size);
            const QByteArray raw = qUncompress(sized + data);
            // Only a stream that inflates to exactly width * height * 3 bytes is used. copy()
            // detaches the image from raw, which goes out of scope.
            if (raw.size() == qsizetype(size))
                image = QImage(reinterpret_cast<const uchar *>(raw.constData()), w, h, w * 3,
                    QImage::Format_RGB888)
                            .copy();
        }
        // A null best has zero area, so the first decoded image always wins. On a tie the earlier
        // image stays.
        if (!image.isNull()
            && qint64(image.width()) * image.height() > qint64(best.width()) * best.height())
            best = image;
    }
    // Null when no image could be decoded.
    return best;
}
