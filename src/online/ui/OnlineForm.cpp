/*
 * Puts the ticked items of a video or image library page into the send list and starts the Send
 * companion, or starts the Patchrun updater and asks the program to exit. writeSendList reopens
 * the catalogue's KT cursor on the page's table and filter, narrowed to ticked rows, takes the
 * send list's lock, writes the rows and unticks the page. send turns its Outcome into a message
 * from OnlineHost and starts the companion only on Sent.
 */
#include "online/ui/OnlineForm.h"

#include "core/FileLock.h"
#include "database/Catalogue.h"
#include "database/Filter.h"
#include "library/LibraryView.h"
#include "library/ui/LibraryForm.h"
#include "online/SendList.h"
#include "online/ui/OnlineHost.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

#define S QStringLiteral

bool isProgram(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

OnlineForm::OnlineForm(
    OnlineHost &host, Catalogue &catalogue, LibraryForm &video, LibraryForm &image, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_catalogue(catalogue)
    , m_video(video)
    , m_image(image)
{
    setObjectName(S("OnlineForm"));
}

QString OnlineForm::companionPath(const QString &programFolder, const QString &name)
{
    // The program folder is tried before the executable's own folder; the first candidate that is
    // an executable file is returned.
    for (const QString &folder :
        { programFolder, QCoreApplication::applicationDirPath() + QLatin1Char('/') }) {
        if (isProgram(folder + name))
            return folder + name;
    }
    return {};
}

void OnlineForm::SB_vSendClick()
{
    send(m_video);
}

void OnlineForm::SB_iSendClick()
{
    send(m_image);
}

void OnlineForm::Sendvideo1Click()
{
    // The menu commands first switch the host to the matching page, then act as that page's
    // button.
    m_host.showLibraryPage(true);
    SB_vSendClick();
}

void OnlineForm::SendPicture1Click()
{
    m_host.showLibraryPage(false);
    SB_iSendClick();
}

void OnlineForm::send(LibraryForm &page)
{
    const bool video = page.kind() == LibraryKind::Video;
    QWidget *parent = page.window();
    switch (writeSendList(page)) {
    // When the companion cannot be started, the list has already been written and the ticks
    // cleared; only an error is shown.
    case Outcome::Sent:
        if (!m_host.startCompanion(
                companionPath(m_host.programFolder(), S("Send")), m_host.programFolder()))
            m_host.show(parent, OnlineHost::Box::Error,
                m_host.message(video ? S("MSG0951") : S("MSG0952")));
        break;
    case Outcome::NothingTicked:
        m_host.show(parent, OnlineHost::Box::Error, m_host.message(S("MSG0043")));
        break;
    case Outcome::Busy:
        m_host.show(
            parent, OnlineHost::Box::Warning, m_host.message(video ? S("MSG0042") : S("MSG0044")));
        break;
    case Outcome::FileMissing:
        m_host.show(parent, OnlineHost::Box::Error, m_host.message(S("MSG0041")));
        break;
    case Outcome::Failed:
        m_host.show(parent, OnlineHost::Box::Information,
            m_host.message(video ? S("MSG0951") : S("MSG0952")));
        break;
    }
    // Refreshed in every case, so cleared ticks show after a successful write.
    page.refreshPage();
}

OnlineForm::Outcome OnlineForm::writeSendList(LibraryForm &page)
{
    LibraryView &view = page.view();
    Cursor &kt = m_catalogue.KT();
    Database &edbSnt = m_catalogue.EDB_SNT();
    // Whatever happens, the selection query and the send list end closed.
    struct Cleanup {
        Cursor &kt;
        Catalogue &catalogue;
        // The destructor runs on every return below, early ones included, and leaves KT closed
        // with no filter and no partial match for its next user.
        ~Cleanup()
        {
            kt.close();
            kt.setFilter({});
            kt.setPartialMatch(false);
            catalogue.closeSendList();
        }
    } cleanup { kt, m_catalogue };

    kt.close();
    kt.setTableName(view.cursor().tableName());
    // Only rows with Status true, that is the ticked ones, within the page's current filter and
    // sub-category setting.
    kt.setFilter(Filter(view.filter()).andEqual(S("Status"), S("true")));
    kt.setPartialMatch(view.showSubCategories());
    if (!kt.open())
        return Outcome::Failed;
    if (kt.isEmpty())
        return Outcome::NothingTicked;
    // Checked before anything is written, so no list is written that no companion could send.
    if (companionPath(m_host.programFolder(), S("Send")).isEmpty())
        return Outcome::Failed;

    const QString folder = m_catalogue.folder();
    if (!QFileInfo::exists(SendList::fileName(folder)))
        return Outcome::FileMissing;
    // The mail companion holds this lock while it works on the list.
    FileLock lock(SendList::lockPath(folder));
    // Held means the mail companion is still working on the list, so the user is told the list is
    // busy and nothing is written.
    switch (lock.tryLock()) {
    case FileLock::Result::Held:
        return Outcome::Busy;
    case FileLock::Result::Failed:
        return Outcome::Failed;
    case FileLock::Result::Locked:
        break;
    }
    if (!m_catalogue.openSendList())
        return Outcome::FileMissing;
    const QString icon = page.kind() == LibraryKind::Video ? S("MinFrame") : S("Thumbnail");
    QString error;
    if (!SendList::write(edbSnt, kt, icon, &error))
        return Outcome::Failed;
    // The ticks are cleared only after a successful write; on every failure they stay as they
    // were.
    page.SB_VUnselectAllClick();
    m_catalogue.closeSendList();
    return Outcome::Sent;
}

void OnlineForm::OnlineProductUpdate1Click()
{
    QWidget *parent = m_video.window();
    // The close would be refused during a recording: say so before the
    // updater is started, not after.
    if (m_host.recording()) {
        m_host.show(parent, OnlineHost::Box::Information, m_host.message(S("MSG0046")));
        return;
    }
    // Cancel at the confirmation leaves everything as it was.
    if (!m_host.confirm(parent, m_host.message(S("MSG0054"))))
        return;
    const QString folder = m_host.programFolder();
    if (!m_host.startCompanion(companionPath(folder, S("Patchrun")), folder)) {
        m_host.show(parent, OnlineHost::Box::Error, m_host.message(S("MSG0953")));
        return;
    }
    // Called only after the updater has started; the updater waits for the program's
    // single-instance lock to be free before it replaces any file.
    m_host.exitProgram();
}
