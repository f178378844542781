/*
 * Drives a borrowed Cursor over the I_Lib table for the slide show. start opens it on the view's
 * filter narrowed to Status = true, and falls back to the plain view filter when that matches
 * nothing. advance then steps through the records and wraps to the first.
 */
#include "pictures/SlideShowList.h"

#include "database/Cursor.h"

SlideShowList::SlideShowList(Cursor &cursor)
    : m_cursor(cursor)
{
}

bool SlideShowList::start(const Filter &viewFilter, bool partial)
{
    m_cursor.close();
    m_cursor.setTableName(QStringLiteral("I_Lib"));
    m_cursor.setPartialMatch(partial);
    m_cursor.setFilter(
        Filter(viewFilter).andEqual(QStringLiteral("Status"), QStringLiteral("true")));
    if (!m_cursor.open())
        return false;
    if (m_cursor.isEmpty()) {
        m_cursor.setFilter(viewFilter);
        // The fallback can itself be empty; start still returns true, and advance then does
        // nothing.
        if (!m_cursor.refresh())
            return false;
    }
    m_cursor.first();
    return true;
}

void SlideShowList::stop()
{
    m_cursor.close();
    // The filter and partial matching are cleared, so later users of the shared cursor do not
    // inherit them.
    m_cursor.setFilter({});
    m_cursor.setPartialMatch(false);
}

bool SlideShowList::isOpen() const
{
    return m_cursor.isOpen();
}

int SlideShowList::count() const
{
    return m_cursor.isOpen() ? m_cursor.recordCount() : 0;
}

QString SlideShowList::currentFile() const
{
    return m_cursor.value(QStringLiteral("File")).toString();
}

void SlideShowList::advance()
{
    if (!m_cursor.isOpen() || m_cursor.isEmpty())
        return;
    m_cursor.next();
    if (m_cursor.eof())
        m_cursor.first();
}
