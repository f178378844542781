#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The texts of the EXIF tab: one label per EXIF tag, read with exiv2.
class ExifDisplay {
public:
    struct Row {
        const char *label; // objectName of the value label
        const char *caption; // the fixed text beside it
    };
    // The 25 rows in the order they are shown.
    static const QList<Row> &rows();

    // Label name -> text. A file without EXIF (or that exiv2 cannot read)
    // gives "NA" for every label. A coded value outside its table leaves
    // its label out, so the label keeps the text it had.
    static QHash<QString, QString> texts(const QString &path);

    // The general number form: up to 15 significant digits, no trailing
    // zeros, no thousands separators; "NA" for a value that is not finite.
    static QString number(double value);
};
