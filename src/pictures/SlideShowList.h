#pragma once

#include "database/Filter.h"

#include <QString>

class Cursor;

// The pictures a slide show walks through, on a scratch cursor over the
// picture library: the ticked pictures of the current view, or all of them
// when none is ticked. The list is fixed when the show starts and repeats
// endlessly.
class SlideShowList {
public:
    explicit SlideShowList(Cursor &cursor);

    // viewFilter and partial are the library page's filter and matching
    // rule. False when the cursor cannot be opened.
    bool start(const Filter &viewFilter, bool partial);
    void stop();
    bool isOpen() const;
    int count() const;
    QString currentFile() const;
    // The next record; after the last one, the first again.
    void advance();

private:
    Cursor &m_cursor;
};
