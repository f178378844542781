#pragma once

#include "database/FieldType.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

// One comparison of a field with a value.
struct FilterTerm {
    enum class Op { Equal, NotEqual };
    QString field;
    Op op = Op::Equal;
    QString value;

    bool operator==(const FilterTerm &other) const = default;
};

// A cursor's filter: terms joined by AND. Values never become SQL text:
// toSql() emits placeholders and hands the values back for binding, so a
// category such as "Tom's", "A AND B" or "50%_off\" matches literally.
//
// Filter texts ("Cat=' INBOX' AND Status='true'") exist only where filters
// are stored in config.ini; parse() and toText() convert.
class Filter {
public:
    Filter() = default;
    static Filter equal(const QString &field, const QString &value);

    Filter &andEqual(const QString &field, const QString &value);
    Filter &andNotEqual(const QString &field, const QString &value);
    Filter &andTerms(const Filter &other);

    const QList<FilterTerm> &terms() const { return m_terms; }
    bool isEmpty() const { return m_terms.isEmpty(); }
    // The value of the first term on field, if any.
    std::optional<QString> valueOf(const QString &field) const;
    // This filter without its terms on field.
    Filter without(const QString &field) const;

    bool operator==(const Filter &other) const = default;

    // Text form. Apostrophes inside values are doubled on writing; on
    // reading, a doubled apostrophe is one apostrophe, and a lone one that
    // does not end the value (as older files hold them) is kept literally.
    QString toText() const;
    // nullopt when the text is not made of Field='value' / Field<>'value'
    // terms joined by " AND ". The empty text is the empty filter.
    static std::optional<Filter> parse(const QString &text);

    // WHERE clause (without "WHERE"; "1" for the empty filter) for a table
    // whose field types typeOf reports (nullopt: no such field, error set).
    // partial: text terms compare by prefix instead of the whole value.
    using TypeLookup = std::function<std::optional<FieldType>(const QString &)>;
    std::optional<QString> toSql(
        const TypeLookup &typeOf, bool partial, QVariantList *params, QString *error) const;

private:
    QList<FilterTerm> m_terms;
};
