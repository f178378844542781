// Feeds arbitrary text to the reader of stored filter texts ("V Last
// Folder"). What it accepts writes back to a text that reads the same, and
// its SQL never carries a value: every value is a bound parameter.

#include "database/Filter.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<Filter> filter = Filter::parse(text);
    if (!filter)
        return 0;
    const std::optional<Filter> again = Filter::parse(filter->toText());
    if (!again || !(*again == *filter))
        std::abort();
    for (const bool partial : { false, true }) {
        QVariantList params;
        QString error;
        const auto sql = filter->toSql(
            [](const QString &) { return std::optional<FieldType>(FieldType::Text); }, partial,
            &params, &error);
        // Each term with a value passes it as a parameter; an empty prefix
        // matches everything and needs none.
        qsizetype valued = 0;
        for (const FilterTerm &term : filter->terms())
            valued += term.value.isEmpty() ? 0 : 1;
        if (!sql || params.size() < valued)
            std::abort();
        // The values travel as parameters, never inside the SQL text: the
        // only quotes left are the empty text literals the SQL uses itself.
        QString rest = *sql;
        rest.remove(QStringLiteral("''"));
        if (rest.contains(QLatin1Char('\'')))
            std::abort();
    }
    return 0;
}
