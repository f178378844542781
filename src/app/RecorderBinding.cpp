/*
 * Implements RecorderHost by passing each request on to the main window: messages, the status
 * line, folders, catalogue cursors, preferences, layout and config. install() creates the
 * RecorderForm only when the main window's engines are a CaptureEngines. The library cursors are
 * handed out only while the catalogue is open.
 */
#include "app/RecorderBinding.h"

#include "app/CaptureEngines.h"
#include "app/LayoutForm.h"
#include "app/PlaybackInstall.h"
#include "app/PreferencesForm.h"
#include "app/ShellForm.h"
#include "app/StatusLine.h"
#include "app/TFormMain.h"
#include "capture/ui/RecorderForm.h"
#include "core/Preferences.h"
#include "database/Catalogue.h"
#include "playback/ui/PlayerForm.h"

#include <QApplication>
#include <QTabWidget>

namespace {

// Error, and any kind not listed here, becomes an Error dialog.
DialogKind dialogKind(RecorderHost::Kind kind)
{
    switch (kind) {
    case RecorderHost::Kind::Warning:
        return DialogKind::Warning;
    case RecorderHost::Kind::Information:
        return DialogKind::Information;
    case RecorderHost::Kind::Error:
        break;
    }
    return DialogKind::Error;
}

} // namespace

RecorderBinding::RecorderBinding(TFormMain &main)
    : m_main(main)
{
}

RecorderForm *RecorderBinding::install(TFormMain &main, RecorderBinding &binding)
{
    // Any other engine type makes install() return null, so the caller must be ready for there
    // being no recorder form.
    auto *engines = dynamic_cast<CaptureEngines *>(&main.engines());
    if (!engines)
        return nullptr;
    auto *form = new RecorderForm(main, engines->VCX_Rec(), binding);
    form->install();
    main.layoutForm().bindDisplayFocus();
    return form;
}

QString RecorderBinding::message(const QString &key) const
{
    return m_main.messages().text(key);
}

void RecorderBinding::showMessage(const QString &key, Kind kind)
{
    m_main.messenger().show(&m_main, key, dialogKind(kind));
}

void RecorderBinding::showText(const QString &text, Kind kind)
{
    m_main.messenger().showText(&m_main, text, dialogKind(kind));
}

void RecorderBinding::showStatus(const QString &key)
{
    m_main.status().show(key);
}

void RecorderBinding::beep()
{
    QApplication::beep();
}

QString RecorderBinding::videoFolder() const
{
    return m_main.videoFolder;
}

QString RecorderBinding::pictureFolder() const
{
    return m_main.imageFolder;
}

Cursor *RecorderBinding::videoLibrary()
{
    // Null while the catalogue is closed, so callers must check before using the cursor.
    // pictureLibrary and scratch follow the same rule.
    return m_main.catalogue().isOpen() ? &m_main.catalogue().KT_VLIB() : nullptr;
}

Cursor *RecorderBinding::pictureLibrary()
{
    return m_main.catalogue().isOpen() ? &m_main.catalogue().KT_ILIB() : nullptr;
}

Cursor *RecorderBinding::scratch()
{
    return m_main.catalogue().isOpen() ? &m_main.catalogue().KT() : nullptr;
}

bool RecorderBinding::applyCaptureSettings()
{
    return m_main.preferencesForm().ApplyCaptureSettings();
}

void RecorderBinding::updateScreenDimension()
{
    m_main.layoutForm().UpdateScreenDimension();
}

void RecorderBinding::showVideoLibrary()
{
    m_main.layoutForm().showLibraryPage(1);
}

void RecorderBinding::showImageLibrary()
{
    m_main.layoutForm().showLibraryPage(2);
}

void RecorderBinding::showAvSettings()
{
    // First brings Tab_Pref forward in the right-hand tab widget. Either step is skipped quietly
    // when its control is not found.
    if (auto *right = m_main.control<QTabWidget>(QStringLiteral("PageControl_Right")))
        right->setCurrentWidget(m_main.control(QStringLiteral("Tab_Pref")));
    if (auto *tabs = m_main.control<QTabWidget>(QStringLiteral("PageControl_Pref")))
        tabs->setCurrentIndex(1);
}

void RecorderBinding::bringRecorderToFront()
{
    if (QWidget *view = m_main.engines().recorderWidget()) {
        view->show();
        view->raise();
    }
}

void RecorderBinding::saveScreenSize(const QString &width, const QString &height)
{
    m_main.config().writeString(IniSection::Capture, QStringLiteral("Screen X"), width);
    m_main.config().writeString(IniSection::Capture, QStringLiteral("Screen Y"), height);
    // Both sizes are written before a single save, so the file is written once, with both values.
    m_main.config().save();
}

void RecorderBinding::quit()
{
    m_main.shellForm().SB_ExitClick();
}

QString RecorderBinding::lastPlayerFile() const
{
    // The video most recently opened in the player this run, if any.
    const auto *playback = m_main.findChild<PlaybackInstall *>(
        QStringLiteral("PlaybackInstall"), Qt::FindDirectChildrenOnly);
    return playback ? playback->player().state().playedFile : QString();
}
