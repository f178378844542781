/*
 * Opens the catalogue in a private program folder's Data/ folder with the built-in password, then
 * wraps the video and picture tables. m_program is declared before m_catalogue, so the folder
 * exists when the constructor opens the catalogue. addItem writes a row through a parameterised
 * INSERT, with caller fields overriding defaults and each value converted to storage form. It then
 * returns the flag table's highest rowid as the key. field reads one column back by that rowid and
 * converts it from storage form.
 */
#include "LibraryFixture.h"

#include "core/DatabasePassword.h"
#include "database/Database.h"
#include "database/FlagStore.h"
#include "database/Statement.h"

#include <QStringList>

LibraryFixture::LibraryFixture()
{
    // An empty result means the open succeeded. On failure, the catalogue's own error text is
    // appended.
    m_openError = m_catalogue.open(databaseFolder(), DatabasePassword::builtIn());
    if (!m_openError.isEmpty())
        m_openError += QLatin1Char(' ') + m_catalogue.errorText();
    m_video = std::make_unique<LibraryTable>(m_catalogue.EDB(), "V_Lib");
    m_picture = std::make_unique<LibraryTable>(m_catalogue.EDB(), "I_Lib");
}

QString LibraryFixture::databaseFolder() const
{
    return m_program.filePath("Data/");
}

LibraryTable &LibraryFixture::table(LibraryKind kind)
{
    // Any kind other than Video selects the picture table.
    return kind == LibraryKind::Video ? *m_video : *m_picture;
}

Cursor &LibraryFixture::pageCursor(LibraryKind kind)
{
    return kind == LibraryKind::Video ? m_catalogue.KT_VLIB() : m_catalogue.KT_ILIB();
}

qint64 LibraryFixture::addItem(LibraryKind kind, const QString &cat, const QVariantMap &fields)
{
    LibraryTable &t = table(kind);
    QVariantMap values { { "Cat", cat }, { "Status", false }, { "Status1", false },
        { "File", "/nowhere/item.dat" }, { "Descp", "an item" }, { "Date", QDate(2008, 6, 5) },
        { "Time", QTime(9, 50) }, { "DRIVETYPE", 3 } };
    if (kind == LibraryKind::Video)
        values.insert("Length", "00:01:00");
    // A caller field with the same name replaces the default.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        values.insert(it.key(), it.value());
    QStringList names, marks;
    QVariantList params;
    // Names, placeholders and values are built in one loop over the same map, so their positions
    // always line up.
    for (auto it = values.begin(); it != values.end(); ++it) {
        names << Database::quoted(it.key());
        marks << "?";
        params << FieldTypes::toStorage(*t.fieldType(it.key()), it.value());
    }
    Statement insert(m_catalogue.EDB(),
        QString("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(Database::quoted(t.table()), names.join(','), marks.join(',')));
    insert.bindAll(params);
    // -1 means the insert failed.
    if (!insert.run())
        return -1;
    // An insert through the library's view does not set last_insert_rowid().
    Statement last(m_catalogue.EDB(),
        QString("SELECT max(rowid) FROM %1")
            .arg(Database::quoted(FlagStore::flagTable(t.table()))));
    return last.step() ? last.integer(0) : -1;
}

QVariant LibraryFixture::field(LibraryKind kind, qint64 key, const QString &name)
{
    LibraryTable &t = table(kind);
    // A key with no row gives an invalid QVariant.
    Statement st(m_catalogue.EDB(),
        QString("SELECT %1 FROM %2 WHERE rowid = ?")
            .arg(t.columnSql(name), Database::quoted(t.table())));
    st.bind(1, key);
    if (!st.step())
        return {};
    return FieldTypes::fromStorage(*t.fieldType(name), st.value(0));
}

int LibraryFixture::count(LibraryKind kind)
{
    return table(kind).count({}, false);
}
