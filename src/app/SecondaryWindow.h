#pragma once

#include <QWidget>

// A secondary window created at start-up and kept hidden until its own
// feature shows it (the import and export wizards, database maintenance).
class SecondaryWindow : public QWidget {
    Q_OBJECT
public:
    SecondaryWindow(const QString &name, const QString &caption, QWidget *owner);
};
