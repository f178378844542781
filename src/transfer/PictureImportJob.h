#pragma once

#include "transfer/ImportRecords.h"
#include "transfer/ImportRow.h"

#include <QString>

// The work on one file of a picture import, safe to run on a worker thread:
// read the picture, copy or convert it to the planned library file, and make
// the record's pixel size, size text and thumbnail.
class PictureImportJob {
public:
    enum class Mode { Copy, Convert, Record };
    struct Options {
        Mode mode = Mode::Copy;
        bool resize = true;
        int width = 640;
        int height = 480;
        bool convert = false;
        QString type; // "JPG", ...; empty: keep the source's type
    };
    enum class Outcome { Done, CopyFailed, NotAPicture, WriteFailed };
    struct Result {
        Outcome outcome = Outcome::Done;
        QString reason; // technical detail of a failure
        ImportRecords::Picture picture;
    };

    // target: the library file to make (Copy, Convert); ignored for Record.
    static Result run(const ImportRow &row, const Options &options, const QString &target);
    // The library file's name suffix for the planned target ("~" + name, or
    // with the chosen type).
    static QString targetSuffix(const ImportRow &row, const Options &options);
};
