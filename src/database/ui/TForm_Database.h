#pragma once

#include "database/DatabaseMaintenance.h"

#include <QDialog>

class Catalogue;
class MessageTable;
class QLabel;
class QPushButton;

// The database maintenance window: integrity check, compaction and a
// summary of the catalogue. Shown modally from Tools > Database Maintenance
// (the caller refuses with "MSG0055" while a capture runs).
class TForm_Database : public QDialog {
    Q_OBJECT
public:
    TForm_Database(Catalogue &catalogue, const MessageTable &messages, QWidget *parent = nullptr);

    DatabaseMaintenance &maintenance() { return m_maintenance; }

public slots:
    void FormShow();
    void FormClose();
    void SB_ChkDataClick();
    void SB_CompactClick();
    void SB_ExitClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void buildLayout();
    void showSummary();
    void appendStatus(const QString &text);
    void setBusy(bool busy);
    void onCompacted(const DatabaseMaintenance::CompactResult &result);
    QString text(const char *key) const;

    Catalogue &m_catalogue;
    const MessageTable &m_messages;
    DatabaseMaintenance m_maintenance;
    QPushButton *m_check = nullptr;
    QPushButton *m_compact = nullptr;
    QPushButton *m_exit = nullptr;
    QLabel *m_size = nullptr;
    QLabel *m_videos = nullptr;
    QLabel *m_pictures = nullptr;
    QLabel *m_favorites = nullptr;
    QLabel *m_status = nullptr;
};
