#pragma once

#include "database/FieldType.h"
#include "database/Filter.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class Database;

// A view of one table: a filter, an order (table order, or the fields of a
// named index), a current record, navigation, locate, and editing.
//
// The cursor holds the record keys of its view; field values are read on
// demand, so a view of 100,000 records opens without reading pictures.
//
//   Cursor &kt = ...;                       // e.g. the scratch cursor KT
//   kt.close();
//   kt.setTableName("V_Lib");
//   kt.setFilter(Filter::equal("Cat", " INBOX"));
//   if (!kt.open()) report(kt.errorText());
//   for (kt.first(); !kt.eof(); kt.next()) use(kt.value("File").toString());
//   kt.close(); kt.setFilter({}); kt.setPartialMatch(false);
class Cursor : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    Cursor(Database &db, const QString &name, QObject *parent = nullptr);

    QString name() const { return m_name; }
    Database &database() const { return *m_db; }
    // Only while closed.
    void setDatabase(Database &db);

    void setTableName(const QString &table);
    QString tableName() const { return m_table; }
    // Order the view by a named index of the table ("" = table order).
    void setIndexName(const QString &index);
    QString indexName() const { return m_index; }

    // Filter and matching rule; take effect on open() or refresh().
    void setFilter(const Filter &filter);
    const Filter &filter() const { return m_filter; }
    void setPartialMatch(bool partial);
    bool partialMatch() const { return m_partial; }

    bool open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    // Re-reads the view; the current record stays current while in view.
    bool refresh();

    int recordCount() const { return int(m_ids.size()); }
    bool isEmpty() const { return m_ids.isEmpty(); }
    // 0-based position of the current record, -1 when the view is empty.
    int recNo() const { return m_pos; }
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void first();
    void last();
    void next();
    void prior();
    bool moveTo(int index);
    // Exact, case-sensitive; makes the first matching record of the view
    // current. False (position unchanged) when none matches.
    bool locate(const QString &field, const QVariant &value);

    qint64 currentKey() const;
    qint64 keyAt(int index) const { return m_ids.value(index, -1); }
    int indexOfKey(qint64 key) const;

    QStringList fieldNames() const { return m_fields; }
    bool hasField(const QString &field) const { return m_types.contains(field); }
    std::optional<FieldType> fieldType(const QString &field) const;

    // Current record (or the edit buffer while editing/inserting).
    QVariant value(const QString &field) const;
    // Any record of the view by key, read straight from the table.
    QVariantMap record(qint64 key, const QStringList &fields) const;

    void edit();
    void append();
    void setValue(const QString &field, const QVariant &value);
    bool post();
    void cancel();
    bool remove();

    // Assigns one value to every record of the view in one transaction.
    // The view is not re-read: refresh() when the filter involves field.
    bool setAll(const QString &field, const QVariant &value);
    // Deletes every record of the view in one transaction.
    bool removeAll();

    // The WHERE clause of the view with its parameters (for callers that
    // run their own statements over the same set of records).
    std::optional<QString> whereClause(QVariantList *params) const;

    QString errorText() const { return m_error; }

signals:
    void afterOpen();
    void afterClose();
    void afterRefresh();
    void afterScroll();
    void afterPost();
    void afterDelete();
    // A record of the view could not be read (a damaged page of the file).
    void recordUnreadable(qint64 key, const QString &error);

private:
    bool loadFields();
    bool loadKeys();
    void setPosition(int pos);
    bool stillInView(qint64 key);
    QString columnSql(const QString &field) const;
    bool storePictures(QVariantMap &values);
    bool writeBuffer(qint64 *key);
    QString orderClause() const;
    bool fail(const QString &error);

    Database *m_db;
    QString m_name;
    QString m_table;
    QString m_index;
    Filter m_filter;
    bool m_partial = false;

    State m_state = State::Inactive;
    QStringList m_fields;
    QHash<QString, FieldType> m_types;
    // Picture fields whose bytes live in a table of their own.
    QSet<QString> m_apart;
    QList<qint64> m_ids;
    int m_pos = -1;
    bool m_bof = true;
    bool m_eof = true;

    mutable qint64 m_cachedKey = -1;
    mutable QVariantMap m_cachedRecord;
    QVariantMap m_buffer;
    QString m_error;
};
