/*
 * Paints a picture onto a printer page and runs a modal print preview that repaints it whenever
 * the preview asks.
 */
#include "pictures/ui/PrintJob.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

void PrintJob::paint(QPrinter &printer, const QImage &picture)
{
    QPainter painter(&printer);
    if (!painter.isActive() || picture.isNull())
        return;
    // paintRectPixels gives the printable area in device pixels at the printer's resolution.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSizeF room(page.width(), page.height());
    // KeepAspectRatio fills the room in one direction. A 4000x3000 picture in 4800x6600 becomes
    // 4800x3600, with 1500 left above and below.
    QSizeF size = QSizeF(picture.size()).scaled(room, Qt::KeepAspectRatio);
    const QRectF target(
        QPointF((room.width() - size.width()) / 2, (room.height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
}

void PrintJob::preview(QWidget *parent, const QImage &picture, const QString &jobName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    printer.setCreator(QStringLiteral("Framewarden"));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    dialog.setWindowTitle(jobName);
    // Capturing picture by reference holds because exec keeps preview running until the dialog
    // closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
        [&picture](QPrinter *p) { PrintJob::paint(*p, picture); });
    dialog.exec();
}
