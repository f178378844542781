/*
 * Ties SANE's setup to object lifetimes. SaneLibrary holds a process-wide mutex for its whole life
 * and calls sane_exit only if sane_init succeeded. SaneHandle opens a device through such a
 * library and on destruction cancels an unfinished scan, then closes it. A handle must be
 * destroyed before its library.
 */
#include "pictures/scan/SaneHandles.h"

namespace {

// SANE keeps its state per process: one init/exit pair at a time.
QMutex &libraryMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

SaneLibrary::SaneLibrary()
    : m_lock(&libraryMutex())
{
    SANE_Int version = 0;
    m_status = sane_init(&version, nullptr);
}

SaneLibrary::~SaneLibrary()
{
    if (m_status == SANE_STATUS_GOOD)
        sane_exit();
}

QString SaneLibrary::errorText() const
{
    return QString::fromUtf8(sane_strstatus(m_status));
}

SaneHandle::SaneHandle(const SaneLibrary &library, const QString &device)
{
    // Without a working library the handle stays null and openStatus reports SANE_STATUS_INVAL.
    if (!library.ok())
        return;
    const QByteArray name = device.toUtf8();
    m_status = sane_open(name.constData(), &m_handle);
    if (m_status != SANE_STATUS_GOOD)
        m_handle = nullptr;
}

SaneHandle::~SaneHandle()
{
    if (!m_handle)
        return;
    if (m_scanning)
        sane_cancel(m_handle);
    sane_close(m_handle);
}
