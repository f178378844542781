#pragma once

#include "pictures/scan/SaneTypes.h"

#include <atomic>
#include <functional>

// Scanning through SANE. Each call opens the library (and the device) for
// its own use and closes them again, so the calls may run on any worker
// thread; calls from several threads take turns. Nothing here blocks the
// user interface thread when run on a worker.
class SaneDevice {
public:
    // The scanners SANE finds, in the order it reports them.
    static QList<ScannerInfo> list(QString *error);
    static bool readOptions(const QString &device, ScannerOptions *options, QString *error);
    // One page. cancel is polled between reads; progress gets 0..100.
    static ScanOutcome scan(const QString &device, const ScanSettings &settings,
        const std::atomic_bool &cancel, const std::function<void(int)> &progress = {});
};
