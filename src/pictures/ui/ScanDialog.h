#pragma once

#include "pictures/scan/SaneTypes.h"
#include "pictures/scan/ScanSession.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;

// The scan dialog: reads what the scanner offers (resolution, colour mode,
// area, preview) through the scanning program, lets the user choose, and
// scans each page in a run of the scanning program that Cancel ends. Each
// finished page comes out through pageScanned; in multi-page mode the next
// page follows until the user presses Stop.
class ScanDialog : public QDialog {
    Q_OBJECT
public:
    // program: the scanning program (ScanSession::findProgram).
    ScanDialog(const QString &program, const QString &device, const QStringList &categories,
        QWidget *parent = nullptr);
    ~ScanDialog() override;

    QString category() const;
    bool multiPage() const;
    bool isScanning() const;
    // The running scanning program's process, 0 when none runs.
    qint64 scannerProcessId() const;
    ScanSettings settings() const;
    // Ends the dialog after the current page (multi-page mode).
    void finishAfterPage();

signals:
    void pageScanned(const QImage &page);
    // A scan failed: the key of the message and the scanner's own words.
    void scanFailed(const QString &key, const QString &detail);

protected:
    void reject() override;

private:
    void build(const QStringList &categories);
    ScanSession *newSession();
    void optionsRead(const ScanReply &reply);
    void startScan(bool preview);
    void scanEnded(const ScanReply &reply);
    void setBusy(bool busy);
    void stopSession();

    QString m_program;
    QString m_device;
    ScannerOptions m_options;
    QComboBox *m_resolution;
    QComboBox *m_mode;
    QDoubleSpinBox *m_area[4];
    QComboBox *m_category;
    QCheckBox *m_multiPage;
    QLabel *m_preview;
    QLabel *m_state;
    QProgressBar *m_progress;
    QPushButton *m_scanButton;
    QPushButton *m_previewButton;
    QPushButton *m_stopButton;
    QPushButton *m_cancelButton;
    QPointer<ScanSession> m_session;
    bool m_previewing = false;
    bool m_stopAfterPage = false;
    int m_pages = 0;
};
