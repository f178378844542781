/*
 * Drives SANE directly. list enumerates devices. readOptions opens a device and reads its
 * resolution, mode, area and preview choices through OptionTable. scan opens the device, applies
 * the settings, and reads each frame into FrameAssembler until SANE marks the last frame. Every
 * public call builds its own SaneLibrary, which holds the library mutex until the call returns.
 * The outcome is delivered before SaneHandle cancels and closes the device and SaneLibrary calls
 * sane_exit, both in their destructors at the end of the call.
 */
#include "pictures/scan/SaneDevice.h"

#include "pictures/scan/SaneHandles.h"

#include <QByteArray>
#include <QHash>

#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

// A readable description of a failed call.
QString failure(const char *what, SANE_Status status)
{
    // Joins the call's name and SANE's own status text with a colon.
    return QStringLiteral("%1: %2").arg(
        QLatin1String(what), QString::fromUtf8(sane_strstatus(status)));
}

// The scanner's options by name.
class OptionTable {
public:
    // The handle must already be open; the name index is built at once, so lookups work straight
    // after construction.
    explicit OptionTable(SANE_Handle handle)
        : m_handle(handle)
    {
        reload();
    }

    void reload()
    {
        // The index is cleared first so options that disappear after a reload can no longer be
        // found.
        m_index.clear();
        SANE_Int count = 0;
        // Option 0 holds the number of options, itself included, so the loop runs from 1 to count
        // - 1. If the count cannot be read, the index stays empty and every lookup returns
        // nullptr.
        if (sane_control_option(m_handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr)
            != SANE_STATUS_GOOD)
            return;
        for (SANE_Int i = 1; i < count; ++i) {
            const SANE_Option_Descriptor *d = sane_get_option_descriptor(m_handle, i);
            // Options without a name cannot be looked up by name and are left out.
            if (d && d->name && *d->name)
                m_index.insert(QByteArray(d->name), i);
        }
    }

    const SANE_Option_Descriptor *descriptor(const char *name, int *index = nullptr) const
    {
        const int i = m_index.value(QByteArray(name), -1);
        if (i < 0)
            return nullptr;
        const SANE_Option_Descriptor *d = sane_get_option_descriptor(m_handle, i);
        // An inactive option counts as absent, so callers never read or set an option that the
        // current settings have switched off.
        if (!d || !SANE_OPTION_IS_ACTIVE(d->cap))
            return nullptr;
        if (index)
            *index = i;
        return d;
    }

    // Numbers come as integers or fixed-point values.
    std::optional<double> number(const char *name) const
    {
        int i = 0;
        const SANE_Option_Descriptor *d = descriptor(name, &i);
        // Only one-word values fit in w; an option whose size is other than one word is refused.
        if (!d || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED)
            || d->size != sizeof(SANE_Word))
            return std::nullopt;
        SANE_Word w = 0;
        if (sane_control_option(m_handle, i, SANE_ACTION_GET_VALUE, &w, nullptr)
            != SANE_STATUS_GOOD)
            return std::nullopt;
        return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w);
    }

    bool setNumber(const char *name, double value)
    {
        int i = 0;
        const SANE_Option_Descriptor *d = descriptor(name, &i);
        if (!d || !SANE_OPTION_IS_SETTABLE(d->cap)
            || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED))
            return false;
        // Integer options get the rounded value, so 299.6 becomes 300; fixed-point options get
        // SANE_FIX of the exact value.
        SANE_Word w = d->type == SANE_TYPE_FIXED ? SANE_FIX(value) : SANE_Word(std::lround(value));
        SANE_Int info = 0;
        const bool ok = sane_control_option(m_handle, i, SANE_ACTION_SET_VALUE, &w, &info)
            == SANE_STATUS_GOOD;
        // When the backend reports that setting this option changed the others, the index is
        // rebuilt so later lookups see the new set of active options.
        if (info & SANE_INFO_RELOAD_OPTIONS)
            reload();
        return ok;
    }

    std::optional<QString> text(const char *name) const
    {
        int i = 0;
        const SANE_Option_Descriptor *d = descriptor(name, &i);
        // size is the option's full buffer size; a non-positive size is refused.
        if (!d || d->type != SANE_TYPE_STRING || d->size <= 0)
            return std::nullopt;
        // One byte more than the option's size, all zero, so the text always ends in a terminator
        // even when the backend fills every byte.
        QByteArray buffer(d->size + 1, '\0');
        if (sane_control_option(m_handle, i, SANE_ACTION_GET_VALUE, buffer.data(), nullptr)
            != SANE_STATUS_GOOD)
            return std::nullopt;
        return QString::fromUtf8(buffer.constData());
    }

    bool setText(const char *name, const QString &value)
    {
        int i = 0;
        const SANE_Option_Descriptor *d = descriptor(name, &i);
        if (!d || !SANE_OPTION_IS_SETTABLE(d->cap) || d->type != SANE_TYPE_STRING)
            return false;
        QByteArray buffer = value.toUtf8();
        buffer.append('\0');
        // The value is padded with zeros up to the option's size; a longer value is passed
        // unchanged.
        if (buffer.size() < d->size)
            buffer.append(QByteArray(d->size - buffer.size(), '\0'));
        SANE_Int info = 0;
        const bool ok
            = sane_control_option(m_handle, i, SANE_ACTION_SET_VALUE, buffer.data(), &info)
            == SANE_STATUS_GOOD;
        if (info & SANE_INFO_RELOAD_OPTIONS)
            reload();
        return ok;
    }

    bool setBool(const char *name, bool value)
    {
        int i = 0;
        const SANE_Option_Descriptor *d = descriptor(name, &i);
        if (!d || !SANE_OPTION_IS_SETTABLE(d->cap) || d->type != SANE_TYPE_BOOL)
            return false;
        SANE_Bool b = value ? SANE_TRUE : SANE_FALSE;
        return sane_control_option(m_handle, i, SANE_ACTION_SET_VALUE, &b, nullptr)
            == SANE_STATUS_GOOD;
    }

    // Range limits of a numeric option.
    bool range(const char *name, double *low, double *high) const
    {
        // Only a range constraint yields limits; word lists, string lists and unconstrained
        // options give false and leave low and high untouched.
        const SANE_Option_Descriptor *d = descriptor(name);
        if (!d || d->constraint_type != SANE_CONSTRAINT_RANGE)
            return false;
        const SANE_Range *r = d->constraint.range;
        // Fixed-point limits are converted to doubles, so an area range comes out in the option's
        // own units rather than as raw words.
        const bool fixed = d->type == SANE_TYPE_FIXED;
        *low = fixed ? SANE_UNFIX(r->min) : r->min;
        *high = fixed ? SANE_UNFIX(r->max) : r->max;
        return true;
    }

    // Returns the descriptor only when the option is active and settable, for callers that need
    // its constraint.
    const SANE_Option_Descriptor *settable(const char *name) const
    {
        const SANE_Option_Descriptor *d = descriptor(name);
        return d && SANE_OPTION_IS_SETTABLE(d->cap) ? d : nullptr;
    }

private:
    SANE_Handle m_handle;
    QHash<QByteArray, int> m_index;
};

// A word list is copied as it stands: list[0] is the count and list[1..count] are the values. A
// range is reduced to the common dpi values inside it, so 75..1200 gives 75, 100, 150, 200, 300,
// 600 and 1200. A range that holds none of them, such as 400..500, gives just its low end, 400.
// Any other constraint yields an empty list.
QList<int> resolutionChoices(const SANE_Option_Descriptor *d)
{
    QList<int> out;
    const bool fixed = d->type == SANE_TYPE_FIXED;
    // Fixed-point values are unfixed, then rounded to whole dpi.
    auto value = [fixed](SANE_Word w) { return int(std::lround(fixed ? SANE_UNFIX(w) : w)); };
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        const SANE_Word *list = d->constraint.word_list;
        for (SANE_Word i = 1; i <= list[0]; ++i)
            out << value(list[i]);
    } else if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
        // The low end is clamped to at least 1.
        const int low = std::max(1, value(d->constraint.range->min));
        const int high = value(d->constraint.range->max);
        for (int dpi : { 50, 75, 100, 150, 200, 300, 600, 1200, 2400 })
            if (dpi >= low && dpi <= high)
                out << dpi;
        if (out.isEmpty())
            out << low;
    }
    return out;
}

// Puts the rows of one frame into the picture. Gray and RGB frames at a
// depth of 1, 8 or 16 bits; separate red, green and blue frames fill their
// channel.
class FrameAssembler {
public:
    // Stores the parameters of the next frame. It rejects depths other than 1, 8 and 16, empty
    // lines, and 1-bit RGB. It restarts the row counter and drops any partial line but keeps the
    // image, so separate red, green and blue frames write into the same picture.
    bool begin(const SANE_Parameters &p, QString *error)
    {
        m_params = p;
        const bool supportedDepth = p.depth == 1 || p.depth == 8 || p.depth == 16;
        if (!supportedDepth || p.pixels_per_line <= 0 || p.bytes_per_line <= 0) {
            *error
                = QStringLiteral("The scanner sends pictures in a form this program cannot read.");
            return false;
        }
        if (p.depth == 1 && p.format == SANE_FRAME_RGB) {
            *error
                = QStringLiteral("The scanner sends pictures in a form this program cannot read.");
            return false;
        }
        m_row = 0;
        m_line.clear();
        return true;
    }

    // Bytes arrive in arbitrary chunks; every complete line of bytes_per_line bytes becomes a row,
    // and the rest waits for the next call. With 300 bytes per line, 700 bytes give two rows and
    // leave 100.
    void add(const SANE_Byte *data, int length)
    {
        m_line.append(reinterpret_cast<const char *>(data), length);
        const int bpl = m_params.bytes_per_line;
        int offset = 0;
        while (m_line.size() - offset >= bpl) {
            putRow(reinterpret_cast<const uchar *>(m_line.constData() + offset));
            offset += bpl;
        }
        m_line.remove(0, offset);
    }

    QImage &image() { return m_image; }

private:
    // index counts samples within the row. At 1 bit the most significant bit of each byte comes
    // first; at 16 bits only the high byte is kept, so 65535 becomes 255.
    int sample(const uchar *row, int index) const
    {
        switch (m_params.depth) {
        case 1:
            // 1 means black.
            return (row[index / 8] & (0x80 >> (index % 8))) ? 0 : 255;
        case 16: {
            const quint16 v = *reinterpret_cast<const quint16 *>(row + index * 2);
            return v >> 8;
        }
        default:
            return row[index];
        }
    }

    void putRow(const uchar *row)
    {
        const int width = m_params.pixels_per_line;
        // The picture is made on the first row, or remade when the width changes. Its height is
        // the announced line count, or 256 when that count is not positive.
        if (m_image.isNull() || m_image.width() != width) {
            const int guess = m_params.lines > 0 ? m_params.lines : 256;
            m_image = QImage(width, guess, QImage::Format_RGB32);
            m_image.fill(Qt::white);
        }
        // A full picture doubles in height (256, 512, 1024 …). Rows are copied width * 4 bytes at
        // a time, which is one RGB32 row.
        if (m_row >= m_image.height()) {
            QImage taller(width, m_image.height() * 2, QImage::Format_RGB32);
            taller.fill(Qt::white);
            for (int y = 0; y < m_image.height(); ++y)
                std::memcpy(taller.scanLine(y), m_image.constScanLine(y), size_t(width) * 4);
            m_image = taller;
        }
        auto *out = reinterpret_cast<QRgb *>(m_image.scanLine(m_row));
        for (int x = 0; x < width; ++x) {
            // The old pixel supplies the channels that a single-colour frame does not carry.
            const QRgb old = out[x];
            switch (m_params.format) {
            case SANE_FRAME_RGB:
                out[x] = qRgb(sample(row, x * 3), sample(row, x * 3 + 1), sample(row, x * 3 + 2));
                break;
            case SANE_FRAME_RED:
                out[x] = qRgb(sample(row, x), qGreen(old), qBlue(old));
                break;
            case SANE_FRAME_GREEN:
                out[x] = qRgb(qRed(old), sample(row, x), qBlue(old));
                break;
            case SANE_FRAME_BLUE:
                out[x] = qRgb(qRed(old), qGreen(old), sample(row, x));
                break;
            // Gray frames set all three channels to the same value.
            default: {
                const int g = sample(row, x);
                out[x] = qRgb(g, g, g);
                break;
            }
            }
        }
        ++m_row;
        // m_rows keeps the highest row count any frame reached, because m_row restarts at 0 with
        // each frame.
        m_rows = std::max(m_rows, m_row);
    }

public:
    // rows gives the height to crop to; expectedRows (the announced line count, not positive when
    // unknown) and row drive the progress figure.
    int rows() const { return m_rows; }
    int expectedRows() const { return m_params.lines; }
    int row() const { return m_row; }

private:
    SANE_Parameters m_params {};
    QImage m_image;
    QByteArray m_line;
    int m_row = 0;
    int m_rows = 0;
};

// Zero or empty settings leave the device's own values, and failed sets are ignored. Mode goes
// first, so if it triggers a reload, the later lookups use the rebuilt index. The area's four
// corners go into the corner options as given, and preview is always written, false included.
void applySettings(OptionTable &options, const ScanSettings &settings)
{
    if (!settings.mode.isEmpty())
        options.setText(SANE_NAME_SCAN_MODE, settings.mode);
    if (settings.resolution > 0)
        options.setNumber(SANE_NAME_SCAN_RESOLUTION, settings.resolution);
    if (settings.area.isValid()) {
        options.setNumber(SANE_NAME_SCAN_TL_X, settings.area.left());
        options.setNumber(SANE_NAME_SCAN_TL_Y, settings.area.top());
        options.setNumber(SANE_NAME_SCAN_BR_X, settings.area.right());
        options.setNumber(SANE_NAME_SCAN_BR_Y, settings.area.bottom());
    }
    options.setBool(SANE_NAME_PREVIEW, settings.preview);
}

} // namespace

// On failure it returns an empty list and writes the reason only when error is not null.
// SANE_FALSE asks for remote devices as well as local ones. The strings are copied before
// sane_exit runs at the end of the call, since the device list belongs to SANE.
QList<ScannerInfo> SaneDevice::list(QString *error)
{
    QList<ScannerInfo> out;
    SaneLibrary library;
    if (!library.ok()) {
        if (error)
            *error = library.errorText();
        return out;
    }
    const SANE_Device **devices = nullptr;
    const SANE_Status status = sane_get_devices(&devices, SANE_FALSE);
    if (status != SANE_STATUS_GOOD) {
        if (error)
            *error = failure("sane_get_devices", status);
        return out;
    }
    // The device array ends with a null entry.
    for (int i = 0; devices && devices[i]; ++i) {
        const SANE_Device *d = devices[i];
        ScannerInfo info;
        info.name = QString::fromUtf8(d->name);
        // The label reads as vendor, model and the device name in parentheses.
        info.label = QStringLiteral("%1 %2 (%3)")
                         .arg(QString::fromUtf8(d->vendor), QString::fromUtf8(d->model), info.name);
        out << info;
    }
    return out;
}

// error is written without a null check, so it must be given. options is written only on success.
bool SaneDevice::readOptions(const QString &device, ScannerOptions *options, QString *error)
{
    SaneLibrary library;
    SaneHandle handle(library, device);
    if (!handle.ok()) {
        *error = library.ok() ? failure("sane_open", handle.openStatus()) : library.errorText();
        return false;
    }
    OptionTable table(handle.get());
    ScannerOptions o;
    // Resolution choices are read only when the option can be set; the current value is rounded,
    // or 0 when it cannot be read.
    if (const SANE_Option_Descriptor *d = table.settable(SANE_NAME_SCAN_RESOLUTION)) {
        o.resolutions = resolutionChoices(d);
        o.resolution = int(std::lround(table.number(SANE_NAME_SCAN_RESOLUTION).value_or(0)));
    }
    if (const SANE_Option_Descriptor *d = table.settable(SANE_NAME_SCAN_MODE);
        d && d->constraint_type == SANE_CONSTRAINT_STRING_LIST) {
        // The string list ends with a null pointer.
        for (const SANE_String_Const *s = d->constraint.string_list; s && *s; ++s)
            o.modes << QString::fromUtf8(*s);
        o.mode = table.text(SANE_NAME_SCAN_MODE).value_or(QString());
    }
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    // The largest area is taken from the ranges of the bottom-right options. The current area uses
    // the four corner values, and any corner that cannot be read falls back to its limit.
    if (table.range(SANE_NAME_SCAN_BR_X, &x0, &x1) && table.range(SANE_NAME_SCAN_BR_Y, &y0, &y1)) {
        o.maxArea = QRectF(QPointF(x0, y0), QPointF(x1, y1));
        const double l = table.number(SANE_NAME_SCAN_TL_X).value_or(x0);
        const double t = table.number(SANE_NAME_SCAN_TL_Y).value_or(y0);
        const double r = table.number(SANE_NAME_SCAN_BR_X).value_or(x1);
        const double b = table.number(SANE_NAME_SCAN_BR_Y).value_or(y1);
        o.area = QRectF(QPointF(l, t), QPointF(r, b));
    }
    o.hasPreview = table.settable(SANE_NAME_PREVIEW) != nullptr;
    *options = o;
    return true;
}

namespace {

// Each pass of the outer loop is one frame: start it, read its parameters, prepare the assembler,
// then read until EOF. Passes repeat until a frame is marked last. cancel is checked before every
// sane_start and every read.
ScanOutcome scanPage(SaneHandle &handle, const ScanSettings &settings,
    const std::atomic_bool &cancel, const std::function<void(int)> &progress)
{
    ScanOutcome outcome;
    OptionTable options(handle.get());
    applySettings(options, settings);

    FrameAssembler frames;
    // One 32 KiB buffer is reused for every read.
    SANE_Byte buffer[32768];
    for (;;) {
        if (cancel) {
            outcome.cancelled = true;
            return outcome;
        }
        // Marked before sane_start, so any return after it leaves the handle's destructor to call
        // sane_cancel.
        handle.setScanning(true);
        SANE_Status status = sane_start(handle.get());
        if (status == SANE_STATUS_CANCELLED) {
            outcome.cancelled = true;
            return outcome;
        }
        if (status != SANE_STATUS_GOOD) {
            outcome.error = failure("sane_start", status);
            return outcome;
        }
        SANE_Parameters params {};
        status = sane_get_parameters(handle.get(), &params);
        if (status != SANE_STATUS_GOOD) {
            outcome.error = failure("sane_get_parameters", status);
            return outcome;
        }
        if (!frames.begin(params, &outcome.error))
            return outcome;
        for (;;) {
            if (cancel) {
                outcome.cancelled = true;
                return outcome; // the handle cancels the scan
            }
            SANE_Int length = 0;
            status = sane_read(handle.get(), buffer, sizeof buffer, &length);
            if (status == SANE_STATUS_EOF)
                break;
            if (status == SANE_STATUS_CANCELLED) {
                outcome.cancelled = true;
                return outcome;
            }
            if (status != SANE_STATUS_GOOD) {
                outcome.error = failure("sane_read", status);
                return outcome;
            }
            frames.add(buffer, length);
            // -1 when the length of the page is unknown: data still came.
            if (progress)
                progress(frames.expectedRows() > 0
                        ? std::min(100, frames.row() * 100 / frames.expectedRows())
                        : -1);
        }
        if (params.last_frame)
            break;
    }
    if (frames.rows() == 0) {
        outcome.error = QStringLiteral("The scanner sent an empty picture.");
        return outcome;
    }
    // Crops away the white rows left by the guessed height; a 512-row picture that received 300
    // rows becomes 300 rows high.
    outcome.image = frames.image().copy(0, 0, frames.image().width(), frames.rows());
    return outcome;
}

} // namespace

// deliver is called exactly once on every path, and always before the handle and library are
// destroyed at the end of this function.
void SaneDevice::scan(const QString &device, const ScanSettings &settings,
    const std::atomic_bool &cancel, const std::function<void(int)> &progress,
    const std::function<void(const ScanOutcome &)> &deliver)
{
    SaneLibrary library;
    SaneHandle handle(library, device);
    if (!handle.ok()) {
        ScanOutcome outcome;
        outcome.error
            = library.ok() ? failure("sane_open", handle.openStatus()) : library.errorText();
        deliver(outcome);
        return;
    }
    // scanPage returns first, then deliver runs. Only afterwards do the destructors cancel, close
    // and exit SANE.
    deliver(scanPage(handle, settings, cancel, progress));
}
