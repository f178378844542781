#pragma once

#include <QIcon>
#include <QList>

// The shared 16 x 16 icon list the category trees' image indexes point
// into: 0/1 all categories, 2/3 video categories, 4/5 general, 9 inbox,
// 10 recycle bin, 11/12 picture categories.
class LibraryIcons {
public:
    static QList<QIcon> iconList();
};
