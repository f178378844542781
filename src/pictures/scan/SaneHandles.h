#pragma once

#include <QMutex>
#include <QString>

#include <sane/sane.h>

// RAII for SANE: the library (sane_init/sane_exit, one user at a time) and
// an open device (sane_open/sane_close, sane_cancel when a scan is
// unfinished).
class SaneLibrary {
public:
    SaneLibrary();
    ~SaneLibrary();
    SaneLibrary(const SaneLibrary &) = delete;
    SaneLibrary &operator=(const SaneLibrary &) = delete;

    bool ok() const { return m_status == SANE_STATUS_GOOD; }
    QString errorText() const;

private:
    QMutexLocker<QMutex> m_lock;
    SANE_Status m_status;
};

class SaneHandle {
public:
    SaneHandle(const SaneLibrary &library, const QString &device);
    ~SaneHandle();
    SaneHandle(const SaneHandle &) = delete;
    SaneHandle &operator=(const SaneHandle &) = delete;

    bool ok() const { return m_handle != nullptr; }
    SANE_Handle get() const { return m_handle; }
    SANE_Status openStatus() const { return m_status; }
    // Marks a scan as started; the destructor cancels it unless finished.
    void setScanning(bool scanning) { m_scanning = scanning; }

private:
    SANE_Handle m_handle = nullptr;
    SANE_Status m_status = SANE_STATUS_INVAL;
    bool m_scanning = false;
};
