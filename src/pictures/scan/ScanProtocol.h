#pragma once

#include "pictures/scan/SaneTypes.h"

#include <QByteArray>
#include <QCborMap>

// The conversation between the program and its scanning program
// (framewarden-scan), which runs the SANE session in a process of its own so
// that a scanner that hangs can be ended without harm.
//
// Every message is a frame: four bytes of length (big-endian) and a CBOR map
// of that length whose "t" names the message. The scanning program starts
// with "hello" {v} and then reads one request:
//   "list"                               -> "devices" {list: [{name, label}]}
//   "options" {device}                   -> "options" {...}
//   "scan" {device, settings, folder}    -> "progress" {p}* then "page"
//                                           {file, w, h, bpl} or "cancelled"
// Any request may end in "error" {text}. During a scan the program may send
// "cancel"; closing the scanning program's input means the same. A page's
// pixels (RGB32 rows) go into a file in the folder the request names, which
// is complete once the "page" message arrives.
namespace ScanProtocol {

constexpr int version = 1;
// Larger frames are never sent: page data travels in files.
constexpr qsizetype maxFrame = 1 << 20;

QByteArray frame(const QCborMap &message);
QCborMap message(const char *type);
QString type(const QCborMap &message);

QCborMap fromSettings(const ScanSettings &settings);
ScanSettings toSettings(const QCborMap &map);
QCborMap fromOptions(const ScannerOptions &options);
ScannerOptions toOptions(const QCborMap &map);
QCborMap fromDevices(const QList<ScannerInfo> &devices);
QList<ScannerInfo> toDevices(const QCborMap &map);

// Splits a byte stream into messages.
class FrameReader {
public:
    enum class Next { None, Message, Broken };

    void add(const QByteArray &bytes) { m_buffer.append(bytes); }
    // The next whole message, None while one is incomplete, Broken for a
    // length beyond maxFrame or bytes that are not a CBOR map (the stream
    // cannot be trusted after that).
    Next next(QCborMap *out);

private:
    QByteArray m_buffer;
    bool m_broken = false;
};

} // namespace ScanProtocol
