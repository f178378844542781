#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Library thumbnails: the picture resampled with a fast linear filter to the
// grid's thumbnail size, stored encoded in the record.
namespace Thumbnail {

constexpr QSize kLibrarySize { 83, 42 };

QImage scaled(const QImage &picture, QSize size = kLibrarySize);
QByteArray encoded(const QImage &thumbnail);

} // namespace Thumbnail
