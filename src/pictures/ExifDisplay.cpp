/*
 * Turns a picture file's EXIF block into the EXIF tab's texts, keyed by label object name. texts
 * opens the file with exiv2 after ExifSession::initialise and wraps the EXIF data in Tags.
 * fromTags then reads each tag as text, real or integer, formatting numbers through number and
 * coded values through the lookup tables. Any std::exception, or a file without EXIF, leaves the
 * result empty, and then every label in rows gets NA. rows and the tables are function-local
 * statics built on first use.
 */
#include "pictures/ExifDisplay.h"

#include "pictures/ExifSession.h"

#include <QMap>

#include <cmath>
#include <exiv2/exiv2.hpp>

namespace {

// Shown for values that are missing, not finite or unreadable.
const QString kNA = QStringLiteral("NA");

using Table = QMap<long, const char *>;

const Table &orientations()
{
    static const Table t { { 1, "Top left side" }, { 2, "Top right side" },
        { 3, "Bottom right side" }, { 4, "Bottom left side" }, { 5, "Left side top" },
        { 6, "Right side top" }, { 7, "Right side bottom" }, { 8, "Left side bottom" } };
    return t;
}

const Table &exposurePrograms()
{
    static const Table t { { 1, "Manual Control" }, { 2, "Program Normal" },
        { 3, "Aperture Priority" }, { 4, "Shutter Priority" }, { 5, "Program Creative" },
        { 6, "Program Action" }, { 7, "Portrait Mode" }, { 8, "Landscape Mode" } };
    return t;
}

const Table &meteringModes()
{
    static const Table t { { 0, "Unknown" }, { 1, "Average" }, { 2, "Center Weighted" },
        { 3, "Spot" }, { 4, "Multi-spot" }, { 5, "Multi-segment" }, { 6, "Partial" },
        { 255, "Other" } };
    return t;
}

const Table &lightSources()
{
    static const Table t { { 0, "Unknown" }, { 1, "Daylight" }, { 2, "Fluorescent" },
        { 3, "Tungsten" }, { 10, "Flash" }, { 17, "Standard Ligh A" }, { 18, "Standard Ligh B" },
        { 19, "Standard Ligh C" }, { 20, "D55" }, { 21, "D65" }, { 22, "D75" }, { 255, "Other" } };
    return t;
}

const Table &flashModes()
{
    static const Table t { { 0, "No" }, { 1, "Yes" }, { 5, "Yes without SRL" },
        { 7, "Yes with SRL" } };
    return t;
}

// Reads tags of one EXIF block; a missing tag reads as empty text or 0.
class Tags {
public:
    explicit Tags(const Exiv2::ExifData &data)
        : m_data(data)
    {
    }

    // Points into the held ExifData, so it is valid only as long as that data; null when the key
    // is absent.
    const Exiv2::Exifdatum *find(const char *key) const
    {
        const auto it = m_data.findKey(Exiv2::ExifKey(key));
        return it == m_data.end() ? nullptr : &*it;
    }
    QString text(const char *key) const
    {
        const Exiv2::Exifdatum *d = find(key);
        if (!d)
            return QString();
        // Undefined and byte tags are copied as raw bytes, with NULs removed and spaces trimmed,
        // so byte-encoded strings read as text rather than as lists of numbers.
        if (d->typeId() == Exiv2::undefined || d->typeId() == Exiv2::unsignedByte) {
            QByteArray bytes(int(d->size()), '\0');
            d->copy(reinterpret_cast<Exiv2::byte *>(bytes.data()), Exiv2::littleEndian);
            return QString::fromLatin1(bytes).remove(QChar(0)).trimmed();
        }
        return QString::fromStdString(d->toString()).trimmed();
    }
    double real(const char *key, long n = 0) const
    {
        const Exiv2::Exifdatum *d = find(key);
        if (!d || n >= d->count())
            return 0.0;
        if (d->typeId() == Exiv2::unsignedRational || d->typeId() == Exiv2::signedRational) {
            const Exiv2::Rational r = d->toRational(n);
            // 0/0 gives 0, and any other zero denominator gives NaN, which number and the exposure
            // time show as NA; 1/250 gives 0.004.
            return r.second == 0 ? (r.first == 0 ? 0.0 : NAN) : double(r.first) / r.second;
        }
        return double(d->toFloat(n));
    }
    long integer(const char *key, long n = 0) const
    {
        const Exiv2::Exifdatum *d = find(key);
        // As in real, an absent tag or an index past count gives 0. That code has no entry in the
        // orientation and exposure-program tables, but reads Unknown for metering and light source
        // and No for flash.
        return d && n < d->count() ? d->toLong(n) : 0;
    }

private:
    // Held by reference, so the ExifData must outlive Tags; texts keeps the image alive for the
    // whole call.
    const Exiv2::ExifData &m_data;
};

void coded(QHash<QString, QString> &out, const char *label, long value, const Table &table)
{
    // A code missing from the table inserts nothing, so the label keeps whatever text it already
    // shows.
    if (const auto it = table.find(value); it != table.end())
        out.insert(QLatin1String(label), QLatin1String(it.value()));
}

QHash<QString, QString> fromTags(const Tags &t)
{
    QHash<QString, QString> out;
    auto put = [&out](const char *label, const QString &text) {
        out.insert(QLatin1String(label), text);
    };
    put("L_ImageDescription", t.text("Exif.Image.ImageDescription"));
    put("L_Make", t.text("Exif.Image.Make"));
    put("L_Model", t.text("Exif.Image.Model"));
    coded(out, "L_Orientation", t.integer("Exif.Image.Orientation"), orientations());
    put("L_XResolution", ExifDisplay::number(t.real("Exif.Image.XResolution")));
    put("L_YResolution", ExifDisplay::number(t.real("Exif.Image.YResolution")));
    put("L_Software", t.text("Exif.Image.Software"));
    put("L_DateTime", t.text("Exif.Image.DateTime"));
    put("L_Copyright", t.text("Exif.Image.Copyright"));
    const double exposure = t.real("Exif.Photo.ExposureTime");
    put("L_ExposureTime",
        std::isfinite(exposure) ? QString::number(exposure, 'f', 5) : QString(kNA));
    put("L_FNumber", ExifDisplay::number(t.real("Exif.Photo.FNumber")));
    coded(out, "L_ExpProg", t.integer("Exif.Photo.ExposureProgram"), exposurePrograms());
    // The first two ISO values joined by a dash; a tag with one value shows its second as 0, as in
    // 200-0.
    put("L_ISOSpeed",
        QStringLiteral("%1-%2")
            .arg(t.integer("Exif.Photo.ISOSpeedRatings", 0))
            .arg(t.integer("Exif.Photo.ISOSpeedRatings", 1)));
    put("L_DateTimeOriginal", t.text("Exif.Photo.DateTimeOriginal"));
    put("L_ExifVersion", t.text("Exif.Photo.ExifVersion"));
    put("L_Compression", ExifDisplay::number(t.real("Exif.Photo.CompressedBitsPerPixel")));
    // APEX value, so the exposure is 1 / 2^apex and apex 7 shows 1/128. Zero, including a missing
    // tag, and non-finite results show NA.
    const double apex = t.real("Exif.Photo.ShutterSpeedValue");
    const double denominator = std::pow(2.0, apex);
    put("L_ShutterSpeed",
        apex == 0.0 || !std::isfinite(denominator)
            ? kNA
            : QStringLiteral("1/") + ExifDisplay::number(denominator));
    put("L_SubjectDistance", ExifDisplay::number(t.real("Exif.Photo.SubjectDistance")));
    coded(out, "L_MeteringMode", t.integer("Exif.Photo.MeteringMode"), meteringModes());
    coded(out, "L_LightSource", t.integer("Exif.Photo.LightSource"), lightSources());
    coded(out, "L_Flash", t.integer("Exif.Photo.Flash"), flashModes());
    put("L_FocalLength", ExifDisplay::number(t.real("Exif.Photo.FocalLength")));
    const QString sound = t.text("Exif.Photo.RelatedSoundFile");
    // An empty sound file name shows NA, whereas other empty text tags stay empty.
    put("L_SoundFile", sound.isEmpty() ? kNA : sound);
    put("L_ExifWidth", QString::number(t.integer("Exif.Photo.PixelXDimension")));
    put("L_ExifHeight", QString::number(t.integer("Exif.Photo.PixelYDimension")));
    return out;
}

} // namespace

const QList<ExifDisplay::Row> &ExifDisplay::rows()
{
    static const QList<Row> r { { "L_ImageDescription", "DESCPRITION:" }, { "L_Make", "MAKER:" },
        { "L_Model", "MODEL:" }, { "L_Orientation", "ORIENTATION:" },
        { "L_XResolution", "X-RES (DPI):" }, { "L_YResolution", "Y-RES (DPI):" },
        { "L_Software", "SOFTWARE VER.:" }, { "L_DateTime", "TIME:" },
        { "L_Copyright", "COPYRIGHT:" }, { "L_ExposureTime", "EXPOSURE TIME:" },
        { "L_FNumber", "F NUMBER:" }, { "L_ExpProg", "EXP. PROGRAM: " },
        { "L_ISOSpeed", "ISO SPEED:" }, { "L_DateTimeOriginal", "ORG. TIME:" },
        { "L_ExifVersion", "EXIF VER.:" }, { "L_Compression", "COMPRESSED BITS PER PIXEL:" },
        { "L_ShutterSpeed", "SHUTTER SPEED:" }, { "L_SubjectDistance", "SUBJECT DISTANCE(m):" },
        { "L_MeteringMode", "METERING MODE:" }, { "L_LightSource", "LIGHT SOURCE:" },
        { "L_Flash", "FLASH FIRED:" }, { "L_FocalLength", "FOCAL LENGTH(mm):" },
        { "L_SoundFile", "SOUND FILE:" }, { "L_ExifWidth", "IMAGE WIDTH:" },
        { "L_ExifHeight", "IMAGE HEIGHT:" } };
    return r;
}

QString ExifDisplay::number(double value)
{
    // Uses 'g' with 15 significant digits, so 72.0 shows as 72 and 0.1 as 0.1.
    if (!std::isfinite(value))
        return kNA;
    return QString::number(value, 'g', 15);
}

QHash<QString, QString> ExifDisplay::texts(const QString &path)
{
    QHash<QString, QString> out;
    // Any std::exception discards partial results so the NA fallback below applies.
    try {
        ExifSession::initialise();
        auto image = Exiv2::ImageFactory::open(path.toStdString());
        image->readMetadata();
        if (!image->exifData().empty())
            out = fromTags(Tags(image->exifData()));
    } catch (const std::exception &) {
        out.clear();
    }
    if (out.isEmpty()) {
        for (const Row &r : rows())
            out.insert(QLatin1String(r.label), kNA);
    }
    return out;
}
