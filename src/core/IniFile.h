#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A small INI reader/writer for config.ini. Key names may hold blanks
// ("SMTP IP"), so QSettings (which escapes them) is not used. Section and key
// names compare case-insensitively and keep their first spelling; the order of
// sections and keys is kept, and so are comments, blank and unknown lines, so
// a rewrite changes only the values written. Reading never fails: garbage
// lines are kept but not read, unreadable numbers give the default.
class IniFile {
public:
    explicit IniFile(const QString &path = QString());

    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }

    // Files larger than this are not read whole and never rewritten.
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

    // Reads the file; false when it is missing or unreadable (then empty).
    bool load();
    // Writes the whole file atomically (a new file 0600, an existing one
    // keeps its permissions); false on failure, and always false when the
    // file was too large to read whole.
    bool save() const;
    // The last load() found the file larger than kMaxBytes and read only the
    // start of it.
    bool tooLarge() const { return m_tooLarge; }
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
    // A line of a section: a key and value, or (empty key) any other line
    // kept as it stands.
    struct Entry {
        QString key;
        QString value;
        QString raw;
        bool isKey() const { return !key.isEmpty(); }
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };
    void appendLine(Section *section, const QString &line);

    const Section *findSection(const QString &name) const;
    Section &sectionFor(const QString &name);
    const Entry *findEntry(const QString &section, const QString &key) const;

    QString m_path;
    QList<Section> m_sections;
    QStringList m_preamble; // lines before the first section
    bool m_tooLarge = false;
};
