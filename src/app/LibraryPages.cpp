/*
 * Installs the video and picture library forms into their tabs, each inside a vertical scroll
 * area. It acts as their host for messages, dialogs, status text, folders and item actions,
 * passing them all on to the main window. Filter changes in either view are copied into the main
 * window's videoFilter and imageFilter. Unreadable records from either catalogue cursor are
 * reported on the status line.
 */
#include "app/LibraryPages.h"

#include "app/StatusLine.h"
#include "app/TFormMain.h"
#include "app/VerticalScrollArea.h"
#include "database/Catalogue.h"
#include "database/Cursor.h"
#include "library/LibraryView.h"
#include "library/ui/LibraryForm.h"

#include <QLayout>
#include <QVBoxLayout>

LibraryPages::LibraryPages(TFormMain &main)
    : QObject(&main)
    , m_main(main)
{
    Catalogue &catalogue = main.catalogue();
    m_video = install(new LibraryForm(LibraryKind::Video, *this, catalogue.KT_VLIB()),
        QStringLiteral("Tab_Video"));
    m_image = install(new LibraryForm(LibraryKind::Picture, *this, catalogue.KT_ILIB()),
        QStringLiteral("Tab_Image"));
    // Only the video form gets the Panel_Vinfo panel.
    m_video->placeInfoPanel(main.control(QStringLiteral("Panel_Vinfo")));
    connect(&m_video->view(), &LibraryView::filterChanged, this,
        [this] { m_main.videoFilter = m_video->filterText(); });
    connect(&m_image->view(), &LibraryView::filterChanged, this,
        [this] { m_main.imageFilter = m_image->filterText(); });
    // An item on a damaged page of the catalogue is named on the status line
    // rather than shown blank without a word.
    for (Cursor *cursor : { &catalogue.KT_VLIB(), &catalogue.KT_ILIB() })
        connect(cursor, &Cursor::recordUnreadable, this,
            [this, cursor](
                qint64 key, const QString &error) { reportUnreadable(*cursor, key, error); });
}

LibraryPages::~LibraryPages() = default;

void LibraryPages::reportUnreadable(Cursor &cursor, qint64 key, const QString &error)
{
    if (m_naming)
        return; // the name itself is on the damaged page
    // The flag is set only around the read below, so only a nested report raised by that read is
    // dropped.
    m_naming = true;
    QString name
        = cursor.record(key, { QStringLiteral("File") }).value(QStringLiteral("File")).toString();
    m_naming = false;
    // For example, key 42 with no readable name is shown as "record 42".
    if (name.isEmpty())
        name = QStringLiteral("record %1").arg(key);
    // The status text is the STA251 message, then the name, then the error in brackets, shown in
    // the error colour.
    m_main.status().showText(m_main.messages().text(QStringLiteral("STA251")) + name
            + QStringLiteral(" (") + error + QLatin1Char(')'),
        StatusLine::Colour::Error);
}

LibraryForm *LibraryPages::install(LibraryForm *form, const QString &tab)
{
    QWidget *page = m_main.control(tab);
    // A page without a layout gets a vertical one, so the scroll area can fill it with no margins.
    if (!page->layout())
        new QVBoxLayout(page);
    page->layout()->setContentsMargins(0, 0, 0, 0);
    // The page scrolls up and down when it is low; the window makes room
    // for its width.
    auto *area = new VerticalScrollArea(page);
    area->setObjectName(tab + QStringLiteral("_Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    // setWidgetResizable lets the area resize the form to fit its viewport.
    area->setWidgetResizable(true);
    area->setWidget(form);
    page->layout()->addWidget(area);
    return form;
}

QString LibraryPages::message(const QString &key) const
{
    return m_main.messages().text(key);
}

void LibraryPages::showError(QWidget *parent, const QString &key)
{
    m_main.messenger().show(parent, key, DialogKind::Error, DialogButtons::Ok);
}

LibraryHost::Answer LibraryPages::askYesNo(QWidget *parent, const QString &key, bool warning)
{
    const DialogAnswer answer = m_main.messenger().show(parent, key,
        warning ? DialogKind::Warning : DialogKind::Confirmation, DialogButtons::YesNo);
    if (answer == DialogAnswer::Yes)
        return Answer::Yes;
    // A dialog closed without Yes or No, or any other answer, counts as Closed.
    return answer == DialogAnswer::No ? Answer::No : Answer::Closed;
}

void LibraryPages::showStatus(const QString &text, StatusColour colour)
{
    // Hint and Error map to the matching status colours; any other value becomes Normal.
    const StatusLine::Colour c = colour == StatusColour::Hint ? StatusLine::Colour::Hint
        : colour == StatusColour::Error                       ? StatusLine::Colour::Error
                                                              : StatusLine::Colour::Normal;
    m_main.status().showText(text, c);
}

QString LibraryPages::databaseFolder() const
{
    return m_main.databaseFolder;
}

QString LibraryPages::programFolder() const
{
    return m_main.programFolder();
}

void LibraryPages::playVideo(qint64 key)
{
    // Without a handler set, the request is dropped.
    if (playVideoItem)
        playVideoItem(key);
}

void LibraryPages::showPicture(qint64 key)
{
    // Likewise, nothing happens until showPictureItem is set.
    if (showPictureItem)
        showPictureItem(key);
}
