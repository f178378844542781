#pragma once

#include <QSize>
#include <QString>
#include <QVariantMap>

// One file of an export list (vEXPORT, iEXPORT) and the work on it: a plain
// copy, or (pictures) a conversion with resizing and a change of type. An
// existing file in the destination is never replaced.
class ExportJob {
public:
    struct Row {
        QString name;
        QString fullName;
        QString destination;
        static Row fromRecord(const QVariantMap &fields);
    };
    struct Options {
        bool convert = false; // false: copy
        bool resize = false;
        int width = 640;
        int height = 480;
        bool restrictWidth = false;
        bool restrictHeight = false;
        bool changeType = false;
        QString type; // empty: keep the file's own type
    };
    struct Result {
        QString startKey;
        QString statusKey;
        QString reason;
    };

    // The size a picture gets: both restrictions give exactly width x
    // height; one keeps the proportions (integer arithmetic, truncating, at
    // least one pixel); none leaves the size.
    static QSize resized(QSize source, const Options &options);
    static QString target(const Row &row, const Options &options);
    static Result run(const Row &row, const Options &options);
};
