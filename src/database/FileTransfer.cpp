#include "database/FileTransfer.h"

#include "core/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Large steps for the kernel's copy, so progress and cancelling stay prompt.
constexpr qint64 kKernelStep = 64LL << 20;
constexpr qint64 kBufferBytes = 1 << 20;

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString systemError(const QString &file, int code)
{
    return QStringLiteral("%1: %2").arg(file, QString::fromLocal8Bit(std::strerror(code)));
}

// Copies everything from in to out, whose file positions are both at 0.
// Returns 0 or the errno of the failure; a cancel gives ECANCELED.
class ByteCopy {
public:
    ByteCopy(
        int in, int out, const FileTransfer::Progress &progress, const std::atomic<bool> *cancel)
        : m_in(in)
        , m_out(out)
        , m_progress(progress)
        , m_cancel(cancel)
    {
    }

    int run()
    {
        const int rc = inKernel();
        return rc == EXDEV || rc == ENOSYS || rc == EINVAL || rc == EOPNOTSUPP ? throughBuffer()
                                                                               : rc;
    }
    qint64 done() const { return m_done; }

private:
    bool cancelled() const { return m_cancel && m_cancel->load(); }
    void advance(qint64 n)
    {
        m_done += n;
        if (m_progress)
            m_progress(m_done);
    }

    int inKernel()
    {
        for (;;) {
            if (cancelled())
                return ECANCELED;
            const ssize_t n = ::copy_file_range(m_in, nullptr, m_out, nullptr, kKernelStep, 0);
            if (n == 0)
                return 0;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                // The plain way goes on from where this stopped.
                return errno;
            }
            advance(n);
        }
    }

    int throughBuffer()
    {
        std::vector<char> buffer(kBufferBytes);
        for (;;) {
            if (cancelled())
                return ECANCELED;
            const ssize_t n = ::read(m_in, buffer.data(), buffer.size());
            if (n == 0)
                return 0;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            for (ssize_t at = 0; at < n;) {
                const ssize_t w = ::write(m_out, buffer.data() + at, size_t(n - at));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0)
                    return w < 0 ? errno : EIO;
                at += w;
            }
            advance(n);
        }
    }

    int m_in;
    int m_out;
    const FileTransfer::Progress &m_progress;
    const std::atomic<bool> *m_cancel;
    qint64 m_done = 0;
};

} // namespace

bool FileTransfer::copy(const QString &from, const QString &to, QString *error,
    const Progress &progress, const std::atomic<bool> *cancel, Durability durability)
{
    if (QFileInfo::exists(to))
        return fail(error, QStringLiteral("%1 exists").arg(to));
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("%1: %2").arg(from, in.errorString()));
    const QString part = to + QStringLiteral(".part");
    QFile::remove(part);
    // The copy is the user's alone until it is complete; then it takes the
    // permissions of the original. The new file is empty already: opening it
    // to write (which truncates) would make ext4 push the whole copy to the
    // disk when it is closed, as it does for a file rewritten in place.
    QFile out(part);
    if (!PrivateFiles::createEmpty(part) || !out.open(QIODevice::ReadWrite))
        return fail(error, QStringLiteral("%1: %2").arg(to, out.errorString()));
    ByteCopy bytes(in.handle(), out.handle(), progress, cancel);
    const int rc = bytes.run();
    QString reason;
    if (rc == ECANCELED)
        reason = QStringLiteral("cancelled");
    else if (rc != 0)
        reason = systemError(to, rc);
    else if (durability == Durability::Synced && ::fsync(out.handle()) != 0)
        reason = systemError(to, errno);
    else if (bytes.done() != in.size())
        reason = QStringLiteral("%1: short copy").arg(to);
    out.close();
    if (reason.isEmpty() && !out.setPermissions(in.permissions()))
        reason = QStringLiteral("%1: %2").arg(to, out.errorString());
    if (reason.isEmpty() && !QFile::rename(part, to))
        reason = QStringLiteral("%1: cannot rename into place").arg(to);
    if (!reason.isEmpty()) {
        QFile::remove(part);
        return fail(error, reason);
    }
    return true;
}

bool FileTransfer::move(const QString &from, const QString &to, QString *error)
{
    if (QFileInfo::exists(to))
        return fail(error, QStringLiteral("%1 exists").arg(to));
    if (!QFileInfo(from).isFile())
        return fail(error, QStringLiteral("%1 does not exist").arg(from));
    // rename(2) replaces silently, so the check above guards the target.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (!copy(from, to, error))
        return false;
    if (!QFile::remove(from)) {
        QFile::remove(to);
        return fail(error, QStringLiteral("%1 cannot be removed").arg(from));
    }
    return true;
}
