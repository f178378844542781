/*
 * Maps a library kind to a fixed trait record built once on first use. Any kind other than Video
 * gets the picture record, and callers hold references to these statics.
 */
#include "LibraryKind.h"

const LibraryTraits &LibraryTraits::of(LibraryKind kind)
{
    static const LibraryTraits video { LibraryKind::Video, QStringLiteral("V_Lib"),
        QStringLiteral("vCategories.cat"), QStringLiteral("vDefault.cat"), 2, 3,
        { QStringLiteral("NC16"), QStringLiteral("RA") }, QStringLiteral("MinFrame"),
        QStringLiteral("MSG0016") };
    static const LibraryTraits picture { LibraryKind::Picture, QStringLiteral("I_Lib"),
        QStringLiteral("iCategories.cat"), QStringLiteral("iDefault.cat"), 11, 12,
        { QStringLiteral("Family"), QStringLiteral("Friends") }, QStringLiteral("Thumbnail"),
        QStringLiteral("MSG0034") };
    return kind == LibraryKind::Video ? video : picture;
}
