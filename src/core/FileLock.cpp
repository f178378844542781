#include "core/FileLock.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

FileLock::FileLock(QString path)
    : m_path(std::move(path))
{
}

FileLock::~FileLock() { unlock(); }

FileLock::Result FileLock::tryLock()
{
    if (m_fd >= 0)
        return Result::Locked;
    const QByteArray name = QFile::encodeName(m_path);
    // Never through a link, and never handed on to programs we start.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_error = QStringLiteral("cannot open the lock file %1: %2")
                      .arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return Result::Failed;
    }
    int rc = 0;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK)
            return Result::Held;
        m_error = QStringLiteral("cannot lock %1: %2")
                      .arg(m_path, QString::fromLocal8Bit(std::strerror(why)));
        return Result::Failed;
    }
    // The holder's process number, for whoever looks; the lock itself does
    // not depend on it.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, pid.constData(), size_t(pid.size()), 0);
    m_fd = fd;
    return Result::Locked;
}

void FileLock::unlock()
{
    if (m_fd < 0)
        return;
    // The file stays: removing it could let two processes lock two
    // different files of the same name.
    ::close(m_fd);
    m_fd = -1;
}
