/*
 * Builds the camcorder form on the recorder engine and acts as its host, passing messages, dialogs
 * and the video library through the main window.
 */
#include "app/DvInstall.h"

#include "app/LayoutForm.h"
#include "app/TFormMain.h"
#include "capture/dv/ui/DvForm.h"
#include "capture/ui/RecorderForm.h"
#include "database/Catalogue.h"

#include <QInputDialog>

DvInstall *DvInstall::install(TFormMain &main)
{
    // With no recorder there is no engine to drive, so nothing is created and callers get null.
    if (!main.recorderForm())
        return nullptr;
    return new DvInstall(main);
}

// The main window is the QObject parent and owns this object, and DvForm gets this object as its
// host.
DvInstall::DvInstall(TFormMain &main)
    : QObject(&main)
    , m_main(main)
{
    setObjectName(QStringLiteral("DvInstall"));
    RecorderForm *recorder = main.recorderForm();
    m_form = new DvForm(main, recorder->engine(), *this);
    m_form->install();
    connect(recorder, &RecorderForm::connectionChanged, m_form, &DvForm::recorderConnectionChanged);
}

QString DvInstall::message(const QString &key) const
{
    return m_main.messages().text(key);
}

void DvInstall::showText(const QString &text, Kind kind)
{
    static const DialogKind kinds[]
        = { DialogKind::Warning, DialogKind::Error, DialogKind::Information };
    // Kind's values map by position onto Warning, Error and Information, in that order.
    m_main.messenger().showText(&m_main, text, kinds[static_cast<int>(kind)]);
}

bool DvInstall::askText(const QString &caption, const QString &prompt, QString *text)
{
    bool ok = false;
    const QString answer
        = QInputDialog::getText(&m_main, caption, prompt, QLineEdit::Normal, *text, &ok);
    // On cancel, the caller's text stays as it was; that same text pre-fills the input field.
    if (ok)
        *text = answer;
    return ok;
}

Cursor *DvInstall::videoLibrary()
{
    return m_main.catalogue().isOpen() ? &m_main.catalogue().KT_VLIB() : nullptr;
}

void DvInstall::showVideoLibrary()
{
    m_main.layoutForm().showLibraryPage(1);
}
