/*
 * Integration tests that drive the player and favourites forms through a PlaybackFixture. The
 * fixture gives access to the catalogue, to widgets by object name, to the player engines and to a
 * host that records every message shown and answers prompts from a queue. initTestCase writes
 * generated clips into a temporary directory that serves the whole class; each test builds its own
 * fixture. playVideo adds a library item with the given file, shows page 1 and plays the item by
 * key. Clicking controls and reading the catalogue back checks the geometry, the timers, the
 * messages and the records that playback writes.
 */
#include "PlaybackFixture.h"
#include "database/TextForms.h"
#include "playback/ui/FavoritesForm.h"
#include "playback/ui/PlayerForm.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestPlaybackPlayer : public QObject {
    Q_OBJECT

    QTemporaryDir m_media;
    QString m_clip; // 6 s, 320 × 240
    QString m_long; // 60 s, 160 × 120

    static QAbstractButton *button(PlaybackFixture &f, const char *name)
    {
        return f.control<QAbstractButton>(name);
    }
    static QString text(PlaybackFixture &f, const char *name)
    {
        return f.control<QLabel>(name)->text();
    }
    // Plays a new library item of the video page.
    static qint64 playVideo(PlaybackFixture &f, const QString &file, const QVariantMap &more = {})
    {
        // The caller's fields are copied, and the given file replaces any "File" entry in them.
        QVariantMap fields = more;
        fields.insert("File", file);
        const qint64 key = f.addVideo(fields);
        f.showPage(1);
        f.player().playLibraryItem(key);
        return key;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_media.isValid());
        m_clip = m_media.filePath("clip.avi");
        m_long = m_media.filePath("long.avi");
        QVERIFY(PlaybackFixture::makeClip(m_clip, 6));
        QVERIFY(PlaybackFixture::makeClip(m_long, 60, 160, 120, 2));
    }

    // The clip plays with no message and is centred in the 642 × 482 panel. Its length is only
    // checked within half a second of 6 s, because generated clips are not exact. Add Favourite
    // stays off until a Mark In. Playing also writes the picture size and the file-size text back
    // into the library record.
    void playsALibraryItemCentredAndFillsInItsSize()
    {
        PlaybackFixture f;
        QVERIFY(f.isOpen());
        QVERIFY(!button(f, "SB_vpStop")->isEnabled());
        QVERIFY(button(f, "SB_vpPlay")->isEnabled());
        const qint64 key = playVideo(f, m_clip);
        QCOMPARE(f.host().shown.size(), 0);
        QCOMPARE(f.player().state().playedFile, m_clip);
        QCOMPARE(f.engines().playerView->geometry(), QRect(161, 121, 320, 240));
        const int length = f.vcx1().PlayerGetLenMS();
        QVERIFY(length > 5500 && length < 6500);
        QCOMPARE(text(f, "LED_PTotal"), TextForms::FormatTimeMS(length));
        QCOMPARE(f.control<QSlider>("TrackB_V")->maximum(), length);
        for (const char *name : { "SB_vpStop", "SB_vpPause", "SB_vpMin", "SB_vpZoomIn",
                 "SB_vpUpdateIcon", "SB_vpMute", "TrackB_V" })
            QVERIFY2(f.control(name)->isEnabled(), name);
        QVERIFY(!button(f, "SB_vpAddFav")->isEnabled());
        const QVariantMap v = f.video(key, { "Vx", "Vy", "Size" });
        QCOMPARE(v["Vx"].toInt(), 320);
        QCOMPARE(v["Vy"].toInt(), 240);
        QCOMPARE(v["Size"].toString(), TextForms::sizeText(QFileInfo(m_clip).size()));
        // The position timer and the current-time label update asynchronously, so both are polled.
        QTRY_VERIFY_WITH_TIMEOUT(f.player().timerV().isActive(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(text(f, "LED_PCurrent") != "00:00:00", 5000);

        // Fit to window in the 642-pixel panel, then back to the native size.
        button(f, "SB_vpFitWindow")->click();
        // Same geometry as the fitToWidth unit test: 640 × 480 at (1, 1).
        QCOMPARE(f.engines().playerView->geometry(), QRect(1, 1, 640, 480));
        button(f, "SB_vpReset")->click();
        QCOMPARE(f.engines().playerView->geometry(), QRect(161, 121, 320, 240));

        // Stop rewinds; the position timer keeps running.
        button(f, "SB_vpStop")->click();
        // Stop rewinds to zero but leaves the position timer running.
        QCOMPARE(f.vcx1().PlayerGetPos(), 0);
        QVERIFY(f.player().timerV().isActive());
    }

    // Seeking to 5600 ms, near the end of the 6 s clip, lets the clip run out. With repeat off,
    // the timer stops by itself, and the labels and slider are left at the end.
    void endOfFileWithoutRepeatStopsTheTimer()
    {
        PlaybackFixture f;
        playVideo(f, m_clip);
        QTRY_VERIFY_WITH_TIMEOUT(f.player().timerV().isActive(), 5000);
        f.vcx1().PlayerSetPos(5600);
        QTRY_VERIFY_WITH_TIMEOUT(!f.player().timerV().isActive(), 8000);
        QCOMPARE(text(f, "LED_PCurrent"), text(f, "LED_PTotal"));
        QCOMPARE(
            f.control<QSlider>("TrackB_V")->value(), f.control<QSlider>("TrackB_V")->maximum());
    }

    // Drive type 2 only informs, so the queued Yes in its row is never used and the item stays.
    // Types 3 and 0 ask for confirmation, and the item is removed only on Yes.
    void missingFiles_data()
    {
        QTest::addColumn<int>("driveType");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<bool>("kept");
        QTest::newRow("removable") << 2 << true << true;
        QTest::newRow("fixed, kept") << 3 << false << true;
        QTest::newRow("fixed, removed") << 3 << true << false;
        QTest::newRow("unknown, removed") << 0 << true << false;
    }
    void missingFiles()
    {
        QFETCH(int, driveType);
        QFETCH(bool, answerYes);
        QFETCH(bool, kept);
        PlaybackFixture f;
        // The answer is queued before playing, because the prompt comes up inside playLibraryItem.
        if (answerYes)
            f.host().answers << PlaybackHost::Answer::Yes;
        const QString gone = m_media.filePath("gone.avi");
        const qint64 key = playVideo(f, gone,
            { { "DRIVETYPE", driveType }, { "DRIVE", "/media/usb" }, { "VOL", "HOLIDAY" } });
        QCOMPARE(f.host().shown.size(), 1);
        const auto shown = f.host().shown.first();
        if (driveType == 2) {
            QCOMPARE(shown.kind, PlaybackHost::Kind::Information);
            QCOMPARE(shown.text,
                QString("The video file you try to access was located on removable drive "
                        "'/media/usb' with volume label 'HOLIDAY'. Please insert/reconnect "
                        "required disk/network drive and try again."));
        } else {
            QCOMPARE(shown.kind, PlaybackHost::Kind::Confirmation);
            QCOMPARE(shown.text, f.host().message("MSG0023"));
        }
        // The played file is recorded even though nothing plays, and Stop stays disabled.
        QCOMPARE(f.catalogue().KT_VLIB().indexOfKey(key) >= 0, kept);
        QCOMPARE(f.player().state().playedFile, gone);
        QVERIFY(!button(f, "SB_vpStop")->isEnabled());
    }

    void unplayableFilesGiveTheErrorMessage()
    {
        PlaybackFixture f;
        const QString empty = m_media.filePath("empty.avi");
        const QString junk = m_media.filePath("junk.avi");
        const QString cut = m_media.filePath("cut.avi");
        // The unnamed QFile creates a zero-length file and closes it at the end of the statement.
        QFile(empty).open(QIODevice::WriteOnly);
        QFile j(junk);
        QVERIFY(j.open(QIODevice::WriteOnly));
        j.write(QByteArray(20000, 'x'));
        j.close();
        QFile whole(m_clip);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile c(cut);
        QVERIFY(c.open(QIODevice::WriteOnly));
        // Keeps the first third of the real clip, so the file starts like a valid one but stops
        // early.
        c.write(whole.read(whole.size() / 3));
        c.close();
        for (const QString &file : { empty, junk }) {
            f.host().shown.clear();
            playVideo(f, file);
            QCOMPARE(f.host().shown.size(), 1);
            QCOMPARE(f.host().shown.first().text, f.host().message("MSG0064"));
        }
        // A truncated file either plays what it has or is refused; it never hangs.
        f.host().shown.clear();
        playVideo(f, cut);
        QVERIFY(
            f.host().shown.isEmpty() || f.host().shown.first().text == f.host().message("MSG0064"));
    }

    // A tape item whose file field holds a VCR mark text is played from the current (last) library
    // record with the Play button. With no camcorder attached, it gives error MSG0019.
    void tapeItemWithoutCamcorder()
    {
        PlaybackFixture f;
        f.addVideo({ { "ID", "VCR" }, { "DRIVETYPE", 99 },
            { "File", "VCR: Mark in [00:00:01:00] Mark out [00:00:09:00]" } });
        f.showPage(1);
        f.catalogue().KT_VLIB().last();
        button(f, "SB_vpPlay")->click();
        QCOMPARE(f.host().shown.size(), 1);
        QCOMPARE(f.host().shown.first().kind, PlaybackHost::Kind::Error);
        QCOMPARE(f.host().shown.first().text, f.host().message("MSG0019"));
    }

    void updateThumbnail()
    {
        PlaybackFixture f;
        const qint64 other = f.addVideo({ { "File", m_long } });
        const qint64 played = playVideo(f, m_clip);
        // A decoded frame must exist before a thumbnail can be taken from it.
        QTRY_VERIFY_WITH_TIMEOUT(!f.vcx1().CurrentFrame().isNull(), 5000);
        Cursor &vlib = f.catalogue().KT_VLIB();
        auto thumb
            = [&](qint64 key) { return f.video(key, { "MinFrame" })["MinFrame"].toByteArray(); };

        // The played item is the current one.
        button(f, "SB_vpUpdateIcon")->click();
        QByteArray first = thumb(played);
        QVERIFY(!first.isEmpty());
        // The stored thumbnail has the clip's native 320 × 240 size, and no other item is touched.
        QCOMPARE(QImage::fromData(first).size(), QSize(320, 240));
        QVERIFY(thumb(other).isEmpty());

        // Another item is current: the played one is found in the view.
        vlib.moveTo(vlib.indexOfKey(other));
        f.vcx1().PlayerSetPos(4000);
        f.vcx1().PlayerStop();
        button(f, "SB_vpUpdateIcon")->click();
        QVERIFY(thumb(other).isEmpty());
        QVERIFY(thumb(played) != first);
        QCOMPARE(vlib.currentKey(), other);

        // Not in the view: nothing changes.
        const QByteArray before = thumb(played);
        // Filtering the view to the other file removes the played item from it, so the update has
        // nothing to write.
        vlib.setFilter(Filter::equal("File", m_long));
        vlib.refresh();
        f.vcx1().PlayerSetPos(1000);
        button(f, "SB_vpUpdateIcon")->click();
        QCOMPARE(thumb(played), before);
        QVERIFY(thumb(other).isEmpty());
    }

    // Capture is enabled only while a video is loaded. It files a JPEG named "i" plus 14 digits
    // into a folder named after the day (MM_dd_yyyy) under the host's picture folder, and adds an
    // image-library record with the name, description, category, size and a thumbnail. It also
    // shows a preview and switches the library tabs to index 2.
    void captureFrameFilesAPictureOfThePlayedVideo()
    {
        PlaybackFixture f;
        QVERIFY(!button(f, "SB_vpCapFrame")->isEnabled());
        playVideo(f, m_clip);
        QVERIFY(button(f, "SB_vpCapFrame")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!f.vcx1().CurrentFrame().isNull(), 5000);
        Cursor &ilib = f.catalogue().KT_ILIB();
        ilib.refresh();
        const int before = ilib.recordCount();
        // Read before the click, which builds the expected day folder from the same date.
        const QDate day = QDate::currentDate();

        button(f, "SB_vpCapFrame")->click();
        QCOMPARE(f.host().shown.size(), 0);
        ilib.refresh();
        QCOMPARE(ilib.recordCount(), before + 1);
        ilib.last();
        const QString file = ilib.value("File").toString();
        const QFileInfo info(file);
        QVERIFY(info.fileName().contains(QRegularExpression("^i\\d{14}\\.JPG$")));
        QCOMPARE(info.absolutePath(),
            QDir(f.host().pictures + day.toString("MM_dd_yyyy")).absolutePath());
        QImageReader jpeg(file);
        QCOMPARE(jpeg.format(), QByteArray("jpeg"));
        QCOMPARE(jpeg.size(), QSize(320, 240));
        QCOMPARE(ilib.value("Name").toString(), info.fileName());
        QCOMPARE(ilib.value("Descp").toString(), QString("Screen capture of 'clip.avi'"));
        QCOMPARE(ilib.value("Cat").toString(), QString(" INBOX"));
        QCOMPARE(ilib.value("Ix").toInt(), 320);
        QCOMPARE(ilib.value("Iy").toInt(), 240);
        const QImage thumb = QImage::fromData(ilib.value("Thumbnail").toByteArray());
        QCOMPARE(thumb.size(), QSize(83, 42));
        QVERIFY(!f.control<QLabel>("ImageEnView_Cap")->pixmap().isNull());
        QCOMPARE(f.control<QTabWidget>("PageControl_Lib")->currentIndex(), 2);

        // A picture folder under a plain file: the day folder cannot be made.
        f.host().pictures = m_clip + "/";
        button(f, "SB_vpCapFrame")->click();
        QCOMPARE(f.host().shown.size(), 1);
        QCOMPARE(f.host().shown[0].kind, PlaybackHost::Kind::Error);
        QCOMPARE(f.host().shown[0].text, f.host().message("MSG0049"));
        ilib.refresh();
        QCOMPARE(ilib.recordCount(), before + 1);
    }

    // With no Mark Out, the out point becomes the 60000 ms length, giving a 50 s favourite with an
    // empty out picture. Adding clears the in picture and disables Add Favourite, and the tab
    // title counts the new favourite.
    void markInWithoutMarkOutRunsToTheEnd()
    {
        PlaybackFixture f;
        playVideo(f, m_long);
        QCOMPARE(f.vcx1().PlayerGetLenMS(), 60000);
        button(f, "SB_vpPause")->click();
        f.vcx1().PlayerSetPos(10000);
        button(f, "SB_vpMin")->click();
        QVERIFY(button(f, "SB_vpAddFav")->isEnabled());
        QVERIFY(!f.control<QLabel>("ImageEnView_Min")->pixmap().isNull());
        button(f, "SB_vpAddFav")->click();
        QCOMPARE(f.host().shown.size(), 0);
        QVERIFY(!button(f, "SB_vpAddFav")->isEnabled());
        QVERIFY(f.control<QLabel>("ImageEnView_Min")->pixmap().isNull());
        Cursor &fav = f.catalogue().KT_FAV();
        QCOMPARE(fav.recordCount(), 1);
        fav.first();
        QCOMPARE(fav.value("Min").toInt(), 10000);
        QCOMPARE(fav.value("Mout").toInt(), 60000);
        QCOMPARE(fav.value("Length").toString(), QString("00:00:50"));
        QCOMPARE(fav.value("File").toString(), m_long);
        QCOMPARE(fav.value("Width").toInt(), 160);
        QVERIFY(fav.value("MoutFrame").toByteArray().isEmpty());
        QCOMPARE(QImage::fromData(fav.value("MinFrame").toByteArray()).size(), QSize(58, 44));
        auto *tabs = f.control<QTabWidget>("PageControl_Lib");
        QCOMPARE(tabs->tabText(0), QString("Favorites (1)"));

        // A second favourite needs a new Mark In.
        button(f, "SB_vpMout")->click();
        QVERIFY(!button(f, "SB_vpAddFav")->isEnabled());
    }

    // An in mark at 20000 with an out mark at 15000 is refused with MSG0027. The button stays
    // enabled for another try, and nothing is stored.
    void marksInTheWrongOrder()
    {
        PlaybackFixture f;
        playVideo(f, m_long);
        button(f, "SB_vpPause")->click();
        f.vcx1().PlayerSetPos(20000);
        button(f, "SB_vpMin")->click();
        f.vcx1().PlayerSetPos(15000);
        button(f, "SB_vpMout")->click();
        button(f, "SB_vpAddFav")->click();
        QCOMPARE(f.host().shown.size(), 1);
        QCOMPARE(f.host().shown.first().text, f.host().message("MSG0027"));
        QVERIFY(button(f, "SB_vpAddFav")->isEnabled());
        QCOMPARE(f.catalogue().KT_FAV().recordCount(), 0);
    }

    // Playing a favourite from the list uses its stored view rectangle and sets its out point as
    // the segment end. Without repeat, playback stops within 400 ms after 2000, and the player
    // state reads 1 while the timer stays active.
    void favouriteStopsAtItsOutPointOrLoops()
    {
        PlaybackFixture f;
        f.addFavorite({ { "File", m_clip }, { "Min", 1000 }, { "Mout", 2000 }, { "Left", 10 },
            { "Top", 20 }, { "Width", 352 }, { "Height", 264 } });
        f.showPage(0);
        f.favorites().setCurrentRow(0);
        f.favorites().DBCtrlGrid_FavEnter();
        QCOMPARE(f.host().shown.size(), 0);
        QCOMPARE(f.engines().playerView->geometry(), QRect(10, 20, 352, 264));
        QCOMPARE(f.player().state().segmentEnd, 2000);
        QTRY_VERIFY_WITH_TIMEOUT(f.vcx1().PlayerGetPos() >= 2000, 6000);
        QTRY_COMPARE_WITH_TIMEOUT(f.player().state().playerState, 1, 3000);
        const int stoppedAt = f.vcx1().PlayerGetPos();
        QVERIFY2(stoppedAt < 2400, qPrintable(QString::number(stoppedAt)));
        QVERIFY(f.player().timerV().isActive());

        // With repeat it comes back to the in point.
        button(f, "SB_vpRepeat")->click();
        button(f, "SB_vpPlay")->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.vcx1().PlayerGetPos() >= 1900, 6000);
        QTRY_VERIFY_WITH_TIMEOUT(f.vcx1().PlayerGetPos() < 1500, 3000);
        QCOMPARE(f.player().state().playerState, 2);
    }

    // The first Enter has no queued answer, so the favourite stays after a message naming the
    // missing file. The second Enter gets Yes and removes only the favourite; the library item
    // with the same file keeps its record.
    void missingFavouriteMayBeRemovedLeavingTheLibraryAlone()
    {
        PlaybackFixture f;
        const QString gone = m_media.filePath("gone-fav.avi");
        const qint64 video = f.addVideo({ { "File", gone } });
        const qint64 fav = f.addFavorite({ { "File", gone }, { "Min", 0 }, { "Mout", 1000 } });
        f.showPage(0);
        f.favorites().setCurrentRow(0);
        f.favorites().DBCtrlGrid_FavEnter();
        QCOMPARE(f.host().shown.size(), 1);
        QVERIFY(f.host().shown.first().text.contains(gone));
        QCOMPARE(f.catalogue().KT_FAV().indexOfKey(fav), 0);
        f.host().answers << PlaybackHost::Answer::Yes;
        f.favorites().DBCtrlGrid_FavEnter();
        QCOMPARE(f.catalogue().KT_FAV().recordCount(), 0);
        QCOMPARE(f.video(video, { "File" })["File"].toString(), gone);
        QVERIFY(!button(f, "SB_vpStop")->isEnabled());
    }

    // At each width, the bar's 10 direct children must lie inside the bar without overlapping, and
    // the search box must get at least its size hint.
    void favouritesBarFitsANarrowPage()
    {
        // The libraries page beside the display is about 370 pixels wide at
        // the default window size: the bar wraps instead of widening it.
        PlaybackFixture f;
        QWidget &page = f.favorites();
        QVERIFY2(page.minimumSizeHint().width() <= 370,
            qPrintable(QString::number(page.minimumSizeHint().width())));
        auto *bar = f.control("Panel_FavBar");
        for (int width : { 370, 520, 1200 }) {
            page.resize(width, 600);
            page.show();
            QCoreApplication::processEvents();
            QList<QRect> taken;
            for (QWidget *w : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                const QRect r = w->geometry();
                QVERIFY2(bar->rect().contains(r), qPrintable(w->objectName()));
                for (const QRect &other : taken)
                    QVERIFY2(!other.intersects(r), qPrintable(w->objectName()));
                taken << r;
            }
            QCOMPARE(taken.size(), 10);
            // The search box takes what is left of its line.
            QVERIFY(f.control("LMEdit_FSearch")->width()
                >= f.control("LMEdit_FSearch")->sizeHint().width());
        }
        // Checked after the loop, at the last width of 1200.
        QCOMPARE(bar->height(), bar->sizeHint().height()); // one line when wide
    }

    // Shift on a favourite's box selects back to the nearest selected one,
    // whether the click ticked the box or unticked it.
    void shiftOnAFavouriteBoxUntickingToo()
    {
        // Clicking the box on row 3 ticks it. Shift-clicking it again unticks row 3, and with no
        // selected row before it, the range fills rows 0–2, leaving three selected.
        PlaybackFixture f;
        QList<qint64> keys;
        for (int i = 0; i < 4; ++i)
            keys << f.addFavorite({ { "File", m_clip }, { "Descp", QString("f%1").arg(i) } });
        auto selected = [&] {
            int n = 0;
            for (qint64 k : keys)
                n += f.favorite(k, { "Status" })["Status"].toBool() ? 1 : 0;
            return n;
        };
        auto *box = f.control<QCheckBox>("DBCheckBox_Fav");
        QVERIFY(box);
        f.favorites().setCurrentRow(3);
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(selected(), 1);
        QTest::mouseClick(box, Qt::LeftButton, Qt::ShiftModifier);
        QVERIFY(!box->isChecked());
        QCOMPARE(selected(), 3);
    }

    // An empty book hides the holder and disables List View. Delete with nothing selected gives
    // MSG0034. The search for "noon" then narrows the view to one. After Select All, a second
    // search and a confirmed delete remove both favourites, including the one the search hid, and
    // the delete gives MSG0035.
    void favouritesPage()
    {
        PlaybackFixture f;
        auto *tabs = f.control<QTabWidget>("PageControl_Lib");
        QCOMPARE(tabs->tabText(0), QString("Favorites (0)"));
        QVERIFY(f.control("Panel_FavHolder")->isHidden());
        QVERIFY(!f.control("SB_FListView")->isEnabled());
        const qint64 beach = f.addFavorite({ { "File", m_clip }, { "Descp", "Beach at NOON" } });
        const qint64 party = f.addFavorite({ { "File", m_clip }, { "Descp", "Party" } });
        QCOMPARE(tabs->tabText(0), QString("Favorites (2)"));
        QVERIFY(!f.control("Panel_FavHolder")->isHidden());
        QVERIFY(f.control("SB_FListView")->isEnabled());

        button(f, "SB_FDelete")->click();
        QCOMPARE(f.host().shown.last().text, f.host().message("MSG0034"));

        f.control<QLineEdit>("LMEdit_FSearch")->setText("noon");
        button(f, "SB_FSearch")->click();
        QCOMPARE(tabs->tabText(0), QString("Favorites (1)"));
        button(f, "SB_FBack")->click();
        QCOMPARE(tabs->tabText(0), QString("Favorites (2)"));
        button(f, "SB_FSelectAll")->click();
        QVERIFY(f.favorite(party, { "Status" })["Status"].toBool());
        button(f, "SB_FSearch")->click();
        f.host().answers << PlaybackHost::Answer::Yes;
        button(f, "SB_FDelete")->click();
        QCOMPARE(f.host().shown.last().text, f.host().message("MSG0035"));
        button(f, "SB_FBack")->click();
        QCOMPARE(f.catalogue().KT_FAV().recordCount(), 0);
        QCOMPARE(tabs->tabText(0), QString("Favorites (0)"));
        // Beach is added only so the search has a match.
        Q_UNUSED(beach);

        // Layouts and the description box.
        const qint64 kept = f.addFavorite({ { "File", m_clip }, { "Descp", "old" } });
        f.favorites().setCurrentRow(0);
        // List View shows three columns and Detail View one. An edited description is stored only
        // when the exit handler runs.
        button(f, "SB_FListView")->click();
        QCOMPARE(f.favorites().grid().property("columns").toInt(), 3);
        button(f, "SB_FDetailView")->click();
        QCOMPARE(f.favorites().grid().property("columns").toInt(), 1);
        auto *edit = f.control<QLineEdit>("DBEdit_FAVdescp");
        QCOMPARE(edit->text(), QString("old"));
        edit->setText("new text");
        f.favorites().DBEdit_FAVdescpExit();
        QCOMPARE(f.favorite(kept, { "Descp" })["Descp"].toString(), QString("new text"));
    }
};

QTEST_MAIN(TestPlaybackPlayer)
#include "tst_playback_player.moc"
