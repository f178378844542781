#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// A scanner as SANE lists it.
struct ScannerInfo {
    QString name; // what sane_open takes, e.g. "test:0"
    QString label; // vendor and model for the user
};

// What a scanner offers, read from its options.
struct ScannerOptions {
    QList<int> resolutions; // dpi; empty when the device has no choice
    int resolution = 0;
    QStringList modes; // colour modes ("Color", "Gray", ...)
    QString mode;
    QRectF maxArea; // millimetres; empty when the area cannot be chosen
    QRectF area;
    bool hasPreview = false;
};

// What the user chose for one scan. Zero or empty values keep the
// device's own setting.
struct ScanSettings {
    int resolution = 0;
    QString mode;
    QRectF area;
    bool preview = false;
};

// The end of a scan: a picture, a cancellation, or an error: the scanner's
// own words (error) or, when the scanning program itself failed, the key of
// the message that says so (errorKey).
struct ScanOutcome {
    QImage image;
    bool cancelled = false;
    QString error;
    QString errorKey;
    bool ok() const { return !image.isNull(); }
    bool failed() const { return !error.isEmpty() || !errorKey.isEmpty(); }
};

// What one run of the scanning program gave back: the scanner list, a
// scanner's options or a page, each with the outcome.
struct ScanReply {
    QList<ScannerInfo> devices;
    ScannerOptions options;
    ScanOutcome outcome;
};
