#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Every user-visible text of the program, keyed "MSGnnnn" (dialogs, prompts,
// captions) or "STAnnn" (status line and progress). Lines are KEY=text; the
// text is everything after the first '=', blanks and quotes kept as written.
class MessageTable {
public:
    // Reads the table shipped as a resource.
    MessageTable();
    // Reads a table from a file (tests, alternative tables).
    explicit MessageTable(const QString &path);

    // The text of a key; an unknown key gives an empty text.
    QString text(const QString &key) const;
    bool contains(const QString &key) const;
    QStringList keys() const;

    // Parses KEY=text lines; lines without '=' and '#' comments are skipped.
    static QHash<QString, QString> parse(const QByteArray &data);

private:
    void load(const QString &path);

    QHash<QString, QString> m_texts;
};
