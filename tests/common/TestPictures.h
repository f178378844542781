#pragma once

#include <QByteArray>
#include <QColor>

// Pictures for filling library records in tests and benchmarks.
namespace testpictures {

// A flat picture of the thumbnail size (83 × 62), as PNG bytes.
QByteArray thumbnailPng(const QColor &colour);

} // namespace testpictures
