/*
 * Builds the context menu of the library items and runs its commands on the item's file through
 * the desktop. Just before each popup, piMenuBeforePopUp reads the current record of the page in
 * front into the target fields through setTarget. Every file command then checks through
 * targetExists that the file is there, and reports a missing drive or file otherwise. Desktop
 * commands go through the replaceable runCommand and printing through printPreview. Copy To runs
 * copyFile on a worker thread watched by m_copy, whose finished handler reports the result and
 * emits copyFinished.
 */
#include "pictures/ui/PictureMenu.h"

#include "pictures/ui/FilePropertiesDialog.h"
#include "pictures/ui/IView.h"
#include "pictures/ui/PrintJob.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeDatabase>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent>

#define S QStringLiteral

namespace {

// Copies through a temporary file beside the destination, which replaces
// an existing destination only once the copy is complete.
bool copyFile(const QString &source, const QString &destination)
{
    // Any failure returns false. QSaveFile discards its temporary file unless it is committed, so
    // a failed copy leaves an existing destination as it was.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Copies in chunks of 1 MiB: a 2.5 MiB file takes reads of 1, 1 and 0.5 MiB, and then a read
    // of 0 ends the loop.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        // read returns -1 on an error and 0 at the end of the file.
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0) {
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n) {
            out.cancelWriting();
            return false;
        }
    }
    // commit flushes the temporary file and renames it over the destination, and a failed commit
    // counts as a failed copy.
    return out.commit();
}

} // namespace

PictureMenu::PictureMenu(PictureToolsHost &host, IView &view, QWidget *parent)
    : QObject(parent)
    , m_host(host)
    , m_view(view)
    , m_parent(parent)
    , m_menu(new QMenu(&view)) // a popup of the view, not a window of the main window
{
    // The actions carry object names so that piMenuBeforePopUp can find them again. runCommand and
    // printPreview get their defaults here and may be replaced after construction.
    setObjectName(S("PictureMenu"));
    m_menu->setObjectName(S("piMenu"));
    item("piMenu_Open", S("Shell Open"), &PictureMenu::piMenu_OpenClick);
    item("piMenu_Edit", S("Shell Edit"), &PictureMenu::pMenu_EditClick);
    item("piMenu_Explore", S("Explore Source Folder"), &PictureMenu::piMenu_ExploreClick);
    item("piMenu_Properties", S("Source File Properties"), &PictureMenu::piMenu_PropertiesClick);
    item("piMenu_Copy", S("Copy To ..."), &PictureMenu::piMenu_CopyClick);
    item("piMenu_Print", S("Print"), &PictureMenu::piMenu_PrintClick);
    connect(m_menu, &QMenu::aboutToShow, this, &PictureMenu::piMenuBeforePopUp);
    runCommand
        = [](const ShellCommand &c) { return QProcess::startDetached(c.program, c.arguments); };
    printPreview = &PrintJob::preview;
    // Runs on the GUI thread when the worker's copy ends. A failure shows MSG0048 before
    // copyFinished(false) is emitted.
    connect(&m_copy, &QFutureWatcher<bool>::finished, this, [this] {
        const bool ok = m_copy.result();
        if (!ok)
            m_host.show(m_parent, PictureToolsHost::Kind::Error, m_host.message(S("MSG0048")),
                PictureToolsHost::Buttons::Ok);
        emit copyFinished(ok);
    });
}

QAction *PictureMenu::item(const char *name, const QString &caption, void (PictureMenu::*handler)())
{
    QAction *a = m_menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, handler);
    return a;
}

void PictureMenu::popup(const QPoint &globalPos)
{
    m_menu->popup(globalPos);
}

void PictureMenu::setTarget(const QVariantMap &record)
{
    // Missing fields come out as empty strings or 0, so a record without DRIVETYPE counts as drive
    // type 0.
    m_file = record.value(S("File")).toString();
    m_drive = record.value(S("DRIVE")).toString();
    m_volume = record.value(S("VOL")).toString();
    m_driveType = record.value(S("DRIVETYPE")).toInt();
    m_length = record.value(S("Length")).toString();
}

void PictureMenu::piMenuBeforePopUp()
{
    // On any page other than Image or Video the previous target and filter are kept and the file
    // items stay enabled. A video whose ID is VCR gets its file items disabled, and Print is
    // enabled only on the picture page.
    const PictureToolsHost::Page page = m_host.activePage();
    const QStringList fields { S("ID"), S("File"), S("DRIVE"), S("VOL"), S("DRIVETYPE") };
    bool fileItems = true;
    if (page == PictureToolsHost::Page::Image) {
        setTarget(m_host.currentRecord(page, fields));
        m_menu->setTitle(m_host.message(S("MSG0101")));
        const QString ext = QFileInfo(m_file).suffix();
        // Copy To offers only the item's own extension, so photo.jpg gives 'Picture files
        // (*.jpg)'.
        m_filter = S("Picture files (*.%1)").arg(ext);
    } else if (page == PictureToolsHost::Page::Video) {
        const QVariantMap r = m_host.currentRecord(page, fields + QStringList { S("Length") });
        setTarget(r);
        fileItems = r.value(S("ID")).toString() != S("VCR");
        m_menu->setTitle(m_host.message(S("MSG0102")));
        const QString ext = QFileInfo(m_file).suffix();
        m_filter = S("Video files (*.%1)").arg(ext);
    }
    for (const char *name :
        { "piMenu_Open", "piMenu_Edit", "piMenu_Explore", "piMenu_Properties", "piMenu_Copy" })
        m_menu->findChild<QAction *>(QLatin1String(name))->setEnabled(fileItems);
    m_menu->findChild<QAction *>(S("piMenu_Print"))
        ->setEnabled(page == PictureToolsHost::Page::Image);
}

bool PictureMenu::targetExists()
{
    // An empty name, or a path that is not a regular file such as a folder or a missing file, is
    // reported and counts as missing.
    if (!m_file.isEmpty() && QFileInfo(m_file).isFile())
        return true;
    ReportMissingSource();
    return false;
}

void PictureMenu::ReportMissingSource()
{
    // Drive types other than 0 and 3 get an information message built from MSG0053, the drive,
    // MSG0025, the volume and MSG0026. Types 0 and 3 get the plain error MSG0052.
    if (m_driveType != 3 && m_driveType != 0) {
        m_host.show(m_parent, PictureToolsHost::Kind::Information,
            m_host.message(S("MSG0053")) + m_drive + m_host.message(S("MSG0025")) + m_volume
                + m_host.message(S("MSG0026")),
            PictureToolsHost::Buttons::Ok);
    } else {
        m_host.show(m_parent, PictureToolsHost::Kind::Error, m_host.message(S("MSG0052")),
            PictureToolsHost::Buttons::Ok);
    }
}

void PictureMenu::run(const ShellCommand &command)
{
    // An empty command means nothing was chosen, so nothing runs and no error is shown. A command
    // that fails to start shows MSG0972 followed by the program.
    if (command.isEmpty())
        return;
    if (!runCommand(command))
        m_host.show(m_parent, PictureToolsHost::Kind::Error,
            m_host.message(S("MSG0972")) + command.program, PictureToolsHost::Buttons::Ok);
}

void PictureMenu::piMenu_OpenClick()
{
    if (targetExists())
        run(ShellActions::open(m_file));
}

ShellCommand PictureMenu::editCommand(const QString &file, const QString &desktopEntry)
{
    // Looks up the desktop entry in the applications folders and takes its edit Exec line. With no
    // entry, no readable file or no edit action, the user is asked for a program, and cancelling
    // that gives an empty command.
    const QString path = desktopEntry.isEmpty()
        ? QString()
        : QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopEntry);
    QFile desktop(path);
    if (!path.isEmpty() && desktop.open(QIODevice::ReadOnly)) {
        const QString exec = ShellActions::editExecOf(QString::fromUtf8(desktop.readAll()));
        if (!exec.isEmpty())
            return ShellActions::fromDesktopExec(exec, file);
    }
    const QString program = m_host.chooseProgram(m_parent);
    return program.isEmpty() ? ShellCommand {} : ShellActions::withProgram(program, file);
}

void PictureMenu::pMenu_EditClick()
{
    if (!targetExists())
        return;
    // The default application's own "Edit" action, when it has one. The
    // question is asked without waiting; an answer later than 3 s counts as
    // none.
    const QString file = m_file;
    const QString mime = QMimeDatabase().mimeTypeForFile(file).name();
    auto *query = new QProcess(this);
    // Disconnecting the query's signals from this keeps a second signal from running the edit
    // again, so the edit runs at most once per query.
    auto answered = [this, query, file](const QString &entry) {
        query->disconnect(this);
        query->deleteLater();
        run(editCommand(file, entry));
    };
    connect(
        query, &QProcess::finished, this, [query, answered](int code, QProcess::ExitStatus how) {
            // A kill after 3 s ends as a crash exit, so the answer counts as empty and the user is
            // asked for a program.
            const bool ok = how == QProcess::NormalExit && code == 0;
            answered(ok ? QString::fromUtf8(query->readAllStandardOutput()).trimmed() : QString());
        });
    connect(query, &QProcess::errorOccurred, this, [answered](QProcess::ProcessError error) {
        // Only a failed start answers here; other errors are left to the finished handler.
        if (error == QProcess::FailedToStart)
            answered({});
    });
    // The timer's context is query, so it is dropped when query is deleted after an earlier
    // answer.
    QTimer::singleShot(3000, query, [query] { query->kill(); });
    query->start(S("xdg-mime"), { S("query"), S("default"), mime });
}

void PictureMenu::piMenu_ExploreClick()
{
    if (!targetExists())
        return;
    // The file manager is asked over the session bus to show the file. With no bus, or with an
    // error reply (which includes a timeout after 5 s), the plain folder opener runs instead.
    const ShellCommand fallback = ShellActions::openFolder(m_file);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        run(fallback);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(S("org.freedesktop.FileManager1"),
        S("/org/freedesktop/FileManager1"), S("org.freedesktop.FileManager1"), S("ShowItems"));
    // ShowItems takes a list of file URIs and a startup id, which is sent empty here.
    call << QStringList { ShellActions::fileUri(m_file) } << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, watcher, fallback](QDBusPendingCallWatcher *) {
            if (watcher->isError())
                run(fallback);
            watcher->deleteLater();
        });
}

void PictureMenu::piMenu_PropertiesClick()
{
    if (!targetExists())
        return;
    // The properties dialog is modeless and deletes itself on close.
    auto *dialog = new FilePropertiesDialog(m_file, m_length, m_parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void PictureMenu::piMenu_CopyClick()
{
    // Only one copy runs at a time, so Copy To during a running copy is ignored.
    if (!targetExists() || m_copy.isRunning())
        return;
    const QString destination
        = m_host.chooseSaveFile(m_parent, QFileInfo(m_file).fileName(), m_filter);
    if (destination.isEmpty())
        return;
    // An existing destination needs confirmation with MSG0047, and any answer other than Ok stops
    // the copy.
    if (QFileInfo::exists(destination)
        && m_host.show(m_parent, PictureToolsHost::Kind::Confirmation, m_host.message(S("MSG0047")),
               PictureToolsHost::Buttons::OkCancel)
            != PictureToolsHost::Answer::Ok)
        return;
    // The source and destination are handed to the worker as values, so a later change of the
    // target doesn't affect a running copy.
    m_copy.setFuture(QtConcurrent::run(copyFile, m_file, destination));
}

void PictureMenu::piMenu_PrintClick()
{
    if (!targetExists())
        return;
    // Prints the picture shown in the view; the check on the target only makes sure its source
    // file still exists.
    printPreview(m_parent, m_view.image(), m_host.message(S("MSG0100")));
}

void PictureMenu::SB_iPrintClick()
{
    // The toolbar button reads the picture page's current record itself, because no popup has set
    // the target.
    setTarget(m_host.currentRecord(
        PictureToolsHost::Page::Image, { S("File"), S("DRIVE"), S("VOL"), S("DRIVETYPE") }));
    piMenu_PrintClick();
}
