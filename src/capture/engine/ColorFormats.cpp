/*
 * A fixed table pairs each colour-format name offered to the user with the caps text that requests
 * it from the device. names lists the table in order, and deviceCaps looks an entry up by its
 * position in that same order.
 */
#include "ColorFormats.h"

namespace colorformats {

namespace {

struct Entry {
    const char *name;
    const char *caps;
};

// The position of an entry is the index deviceCaps takes, so the table's order fixes what each
// index means. Several names share caps (YUYV and YUY2), and an empty caps string marks a format
// with no GStreamer equivalent.
const Entry kFormats[] = {
    { "RGB24 (default)", "video/x-raw,format=BGR" },
    { "CLPL", "" },
    { "YUYV", "video/x-raw,format=YUY2" },
    { "IYUV", "video/x-raw,format=I420" },
    { "YVU9", "video/x-raw,format=YVU9" },
    { "Y411", "video/x-raw,format=Y41B" },
    { "Y41P", "" },
    { "YUY2", "video/x-raw,format=YUY2" },
    { "YVYU", "video/x-raw,format=YVYU" },
    { "UYVY", "video/x-raw,format=UYVY" },
    { "Y211", "" },
    { "YV12", "video/x-raw,format=YV12" },
    { "CLJR", "" },
    { "IF09", "" },
    { "CPLA", "" },
    { "MJPG", "image/jpeg" },
    { "TVMJ", "" },
    { "WAKE", "" },
    { "CFCC", "" },
    { "IJPG", "image/jpeg" },
    { "Plum", "" },
    { "DVCS", "" },
    { "DVSD", "video/x-dv,systemstream=false" },
    { "MDVF", "" },
    { "RGB1", "" },
    { "RGB4", "" },
    { "RGB8", "" },
    { "RGB565", "video/x-raw,format=RGB16" },
    { "RGB555", "video/x-raw,format=RGB15" },
    { "RGB32", "video/x-raw,format=BGRx" },
};

} // namespace

QStringList names()
{
    QStringList result;
    for (const Entry &e : kFormats)
        result << QString::fromLatin1(e.name);
    return result;
}

QString deviceCaps(int index)
{
    // An out-of-range index returns the same empty text as a format without an equivalent.
    if (index < 0 || index >= static_cast<int>(std::size(kFormats)))
        return {};
    return QString::fromLatin1(kFormats[index].caps);
}

} // namespace colorformats
