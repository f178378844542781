#pragma once

#include "pictures/ui/FilterPages.h"

#include <QDialog>
#include <QImage>

#include <atomic>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;

// The effect and colour preview dialog: a page per filter, the picture
// before and after on a reduced copy, updated as the parameters change;
// Apply runs the filter on the whole picture off the user-interface thread
// with progress (Cancel stops it), Cancel otherwise closes without a change.
class FilterDialog : public QDialog {
    Q_OBJECT
public:
    FilterDialog(const QString &name, const QString &title, QList<FilterPage> pages,
        const QImage &picture, QWidget *parent = nullptr);
    ~FilterDialog() override;

    // The preview after the last parameter change (tests look at it).
    QImage preview() const { return m_preview; }
    bool isApplying() const { return m_running != nullptr; }

signals:
    void applied(const QImage &result);

protected:
    void reject() override;

private:
    QWidget *buildPage(const FilterPage &page);
    std::unique_ptr<PictureFilter> currentFilter() const;
    void updatePreview();
    void apply();

    QList<FilterPage> m_pages;
    QImage m_picture;
    QImage m_reduced;
    double m_factor = 1.0;
    QImage m_preview;
    QTabWidget *m_tabs;
    QLabel *m_before;
    QLabel *m_after;
    QProgressBar *m_progress;
    QPushButton *m_apply;
    QTimer *m_previewTimer;
    std::shared_ptr<std::atomic_bool> m_running;
};
