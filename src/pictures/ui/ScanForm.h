#pragma once

#include "pictures/scan/SaneTypes.h"
#include "pictures/scan/ScanFiler.h"
#include "pictures/scan/ScanSession.h"
#include "pictures/ui/ScanDialog.h"

#include <QObject>
#include <QPointer>

class Cursor;
class PictureForm;
class PictureToolsHost;
class QComboBox;

// Scanning: the scanner list in LCBox_TwainDevice (read by the scanning
// program at start-up) and SB_iScan, which scans through the scan dialog and
// files each page as a library picture shown in the picture view.
class ScanForm : public QObject {
    Q_OBJECT
public:
    // scanProgram: the scanning program (ScanSession::findProgram).
    ScanForm(PictureToolsHost &host, PictureForm &pictures, Cursor &library, QComboBox &devices,
        const QString &scanProgram, QObject *parent = nullptr);

    // Reads the scanner list; selectIndex is the stored "Twain Device".
    void loadDevices(int selectIndex);
    bool devicesLoaded() const { return !m_list; }
    ScanDialog *dialog() const { return m_dialog; }
    ScanFiler &filer() { return m_filer; }

    // Handlers.
    void SB_iScanClick();

signals:
    void devicesListed();
    // A page was filed (key of the new record) or could not be.
    void pageFiled(qint64 key);

private:
    void devicesRead(const ScanReply &reply);
    void filePage(const QImage &page);

    PictureToolsHost &m_host;
    PictureForm &m_pictures;
    QComboBox &m_devices;
    ScanFiler m_filer;
    QString m_program;
    QPointer<ScanSession> m_list;
    int m_selectIndex = 0;
    QPointer<ScanDialog> m_dialog;
};
