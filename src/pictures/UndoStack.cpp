/*
 * Keeps the picture from before each edit, newest last. push appends one, then drops the oldest
 * until the summed sizeInBytes fits maxBytes. pop returns the newest, or a null QImage when the
 * stack is empty.
 */
#include "pictures/UndoStack.h"

UndoStack::UndoStack(qint64 maxBytes)
    : m_maxBytes(maxBytes)
{
}

void UndoStack::push(const QImage &before)
{
    m_steps.append(before);
    // Keep at least the newest step, however large.
    while (m_steps.size() > 1 && bytes() > m_maxBytes)
        m_steps.removeFirst();
}

QImage UndoStack::pop()
{
    return m_steps.isEmpty() ? QImage() : m_steps.takeLast();
}

qint64 UndoStack::bytes() const
{
    qint64 total = 0;
    for (const QImage &i : m_steps)
        total += i.sizeInBytes();
    return total;
}
