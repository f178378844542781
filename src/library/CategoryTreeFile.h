#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class CategoryNode;

// The binary tree file: one node record (the invisible root) whose children
// are the top-level nodes. All integers are 32-bit little-endian signed.
// A node record: marker -13; text length and bytes; the 128-byte property
// block; -1, hint length and UTF-16LE units; column-text count, then each as
// length and bytes; one styles byte (0); child count and the children.
//
// Reading never trusts a length or count further than the bytes that are
// really left, refuses nesting deeper than MaxDepth and files larger than
// MaxFileSize, and rejects anything it cannot read exactly.
class CategoryTreeFile {
public:
    static constexpr qint32 VersionMarker = -13;
    static constexpr qint32 HintMarker = -1;
    static constexpr int MaxDepth = 256;
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

    // nullptr and a reason when the bytes are not a whole, valid tree.
    static std::unique_ptr<CategoryNode> parse(const QByteArray &bytes, QString *error = nullptr);
    static QByteArray serialize(const CategoryNode &root);

    // Only a regular file (or a link to one) is read.
    static std::unique_ptr<CategoryNode> read(const QString &path, QString *error = nullptr);
    // Replaces the file as a whole: written to a new file of our own in the
    // same folder, then renamed over the name. Whatever lies at the name (a
    // link someone planted included) is replaced, never written through. A
    // new file is readable by its owner only; a replaced file's permissions
    // are kept.
    static bool write(const CategoryNode &root, const QString &path, QString *error = nullptr);
    // What lies at path and is not a readable tree (a damaged or foreign
    // file) is copied aside as "<path>.damaged-<date and time>" before
    // anything replaces it; keptAs gets the copy's name, or stays empty when
    // nothing needed keeping. False when it could not be kept.
    static bool keepUnreadable(const QString &path, QString *keptAs, QString *error = nullptr);
};
