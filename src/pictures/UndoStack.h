#pragma once

#include <QImage>
#include <QList>

// The pictures before each edit, newest last. Bounded by memory, not by a
// count: the oldest steps go first when a new one would not fit.
class UndoStack {
public:
    explicit UndoStack(qint64 maxBytes = 512LL * 1024 * 1024);

    void push(const QImage &before);
    bool canUndo() const { return !m_steps.isEmpty(); }
    int count() const { return int(m_steps.size()); }
    // The picture before the last step; the step is removed.
    QImage pop();
    void clear() { m_steps.clear(); }

private:
    qint64 bytes() const;

    qint64 m_maxBytes;
    QList<QImage> m_steps;
};
