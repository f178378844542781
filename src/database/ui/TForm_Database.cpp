/*
 * Builds the modal database maintenance dialog in code and drives a DatabaseMaintenance object
 * over the shared catalogue. Showing the dialog opens the maintenance cursors and fills the
 * summary labels, and closing it through done() closes them again, but not while a compaction
 * runs. The integrity check runs synchronously with the buttons disabled, then appends the removed
 * counts and any damage lines to the status text. Compaction is only started here; its result
 * arrives through the compacted signal. Status texts come from the MessageTable by key.
 */
#include "database/ui/TForm_Database.h"

#include "core/MessageTable.h"
#include "database/Catalogue.h"
#include "database/Cursor.h"
#include "database/TextForms.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The label gets the given object name and no text; showSummary and the status code fill it later.
QLabel *valueLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

TForm_Database::TForm_Database(Catalogue &catalogue, const MessageTable &messages, QWidget *parent)
    : QDialog(parent)
    , m_catalogue(catalogue)
    , m_messages(messages)
    , m_maintenance(catalogue)
{
    setObjectName(QStringLiteral("TForm_Database"));
    setWindowTitle(QStringLiteral("Framewarden - Database Maintenance"));
    setModal(true);
    buildLayout();
    // The size is fixed after the layout is built, so the dialog cannot be resized.
    setFixedSize(512, 359);
    connect(m_check, &QPushButton::clicked, this, &TForm_Database::SB_ChkDataClick);
    connect(m_compact, &QPushButton::clicked, this, &TForm_Database::SB_CompactClick);
    connect(m_exit, &QPushButton::clicked, this, &TForm_Database::SB_ExitClick);
    connect(&m_maintenance, &DatabaseMaintenance::compacted, this, &TForm_Database::onCompacted);
}

void TForm_Database::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    auto *intro = new QLabel(
        QStringLiteral("Database maintenance will check video & image library integrity by "
                       "removing outdated records and compact database. Depending on the size "
                       "of database, the process may take up to a few minutes to finish."),
        this);
    intro->setWordWrap(true);
    root->addWidget(intro);

    auto *buttons = new QHBoxLayout;
    m_check = new QPushButton(QStringLiteral("Check Database Integrity"), this);
    m_check->setObjectName(QStringLiteral("SB_ChkData"));
    m_compact = new QPushButton(QStringLiteral("Compact Database"), this);
    m_compact->setObjectName(QStringLiteral("SB_Compact"));
    m_exit = new QPushButton(QStringLiteral("EXIT"), this);
    m_exit->setObjectName(QStringLiteral("SB_Exit"));
    buttons->addWidget(m_check);
    buttons->addWidget(m_compact);
    buttons->addWidget(m_exit);
    root->addLayout(buttons);

    auto *summary = new QGroupBox(QStringLiteral("DATABASE SUMMARY"), this);
    auto *grid = new QGridLayout(summary);
    m_size = valueLabel("L_DbSize", summary);
    m_videos = valueLabel("L_NoRecV", summary);
    m_pictures = valueLabel("L_NoRecP", summary);
    m_favorites = valueLabel("L_NoRecF", summary);
    const QList<QPair<QString, QLabel *>> rows = {
        { QStringLiteral("Current Database Size: "), m_size },
        { QStringLiteral("Number of Records - Video:"), m_videos },
        { QStringLiteral("Number of Records - Image:"), m_pictures },
        { QStringLiteral("Number of Records - Favorites:"), m_favorites },
    };
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(new QLabel(rows.at(i).first, summary), i, 0);
        grid->addWidget(rows.at(i).second, i, 1);
    }
    root->addWidget(summary);

    auto *status = new QGroupBox(QStringLiteral("STATUS"), this);
    auto *statusLayout = new QVBoxLayout(status);
    m_status = valueLabel("L_Status", status);
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    statusLayout->addWidget(m_status);
    root->addWidget(status, 1);
}

QString TForm_Database::text(const char *key) const
{
    return m_messages.text(QLatin1String(key));
}

// FormShow runs on every show, so the cursors are reopened and the summary refreshed each time the
// dialog appears.
void TForm_Database::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TForm_Database::FormShow()
{
    m_maintenance.openCursors();
    showSummary();
}

void TForm_Database::done(int result)
{
    // Escape and the window close box also reach done() through reject(), so they are ignored
    // while compacting, and the dialog stays open.
    if (m_maintenance.isCompacting())
        return; // the catalogue is closed until compaction ends
    FormClose();
    QDialog::done(result);
}

void TForm_Database::FormClose()
{
    m_maintenance.closeCursors();
}

void TForm_Database::showSummary()
{
    // With the default C locale this gives text such as "1,234,567 bytes".
    m_size->setText(TextForms::bytesText(m_maintenance.dataFileSize()));
    m_videos->setText(QString::number(m_maintenance.ETv().recordCount()));
    m_pictures->setText(QString::number(m_maintenance.ETi().recordCount()));
    m_favorites->setText(QString::number(m_maintenance.ETf().recordCount()));
}

void TForm_Database::appendStatus(const QString &text)
{
    // Appends to the current text; each button handler starts by replacing it with its own opening
    // line.
    m_status->setText(m_status->text() + text);
}

void TForm_Database::setBusy(bool busy)
{
    // EXIT is disabled along with the other two, so the dialog cannot be left from its buttons
    // while busy.
    for (QPushButton *b : { m_check, m_compact, m_exit })
        b->setEnabled(!busy);
}

void TForm_Database::SB_ChkDataClick()
{
    m_status->setText(text("STA020"));
    setBusy(true);
    // Lets the new status text and the disabled buttons paint before the blocking check starts.
    QCoreApplication::processEvents();
    const DatabaseMaintenance::Removed removed = m_maintenance.checkIntegrity();
    setBusy(false);
    // The message pieces STA021 to STA024 surround the three removed counts for videos, pictures
    // and favourites.
    appendStatus(QLatin1Char('\n') + text("STA021") + QString::number(removed.videos)
        + text("STA022") + QString::number(removed.pictures) + text("STA023")
        + QString::number(removed.favorites) + text("STA024"));
    if (!removed.damage.isEmpty())
        appendStatus(QLatin1Char('\n') + text("STA252") + removed.damage.join(QLatin1Char('\n')));
    showSummary();
}

void TForm_Database::SB_CompactClick()
{
    m_status->setText(text("STA025"));
    setBusy(true);
    // Returns at once; the buttons stay disabled until onCompacted runs.
    m_maintenance.startCompaction();
}

void TForm_Database::onCompacted(const DatabaseMaintenance::CompactResult &result)
{
    setBusy(false);
    // A message key, when set, is shown from the MessageTable in place of the raw text.
    const QString outcome
        = result.messageKey.isEmpty() ? result.text : m_messages.text(result.messageKey);
    appendStatus(QLatin1Char(' ') + outcome);
    showSummary();
}

void TForm_Database::SB_ExitClick()
{
    // close() goes through done(), so the cursors are closed there.
    close();
}
