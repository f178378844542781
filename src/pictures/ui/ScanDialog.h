#pragma once

#include "pictures/scan/SaneTypes.h"

#include <QDialog>
#include <QFutureWatcher>

#include <atomic>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;

// The scan dialog: reads what the scanner offers (resolution, colour mode,
// area, preview) on a worker, lets the user choose, and scans on a worker
// that Cancel stops. Each finished page comes out through pageScanned; in
// multi-page mode the next page follows until the user presses Stop.
class ScanDialog : public QDialog {
    Q_OBJECT
public:
    ScanDialog(const QString &device, const QStringList &categories, QWidget *parent = nullptr);
    ~ScanDialog() override;

    QString category() const;
    bool multiPage() const;
    bool isScanning() const { return m_scan.isRunning(); }
    ScanSettings settings() const;
    // Ends the dialog after the current page (multi-page mode).
    void finishAfterPage();

signals:
    void pageScanned(const QImage &page);
    // A scan failed: the scanner's own words.
    void scanFailed(const QString &detail);

protected:
    void reject() override;

private:
    void build(const QStringList &categories);
    void optionsRead();
    void startScan(bool preview);
    void scanEnded();
    void setBusy(bool busy);
    void stopWorkers();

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
    std::shared_ptr<std::atomic_bool> m_cancel;
    QFutureWatcher<std::pair<bool, ScannerOptions>> m_read;
    QFutureWatcher<ScanOutcome> m_scan;
    bool m_previewing = false;
    bool m_stopAfterPage = false;
    int m_pages = 0;
};
