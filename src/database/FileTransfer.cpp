#include "database/FileTransfer.h"

#include "core/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cstdio>

namespace {

constexpr qint64 kChunk = 1 << 20;

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool FileTransfer::copy(const QString &from, const QString &to, QString *error,
    const Progress &progress, const std::atomic<bool> *cancel)
{
    if (QFileInfo::exists(to))
        return fail(error, QStringLiteral("%1 exists").arg(to));
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("%1: %2").arg(from, in.errorString()));
    const QString part = to + QStringLiteral(".part");
    QFile::remove(part);
    // The copy is the user's alone until it is complete; then it takes the
    // permissions of the original.
    QFile out(part);
    if (!PrivateFiles::createEmpty(part) || !out.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("%1: %2").arg(to, out.errorString()));
    qint64 done = 0;
    bool ok = true;
    QString reason;
    while (ok && !in.atEnd()) {
        if (cancel && cancel->load()) {
            reason = QStringLiteral("cancelled");
            ok = false;
            break;
        }
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFile::NoError) {
            reason = QStringLiteral("%1: %2").arg(from, in.errorString());
            ok = false;
        } else if (out.write(chunk) != chunk.size()) {
            reason = QStringLiteral("%1: %2").arg(to, out.errorString());
            ok = false;
        }
        done += chunk.size();
        if (ok && progress)
            progress(done);
    }
    if (ok && (!out.flush() || ::fsync(out.handle()) != 0)) {
        reason = QStringLiteral("%1: %2").arg(to, out.errorString());
        ok = false;
    }
    out.close();
    if (ok && done != in.size()) {
        reason = QStringLiteral("%1: short copy").arg(to);
        ok = false;
    }
    if (ok && !out.setPermissions(in.permissions())) {
        reason = QStringLiteral("%1: %2").arg(to, out.errorString());
        ok = false;
    }
    if (ok && !QFile::rename(part, to)) {
        reason = QStringLiteral("%1: cannot rename into place").arg(to);
        ok = false;
    }
    if (!ok) {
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
