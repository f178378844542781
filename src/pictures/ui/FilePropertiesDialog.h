#pragma once

#include <QDialog>

// The properties of a library item's file: path, size, dates, type,
// picture size or video length, and permissions.
class FilePropertiesDialog : public QDialog {
    Q_OBJECT
public:
    // length: the video's length text, shown instead of a pixel size.
    FilePropertiesDialog(const QString &file, const QString &length, QWidget *parent = nullptr);

    static QString permissionsText(const QString &file);
};
