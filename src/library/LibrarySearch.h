#pragma once

#include "LibraryKind.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

class LibraryTable;

// What the search panel asks for.
struct SearchCriteria {
    QString name; // part of the file path
    QString description; // part of the description
    QString scope; // category path; the search covers its subtree
    // Videos: the time range the recording must overlap ("Advanced").
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    // Pictures: the day the picture must have ("By Date").
    std::optional<QDate> day;
};

// Marks the items of a library that match in Status1. Items outside the
// scope keep their marks, so successive searches add up until reset.
class LibrarySearch {
public:
    enum class Outcome { Searched, EmptyScope, Failed };

    explicit LibrarySearch(LibraryKind kind);

    Outcome run(LibraryTable &table, const SearchCriteria &criteria) const;
    // Clears every mark of the table.
    static bool reset(LibraryTable &table);

    // The single tests, as the search applies them.
    bool nameMatches(const QString &field, const QString &text) const;
    // Seconds of a "HH:MM:SS" length: empty is 0, unreadable is 1.
    static int lengthSeconds(const QString &length);
    // The recording [start, start + length] overlaps [from, to]: it starts
    // inside the range, or is still running when the range starts.
    static bool overlaps(
        const QDateTime &start, int seconds, const QDateTime &from, const QDateTime &to);

private:
    LibraryKind m_kind;
};
