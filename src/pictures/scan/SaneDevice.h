#pragma once

#include "pictures/scan/SaneTypes.h"

#include <atomic>
#include <functional>

// Scanning through SANE. Each call opens the library (and the device) for
// its own use and closes them again; calls from several threads take turns.
// SANE backends run inside the calling process and some of them can block
// for ever when a scanner fails, so the program itself only calls this
// through its scanning program (ScanSession).
class SaneDevice {
public:
    // The scanners SANE finds, in the order it reports them.
    static QList<ScannerInfo> list(QString *error);
    static bool readOptions(const QString &device, ScannerOptions *options, QString *error);
    // One page. cancel is polled between reads; progress gets 0..100 after
    // each read. deliver gets the outcome while the device is still open:
    // ending the scan and closing the device come after it, and those are
    // the calls some backends never return from.
    static void scan(const QString &device, const ScanSettings &settings,
        const std::atomic_bool &cancel, const std::function<void(int)> &progress,
        const std::function<void(const ScanOutcome &)> &deliver);
};
