#include "PlaybackFixture.h"

#include "CatalogueOpener.h"
#include "core/MessageTable.h"
#include "playback/ui/FavoritesForm.h"
#include "playback/ui/PlayerForm.h"
#include "playback/ui/SequentialPlayForm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QProcess>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The forms and the tests find these widgets by object name with findChild, so the names must stay
// as they are.
QWidget *named(QWidget *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// Each engine view is a 13 × 13 child of the player panel.
QWidget *engineView(QWidget *panel, const QString &name)
{
    auto *w = named(new QWidget(panel), name);
    w->setGeometry(0, 0, 13, 13);
    return w;
}

} // namespace

QString RecordingHost::message(const QString &key) const
{
    // Built once on first use and shared by every host.
    static const MessageTable table;
    return table.text(key);
}

// Every call is logged; a plain notice always returns Ok, while a question takes the next queued
// answer, or No when the queue is empty.
PlaybackHost::Answer RecordingHost::show(QWidget *, Kind kind, const QString &text, bool yesNo)
{
    shown << Shown { kind, text };
    if (!yesNo)
        return Answer::Ok;
    return answers.isEmpty() ? Answer::No : answers.takeFirst();
}

PlaybackFixture::PlaybackFixture()
{
    // The open result is not checked here; tests check it through isOpen.
    openShippedCatalogue(m_catalogue, m_program.filePath(QStringLiteral("Data/")));
    m_host.pictures = m_program.filePath(QStringLiteral("Pictures/"));

    // Layouts and panels are parented into this window, so destroying it removes them all.
    m_window = std::make_unique<QWidget>();
    m_window->setObjectName(QStringLiteral("TFormMain"));
    m_window->resize(1200, 900);
    auto *outer = new QHBoxLayout(m_window.get());
    auto *left = new QVBoxLayout;
    auto *vPlay = named(new QWidget(m_window.get()), QStringLiteral("Panel_vPlay"));
    vPlay->setFixedSize(642, 482);
    named(new QFrame(vPlay), QStringLiteral("Panel_Vinfo"))->hide();
    left->addWidget(vPlay);
    auto *control = named(new QFrame(m_window.get()), QStringLiteral("Panel_vControl"));
    new QHBoxLayout(control);
    left->addWidget(control);
    auto *display = named(new QFrame(control), QStringLiteral("Panel_PDisp"));
    new QHBoxLayout(display);
    control->layout()->addWidget(display);
    outer->addLayout(left);

    auto *right = new QTabWidget(m_window.get());
    right->setObjectName(QStringLiteral("PageControl_Right"));
    auto *libraries = named(new QWidget, QStringLiteral("Tab_Libraries"));
    auto *ll = new QVBoxLayout(libraries);
    auto *lib = new QTabWidget(libraries);
    lib->setObjectName(QStringLiteral("PageControl_Lib"));
    auto *fav = named(new QWidget, QStringLiteral("Tab_Fav"));
    new QVBoxLayout(fav);
    lib->addTab(fav, QStringLiteral("Favorites"));
    lib->addTab(named(new QWidget, QStringLiteral("Tab_Video")), QStringLiteral("VIDEO LIBRARY"));
    lib->addTab(named(new QWidget, QStringLiteral("Tab_Image")), QStringLiteral("IMAGE LIBRARY"));
    ll->addWidget(lib);
    right->addTab(libraries, QStringLiteral("Libraries"));
    right->addTab(named(new QWidget, QStringLiteral("Tab_Pref")), QStringLiteral("Preferences"));
    outer->addWidget(right);

    m_engines.player = &m_vcx1;
    m_engines.playerView = engineView(vPlay, QStringLiteral("VCX1"));
    m_engines.sequence[0] = &m_seq1;
    m_engines.sequence[1] = &m_seq2;
    m_engines.sequenceView[0] = engineView(vPlay, QStringLiteral("VCX_Seq1"));
    m_engines.sequenceView[1] = engineView(vPlay, QStringLiteral("VCX_Seq2"));
    m_engines.recorder = &m_rec;

    // Each form receives pointers to the fixture's engines and views, so the fixture must outlive
    // the forms.
    m_favorites = new FavoritesForm(m_host, m_catalogue.KT_FAV(), fav);
    fav->layout()->addWidget(m_favorites);
    m_player = new PlayerForm(*m_window, m_host, m_catalogue, m_favorites->book(), m_engines);
    m_sequence = new SequentialPlayForm(
        *m_window, m_host, m_catalogue.KTv(), m_catalogue.KT_FAV(), m_engines);
    // A play request from the favourites list goes through the player's play button handler.
    QObject::connect(
        m_favorites, &FavoritesForm::playRequested, m_player, &PlayerForm::SB_vpPlayClick);
    m_window->show();
}

PlaybackFixture::~PlaybackFixture()
{
    // The three playback engines are closed while the forms and views still exist, and the window
    // is destroyed before the remaining members.
    m_vcx1.PlayerClose();
    m_seq1.PlayerClose();
    m_seq2.PlayerClose();
    m_window.reset();
}

bool PlaybackFixture::makeClip(const QString &path, int seconds, int width, int height, int fps)
{
    QProcess gst;
    // Arguments are passed as a list, so a path with spaces stays a single location; num-buffers
    // is seconds × fps, for example 5 s at 10 fps gives 50 frames.
    gst.start(QStringLiteral("gst-launch-1.0"),
        { QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("pattern=ball"),
            QStringLiteral("num-buffers=%1").arg(seconds * fps), QStringLiteral("!"),
            QStringLiteral("video/x-raw,width=%1,height=%2,framerate=%3/1")
                .arg(width)
                .arg(height)
                .arg(fps),
            QStringLiteral("!"), QStringLiteral("jpegenc"), QStringLiteral("!"),
            QStringLiteral("avimux"), QStringLiteral("!"), QStringLiteral("filesink"),
            QStringLiteral("location=") + path });
    // Succeeds only if the process finishes within 60 s, exits normally and returns code 0.
    return gst.waitForFinished(60000) && gst.exitStatus() == QProcess::NormalExit
        && gst.exitCode() == 0;
}

namespace {

qint64 append(Cursor &cursor, const QVariantMap &fields)
{
    // Returns -1 if the post fails; otherwise it refreshes the cursor and returns the key of the
    // last row as the key of the new row.
    cursor.append();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        cursor.setValue(it.key(), it.value());
    if (!cursor.post())
        return -1;
    cursor.refresh();
    cursor.last();
    return cursor.currentKey();
}

} // namespace

qint64 PlaybackFixture::addVideo(const QVariantMap &fields)
{
    // Caller fields replace defaults of the same name, so {"Cat": "X"} keeps the default ID and
    // changes only Cat.
    QVariantMap values { { "ID", "CAP20080605095000" }, { "Cat", " INBOX" }, { "Status", false },
        { "Status1", false }, { "Descp", "Captured Video File" }, { "Vx", 0 }, { "Vy", 0 },
        { "DRIVETYPE", 3 } };
    for (auto it = fields.begin(); it != fields.end(); ++it)
        values.insert(it.key(), it.value());
    return append(m_catalogue.KT_VLIB(), values);
}

qint64 PlaybackFixture::addFavorite(const QVariantMap &fields)
{
    QVariantMap values { { "ID", "CAP20080605095000" }, { "Descp", "A favourite" },
        { "Status", false }, { "Status1", false }, { "Left", 0 }, { "Top", 0 }, { "Width", 320 },
        { "Height", 240 } };
    for (auto it = fields.begin(); it != fields.end(); ++it)
        values.insert(it.key(), it.value());
    return append(m_catalogue.KT_FAV(), values);
}

QVariantMap PlaybackFixture::favorite(qint64 key, const QStringList &fields)
{
    return m_catalogue.KT_FAV().record(key, fields);
}

QVariantMap PlaybackFixture::video(qint64 key, const QStringList &fields)
{
    return m_catalogue.KT_VLIB().record(key, fields);
}

void PlaybackFixture::showPage(int page)
{
    // The Libraries tab is selected first, then the inner page: 0 is favourites, 1 is the video
    // library and 2 is the image library.
    control<QTabWidget>(QStringLiteral("PageControl_Right"))
        ->setCurrentWidget(control(QStringLiteral("Tab_Libraries")));
    control<QTabWidget>(QStringLiteral("PageControl_Lib"))->setCurrentIndex(page);
}
