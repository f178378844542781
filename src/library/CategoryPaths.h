#pragma once

#include <QString>

// Category texts and paths as items store them in their Cat field.
namespace CategoryPaths {

inline constexpr int MaxPathLength = 256;

inline QString separator()
{
    return QStringLiteral("->");
}
inline QString allCategories()
{
    return QStringLiteral(" ALL CATEGORIES");
}
inline QString general()
{
    return QStringLiteral(" GENERAL");
}
inline QString inbox()
{
    return QStringLiteral(" INBOX");
}
inline QString recycleBin()
{
    return QStringLiteral(" RECYCLE BIN");
}

// A path longer than the field allows keeps its first MaxPathLength characters.
inline QString cut(const QString &path)
{
    return path.left(MaxPathLength);
}

// An item lies in a category's subtree when its Cat equals the path or
// begins with the path followed by "->".
inline bool inSubtree(const QString &cat, const QString &path)
{
    return cat == path || cat.startsWith(path + separator());
}

// The Cat an item of the subtree of oldPath gets when that category becomes
// newPath: the part after the old path is kept.
inline QString moved(const QString &cat, const QString &oldPath, const QString &newPath)
{
    return cut(newPath + cat.mid(oldPath.size()));
}

} // namespace CategoryPaths
