#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A small INI reader/writer for config.ini. Key names may hold blanks
// ("SMTP IP"), so QSettings (which escapes them) is not used. Section and key
// names compare case-insensitively and keep their first spelling; the order of
// sections and keys is kept, so unknown keys survive a rewrite. Reading never
// fails: garbage lines are skipped, unreadable numbers give the default.
class IniFile {
public:
    explicit IniFile(const QString &path = QString());

    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }

    // Reads the file; false when it is missing or unreadable (then empty).
    bool load();
    // Writes the whole file atomically; false on failure.
    bool save() const;
    // Parses text (UTF-8; lines that are not valid UTF-8 are read as Latin-1).
    void parse(const QByteArray &data);
    QByteArray serialize() const;

    bool hasKey(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    QString readString(const QString &section, const QString &key, const QString &def) const;
    // Decimal integers in the int range; anything else gives def.
    int readInteger(const QString &section, const QString &key, int def) const;
    // Any integer other than 0 is true; a value that is not an integer gives def.
    bool readBool(const QString &section, const QString &key, bool def) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    void removeKey(const QString &section, const QString &key);

    static bool toInteger(const QString &text, int *value);

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };

    const Section *findSection(const QString &name) const;
    Section &sectionFor(const QString &name);
    const Entry *findEntry(const QString &section, const QString &key) const;

    QString m_path;
    QList<Section> m_sections;
};
