/*
 * Reads and writes category trees in their binary form, with every integer little-endian and
 * 32-bit. Each node record holds, in order: a version marker, length-prefixed text bytes, the
 * property block, a marked UTF-16 hint, length-prefixed column texts, a styles byte that must be
 * zero, and a child count followed by the children's records. Reader walks one byte buffer with a
 * single cursor and keeps the first error with its byte offset; any error discards the whole tree.
 * Writing serializes the tree in memory, then swaps it in through a temporary file and rename.
 * keepUnreadable copies aside a file that does not parse before it is replaced.
 */
#include "CategoryTreeFile.h"

#include "CategoryNode.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// The smallest node record: marker, text length, block, hint marker, hint
// length, column count, styles byte, child count.
constexpr qint64 MinNodeRecord = 4 + 4 + CategoryNode::PropertyBlockSize + 4 + 4 + 4 + 1 + 4;

class Reader {
public:
    explicit Reader(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }

    std::unique_ptr<CategoryNode> readRoot()
    {
        auto root = readNode(0);
        // A file with bytes after the root's record is rejected whole, not read in part.
        if (root && m_pos != m_bytes.size())
            fail(QStringLiteral("trailing bytes after the tree"));
        // Any failure recorded during the walk turns the result into nullptr, even when a partial
        // tree was built.
        return m_error.isEmpty() ? std::move(root) : nullptr;
    }

    QString error() const { return m_error; }

private:
    qint64 left() const { return m_bytes.size() - m_pos; }

    bool fail(const QString &why)
    {
        // Only the first failure is kept, since later ones follow from it. The offset is where the
        // cursor stood at that moment.
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 at byte %2").arg(why).arg(m_pos);
        return false;
    }

    bool readInt(qint32 *value)
    {
        if (left() < 4)
            return fail(QStringLiteral("file ends inside a number"));
        *value = qFromLittleEndian<qint32>(m_bytes.constData() + m_pos);
        m_pos += 4;
        return true;
    }

    // A length or count whose items need at least itemSize bytes each.
    bool readCount(qint32 *count, qint64 itemSize)
    {
        if (!readInt(count))
            return false;
        if (*count < 0)
            return fail(QStringLiteral("negative length"));
        // Counts are checked against the bytes still unread before anything is allocated or looped
        // over. For example, 1000 children need at least 1000 × MinNodeRecord bytes left. The
        // product is taken in 64 bits, so even a count of 2^31−1 cannot overflow.
        if (qint64(*count) * itemSize > left())
            return fail(QStringLiteral("length beyond the end of the file"));
        return true;
    }

    bool readBytes(qint64 n, QByteArray *out)
    {
        if (n > left())
            return fail(QStringLiteral("file ends inside a text"));
        *out = m_bytes.mid(m_pos, n);
        m_pos += n;
        return true;
    }

    bool readHint(CategoryNode *node)
    {
        qint32 marker = 0;
        if (!readInt(&marker))
            return false;
        if (marker != CategoryTreeFile::HintMarker)
            return fail(QStringLiteral("hint marker missing"));
        qint32 units = 0;
        if (!readCount(&units, 2))
            return false;
        QString hint(units, Qt::Uninitialized);
        for (qint32 i = 0; i < units; ++i)
            hint[i] = QChar(qFromLittleEndian<quint16>(m_bytes.constData() + m_pos + 2 * i));
        m_pos += 2 * qint64(units);
        // The hint is set after setRawText, so the node can take its name from the hint.
        node->setHint(hint);
        return true;
    }

    bool readColumns(CategoryNode *node)
    {
        qint32 count = 0;
        // Each column text needs at least its 4-byte length, hence item size 4.
        if (!readCount(&count, 4))
            return false;
        QList<QByteArray> texts;
        for (qint32 i = 0; i < count; ++i) {
            qint32 len = 0;
            QByteArray text;
            if (!readCount(&len, 1) || !readBytes(len, &text))
                return false;
            texts.append(text);
        }
        node->setColumnTexts(texts);
        return true;
    }

    std::unique_ptr<CategoryNode> readNode(int depth)
    {
        // Depth is bounded so that a file of deeply nested children cannot exhaust the stack
        // through recursion.
        if (depth > CategoryTreeFile::MaxDepth) {
            fail(QStringLiteral("tree nested too deeply"));
            return nullptr;
        }
        auto node = std::make_unique<CategoryNode>();
        qint32 marker = 0;
        if (!readInt(&marker))
            return nullptr;
        if (marker != CategoryTreeFile::VersionMarker) {
            fail(QStringLiteral("not a tree node record (marker %1)").arg(marker));
            return nullptr;
        }
        qint32 textLength = 0;
        QByteArray text;
        if (!readCount(&textLength, 1) || !readBytes(textLength, &text))
            return nullptr;
        node->setRawText(text);
        QByteArray block;
        if (!readBytes(CategoryNode::PropertyBlockSize, &block))
            return nullptr;
        node->setProperties(block);
        if (!readHint(node.get()) || !readColumns(node.get()))
            return nullptr;
        QByteArray styles;
        if (!readBytes(1, &styles))
            return nullptr;
        // Only a zero styles byte is accepted. appendNode always writes zero, so files written
        // here read back.
        if (styles.at(0) != 0) {
            fail(QStringLiteral("node style records are not supported"));
            return nullptr;
        }
        qint32 children = 0;
        // A child count is checked against the smallest possible child record, which bounds how
        // many records the loop can try.
        if (!readCount(&children, MinNodeRecord))
            return nullptr;
        for (qint32 i = 0; i < children; ++i) {
            auto child = readNode(depth + 1);
            if (!child)
                return nullptr;
            node->appendChild(std::move(child));
        }
        return node;
    }

    const QByteArray &m_bytes;
    qint64 m_pos = 0;
    QString m_error;
};

void appendInt(QByteArray &out, qint32 value)
{
    char buf[4];
    qToLittleEndian<qint32>(value, buf);
    out.append(buf, 4);
}

void appendNode(QByteArray &out, const CategoryNode &node)
{
    appendInt(out, CategoryTreeFile::VersionMarker);
    appendInt(out, qint32(node.rawText().size()));
    out.append(node.rawText());
    out.append(node.properties());
    appendInt(out, CategoryTreeFile::HintMarker);
    const QString hint = node.hint();
    appendInt(out, qint32(hint.size()));
    for (QChar unit : hint) {
        char buf[2];
        qToLittleEndian<quint16>(unit.unicode(), buf);
        out.append(buf, 2);
    }
    const QList<QByteArray> columns = node.columnTexts();
    appendInt(out, qint32(columns.size()));
    for (const QByteArray &text : columns) {
        appendInt(out, qint32(text.size()));
        out.append(text);
    }
    out.append('\0');
    appendInt(out, node.childCount());
    for (int i = 0; i < node.childCount(); ++i)
        appendNode(out, *node.child(i));
}

} // namespace

std::unique_ptr<CategoryNode> CategoryTreeFile::parse(const QByteArray &bytes, QString *error)
{
    // The size is checked before any parsing, so an oversized buffer is refused without being
    // walked.
    if (bytes.size() > MaxFileSize) {
        if (error)
            *error = QStringLiteral("file too large");
        return nullptr;
    }
    Reader reader(bytes);
    auto root = reader.readRoot();
    if (!root && error)
        *error = reader.error();
    return root;
}

QByteArray CategoryTreeFile::serialize(const CategoryNode &root)
{
    QByteArray out;
    appendNode(out, root);
    return out;
}

std::unique_ptr<CategoryNode> CategoryTreeFile::read(const QString &path, QString *error)
{
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("not a file: %1").arg(path);
        return nullptr;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return nullptr;
    }
    if (file.size() > MaxFileSize) {
        if (error)
            *error = QStringLiteral("file too large");
        return nullptr;
    }
    // Reading at most MaxFileSize + 1 bytes means a file that grew after the size check still
    // arrives oversized, and parse refuses it.
    return parse(file.read(MaxFileSize + 1), error);
}

namespace {

bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Copies from into a new file of ours (never an existing name).
bool copyToNewFile(const QString &from, const QString &to, QString *error)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly))
        return failWith(error, in.errorString());
    // NewOnly fails when the name already exists, and the copy gets owner-only read and write
    // permissions.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return failWith(error, out.errorString());
    QByteArray chunk;
    // The copy runs in 1 MiB chunks until a read returns nothing.
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            // A partial copy is deleted, so no incomplete file remains under the kept name.
            out.remove();
            return failWith(error, out.errorString());
        }
    }
    if (in.error() != QFileDevice::NoError || !out.flush()) {
        out.remove();
        return failWith(error, in.errorString());
    }
    return true;
}

} // namespace

bool CategoryTreeFile::keepUnreadable(const QString &path, QString *keptAs, QString *error)
{
    // keptAs is empty on every path that copies nothing.
    keptAs->clear();
    const QFileInfo info(path);
    // Nothing there, a dangling link, a folder or a device: no data to keep.
    if (!info.isFile())
        return true;
    // A file that parses needs no copy.
    if (read(path))
        return true;
    const QString stem = path + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n < 100; ++n) {
        // The stem is path + ".damaged-" plus the timestamp. When it is taken, "-2", "-3" and so
        // on up to "-99" are tried.
        const QString candidate = n == 1 ? stem : stem + QStringLiteral("-%1").arg(n);
        // A dangling link reports as not existing, so links are tested separately and skipped as
        // well.
        if (QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink())
            continue;
        if (!copyToNewFile(path, candidate, error))
            return false;
        *keptAs = candidate;
        return true;
    }
    // When all 99 names are taken, the save fails instead of overwriting one of them.
    return failWith(error, QStringLiteral("no free name beside %1").arg(path));
}

bool CategoryTreeFile::write(const CategoryNode &root, const QString &path, QString *error)
{
    const QFileInfo info(path);
    // The temporary file sits in the target's folder, hidden by a leading dot, so the rename stays
    // within one file system.
    QTemporaryFile file(
        info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return failWith(error, file.errorString());
    struct stat st { };
    const QByteArray target = QFile::encodeName(path);
    // lstat does not follow links. The mode is copied only from a regular file at the path, so a
    // replaced file keeps its permissions.
    if (::lstat(target.constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(file.handle(), st.st_mode & 07777);
    const QByteArray bytes = serialize(root);
    if (file.write(bytes) != bytes.size() || !file.flush())
        return failWith(error, file.errorString());
    // The data is synced before the rename so the name never points at content not yet on disk.
    if (::fsync(file.handle()) != 0)
        return failWith(error, systemError());
    // rename() replaces the name itself: a link there is not followed.
    if (::rename(QFile::encodeName(file.fileName()).constData(), target.constData()) != 0)
        return failWith(error, systemError());
    // Auto-removal is turned off only after a successful rename. Every earlier failure return lets
    // the destructor delete the temporary file, and the target stays untouched.
    file.setAutoRemove(false);
    return true;
}
