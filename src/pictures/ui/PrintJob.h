#pragma once

#include <QImage>

class QPrinter;
class QWidget;

// Prints a picture: centred on the page and as large as fits, never
// enlarged beyond the page, through a print preview that offers the
// printers and printing to a PDF file.
class PrintJob {
public:
    static void paint(QPrinter &printer, const QImage &picture);
    // Opens the preview (modal); jobName names the print job.
    static void preview(QWidget *parent, const QImage &picture, const QString &jobName);
};
