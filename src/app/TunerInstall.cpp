/*
 * Connects the TV panel to the main window by implementing the TvPanelHost callbacks with the main
 * window's messages, status line, Device settings and database folder. install builds the panel on
 * the engines' VCX_Rec only when the engines are CaptureEngines and a Panel_REC control exists.
 * The install object is a child of the main window.
 */
#include "app/TunerInstall.h"

#include "app/CaptureEngines.h"
#include "app/Messenger.h"
#include "app/StatusLine.h"
#include "app/TFormMain.h"
#include "capture/ui/TvPanelForm.h"
#include "core/IniFile.h"
#include "core/Preferences.h"

namespace {

StatusLine::Colour statusColour(TvPanelHost::Colour colour)
{
    // Normal, and any value not listed here, map to the status line's Normal colour.
    switch (colour) {
    case TvPanelHost::Colour::Hint:
        return StatusLine::Colour::Hint;
    case TvPanelHost::Colour::Error:
        return StatusLine::Colour::Error;
    case TvPanelHost::Colour::Normal:
        break;
    }
    return StatusLine::Colour::Normal;
}

} // namespace

TunerInstall::TunerInstall(TFormMain &main)
    : QObject(&main)
    , m_main(main)
{
    setObjectName(QStringLiteral("TunerInstall"));
}

TunerInstall *TunerInstall::install(TFormMain &main)
{
    // Null unless the engines are the real capture engines; in that case nothing is created.
    auto *engines = dynamic_cast<CaptureEngines *>(&main.engines());
    if (!engines || !main.control(QStringLiteral("Panel_REC")))
        return nullptr;
    auto *install = new TunerInstall(main);
    install->m_form = new TvPanelForm(main, engines->VCX_Rec(), *install);
    install->m_form->install();
    return install;
}

QString TunerInstall::message(const QString &key) const
{
    return m_main.messages().text(key);
}

void TunerInstall::showStatus(const QString &text, Colour colour)
{
    m_main.status().showText(text, statusColour(colour));
}

bool TunerInstall::askYesNo(const QString &key)
{
    return m_main.messenger().confirm(&m_main, key, DialogKind::Confirmation, DialogButtons::YesNo);
}

QString TunerInstall::databaseFolder() const
{
    return m_main.databaseFolder;
}

int TunerInstall::readSetting(const QString &key, int fallback) const
{
    return m_main.config().readInteger(IniSection::Device, key, fallback);
}

bool TunerInstall::writeSetting(const QString &key, int value)
{
    // Each write is saved at once, and the return value is whether saving succeeded.
    m_main.config().writeInteger(IniSection::Device, key, value);
    return m_main.config().save();
}
