/*
 * Holds a list of field/operator/value terms joined by AND. toText writes them as Field='value' or
 * Field<>'value' with apostrophes doubled, and parse reads that form back, so the two round-trip.
 * toSql builds a parameterised SQL condition from the terms, asking the caller's lookup for each
 * field's FieldType and appending one or two values to params for each term, in placeholder order.
 */
#include "database/Filter.h"

#include "database/Database.h"

namespace {

const QLatin1String kAnd(" AND ");

bool isFieldChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Length of "Field='" or "Field<>'" at pos, 0 if there is none.
int termHeadLength(const QString &text, int pos)
{
    int i = pos;
    while (i < text.size() && isFieldChar(text.at(i)))
        ++i;
    if (i == pos)
        return 0;
    // For "Name='" at pos the head length is 6; for "Name<>'" it is 7.
    if (text.mid(i, 2) == QLatin1String("='"))
        return i + 2 - pos;
    if (text.mid(i, 3) == QLatin1String("<>'"))
        return i + 3 - pos;
    return 0;
}

// Does the apostrophe at pos close a value?
bool closesValue(const QString &text, int pos)
{
    const int after = pos + 1;
    if (after == text.size())
        return true;
    // An apostrophe closes a value only at the end of the text or before " AND " and another term
    // head, so in "A='x' AND B='y'" the one after x closes while an unescaped one inside a value
    // stays part of it.
    return text.mid(after, kAnd.size()) == kAnd && termHeadLength(text, after + kAnd.size()) > 0;
}

QString sqlTerm(const FilterTerm &term, FieldType type, bool partial, QVariantList *params)
{
    const QString field = Database::quoted(term.field);
    const bool equal = term.op == FilterTerm::Op::Equal;
    if (type == FieldType::Boolean || type == FieldType::Integer) {
        const QVariant v = FieldTypes::toStorage(type, term.value);
        // A value that cannot be converted compares as 0, and IFNULL makes a NULL column equal 0,
        // matching fromStorage reading NULL as 0 or false.
        params->append(v.isValid() ? v : QVariant(0));
        return QStringLiteral("IFNULL(%1,0) %2 ?").arg(field, equal ? "=" : "<>");
    }
    QVariant v = FieldTypes::toStorage(type, term.value);
    // A date or time text that does not parse, or empty picture bytes, is compared as the raw
    // value.
    if (!v.isValid())
        v = term.value;
    if (partial && equal && type == FieldType::Text) {
        // Every text that begins with the value sorts between the value and
        // the value with its last character raised by one (code point order
        // is byte order in UTF-8), so an index on the field serves the range.
        QList<uint> upper = term.value.toUcs4();
        // A trailing character at the highest code point cannot be raised and is dropped; if none
        // remain, the range has no upper bound.
        while (!upper.isEmpty() && upper.last() >= 0x10FFFF)
            upper.removeLast();
        if (upper.isEmpty()) {
            // An empty prefix matches every row.
            if (term.value.isEmpty())
                return QStringLiteral("1");
            params->append(v);
            return QStringLiteral("%1 >= ?").arg(field);
        }
        // For "ab" the range is "ab" up to but not including "ac"; U+D7FF is raised to U+E000, the
        // first code point after the surrogates.
        upper.last() += upper.last() == 0xD7FF ? 0x801 : 1; // skip the surrogate range
        params->append(v);
        params->append(
            QString::fromUcs4(reinterpret_cast<const char32_t *>(upper.constData()), upper.size()));
        return QStringLiteral("(%1 >= ? AND %1 < ?)").arg(field);
    }
    // A nonempty equality compares the column directly; an empty value goes to the IFNULL form
    // below so NULL equals ''.
    if (equal && !term.value.isEmpty()) {
        params->append(v);
        return QStringLiteral("%1 = ?").arg(field);
    }
    params->append(v);
    // Not-equal always uses IFNULL, so a NULL column counts as '' and differs from any nonempty
    // value.
    return QStringLiteral("IFNULL(%1,'') %2 ?").arg(field, equal ? "=" : "<>");
}

} // namespace

Filter Filter::equal(const QString &field, const QString &value)
{
    Filter f;
    f.andEqual(field, value);
    return f;
}

Filter &Filter::andEqual(const QString &field, const QString &value)
{
    m_terms.append({ field, FilterTerm::Op::Equal, value });
    return *this;
}

Filter &Filter::andNotEqual(const QString &field, const QString &value)
{
    m_terms.append({ field, FilterTerm::Op::NotEqual, value });
    return *this;
}

Filter &Filter::andTerms(const Filter &other)
{
    m_terms.append(other.m_terms);
    return *this;
}

std::optional<QString> Filter::valueOf(const QString &field) const
{
    // Returns the value of the first term on that field.
    for (const FilterTerm &t : m_terms)
        if (t.field == field)
            return t.value;
    return std::nullopt;
}

Filter Filter::without(const QString &field) const
{
    Filter f;
    for (const FilterTerm &t : m_terms)
        if (t.field != field)
            f.m_terms.append(t);
    return f;
}

QString Filter::toText() const
{
    QStringList parts;
    for (const FilterTerm &t : m_terms) {
        QString value = t.value;
        // Doubling lets parse tell an apostrophe inside a value from the one that ends it.
        value.replace(QLatin1Char('\''), QStringLiteral("''"));
        parts << t.field
                + (t.op == FilterTerm::Op::Equal ? QStringLiteral("='") : QStringLiteral("<>'"))
                + value + QLatin1Char('\'');
    }
    return parts.join(kAnd);
}

std::optional<Filter> Filter::parse(const QString &text)
{
    Filter filter;
    int pos = 0;
    // Text that is empty or only whitespace parses to a filter with no terms.
    if (text.trimmed().isEmpty())
        return filter;
    while (pos < text.size()) {
        const int head = termHeadLength(text, pos);
        if (head == 0)
            return std::nullopt;
        FilterTerm term;
        // Two characters before the end of the head is '>' only for "<>'"; for "='" it is the
        // field's last character.
        const bool notEqual = text.at(pos + head - 2) == QLatin1Char('>');
        term.op = notEqual ? FilterTerm::Op::NotEqual : FilterTerm::Op::Equal;
        term.field = text.mid(pos, head - (notEqual ? 3 : 2));
        int i = pos + head;
        bool closed = false;
        while (i < text.size()) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('\'')) {
                // A doubled apostrophe is checked before closesValue, so "''" always yields one
                // apostrophe and never ends a value.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\'')) {
                    term.value += c;
                    i += 2;
                    continue;
                }
                if (closesValue(text, i)) {
                    closed = true;
                    ++i;
                    break;
                }
            }
            term.value += c;
            ++i;
        }
        if (!closed)
            return std::nullopt;
        filter.m_terms.append(term);
        pos = i;
        // Skips the " AND " that closesValue required after the closing apostrophe.
        if (pos < text.size())
            pos += kAnd.size();
    }
    return filter;
}

std::optional<QString> Filter::toSql(
    const TypeLookup &typeOf, bool partial, QVariantList *params, QString *error) const
{
    // A filter with no terms matches every row.
    if (m_terms.isEmpty())
        return QStringLiteral("1");
    QStringList parts;
    for (const FilterTerm &term : m_terms) {
        const std::optional<FieldType> type = typeOf(term.field);
        // One unknown field fails the whole filter, after params may already have received earlier
        // terms' values.
        if (!type) {
            if (error)
                *error = QStringLiteral("unknown field %1 in filter").arg(term.field);
            return std::nullopt;
        }
        parts << sqlTerm(term, *type, partial, params);
    }
    return parts.join(kAnd);
}
