/*
 * Loads KEY=text messages into a hash, from the built-in resource or a given file; parse does the
 * work, and text, contains and keys only look up its result.
 */
#include "core/MessageTable.h"

#include <QFile>

static void initCoreResources()
{
    Q_INIT_RESOURCE(core);
}

MessageTable::MessageTable()
{
    initCoreResources();
    load(QStringLiteral(":/core/messages.txt"));
}

MessageTable::MessageTable(const QString &path)
{
    load(path);
}

void MessageTable::load(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened leaves the table empty, so every text is empty.
    if (file.open(QIODevice::ReadOnly))
        m_texts = parse(file.readAll());
}

QHash<QString, QString> MessageTable::parse(const QByteArray &data)
{
    QHash<QString, QString> texts;
    const QString all = QString::fromUtf8(data);
    const QStringList lines = all.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq 0 (empty key) and -1 (no '=') are skipped; a repeated key keeps its last text.
        if (eq <= 0)
            continue;
        // The key is trimmed, the text is not.
        texts.insert(line.left(eq).trimmed(), line.mid(eq + 1));
    }
    return texts;
}

QString MessageTable::text(const QString &key) const
{
    return m_texts.value(key);
}

bool MessageTable::contains(const QString &key) const
{
    return m_texts.contains(key);
}

QStringList MessageTable::keys() const
{
    QStringList k = m_texts.keys();
    k.sort();
    return k;
}
