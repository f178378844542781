/*
 * Builds a dialog of read-only, mouse-selectable labels. The values come from QFileInfo and the
 * MIME database, plus either the given video length or a pixel size taken from the image reader.
 * Each label gets a fixed object name so it can be found by name. permissionsText is static and
 * also usable without a dialog.
 */
#include "pictures/ui/FilePropertiesDialog.h"

#include "database/TextForms.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QVBoxLayout>

namespace {

// An invalid time, for example a birth time the file system does not record, shows as "-".
QString when(const QDateTime &t)
{
    return t.isValid() ? QLocale().toString(t, QLocale::ShortFormat) : QStringLiteral("-");
}

} // namespace

// Produces nine characters in owner, group, other order, each as read, write, execute; for example
// a file with mode 0644 gives "rw-r--r--".
QString FilePropertiesDialog::permissionsText(const QString &file)
{
    const QFileDevice::Permissions p = QFileInfo(file).permissions();
    const struct {
        QFileDevice::Permission flag;
        char c;
    } bits[] = { { QFileDevice::ReadOwner, 'r' }, { QFileDevice::WriteOwner, 'w' },
        { QFileDevice::ExeOwner, 'x' }, { QFileDevice::ReadGroup, 'r' },
        { QFileDevice::WriteGroup, 'w' }, { QFileDevice::ExeGroup, 'x' },
        { QFileDevice::ReadOther, 'r' }, { QFileDevice::WriteOther, 'w' },
        { QFileDevice::ExeOther, 'x' } };
    QString out;
    for (const auto &b : bits)
        out += p.testFlag(b.flag) ? QLatin1Char(b.c) : QLatin1Char('-');
    return out;
}

FilePropertiesDialog::FilePropertiesDialog(
    const QString &file, const QString &length, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FilePropertiesDialog"));
    const QFileInfo info(file);
    setWindowTitle(info.fileName());
    auto *form = new QFormLayout;
    auto row = [this, form](const QString &caption, const QString &value, const char *name) {
        auto *label = new QLabel(value, this);
        label->setObjectName(QLatin1String(name));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setWordWrap(true);
        form->addRow(caption, label);
    };
    row(tr("Path:"), info.absoluteFilePath(), "L_PropPath");
    row(tr("Size:"), TextForms::bytesText(info.size()), "L_PropSize");
    row(tr("Created:"), when(info.birthTime()), "L_PropCreated");
    row(tr("Modified:"), when(info.lastModified()), "L_PropModified");
    row(tr("Type:"), QMimeDatabase().mimeTypeForFile(info).comment(), "L_PropType");
    // A non-empty length marks a video, so no pixel size is looked up. Otherwise the reader is
    // asked only for the size; when the format cannot tell, the size is invalid and the row is
    // left out.
    if (!length.isEmpty()) {
        row(tr("Length:"), length, "L_PropLength");
    } else {
        const QSize size = QImageReader(file).size();
        if (size.isValid())
            row(tr("Pixel size:"), QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()),
                "L_PropPixels");
    }
    row(tr("Permissions:"), permissionsText(file), "L_PropPermissions");
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so it ends the dialog through reject.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(buttons);
}
