/*
 * Builds and reads the length-prefixed CBOR messages exchanged with the scanning program. frame
 * adds the prefix. message and type set and read "t". Each from/to pair turns settings, options or
 * device lists into maps and back, with missing keys reading as defaults. FrameReader cuts a byte
 * stream back into maps.
 */
#include "pictures/scan/ScanProtocol.h"

#include <QCborArray>
#include <QCborValue>
#include <QtEndian>

namespace ScanProtocol {

namespace {

// A rectangle travels as [left, top, right, bottom].
QCborArray fromRect(const QRectF &r)
{
    return { r.left(), r.top(), r.right(), r.bottom() };
}

QRectF toRect(const QCborValue &value)
{
    const QCborArray a = value.toArray();
    // Anything but four elements, a missing key included, reads back as an empty rectangle.
    if (a.size() != 4)
        return {};
    return QRectF(
        QPointF(a[0].toDouble(), a[1].toDouble()), QPointF(a[2].toDouble(), a[3].toDouble()));
}

} // namespace

QByteArray frame(const QCborMap &message)
{
    const QByteArray body = message.toCborValue().toCbor();
    QByteArray out(4, '\0');
    // The prefix is the body length in big-endian order; a 300-byte body gets 00 00 01 2C.
    qToBigEndian(quint32(body.size()), out.data());
    return out + body;
}

QCborMap message(const char *type)
{
    QCborMap m;
    m.insert(QStringLiteral("t"), QString::fromLatin1(type));
    return m;
}

QString type(const QCborMap &message)
{
    return message.value(QStringLiteral("t")).toString();
}

QCborMap fromSettings(const ScanSettings &s)
{
    QCborMap m;
    // Zero resolution and an empty mode are sent as they are, so the receiving side also keeps the
    // device's own values.
    m.insert(QStringLiteral("resolution"), s.resolution);
    m.insert(QStringLiteral("mode"), s.mode);
    // An invalid area is left out; it reads back as an empty rectangle, which leaves the device's
    // area alone.
    if (s.area.isValid())
        m.insert(QStringLiteral("area"), fromRect(s.area));
    m.insert(QStringLiteral("preview"), s.preview);
    return m;
}

ScanSettings toSettings(const QCborMap &m)
{
    ScanSettings s;
    s.resolution = int(m.value(QStringLiteral("resolution")).toInteger());
    s.mode = m.value(QStringLiteral("mode")).toString();
    s.area = toRect(m.value(QStringLiteral("area")));
    s.preview = m.value(QStringLiteral("preview")).toBool();
    return s;
}

QCborMap fromOptions(const ScannerOptions &o)
{
    QCborArray resolutions;
    for (int dpi : o.resolutions)
        resolutions.append(dpi);
    QCborMap m;
    m.insert(QStringLiteral("resolutions"), resolutions);
    m.insert(QStringLiteral("resolution"), o.resolution);
    m.insert(QStringLiteral("modes"), QCborArray::fromStringList(o.modes));
    m.insert(QStringLiteral("mode"), o.mode);
    // The current area is sent only together with a valid largest area.
    if (o.maxArea.isValid()) {
        m.insert(QStringLiteral("maxArea"), fromRect(o.maxArea));
        m.insert(QStringLiteral("area"), fromRect(o.area));
    }
    m.insert(QStringLiteral("hasPreview"), o.hasPreview);
    return m;
}

ScannerOptions toOptions(const QCborMap &m)
{
    ScannerOptions o;
    for (const QCborValue &v : m.value(QStringLiteral("resolutions")).toArray())
        o.resolutions << int(v.toInteger());
    o.resolution = int(m.value(QStringLiteral("resolution")).toInteger());
    for (const QCborValue &v : m.value(QStringLiteral("modes")).toArray())
        o.modes << v.toString();
    o.mode = m.value(QStringLiteral("mode")).toString();
    o.maxArea = toRect(m.value(QStringLiteral("maxArea")));
    o.area = toRect(m.value(QStringLiteral("area")));
    o.hasPreview = m.value(QStringLiteral("hasPreview")).toBool();
    return o;
}

QCborMap fromDevices(const QList<ScannerInfo> &devices)
{
    QCborArray list;
    for (const ScannerInfo &d : devices) {
        QCborMap entry;
        entry.insert(QStringLiteral("name"), d.name);
        entry.insert(QStringLiteral("label"), d.label);
        list.append(entry);
    }
    QCborMap m = message("devices");
    m.insert(QStringLiteral("list"), list);
    return m;
}

QList<ScannerInfo> toDevices(const QCborMap &m)
{
    QList<ScannerInfo> out;
    for (const QCborValue &v : m.value(QStringLiteral("list")).toArray()) {
        const QCborMap entry = v.toMap();
        ScannerInfo info { entry.value(QStringLiteral("name")).toString(),
            entry.value(QStringLiteral("label")).toString() };
        // Entries without a name are dropped.
        if (!info.name.isEmpty())
            out << info;
    }
    return out;
}

// Yields at most one message per call, so callers loop until None.
FrameReader::Next FrameReader::next(QCborMap *out)
{
    if (m_broken)
        return Next::Broken;
    if (m_buffer.size() < 4)
        return Next::None;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    // The length is checked before waiting for the body, so an oversized prefix breaks the stream
    // at once instead of piling up bytes.
    if (length > quint32(maxFrame)) {
        m_broken = true;
        return Next::Broken;
    }
    // A length of 100 needs 104 bytes in the buffer before anything is parsed.
    if (m_buffer.size() < 4 + qsizetype(length))
        return Next::None;
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(m_buffer.mid(4, length), &error);
    // The frame is removed even when its body fails to parse; the stream is then marked broken,
    // and every later call returns Broken.
    m_buffer.remove(0, 4 + length);
    if (error.error != QCborError::NoError || !value.isMap()) {
        m_broken = true;
        return Next::Broken;
    }
    *out = value.toMap();
    return Next::Message;
}

} // namespace ScanProtocol
