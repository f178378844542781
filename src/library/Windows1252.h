#pragma once

#include <QByteArray>
#include <QString>

// The single-byte character set of the tree files' node texts. Bytes 0x80 to
// 0x9F carry the typographic characters of that set (euro sign, quotes,
// dashes...); the five bytes it leaves undefined stand for the control
// characters of the same number, so every byte reads and writes back as it was.
namespace Windows1252 {

QString decode(const QByteArray &bytes);
// Characters outside the set become '?'; lossless is false when any did.
QByteArray encode(const QString &text, bool *lossless = nullptr);

} // namespace Windows1252
