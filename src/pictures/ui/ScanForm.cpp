/*
 * Drives scanning from the main window. loadDevices runs a ScanSession that fills the device combo
 * box with scanners, and SB_iScanClick opens one ScanDialog for the chosen device. Each page the
 * dialog emits goes to filePage, which files it through the ScanFiler, shows the new record and
 * reports its key through pageFiled, or -1 when filing fails. m_list and m_dialog are guarded
 * pointers that become null when their objects are deleted, so they also serve as the "list being
 * read" and "dialog open" flags.
 */
#include "pictures/ui/ScanForm.h"

#include "pictures/PictureLoader.h"
#include "pictures/scan/ScanSession.h"
#include "pictures/ui/PictureForm.h"
#include "pictures/ui/PictureToolsHost.h"
#include "pictures/ui/ScanDialog.h"

#include <QComboBox>

#include <algorithm>

#define S QStringLiteral

ScanForm::ScanForm(PictureToolsHost &host, PictureForm &pictures, Cursor &library,
    QComboBox &devices, const QString &scanProgram, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_pictures(pictures)
    , m_devices(devices)
    , m_filer(library)
    , m_program(scanProgram)
{
    setObjectName(S("ScanForm"));
}

void ScanForm::loadDevices(int selectIndex)
{
    // Only one listing runs at a time; a call made while one is reading is ignored, and its
    // selectIndex is dropped.
    if (m_list)
        return;
    m_selectIndex = selectIndex;
    m_list = new ScanSession(m_program, this);
    connect(m_list, &ScanSession::ended, this, &ScanForm::devicesRead);
    // deleteLater only queues the deletion, so the reply is still valid while devicesRead runs.
    connect(m_list, &ScanSession::ended, m_list, &QObject::deleteLater);
    m_list->listDevices();
}

void ScanForm::devicesRead(const ScanReply &reply)
{
    // Cleared at once so that devicesLoaded turns true and a new loadDevices may start.
    m_list = nullptr;
    const QList<ScannerInfo> &found = reply.devices;
    m_devices.clear();
    for (const ScannerInfo &s : found)
        m_devices.addItem(s.label, s.name);
    // The stored index is applied only when it is in range. With index 3 and two scanners found,
    // the combo box keeps the first scanner.
    if (m_selectIndex >= 0 && m_selectIndex < m_devices.count())
        m_devices.setCurrentIndex(m_selectIndex);
    emit devicesListed();
}

void ScanForm::SB_iScanClick()
{
    // Only one scan dialog exists at a time; a second click brings the open one to the front.
    if (m_dialog) {
        m_dialog->raise();
        return;
    }
    if (m_devices.count() == 0) {
        // While the list is still being read, say so instead.
        m_host.showStatus(m_list ? S("STA031") : S("STA018"), !m_list);
        return;
    }
    // currentIndex is -1 when nothing is chosen, and std::max turns that into the first scanner.
    const int index = std::max(0, m_devices.currentIndex());
    const QString device = m_devices.itemData(index).toString();
    m_dialog = new ScanDialog(m_program, device, m_host.pictureCategories(), m_devices.window());
    // The dialog is deleted when it closes, which nulls m_dialog so that the next click builds a
    // new one.
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_dialog, &ScanDialog::pageScanned, this, &ScanForm::filePage);
    connect(
        m_dialog, &ScanDialog::scanFailed, this, [this](const QString &key, const QString &detail) {
            m_host.show(m_dialog, PictureToolsHost::Kind::Error, m_host.message(key) + detail,
                PictureToolsHost::Buttons::Ok);
        });
    m_dialog->open();
}

void ScanForm::filePage(const QImage &page)
{
    const QString category = m_dialog ? m_dialog->category() : S(" INBOX");
    const ScanFiler::Result r
        = m_filer.file(page, m_host.pictureFolder(), m_host.message(S("MSG0114")), category);
    if (!r.ok()) {
        // After a filing failure, multi-page scanning ends with the current page.
        if (m_dialog)
            m_dialog->finishAfterPage();
        m_host.show(m_dialog ? static_cast<QWidget *>(m_dialog) : m_devices.window(),
            PictureToolsHost::Kind::Error,
            r.errorKey.isEmpty() ? r.errorText : m_host.message(r.errorKey),
            PictureToolsHost::Buttons::Ok);
        emit pageFiled(-1);
        return;
    }
    m_host.showPictureLibrary();
    m_host.showNewPicture(r.key);
    const PictureLoader::Header header = PictureLoader::readHeader(r.file);
    // The record stays filed even when its file header cannot be read. It is then not opened in
    // the picture form, and pageFiled still reports its key.
    if (!header.errorKey.isEmpty()) {
        m_host.show(m_devices.window(), PictureToolsHost::Kind::Error, m_host.message(S("MSG0050")),
            PictureToolsHost::Buttons::Ok);
    } else {
        m_pictures.DBImage_IClick(r.key);
    }
    emit pageFiled(r.key);
}
