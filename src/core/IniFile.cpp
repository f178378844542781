/*
 * Holds an INI file in memory as a preamble and an ordered list of sections of entries, so that
 * saving writes comments, blanks and untouched lines back as they were read. load reads at most
 * kMaxBytes plus one byte, and parse sorts the lines into sections, matching section and key names
 * case-insensitively. Writes go through sectionFor, which creates missing sections, and they clear
 * an entry's raw text, which tells serialize to rebuild that line. save writes through QSaveFile
 * and refuses after a truncated load.
 */
#include "core/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

QString decodeLine(const QByteArray &line)
{
    // Each line is decoded on its own; invalid UTF-8 falls back to Latin-1, so a lone byte 0xE9
    // becomes é.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(line);
    if (utf8.hasError())
        text = QString::fromLatin1(line);
    return text;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(const QString &path)
    : m_path(path)
{
}

bool IniFile::load()
{
    // Cleared first, so a failed open leaves an empty file with no sections.
    m_sections.clear();
    m_preamble.clear();
    m_tooLarge = false;
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    // config.ini is small; a runaway file is cut off rather than read whole,
    // and then never written back (that would lose its end).
    QByteArray data = file.read(kMaxBytes + 1);
    if (data.size() > kMaxBytes) {
        m_tooLarge = true;
        // Cut back to just after the last newline so a partial line is dropped; data with no
        // newline becomes empty (-1 + 1 = 0).
        data.truncate(data.lastIndexOf('\n') + 1);
    }
    parse(data);
    return true;
}

void IniFile::parse(const QByteArray &data)
{
    m_sections.clear();
    m_preamble.clear();
    Section *current = nullptr;
    // "a\nb\n" splits into "a", "b", "" and becomes "a", "b".
    QList<QByteArray> lines = data.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the end of the last line
    for (const QByteArray &raw : lines) {
        QString line = decodeLine(raw);
        while (line.endsWith(QLatin1Char('\r'))) // stray carriage returns end the line too
            line.chop(1);
        while (line.startsWith(QChar(0xFEFF))) // byte-order marks, however many
            line.remove(0, 1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // "[ Main ]" names the section Main; the header is rebuilt from the name on save, so
            // it is written as "[Main]".
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            if (findSection(name)) { // a repeated section continues the first one
                current = &sectionFor(name);
                // A repeated header is kept as a raw line so that it is written back, and the keys
                // after it join the first section.
                current->entries.append(Entry { {}, {}, line });
            } else {
                m_sections.append(Section { name, {} });
                current = &m_sections.last();
            }
            continue;
        }
        appendLine(current, line);
    }
}

void IniFile::appendLine(Section *section, const QString &line)
{
    const QString trimmed = line.trimmed();
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // A '=' in the first column gives no key, so "=x" is kept as a non-key line.
    const QString key = eq > 0 ? line.left(eq).trimmed() : QString();
    if (!section) {
        m_preamble << line; // before any section: kept, not read
        return;
    }
    if (trimmed.startsWith(QLatin1Char(';')) || key.isEmpty()) {
        section->entries.append(Entry { {}, {}, line }); // comment, blank or garbage
        return;
    }
    for (Entry &e : section->entries) {
        if (e.isKey() && sameName(e.key, key)) {
            // The first entry takes the new value and loses its raw text, so it is written as
            // key=value; the repeated line itself is not kept. Values keep their spaces: "a = 1"
            // stores " 1".
            e.value = line.mid(eq + 1); // a repeated key: the last value counts
            e.raw.clear();
            return;
        }
    }
    // Kept raw so that an unchanged line is written exactly as read.
    section->entries.append(Entry { key, line.mid(eq + 1), line });
}

QByteArray IniFile::serialize() const
{
    QByteArray out;
    for (const QString &line : m_preamble)
        out += line.toUtf8() + '\n';
    for (const Section &s : m_sections) {
        out += '[' + s.name.toUtf8() + "]\n";
        for (const Entry &e : s.entries) {
            // Non-key lines and unchanged keys are written verbatim.
            if (!e.isKey() || !e.raw.isEmpty()) {
                out += e.raw.toUtf8() + '\n'; // as it was read
                continue;
            }
            QString value = e.value;
            // Newlines become spaces and carriage returns are dropped, so a value cannot split
            // into extra lines.
            value.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
            out += e.key.toUtf8() + '=' + value.toUtf8() + '\n';
        }
    }
    return out;
}

bool IniFile::save() const
{
    if (m_tooLarge)
        return false;
    // Checked before QSaveFile creates the file; only a new file gets owner-only permissions.
    const bool isNew = !QFileInfo::exists(m_path);
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (isNew && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray bytes = serialize();
    // Commit happens only after a full write; otherwise QSaveFile discards its temporary file and
    // the old file stays.
    return file.write(bytes) == bytes.size() && file.commit();
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (const Section &s : m_sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

IniFile::Section &IniFile::sectionFor(const QString &name)
{
    for (Section &s : m_sections)
        if (sameName(s.name, name))
            return s;
    // A section after another ends with a blank line first.
    if (!m_sections.isEmpty()) {
        QList<Entry> &last = m_sections.last().entries;
        // A blank line is added unless the last section already ends in one.
        if (last.isEmpty() || last.last().isKey() || !last.last().raw.trimmed().isEmpty())
            last.append(Entry { {}, {}, {} });
    }
    m_sections.append(Section { name, {} });
    return m_sections.last();
}

const IniFile::Entry *IniFile::findEntry(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return nullptr;
    for (const Entry &e : s->entries)
        if (e.isKey() && sameName(e.key, key))
            return &e;
    return nullptr;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return findEntry(section, key) != nullptr;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Section &s : m_sections)
        out << s.name;
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            if (e.isKey())
                out << e.key;
    return out;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Entry *e = findEntry(section, key);
    return e ? e->value : def;
}

bool IniFile::toInteger(const QString &text, int *value)
{
    bool ok = false;
    // " 42 " gives 42; "0x10" fails; on failure *value is left as it was.
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok && value)
        *value = v;
    return ok;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const Entry *e = findEntry(section, key);
    int v = def;
    if (e && toInteger(e->value, &v))
        return v;
    return def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    const Entry *e = findEntry(section, key);
    if (!e)
        return def;
    // Any integer, however long, counts: only its being zero matters.
    const QString t = e->value.trimmed();
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, 10);
    if (ok)
        return v != 0;
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (digits.match(t).hasMatch())
        return t.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return def;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    Section &s = sectionFor(section);
    for (Entry &e : s.entries) {
        if (e.isKey() && sameName(e.key, key)) {
            // An unchanged value keeps its raw line.
            if (e.value != value) {
                e.value = value;
                e.raw = QString();
            }
            return;
        }
    }
    // A new key goes after the section's last key, before trailing blank lines
    // and comments that lead into the next section.
    qsizetype at = s.entries.size();
    // Entries k1, k2, blank, ;comment give at = 2, just after k2. A section with no keys inserts
    // before a final blank line, or at the end.
    while (at > 0 && !s.entries.at(at - 1).isKey())
        --at;
    if (at == 0)
        at = s.entries.size() > 0 && s.entries.last().raw.trimmed().isEmpty() ? s.entries.size() - 1
                                                                              : s.entries.size();
    s.entries.insert(at, Entry { key, value, QString() });
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    // Every section of that name is searched.
    for (Section &s : m_sections) {
        if (!sameName(s.name, section))
            continue;
        s.entries.removeIf([&](const Entry &e) { return e.isKey() && sameName(e.key, key); });
    }
}
