#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

class QWidget;

// What the slide show, the scanner, printing and the file actions need
// from the main window beyond the picture viewer's host.
class PictureToolsHost {
public:
    enum class Page { Other, Video, Image };
    enum class Kind { Warning, Error, Information, Confirmation };
    enum class Buttons { Ok, OkCancel, YesNo };
    enum class Answer { Ok, Cancel, Yes, No, Closed };

    virtual ~PictureToolsHost() = default;

    virtual QString message(const QString &key) const = 0;
    virtual Answer show(QWidget *parent, Kind kind, const QString &text, Buttons buttons) = 0;
    // The status line: a message key, in red when error.
    virtual void showStatus(const QString &key, bool error) = 0;

    // The library page in front, and the current record of a page with
    // the fields asked for (empty when the page has none).
    virtual Page activePage() const = 0;
    virtual QVariantMap currentRecord(Page page, const QStringList &fields) const = 0;
    // Brings the picture library page to the front.
    virtual void showPictureLibrary() = 0;
    // Re-reads the picture library page and makes the item current.
    virtual void showNewPicture(qint64 key) = 0;
    virtual QString pictureFolder() const = 0;
    virtual QStringList pictureCategories() const = 0;

    // File choosers; empty when the user cancels.
    virtual QString chooseSaveFile(QWidget *parent, const QString &suggested, const QString &filter)
        = 0;
    virtual QString chooseProgram(QWidget *parent) = 0;
};
